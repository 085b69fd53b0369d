/*
 * Turns the dialog's fields and its three buttons into a MessageDialogRequest for the system
 * services, then maps the DialogButton they return back to the dialog's own button object.
 */
#include "framework/desktop/MessageDialog.h"

namespace fw {

void MessageBox(const QString& text) { SystemServices::Current().ShowMessageBox(text); }

void MessageDialogButton::SetDefault(bool on) {
  // Setting the default on goes through the dialog so the other two buttons lose it; setting it
  // off clears only this button, which can leave no default at all.
  if (on && dialog_)
    dialog_->MakeDefault(this);
  else
    default_ = on;
}

MessageDialog::MessageDialog()
    : action_(this, QStringLiteral("OK"), true, true),
      cancel_(this, QStringLiteral("Cancel"), false, false),
      alternate_(this, QString(), false, false) {}

void MessageDialog::MakeDefault(MessageDialogButton* button) {
  for (MessageDialogButton* b : {&action_, &cancel_, &alternate_}) b->default_ = b == button;
}

MessageDialogRequest MessageDialog::Request() const {
  MessageDialogRequest r;
  r.icon = icon_;
  r.title = title_;
  r.message = message_;
  r.explanation = explanation_;
  r.action = {action_.caption_, action_.visible_, action_.default_};
  r.cancel = {cancel_.caption_, cancel_.visible_, cancel_.default_};
  r.alternate = {alternate_.caption_, alternate_.visible_, alternate_.default_};
  return r;
}

MessageDialogButton* MessageDialog::ShowModal() {
  switch (SystemServices::Current().ShowMessageDialog(Request())) {
    case DialogButton::Action: return &action_;
    case DialogButton::Alternate: return &alternate_;
    case DialogButton::Cancel: break;
  }
  // Cancel, and any value the switch does not list, gives the cancel button.
  return &cancel_;
}

}  // namespace fw
