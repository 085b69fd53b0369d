#pragma once
// A one-line text field.
//
// Text is always the unformatted text. A display Format (the framework's number pattern) is shown only
// while the field does not have the focus and its text is a number. TextChanged fires synchronously
// for changes by code and by the user, only when the text really changes.

#include "framework/desktop/DesktopUIControl.h"

class QLineEdit;

namespace fw {

class DesktopTextField : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopTextField(QWidget* parent = nullptr);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  bool HasBorder() const { return hasBorder_; }
  void SetHasBorder(bool on);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  // A display format (number pattern), shown while the field has no focus.
  QString Format() const { return format_; }
  void SetFormat(const QString& format);
  // The text as shown right now (formatted when the field has no focus and a format applies).
  QString DisplayedText() const;
  // Stored (not applied).
  QString ValidationMask() const { return mask_; }
  void SetValidationMask(const QString& mask);
  // 0: no limit.
  int MaximumCharactersAllowed() const { return maxChars_; }
  void SetMaximumCharactersAllowed(int count);
  bool Password() const { return password_; }
  void SetPassword(bool on);
  int TextAlignment() const { return alignment_; }
  void SetTextAlignment(int alignment);

  // The caret position when nothing is selected, else the start of the selection.
  int SelectionStart() const;
  void SetSelectionStart(int position);
  int SelectionLength() const;
  void SetSelectionLength(int length);
  QString SelectedText() const;
  void SelectAll();
  // Inserts a text the user pastes or drops at the caret, in place of the selection; the Edit menu's
  // Paste inserts through it. A subclass may take such a text by a rule of its own (a number field
  // takes only what its keys would let a user type).
  virtual void InsertPastedText(const QString& text);

  Event<void()> TextChanged;

  QLineEdit* QtLineEdit() const { return edit_; }

 protected:
  virtual void OnTextChanged() { TextChanged.Raise(); }
  void FocusChanged(bool hasFocus) override;

 private:
  void UserEdited(const QString& shown);
  void ShowText();

  QLineEdit* edit_;
  QString text_;
  QString format_;
  QString hint_;
  QString mask_;
  int maxChars_ = 0;
  bool password_ = false;
  bool readOnly_ = false;
  bool hasBorder_ = true;
  int alignment_ = 0;
  bool showingFormatted_ = false;
};

}  // namespace fw
