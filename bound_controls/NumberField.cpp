#include "bound_controls/NumberField.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "binding/Binding.h"
#include "binding/LocalizedMessage.h"
#include "binding/TableConnection.h"
#include "framework/core/Decimal.h"
#include "framework/core/Locale.h"
#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/core/Timer.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Keys.h"

namespace VURov {

namespace {
// Set while a range check gives the focus back to its field: the focus that another field loses
// then is no user leaving that field, so it starts no check of its own (two fields out of range
// would otherwise hand the focus and their messages back and forth without end).
bool returningFocus = false;

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsPassThroughKey(const QString& key) {
  const char16_t code = key.at(0).unicode();
  return code == fw::Keys::Backspace || code == fw::Keys::Tab || (code >= fw::Keys::Left && code <= fw::Keys::Down);
}
}  // namespace

NumberField::NumberField(QWidget* parent) : TextField(parent) {}

// --- values ---

void NumberField::ShowColumnValue(const ShownColumn* shown) {
  if (!shown) {
    shownText_.reset();
    SetText(QStringLiteral("0"));
    return;
  }
  SetText(NumberText(shown->column.Value(), Type == NumberTypes::Percent));
  shownText_ = Text();
}

namespace {
// Exact digits as a column value: a whole number within 64 bits as an Int64 (which compares with a
// NULL and with a stored number as a number), anything else as its digits.
fw::Variant ExactValue(const QString& digits) {
  if (const std::optional<qint64> whole = fw::Decimal::ToInt64(digits)) return fw::Variant(*whole);
  return fw::Variant(digits);
}
}  // namespace

std::optional<fw::Variant> NumberField::ColumnValue(const ValueRequest& request) const {
  // The text a stored value was shown as, untouched: the stored value stands as it is (a NaN, a
  // number the field shows rounded, text that is no number).
  if (shownText_ && Text() == *shownText_) return std::nullopt;
  if (Type == NumberTypes::Percent) {
    if (TakesExactDigits(request)) return ExactValue(fw::Decimal::Shifted(ExactNumber(), -2));
    return fw::Variant(Number() / 100.0);
  }
  if (DecimalPlaces <= 0) {
    if (const std::optional<qint64> whole = WholeNumber()) return fw::Variant(*whole);
  }
  if (TakesExactDigits(request)) return ExactValue(ExactNumber());
  return fw::Variant(Number());
}

bool NumberField::TakesExactDigits(const ValueRequest& request) const {
  const TableConnection* connection = Connector.data();
  if (!connection || !connection->Connection) return false;
  if (ServerOf(*connection->Connection) == SearchServer::SQLite) return false;
  const int type = request.columnType ? request.columnType() : 0;
  return type == fw::ColumnTypes::Decimal || type == fw::ColumnTypes::Currency || IsIntegerColumnType(type);
}

QString NumberField::ExactNumber() const {
  const QString kept = NumberCharacters();
  // The plain number at the start: a "-", digits, a point and digits (as Number's conversion reads).
  qsizetype end = 0;
  if (end < kept.size() && kept.at(end) == QLatin1Char('-')) ++end;
  while (end < kept.size() && kept.at(end).isDigit()) ++end;
  if (end < kept.size() && kept.at(end) == QLatin1Char('.')) {
    ++end;
    while (end < kept.size() && kept.at(end).isDigit()) ++end;
  }
  return fw::Decimal::Canonical(kept.left(end)).value_or(QStringLiteral("0"));
}

std::optional<qint64> NumberField::WholeNumber() const {
  const QString kept = NumberCharacters();
  if (kept.isEmpty()) return qint64(0);
  if (kept.contains(QLatin1Char('.'))) return std::nullopt;
  bool ok = false;
  const qint64 value = kept.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

double NumberField::Number() const {
  const QString kept = NumberCharacters();
  return kept.isEmpty() ? 0.0 : fw::Text::ToDouble(kept);
}

QString NumberField::NumberCharacters() const {
  const QString separator = fw::Locale::Current().DecimalSeparator();
  const QString text = Text();
  QString kept;
  kept.reserve(text.size());
  bool digit = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (IsDigit(c)) {
      kept += c;
      digit = true;
    } else if (c == QLatin1Char('-')) {
      kept += c;
    } else if (!separator.isEmpty() && QStringView(text).mid(i).startsWith(separator)) {
      kept += QLatin1Char('.');
      i += separator.size() - 1;
    }
  }
  // A lone "-" or separator is no number: the field is as empty.
  return digit ? kept : QString();
}

bool NumberField::HasValue() const {
  // The text a stored value was shown as stands for that value, untouched (a NaN, say); any other
  // text holds a value only with a digit in it.
  if (shownText_ && Text() == *shownText_) return !Text().isEmpty();
  const QString text = Text();
  return std::any_of(text.cbegin(), text.cend(), IsDigit);
}

QString NumberField::PositionalText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0) value = 0;  // no "-0"
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  const QString separator = fw::Locale::Current().DecimalSeparator();
  if (separator != QStringLiteral(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

QString NumberField::NumberText(const fw::Variant& stored, bool percent) {
  // Exact digits (a server's numeric, decimal or money cell, say) are shown as they are.
  const std::optional<QString> digits =
      stored.type() == fw::Variant::Type::String ? fw::Decimal::Canonical(stored.StringValue()) : std::nullopt;
  if (digits) {
    QString text = percent ? fw::Decimal::Shifted(*digits, 2) : *digits;
    const QString separator = fw::Locale::Current().DecimalSeparator();
    if (separator != QStringLiteral(".")) text.replace(QLatin1Char('.'), separator);
    return text;
  }
  if (percent) {
    // Percent points, rounded to 15 significant digits so 0.07 shows as 7, not 7.000000000000001.
    const double points = QString::number(stored.DoubleValue() * 100.0, 'g', 15).toDouble();
    return PositionalText(points);
  }
  if (stored.IsNil()) return QString();
  switch (stored.type()) {
    case fw::Variant::Type::Int64:
    case fw::Variant::Type::Boolean: return QString::number(stored.Int64Value());
    case fw::Variant::Type::Double: return PositionalText(stored.DoubleValue());
    default: break;
  }
  // Text (and anything else read as text): a number in it is shown as a number of that value.
  const QString text = stored.StringValue();
  const QString trimmed = text.trimmed();
  bool whole = false;
  const qint64 integer = trimmed.toLongLong(&whole);
  if (whole) return QString::number(integer);
  if (fw::Text::IsNumeric(trimmed)) return PositionalText(fw::Text::ToDouble(trimmed));
  return text;
}

// --- opening and format ---

void NumberField::OnOpening() {
  SetFormat(NumericTypeFormat());
  Opening.Raise();
}

QString NumberField::NumericTypeFormat() const {
  const fw::Locale locale = fw::Locale::Current();
  QString pattern;
  if (ThousandsSeparator) {
    const QString g = locale.GroupingSeparator();
    pattern = QStringLiteral("###") + g + QStringLiteral("###") + g + QStringLiteral("###") + g +
              QStringLiteral("###") + g + QStringLiteral("##0");
  } else {
    pattern = QStringLiteral("##############0");
  }
  if (DecimalPlaces >= 1) pattern += locale.DecimalSeparator() + QString(DecimalPlaces, QLatin1Char('0'));
  switch (Type) {
    case NumberTypes::Currency: pattern = QStringLiteral("\\") + locale.CurrencySymbol() + pattern; break;
    case NumberTypes::Percent: pattern += QStringLiteral("\\%"); break;
    case NumberTypes::Custom: pattern = Format(); break;
    case NumberTypes::Plain:
    default: break;
  }
  return pattern + QStringLiteral(";\\-") + pattern;
}

// --- key filter ---

int NumberField::WholeNumberPositions(const QString& format, const QString& separator) {
  int positions = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\\')) {
      ++i;  // a literal character
    } else if (c == QLatin1Char(';') || (!separator.isEmpty() && QStringView(format).mid(i).startsWith(separator))) {
      break;
    } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
      ++positions;
    }
  }
  return positions;
}

