#pragma once
// The kit's toolbar buttons. Each one takes its caption from its DefaultCaption and its icon from the
// kit's pictures when it is made; the New and Undo buttons start disabled. The table connection finds
// them on a bound toolbar by their classes.

#include <QString>

#include "framework/desktop/DesktopToolbar.h"

namespace VURov {

class BackToolbarButton : public fw::DesktopToolbarButton {
 public:
  BackToolbarButton();
  QString DefaultCaption = QStringLiteral("Back");
};

class DeleteToolbarButton : public fw::DesktopToolbarButton {
 public:
  DeleteToolbarButton();
  QString DefaultCaption = QStringLiteral("Delete");
  QString ErrorMessage = QStringLiteral("An error occurred while attempting delete.");
};

class EditToolbarButton : public fw::DesktopToolbarButton {
 public:
  EditToolbarButton();
  QString DefaultCaption = QStringLiteral("Edit");
  QString ErrorMessage = QStringLiteral("An error occurred while attempting to edit or save.");
};

class NewToolbarButton : public fw::DesktopToolbarButton {
 public:
  NewToolbarButton();
  QString DefaultCaption = QStringLiteral("New");
};

class UndoToolbarButton : public fw::DesktopToolbarButton {
 public:
  UndoToolbarButton();
  QString ErrorMessage = QStringLiteral("An error occurred while attempting undo the changes you made.");
  QString DefaultCaption = QStringLiteral("Undo");
};

}  // namespace VURov
