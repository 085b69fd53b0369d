#include "framework/desktop/DesktopTextField.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "framework/core/Decimal.h"
#include "framework/core/Locale.h"
#include "framework/core/Text.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/Guard.h"

namespace fw {

namespace {

// The text as a number in the user's locale (or with a point), or nothing.
bool ReadNumber(const QString& text, double* out) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  double v = Locale::Current().ToQLocale().toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(t, &ok);
  if (ok) *out = v;
  return ok;
}

// The text as a plain decimal with "." for its point ("-12.5"), when it is one (with the locale's
// decimal separator, or a point) that reads as `number`: its digits are shown exactly, however many.
std::optional<QString> PlainDecimal(const QString& text, double number) {
  const QString separator = Locale::Current().DecimalSeparator();
  QString local = text;
  if (!separator.isEmpty() && separator != QStringLiteral(".")) local.replace(separator, QStringLiteral("."));
  for (const QString& candidate : {local, text}) {
    const std::optional<QString> digits = Decimal::Canonical(candidate);
    if (digits && Text::ToDouble(*digits) == number) return digits;
  }
  return std::nullopt;
}

}  // namespace

DesktopTextField::DesktopTextField(QWidget* parent) : DesktopUIControl(parent), edit_(new QLineEdit(this)) {
  SetContentWidget(edit_);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& shown) { UserEdited(shown); });
  SetTextAlignment(0);
}

void DesktopTextField::UserEdited(const QString& shown) {
  // Changes made by code are made with the signals blocked; this is the user's.
  if (showingFormatted_) {
    // The user edits a formatted text only if it was never swapped (the field had no focus).
    showingFormatted_ = false;
  }
  if (shown == text_) return;
  text_ = shown;
  Guard([this] { OnTextChanged(); });
}

void DesktopTextField::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  ShowText();
  OnTextChanged();
}

QString DesktopTextField::DisplayedText() const { return edit_->text(); }

void DesktopTextField::ShowText() {
  QString shown = text_;
  double number = 0;
  // NaN and the infinities are shown as their text; a whole number, and any plain decimal, by its
  // exact digits.
  const bool formatted = !format_.isEmpty() && !HasFocus() && ReadNumber(text_, &number) && std::isfinite(number);
  bool whole = false;
  const qint64 integer = text_.trimmed().toLongLong(&whole);
  if (formatted) {
    if (whole)
      shown = Locale::Current().FormatInteger(integer, format_);
    else if (const std::optional<QString> digits = PlainDecimal(text_, number))
      shown = Locale::Current().FormatDecimal(*digits, format_);
    else
      shown = fw::Format(number, format_);
  }
  showingFormatted_ = formatted;
  if (edit_->text() == shown) return;
  const QSignalBlocker block(edit_);
  edit_->setText(shown);
}

void DesktopTextField::FocusChanged(bool hasFocus) {
  if (hasFocus) {
    if (showingFormatted_) {
      const QSignalBlocker block(edit_);
      showingFormatted_ = false;
      edit_->setText(text_);
      edit_->selectAll();
    }
  } else {
    ShowText();
  }
}

void DesktopTextField::SetFormat(const QString& format) {
  format_ = format;
  ShowText();
}

void DesktopTextField::SetReadOnly(bool on) {
  readOnly_ = on;
  edit_->setReadOnly(on);
}

void DesktopTextField::SetHasBorder(bool on) {
  hasBorder_ = on;
  edit_->setFrame(on);
}

void DesktopTextField::SetHint(const QString& hint) {
  hint_ = hint;
  edit_->setPlaceholderText(hint);
}

void DesktopTextField::SetValidationMask(const QString& mask) {
  // Stored only: the framework's mask characters mean other things than Qt's input masks, and the
  // program designs no mask.
  mask_ = mask;
}

void DesktopTextField::SetMaximumCharactersAllowed(int count) {
  maxChars_ = std::max(0, count);
  const QSignalBlocker block(edit_);
  edit_->setMaxLength(maxChars_ > 0 ? maxChars_ : 32767);
}

void DesktopTextField::SetPassword(bool on) {
  password_ = on;
  edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void DesktopTextField::SetTextAlignment(int alignment) {
  alignment_ = alignment;
  edit_->setAlignment(HorizontalAlignment(alignment) | Qt::AlignVCenter);
}

int DesktopTextField::SelectionStart() const {
  return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

void DesktopTextField::SetSelectionStart(int position) {
  edit_->setCursorPosition(std::clamp(position, 0, static_cast<int>(edit_->text().size())));
}

int DesktopTextField::SelectionLength() const { return edit_->selectionLength(); }

void DesktopTextField::SetSelectionLength(int length) {
  const int start = SelectionStart();
  if (length <= 0)
    edit_->setCursorPosition(start);
  else
    edit_->setSelection(start, length);
}

QString DesktopTextField::SelectedText() const { return edit_->selectedText(); }

void DesktopTextField::InsertPastedText(const QString& text) { edit_->insert(text); }

void DesktopTextField::SelectAll() { edit_->selectAll(); }

}  // namespace fw