bool NumberField::OnKeyDown(const QString& key) {
  if (FilterKey(key)) return true;
  // A key the filter lets through still goes to the window, which may refuse it.
  return KeyDown.Raise(key);
}

bool NumberField::FilterKey(const QString& key) const {
  return SwallowsKey(key, Text(), SelectionStart(), SelectionLength());
}

bool NumberField::SwallowsKey(const QString& key, const QString& text, int selectionStart, int selectionLength) const {
  if (key.isEmpty()) return false;
  if (IsPassThroughKey(key)) return false;
  // A key is taken only when the text it leaves can begin a number: a "-" goes at the start alone,
  // when no other "-" stays behind it (one it is typed over goes), and nothing goes in front of a "-"
  // it leaves standing.
  const QString rest = text.mid(selectionStart + selectionLength);
  if (key == QStringLiteral("-")) return selectionStart != 0 || rest.contains(QLatin1Char('-'));
  if (rest.startsWith(QLatin1Char('-'))) return true;
  const QString separator = fw::Locale::Current().DecimalSeparator();
  if (key == separator) {
    if (DecimalPlaces <= 0) return true;
    return text.contains(separator);
  }
  // Only digits are typed into a number (with decimal places, too: letters and signs would only
  // make Number drop them later).
  if (!fw::Text::IsNumeric(key)) return true;
  // No more whole-number digits than the display format has positions for, so every number typed
  // is held exactly.
  const int positions = WholeNumberPositions(Format(), separator);
  if (positions > 0) {
    const QString after = text.left(selectionStart) + key + text.mid(selectionStart + selectionLength);
    const qsizetype point = separator.isEmpty() ? -1 : after.indexOf(separator);
    int digits = 0;
    for (const QChar c : point < 0 ? after : after.left(point)) digits += c.isDigit() ? 1 : 0;
    if (digits > positions) return true;
  }
  if (DecimalPlaces < 1) return false;
  const qsizetype at = text.indexOf(separator);
  if (at < 0) return false;
  // No more decimals than DecimalPlaces behind the separator.
  return at + DecimalPlaces < selectionStart;
}

