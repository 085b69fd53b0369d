#pragma once
// VURov::EditingButton: a segmented button offering up to four row actions of a table connection, in
// the fixed order Delete, New, Undo, Edit (one segment per action shown). The connection takes the
// segments as its delete, new, undo and edit controls when the button binds, enables and disables
// them, and retitles the Edit segment between "Edit" and "Done".
//
// A press runs the action of its segment on the connection and reports a database failure through
// Error (or a beep and a built-in text); Pressed is raised after every press. Opening makes every
// segment a push button and disables Undo, and also Delete and Edit until the connection shows a
// row. Closing undoes an edit that is still open. A button that is not bound does nothing but raise
// Pressed.

#include <QPointer>
#include <QString>
#include <QStringList>

#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopSegmentedButton.h"

namespace VURov {

class TableConnection;

class EditingButton : public fw::DesktopSegmentedButton, public Bindable {
 public:
  explicit EditingButton(QWidget* parent = nullptr);
  ~EditingButton() override;

  // --- designed properties, in declaration order ---
  bool NewRow = false;          // shows a "New" segment
  bool EditRow = false;         // shows an "Edit" segment
  bool DeleteRow = false;       // shows a "Delete" segment
  bool UndoRowChanges = false;  // shows an "Undo" segment
  // The connection the actions go to; set by Bind.
  QPointer<TableConnection> Connector;
  // The table whose connection the button binds to; empty means the window's first connection.
  QString Table;

  // --- events ---
  // Raised at the end of every press (it takes the place of the base's Pressed(index)).
  fw::Event<void()> Pressed;
  // Given the name of the action that failed; returns the text to show ("" shows nothing).
  fw::Event<QString(const QString& action)> Error;

  // --- methods ---
  // Bindable: chooses the connection and registers through BindEditingButton. A bound button stays.
  void Bind(const ConnectionList& connections) override;
  // Retitles the Edit segment; nothing happens when the button shows no Edit segment.
  void SetEditButtonCaption(const QString& caption);
  // The position of the action among the shown actions (case ignored); -1 when it is not shown.
  int ButtonIndex(const QString& action) const;
  // The shown actions in segment order.
  QStringList ShownActions() const;

 protected:
  void OnPressed(int segmentIndex) override;
  void OnOpening() override;
  void OnClosing() override;

 private:
  // Disables the segment of the action when the button shows it.
  void DisableSegment(const QString& action);
};

}  // namespace VURov
