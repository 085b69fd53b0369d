#include "framework/desktop/DesktopTextArea.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>

#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/Guard.h"

namespace fw {

namespace {
// The editor keeps line feeds; a text set by code keeps its own line ends until the user edits.
QString Normalised(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
}  // namespace

DesktopTextArea::DesktopTextArea(QWidget* parent) : DesktopUIControl(parent), edit_(new QPlainTextEdit(this)) {
  // Keys and focus on the editor; mouse presses arrive at its viewport.
  SetContentWidget(edit_, WatchKeys | WatchFocus);
  WatchWidget(edit_->viewport(), WatchMouse);
  edit_->setTabChangesFocus(true);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
  settingText_ = true;
  edit_->setPlainText(Normalised(text));
  settingText_ = false;
  OnTextChanged();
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
