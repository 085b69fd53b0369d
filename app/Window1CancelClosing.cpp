// The main window's answer to closing or quitting while an entry holds unsaved changes: the question
// the table connection asks before it loads another row, with its texts and buttons.
#include "app/Window1.h"
#include "binding/TableConnection.h"
#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/desktop/MessageDialog.h"

namespace vantrel {

bool Window1::Event_CancelClosing(bool /*appQuitting*/) {
  VURov::TableConnection& connection = TrackingConnection();
  if (!connection.HasUnsavedChanges()) return false;
  fw::SystemServices::Current().Beep();
  fw::MessageDialog dialog;
  dialog.SetIcon(fw::MessageDialog::GraphicCaution);
  dialog.SetTitle(connection.ConfirmTitle);
  dialog.SetMessage(connection.ConfirmMessage);
  dialog.SetExplanation(connection.ConfirmExplanation);
  dialog.ActionButton().SetCaption(connection.ConfirmContinue);
  dialog.CancelButton().SetCaption(connection.ConfirmCancel);
  dialog.CancelButton().SetVisible(true);
  dialog.CancelButton().SetDefault(true);  // Escape, too, means Cancel
  const fw::MessageDialogButton* pressed = dialog.ShowModal();
  // Continue closes: the change is dropped as a change of row drops it. Anything else keeps the edit.
  return !(pressed && fw::Text::SameName(pressed->Caption(), connection.ConfirmContinue));
}

}  // namespace vantrel
