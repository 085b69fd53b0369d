#pragma once
// A multi-line plain-text area. TextChanged fires only when the plain text really changes (by code
// or by the user). A wrapped text breaks its lines at word boundaries, unless its words are so long
// that finding the boundaries would hang the window: such a text breaks its lines anywhere.

#include "framework/desktop/DesktopUIControl.h"

class QPlainTextEdit;

namespace fw {

class DesktopTextArea : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopTextArea(QWidget* parent = nullptr);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  bool HasBorder() const { return hasBorder_; }
  void SetHasBorder(bool on);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool on) { multiline_ = on; }
  bool HasVerticalScrollbar() const { return vScroll_; }
  void SetHasVerticalScrollbar(bool on);
  // False wraps the text at the area's width.
  bool HasHorizontalScrollbar() const { return hScroll_; }
  void SetHasHorizontalScrollbar(bool on);
  // Stored: the area holds plain text only.
  bool AllowStyledText() const { return styled_; }
  void SetAllowStyledText(bool on) { styled_ = on; }
  // False: Tab moves the focus instead of inserting a tab.
  bool AllowTabs() const { return allowTabs_; }
  void SetAllowTabs(bool on);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on) { hideSelection_ = on; }
  double LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(double v) { lineSpacing_ = v; }
  int LineHeight() const { return lineHeight_; }
  void SetLineHeight(int v) { lineHeight_ = v; }
  int MaximumCharactersAllowed() const { return maxChars_; }
  void SetMaximumCharactersAllowed(int count) { maxChars_ = count; }
  int TextAlignment() const { return alignment_; }
  void SetTextAlignment(int alignment);

  int SelectionStart() const;
  void SetSelectionStart(int position);
  int SelectionLength() const;
  void SetSelectionLength(int length);
  QString SelectedText() const;
  void SelectAll();

  Event<void()> TextChanged;

  QPlainTextEdit* QtTextEdit() const { return edit_; }

  // A text wraps at word boundaries unless its words' lengths, squared and added up, pass the square
  // of this length (one word of this length, or a hundred of a tenth of it).
  static constexpr int LongestWordWrappedAtBoundaries = 10000;
  // Whether `text` wraps at word boundaries (else anywhere).
  static bool WrapsAtWordBoundaries(const QString& text);

 protected:
  virtual void OnTextChanged() { TextChanged.Raise(); }

 private:
  // Wraps the editor's text at word boundaries or anywhere (see WrapsAtWordBoundaries).
  void ChooseWordWrap();
  void SetWordWrap(bool atWordBoundaries);
  QPlainTextEdit* edit_;
  QString text_;
  QString hint_;
  bool readOnly_ = false, hasBorder_ = true, multiline_ = true, vScroll_ = true, hScroll_ = false;
  bool styled_ = false, allowTabs_ = false, hideSelection_ = true;
  double lineSpacing_ = 1.0;
  int lineHeight_ = 0, maxChars_ = 0, alignment_ = 0;
  bool settingText_ = false;
};

}  // namespace fw
