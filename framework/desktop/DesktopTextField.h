#pragma once
// A one-line text field.
//
// Text is always the unformatted text. A display Format (the framework's number pattern) is shown only
// while the field does not have the focus and its text is a number. TextChanged fires synchronously
// for changes by code and by the user, only when the text really changes.
//
// Pasted and dropped text: the Edit menu's Paste inserts through InsertPastedText in every field. The
// other routes (the paste keys, the context menu's Paste, a drop, a middle-click selection paste) are
// Qt's own, unless a subclass takes pasted text itself (TakesPastedTextItself): then each of them
// inserts through InsertPastedText too, a drop at the place it lands (a refused drop leaves the caret
// and selection as the drag left them, and is no move: the text stays where it was dragged from).

#include "framework/desktop/DesktopUIControl.h"

class QDropEvent;
class QLineEdit;
class QMouseEvent;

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
  // Paste inserts through it, and every other paste and drop in a field that takes pasted text itself.
  // A subclass may take such a text by a rule of its own (a number field takes only what its keys would
  // let a user type); the default inserts it as it is.
  virtual void InsertPastedText(const QString& text);

  Event<void()> TextChanged;

  QLineEdit* QtLineEdit() const { return edit_; }

 protected:
  virtual void OnTextChanged() { TextChanged.Raise(); }
  void FocusChanged(bool hasFocus) override;
  // True: every paste and drop goes through InsertPastedText (see the file comment). False, the
  // default: Qt's own paste, drop and context menu.
  virtual bool TakesPastedTextItself() const { return false; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UserEdited(const QString& shown);
  void ShowText();
  // The routes of a field that takes pasted text itself; True when the event was handled.
  bool RoutePaste(QEvent* event);
  // The clipboard's text through InsertPastedText.
  void PasteClipboard();
  // The line edit's context menu, its Paste through InsertPastedText.
  void ShowContextMenu(const QPoint& globalPosition);
  // A dropped text through InsertPastedText where it lands; True when the text was taken.
  bool DropText(const QDropEvent& drop);
  // The selection's text through InsertPastedText where the middle button was released.
  void PasteSelection(const QMouseEvent& release);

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
