#pragma once
// Modal messages, through the system services (tests script them).
//
// MessageBox shows a text with one OK button. MessageDialog has an icon, a title, a message, an
// explanation and up to three buttons; ShowModal returns the button pressed, and Escape or closing
// the dialog returns the cancel button. Only one button is the default: making one the default takes
// it from the others.

#include <QString>

#include "framework/core/Services.h"

namespace fw {

// Shows the text in a modal box with an OK button.
void MessageBox(const QString& text);

class MessageDialog;

class MessageDialogButton {
 public:
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  bool Default() const { return default_; }
  void SetDefault(bool on);

 private:
  friend class MessageDialog;
  MessageDialogButton(MessageDialog* dialog, QString caption, bool visible, bool isDefault)
      : dialog_(dialog), caption_(std::move(caption)), visible_(visible), default_(isDefault) {}
  MessageDialog* dialog_;
  QString caption_;
  bool visible_;
  bool default_;
};

class MessageDialog {
 public:
  enum Icons { GraphicNote = 0, GraphicCaution = 1, GraphicStop = 2, GraphicQuestion = 3 };

  MessageDialog();
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;

  int Icon() const { return icon_; }
  void SetIcon(int icon) { icon_ = icon; }
  QString Title() const { return title_; }
  void SetTitle(const QString& t) { title_ = t; }
  QString Message() const { return message_; }
  void SetMessage(const QString& m) { message_ = m; }
  QString Explanation() const { return explanation_; }
  void SetExplanation(const QString& e) { explanation_ = e; }

  // The action button: "OK", visible and the default at first. The cancel button: "Cancel",
  // hidden at first. The alternate action button: hidden at first.
  MessageDialogButton& ActionButton() { return action_; }
  MessageDialogButton& CancelButton() { return cancel_; }
  MessageDialogButton& AlternateActionButton() { return alternate_; }

  // Shows the dialog (no parent window) and returns the pressed button.
  MessageDialogButton* ShowModal();

  // The request the services receive.
  MessageDialogRequest Request() const;

 private:
  friend class MessageDialogButton;
  void MakeDefault(MessageDialogButton* button);

  int icon_ = GraphicNote;
  QString title_, message_, explanation_;
  MessageDialogButton action_;
  MessageDialogButton cancel_;
  MessageDialogButton alternate_;
};

}  // namespace fw