// --- pasted and dropped text ---

void NumberField::InsertPastedText(const QString& text) {
  // A field showing its formatted text has no caret in the text the keys are checked against.
  if (ReadOnly() || DisplayedText() != Text()) return;
  const fw::Locale locale = fw::Locale::Current();
  // A copied cell comes with its line end, a copied word with its blanks: they are no part of the
  // number. A blank inside still refuses the text.
  QString typed = text.trimmed();
  for (const QString& own : {locale.GroupingSeparator(), locale.CurrencySymbol()})
    if (!own.isEmpty()) typed.remove(own);
  if (typed.isEmpty()) return;
  // Each character as a key typed where the last one went; one the filter swallows (or no character
  // a key types: a line end, a tab) refuses the whole text.
  QString after = Text();
  int start = SelectionStart();
  int length = SelectionLength();
  for (const QChar c : typed) {
    const QString key(c);
    if (!c.isPrint() || SwallowsKey(key, after, start, length)) return;
    after = after.left(start) + key + after.mid(start + length);
    ++start;
    length = 0;
  }
  TextField::InsertPastedText(typed);
}

// --- range check ---

void NumberField::OnFocusLost() {
  const fw::FocusReason reason = FocusLostReason();
  const bool ignored = reason == fw::FocusReason::Popup || reason == fw::FocusReason::ActiveWindow || returningFocus;
  if (MinimumValue == MaximumValue || ignored) {
    FocusLost.Raise();
    return;
  }
  // From a zero-delay deferred call: the focus has settled, and the check never runs inside the
  // framework's focus handling. A field that is gone by then is not checked.
  fw::Timer::CallLater(0, this, [this] { FinishFocusLost(); });
}

void NumberField::FinishFocusLost() {
  const fw::DesktopWindow* window = Window();
  const bool windowClosing = window && (window->IsClosing() || window->IsClosed());
  if (Enabled() && !windowClosing) RangeCheck();
  FocusLost.Raise();
}

void NumberField::RangeCheck() {
  if (MinimumValue == MaximumValue) return;
  int code = 0;
  QString message;
  if (Number() < MinimumValue) {
    code = LessThanMinimum;
    message = LocalizedMessage(QStringLiteral("The value of <$1> cannot be less than <$2>."), DisplayNameValue(),
                               fw::Text::DoubleToString(MinimumValue));
  } else if (Number() > MaximumValue) {
    code = GreaterThanMaximum;
    message = LocalizedMessage(QStringLiteral("The value of <$1> cannot be greater than <$2>."), DisplayNameValue(),
                               fw::Text::DoubleToString(MaximumValue));
  } else {
    return;
  }
  fw::SystemServices& services = fw::SystemServices::Current();
  if (Error.HasHandler()) {
    const QString text = Error.Raise(code);
    if (!text.isEmpty()) {
      services.Beep();
      services.ShowMessageBox(text);
    }
  } else {
    services.Beep();
    services.ShowMessageBox(message);
  }
  // The value stays for the user to correct; the focus goes back to the field.
  SetText(Text());
  returningFocus = true;
  struct Reset {
    ~Reset() { returningFocus = false; }
  } reset;
  SetFocus();
}

}  // namespace VURov
