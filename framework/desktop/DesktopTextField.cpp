#include "framework/desktop/DesktopTextField.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

#include "framework/core/Decimal.h"
#include "framework/core/Locale.h"
#include "framework/core/Services.h"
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
  // NaN and the infinities are shown as their text; a plain decimal (a whole number too) by its exact
  // digits.
  const bool formatted = !format_.isEmpty() && !HasFocus() && ReadNumber(text_, &number) && std::isfinite(number);
  if (formatted) {
    const std::optional<QString> digits = PlainDecimal(text_, number);
    shown = digits ? Locale::Current().FormatDecimal(*digits, format_) : fw::Format(number, format_);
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

// --- pasted and dropped text ---

bool DesktopTextField::eventFilter(QObject* watched, QEvent* event) {
  // The paste keys are routed before the base reports keys: a paste is no key typed.
  if (watched == edit_ && !IsClosed() && TakesPastedTextItself() && RoutePaste(event)) return true;
  return DesktopUIControl::eventFilter(watched, event);
}

bool DesktopTextField::RoutePaste(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
      if (!edit_->isReadOnly()) Guard([this] { PasteClipboard(); });
      event->accept();
      return true;
    case QEvent::ContextMenu:
      Guard([&] { ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos()); });
      event->accept();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (edit_->isReadOnly() || !drop->mimeData() || !drop->mimeData()->hasText()) return false;
      bool taken = false;
      Guard([&] { taken = DropText(*drop); });
      // A refused drop is no move: the text stays where it was dragged from.
      if (taken) {
        drop->acceptProposedAction();
      } else {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      // The selection's paste by the middle button, where the system has one.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
      if (!edit_->isReadOnly()) Guard([&] { PasteSelection(*mouse); });
      event->accept();
      return true;
    }
    default: return false;
  }
}

void DesktopTextField::PasteClipboard() { InsertPastedText(SystemServices::Current().ClipboardText()); }

void DesktopTextField::ShowContextMenu(const QPoint& globalPosition) {
  QMenu* menu = edit_->createStandardContextMenu();
  if (!menu) return;
  // The line edit's own Paste (named so in newer Qt, known by its caption before) pastes through the
  // field instead.
  const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste") && action->text().section(QLatin1Char('\t'), 0, 0) != paste)
      continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    action->setEnabled(!edit_->isReadOnly() && !SystemServices::Current().ClipboardText().isEmpty());
    QObject::connect(action, &QAction::triggered, this, [field = QPointer<DesktopTextField>(this)] {
      if (field) Guard([&] { field->PasteClipboard(); });
    });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPosition);
}

bool DesktopTextField::DropText(const QDropEvent& drop) {
  // Dropped where the mouse is, as typed there; a refused text leaves the caret as it was.
  if (!HasFocus()) SetFocus();
  const int caret = edit_->cursorPosition();
  const int start = edit_->selectionStart();
  const int length = edit_->selectionLength();
  edit_->setCursorPosition(edit_->cursorPositionAt(drop.position().toPoint()));
  const QString before = edit_->text();
  InsertPastedText(drop.mimeData()->text());
  const bool taken = edit_->text() != before;
  if (!taken && length > 0)
    edit_->setSelection(start, length);
  else if (!taken)
    edit_->setCursorPosition(caret);
  return taken;
}

void DesktopTextField::PasteSelection(const QMouseEvent& release) {
  edit_->setCursorPosition(edit_->cursorPositionAt(release.position().toPoint()));
  InsertPastedText(QGuiApplication::clipboard()->text(QClipboard::Selection));
}

}  // namespace fw
