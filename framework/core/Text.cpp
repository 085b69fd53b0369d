#include "framework/core/Text.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fw::Text {

namespace {

Qt::CaseSensitivity Cs(CompareMode mode) {
  return mode == CompareMode::CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool IsBlank(QChar c) { return c.isSpace(); }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The leading number of a text in the C locale: [blanks] [sign] digits [. digits] [exponent].
struct LeadingNumber {
  std::string ascii;   // the number's characters, decimal point as '.'
  bool found = false;  // at least one digit
  bool whole = true;   // no fraction and no exponent
  int end = 0;         // index just after the number
};

// Returns an empty LeadingNumber when no digit is found; "  -12.5e3kg" gives ascii "-12.5e3",
// whole false, end 9.
LeadingNumber ScanNumber(const QString& text, QChar decimalPoint) {
  LeadingNumber n;
  int i = 0;
  const int len = text.size();
  while (i < len && IsBlank(text[i])) ++i;
  if (i < len && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    // A plus sign is skipped, not copied, because std::from_chars does not accept a leading '+'.
    if (text[i] == QLatin1Char('-')) n.ascii.push_back('-');
    ++i;
  }
  int digits = 0;
  while (i < len && IsDigit(text[i])) {
    n.ascii.push_back(char(text[i].unicode()));
    ++i;
    ++digits;
  }
  if (i < len && text[i] == decimalPoint) {
    int j = i + 1;
    int fraction = 0;
    std::string f;
    while (j < len && IsDigit(text[j])) {
      f.push_back(char(text[j].unicode()));
      ++j;
      ++fraction;
    }
    // A point is taken only with a digit on at least one side: "12." stays whole with ascii "12.",
    // ".5" gives ".5", and a lone "." is left unscanned.
    if (digits + fraction > 0) {
      n.ascii.push_back('.');
      n.ascii += f;
      if (fraction > 0) n.whole = false;
      digits += fraction;
      i = j;
    }
  }
  // Blanks and a sign alone count for nothing: "-" or "abc" give found false and end 0.
  if (digits == 0) return LeadingNumber{};
  n.found = true;
  if (i < len && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    int j = i + 1;
    std::string e = "e";
    if (j < len && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
      e.push_back(char(text[j].unicode()));
      ++j;
    }
    int expDigits = 0;
    while (j < len && IsDigit(text[j])) {
      e.push_back(char(text[j].unicode()));
      ++j;
      ++expDigits;
    }
    // An 'e' without exponent digits is not part of the number: "3e" and "3e+" end after the 3 and
    // stay whole.
    if (expDigits > 0) {
      n.ascii += e;
      n.whole = false;
      i = j;
    }
  }
  n.end = i;
  return n;
}

double ParseDouble(const std::string& ascii) {
  double value = 0;
  const char* first = ascii.data();
  const char* last = ascii.data() + ascii.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero with the right sign.
    const bool negative = !ascii.empty() && ascii[0] == '-';
    const auto epos = ascii.find('e');
    // The sign after the 'e' separates underflow from overflow: "1e-999" gives 0.0, "-1e999" gives
    // minus infinity.
    const bool tiny = epos != std::string::npos && ascii.find('-', epos) != std::string::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return value;
}

qint64 ClampToInt64(double d) {
  if (std::isnan(d)) return 0;
  // 9223372036854775807.0 rounds to 2^63 as a double, so every value at or above it would overflow
  // the cast and is clamped; -2^63 is exact.
  if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(d);  // truncates toward zero
}

}  // namespace

int Compare(const QString& a, const QString& b, CompareMode mode) {
  const int r = QString::compare(a, b, Cs(mode));
  // QString::compare may return any magnitude; it is folded to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

bool IsNumeric(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // Blanks around the number are allowed, nothing else: "12.5e3" and " 7 " are numeric, while
  // "12kg", "." and "1e" are not.
  const LeadingNumber n = ScanNumber(t, QLatin1Char('.'));
  return n.found && n.end == t.size();
}

double ToDouble(const QString& text) { return ToDouble(text, QStringLiteral(".")); }

double ToDouble(const QString& text, const QString& decimalSeparator) {
  const QChar point = decimalSeparator.isEmpty() ? QLatin1Char('.') : decimalSeparator.at(0);
  const LeadingNumber n = ScanNumber(text, point);
  if (!n.found) return 0.0;
  return ParseDouble(n.ascii);
}

qint64 ToInt64(const QString& text) {
  const LeadingNumber n = ScanNumber(text, QLatin1Char('.'));
  if (!n.found) return 0;
  // Whole numbers are parsed as integers, so values beyond 2^53 keep every digit instead of
  // passing through a double.
  if (n.whole) {
    std::string digits = n.ascii;
    if (!digits.empty() && digits.back() == '.') digits.pop_back();  // "12." is whole
    qint64 value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The sign picks the limit: "-99999999999999999999" gives the qint64 minimum.
    if (ec == std::errc::result_out_of_range) {
      return (!digits.empty() && digits[0] == '-') ? std::numeric_limits<qint64>::min()
                                                   : std::numeric_limits<qint64>::max();
    }
    if (ec == std::errc()) return value;
  }
  // Fractions and exponents go through a double and truncate toward zero: "12.9" gives 12, "-2.5"
  // gives -2, and "1e30" gives the qint64 maximum.
  return ClampToInt64(ParseDouble(n.ascii));
}

QString DoubleToString(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");  // also for -0
  char buffer[64];
  // std::to_chars without a format gives the shortest text that reads back as the same double,
  // e.g. "0.1" for 0.1.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return QString::number(value, 'g', 17);
  return QString::fromLatin1(buffer, int(ptr - buffer));
}

QString Int64ToString(qint64 value) { return QString::number(value); }

QString FromStoredUtf8(const char* bytes, qsizetype size) {
  // A null pointer gives a null QString and a pointer with no bytes gives an empty but non-null
  // one, so the two stay distinguishable.
  if (!bytes) return QString();
  if (size <= 0) return QString(QLatin1String(""));
  // Stateless: a cut sequence at the end becomes U+FFFD, as QString::fromUtf8 makes it.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  return decoder(QByteArrayView(bytes, size));
}

QString Trim(const QString& text) { return text.trimmed(); }

QString Trim(const QString& text, const QString& characters) {
  // Strips characters listed in `characters`, in any order, from both ends: Trim("xyhixy", "xy")
  // gives "hi".
  if (characters.isEmpty()) return text;
  int start = 0;
  int end = text.size();
  while (start < end && characters.contains(text[start])) ++start;
  while (end > start && characters.contains(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QString TrimLeft(const QString& text) {
  int i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.mid(i);
}

QString TrimRight(const QString& text) {
  int end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.left(end);
}

QString Lowercase(const QString& text) { return text.toLower(); }
QString Uppercase(const QString& text) { return text.toUpper(); }

// A letter starts a word only after a character that is neither a letter nor a digit: "hello
// world" gives "Hello World" and "3rd o'neil" gives "3rd O'Neil".
QString Titlecase(const QString& text) {
  QString result = text.toLower();
  bool startOfWord = true;
  for (auto& c : result) {
    if (c.isLetter()) {
      if (startOfWord) c = c.toUpper();
      startOfWord = false;
    } else {
      startOfWord = !c.isDigit();
    }
  }
  return result;
}

// An empty text gives no parts and an empty separator gives one part per character; otherwise
// empty parts are kept, so Split("a,,b", ",") gives "a", "", "b".
QStringList Split(const QString& text, const QString& separator) {
  if (text.isEmpty()) return {};
  if (separator.isEmpty()) {
    QStringList chars;
    for (const QChar c : text) chars << QString(c);
    return chars;
  }
  return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString Join(const QStringList& parts, const QString& separator) { return parts.join(separator); }

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement, CompareMode mode) {
  if (find.isEmpty()) return text;
  QString result = text;
  return result.replace(find, replacement, Cs(mode));
}

// Only the first match is replaced, found with the same case mode; an empty find text leaves the
// text as is, because IndexOf gives -1.
QString Replace(const QString& text, const QString& find, const QString& replacement, CompareMode mode) {
  const int at = IndexOf(text, find, 0, mode);
  if (at < 0) return text;
  QString result = text;
  return result.replace(at, find.size(), replacement);
}

// A negative start counts from 0, not from the end; a start at or past the end gives -1.
int IndexOf(const QString& text, const QString& find, int start, CompareMode mode) {
  if (find.isEmpty()) return -1;
  if (start < 0) start = 0;
  if (start >= text.size()) return -1;
  return int(text.indexOf(find, start, Cs(mode)));
}

bool Contains(const QString& text, const QString& find, CompareMode mode) {
  return !find.isEmpty() && text.contains(find, Cs(mode));
}

bool BeginsWith(const QString& text, const QString& find, CompareMode mode) { return text.startsWith(find, Cs(mode)); }

bool EndsWith(const QString& text, const QString& find, CompareMode mode) { return text.endsWith(find, Cs(mode)); }

// A count past the end gives the whole text, as QString::left and right do.
QString Left(const QString& text, int count) { return count <= 0 ? QString() : text.left(count); }

QString Right(const QString& text, int count) { return count <= 0 ? QString() : text.right(count); }

QString Middle(const QString& text, int start) {
  if (start < 0) start = 0;
  if (start >= text.size()) return QString();
  return text.mid(start);
}

// A length past the end stops at the end, and a start below 0 moves to 0: Middle("abcdef", -2, 3)
// gives "abc".
QString Middle(const QString& text, int start, int length) {
  if (length <= 0) return QString();
  if (start < 0) start = 0;
  if (start >= text.size()) return QString();
  return text.mid(start, length);
}

int Length(const QString& text) { return int(text.size()); }

}  // namespace fw::Text
