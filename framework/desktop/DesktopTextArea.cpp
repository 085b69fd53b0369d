#include "framework/desktop/DesktopTextArea.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/Guard.h"

namespace fw {

namespace {
// The editor keeps line feeds; a text set by code keeps its own line ends until the user edits.
QString Normalised(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Qt breaks a word longer than a line at word boundaries where it can: for every line of such a word
// it searches the rest of the word for a boundary, so the work grows with the square of the word's
// length (a single word of a million characters takes minutes, and the window hangs). Breaking
// anywhere costs the same for every length. A text wraps at word boundaries while the squares of its
// words' lengths add up to at most this budget, and anywhere beyond it.
constexpr qint64 kWordWrapBudget =
    qint64(DesktopTextArea::LongestWordWrappedAtBoundaries) * DesktopTextArea::LongestWordWrappedAtBoundaries;

// Adds the squares of the lengths of the runs of non-blank characters in `text` to `cost`; true
// once the budget is passed.
bool AddWordCosts(const QString& text, qint64& cost) {
  qint64 run = 0;
  for (const QChar c : text) {
    if (!c.isSpace()) {
      ++run;
      continue;
    }
    cost += run * run;
    run = 0;
    if (cost > kWordWrapBudget) return true;
  }
  cost += run * run;
  return cost > kWordWrapBudget;
}
}  // namespace

bool DesktopTextArea::WrapsAtWordBoundaries(const QString& text) {
  qint64 cost = 0;
  return !AddWordCosts(text, cost);
}

DesktopTextArea::DesktopTextArea(QWidget* parent) : DesktopUIControl(parent), edit_(new QPlainTextEdit(this)) {
  // Keys and focus on the editor; mouse presses arrive at its viewport.
  SetContentWidget(edit_, WatchKeys | WatchFocus);
  WatchWidget(edit_->viewport(), WatchMouse);
  edit_->setTabChangesFocus(true);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Before the editor lays out a text the user changed (typed, pasted, dropped, undone).
  connect(edit_->document(), &QTextDocument::contentsChange, this, [this] {
    if (!settingText_) ChooseWordWrap();
  });
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (settingText_) return;
    const QString now = edit_->toPlainText();
    if (now == Normalised(text_)) return;  // a format-only change
    text_ = now;
    Guard([this] { OnTextChanged(); });
  });
}

void DesktopTextArea::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  const QString shown = Normalised(text);
  // The editor lays out the new text as it takes it, and lays out all it holds again when the wrapping
  // changes: breaking anywhere is chosen before the new text comes in, word boundaries after the old
  // text has gone.
  const bool atWordBoundaries = WrapsAtWordBoundaries(shown);
  if (!atWordBoundaries) SetWordWrap(false);
  settingText_ = true;
  edit_->setPlainText(shown);
  settingText_ = false;
  if (atWordBoundaries) SetWordWrap(true);
  OnTextChanged();
}

void DesktopTextArea::ChooseWordWrap() {
  qint64 cost = 0;
  bool anywhere = false;
  for (QTextBlock b = edit_->document()->begin(); b.isValid() && !anywhere; b = b.next())
    anywhere = AddWordCosts(b.text(), cost);
  SetWordWrap(!anywhere);
}

void DesktopTextArea::SetWordWrap(bool atWordBoundaries) {
  const QTextOption::WrapMode mode =
      atWordBoundaries ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere;
  if (edit_->wordWrapMode() != mode) edit_->setWordWrapMode(mode);
}

void DesktopTextArea::SetReadOnly(bool on) {
  readOnly_ = on;
  edit_->setReadOnly(on);
}

void DesktopTextArea::SetHasBorder(bool on) {
  hasBorder_ = on;
  edit_->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void DesktopTextArea::SetHint(const QString& hint) {
  hint_ = hint;
  edit_->setPlaceholderText(hint);
}

void DesktopTextArea::SetHasVerticalScrollbar(bool on) {
  vScroll_ = on;
  edit_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DesktopTextArea::SetHasHorizontalScrollbar(bool on) {
  hScroll_ = on;
  edit_->setLineWrapMode(on ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  edit_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DesktopTextArea::SetAllowTabs(bool on) {
  allowTabs_ = on;
  edit_->setTabChangesFocus(!on);
}

void DesktopTextArea::SetTextAlignment(int alignment) {
  alignment_ = alignment;
  QTextOption option = edit_->document()->defaultTextOption();
  option.setAlignment(HorizontalAlignment(alignment));
  edit_->document()->setDefaultTextOption(option);
}

int DesktopTextArea::SelectionStart() const { return edit_->textCursor().selectionStart(); }

void DesktopTextArea::SetSelectionStart(int position) {
  QTextCursor c = edit_->textCursor();
  c.setPosition(std::clamp(position, 0, static_cast<int>(text_.size())));
  edit_->setTextCursor(c);
}

int DesktopTextArea::SelectionLength() const {
  const QTextCursor c = edit_->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

void DesktopTextArea::SetSelectionLength(int length) {
  QTextCursor c = edit_->textCursor();
  const int start = c.selectionStart();
  c.setPosition(start);
  c.setPosition(std::clamp(start + std::max(0, length), 0, static_cast<int>(text_.size())), QTextCursor::KeepAnchor);
  edit_->setTextCursor(c);
}

QString DesktopTextArea::SelectedText() const {
  QString s = edit_->textCursor().selectedText();
  s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return s;
}

void DesktopTextArea::SelectAll() { edit_->selectAll(); }

}  // namespace fw
