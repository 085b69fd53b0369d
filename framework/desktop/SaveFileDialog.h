#pragma once
// The save-file dialog, through the system services (tests script it). A filter names registered file
// types (see FileType); the chosen name gets the first type's extension when it has none.

#include <QString>

#include "framework/core/FolderItem.h"

namespace fw {

class SaveFileDialog {
 public:
  QString ActionButtonCaption() const { return actionCaption_; }
  void SetActionButtonCaption(const QString& v) { actionCaption_ = v; }
  QString CancelButtonCaption() const { return cancelCaption_; }
  void SetCancelButtonCaption(const QString& v) { cancelCaption_ = v; }
  FolderItem InitialFolder() const { return initialFolder_; }
  void SetInitialFolder(const FolderItem& v) { initialFolder_ = v; }
  QString Filter() const { return filter_; }
  void SetFilter(const QString& v) { filter_ = v; }
  QString SuggestedFileName() const { return suggestedName_; }
  void SetSuggestedFileName(const QString& v) { suggestedName_ = v; }
  QString Title() const { return title_; }
  void SetTitle(const QString& v) { title_ = v; }

  // The chosen file, or an invalid FolderItem (Nil) when the user cancelled.
  FolderItem ShowModal() const;

 private:
  QString actionCaption_, cancelCaption_, filter_, suggestedName_, title_;
  FolderItem initialFolder_;
};

// FolderItem.ShowSaveFileDialog: the save dialog with a filter and a suggested name; the chosen file or
// an invalid FolderItem (Nil).
FolderItem ShowSaveFileDialog(const QString& filter, const QString& suggestedName);

}  // namespace fw
