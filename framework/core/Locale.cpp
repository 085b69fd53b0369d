#include "framework/core/Locale.h"

#include <QMutex>
#include <QMutexLocker>
#include <cmath>
#include <optional>
#include <vector>

#include "framework/core/Decimal.h"
#include "framework/core/Text.h"

namespace fw {

namespace {

QMutex& OverrideMutex() {
  static QMutex m;
  return m;
}
std::optional<QLocale>& Override() {
  static std::optional<QLocale> o;
  return o;
}

// One piece of a pattern section.
struct Token {
  enum Kind { Literal, Digit, Zero, Point, Group, Percent, Sign, PlusSign } kind;
  QChar ch;
};

struct Section {
  std::vector<Token> tokens;
  bool hasPoint = false;
  bool grouping = false;
  bool percent = false;
  bool sign = false;
  int decimals = 0;     // digit positions after the point
  int minDecimals = 0;  // up to the last "0" after the point
  int minInteger = 0;   // from the first "0" before the point to the point
};

std::vector<QString> SplitSections(const QString& pattern) {
  std::vector<QString> sections(1);
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
      sections.back() += c;
      sections.back() += pattern[++i];
    } else if (c == QLatin1Char(';')) {
      sections.emplace_back();
    } else {
      sections.back() += c;
    }
  }
  return sections;
}

Section ParseSection(const QString& text, QChar point, QChar group) {
  Section s;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\')) {
      if (i + 1 < text.size()) s.tokens.push_back({Token::Literal, text[++i]});
      continue;
    }
    if (c == QLatin1Char('#')) {
      s.tokens.push_back({Token::Digit, c});
    } else if (c == QLatin1Char('0')) {
      s.tokens.push_back({Token::Zero, c});
    } else if (c == point && !s.hasPoint) {
      s.hasPoint = true;
      s.tokens.push_back({Token::Point, c});
    } else if (c == group && !s.hasPoint) {
      s.grouping = true;
      s.tokens.push_back({Token::Group, c});
    } else if (c == group) {
      // a grouping character after the point has no meaning; dropped
    } else if (c == QLatin1Char('%')) {
      s.percent = true;
      s.tokens.push_back({Token::Percent, c});
    } else if (c == QLatin1Char('-')) {
      s.sign = true;
      s.tokens.push_back({Token::Sign, c});
    } else if (c == QLatin1Char('+')) {
      s.sign = true;
      s.tokens.push_back({Token::PlusSign, c});
    } else {
      s.tokens.push_back({Token::Literal, c});
    }
  }
  bool afterPoint = false;
  bool seenZero = false;
  int position = 0;
  for (const Token& t : s.tokens) {
    if (t.kind == Token::Point) {
      afterPoint = true;
      position = 0;
      continue;
    }
    if (t.kind != Token::Digit && t.kind != Token::Zero) continue;
    if (afterPoint) {
      ++position;
      ++s.decimals;
      if (t.kind == Token::Zero) s.minDecimals = position;
    } else {
      if (t.kind == Token::Zero) seenZero = true;
      if (seenZero) ++s.minInteger;
    }
  }
  return s;
}

// `fixed` is the magnitude in positional digits with a "." and the section's decimals.
QString Render(const Section& s, const QString& fixed, bool negative, const QLocale& locale) {
  const QString decimalSep = locale.decimalPoint();
  const QString groupSep = locale.groupSeparator();

  QString intDigits = fixed;
  QString fracDigits;
  const int dot = int(fixed.indexOf(QLatin1Char('.')));
  if (dot >= 0) {
    intDigits = fixed.left(dot);
    fracDigits = fixed.mid(dot + 1);
  }
  while (fracDigits.size() > s.minDecimals && fracDigits.endsWith(QLatin1Char('0'))) fracDigits.chop(1);
  if (intDigits == QLatin1String("0")) intDigits.clear();
  while (intDigits.size() < s.minInteger) intDigits.prepend(QLatin1Char('0'));
  if (s.grouping && intDigits.size() > 3) {
    QString grouped;
    const int n = int(intDigits.size());
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) grouped += groupSep;
      grouped += intDigits[i];
    }
    intDigits = grouped;
  }

  // Whole-number part: the digits go where the placeholders stand. Placeholders are filled from the
  // right with single digits; the leftmost takes whatever remains, so no digit is ever lost. With
  // grouping, the digits are one block at the leftmost placeholder.
  size_t pointIndex = s.tokens.size();
  for (size_t i = 0; i < s.tokens.size(); ++i) {
    if (s.tokens[i].kind == Token::Point) {
      pointIndex = i;
      break;
    }
  }
  std::vector<size_t> intSlots;
  for (size_t i = 0; i < pointIndex; ++i) {
    if (s.tokens[i].kind == Token::Digit || s.tokens[i].kind == Token::Zero) intSlots.push_back(i);
  }
  std::vector<QString> slotText(s.tokens.size());
  if (!intSlots.empty()) {
    if (s.grouping) {
      slotText[intSlots.front()] = intDigits;
    } else {
      QString rest = intDigits;
      for (size_t k = intSlots.size(); k-- > 1;) {
        if (rest.isEmpty()) break;
        slotText[intSlots[k]] = rest.right(1);
        rest.chop(1);
      }
      slotText[intSlots.front()] = rest + slotText[intSlots.front()];
    }
  }
  // Fraction part, left to right.
  int f = 0;
  for (size_t i = pointIndex + 1; i < s.tokens.size(); ++i) {
    if (s.tokens[i].kind == Token::Digit || s.tokens[i].kind == Token::Zero) {
      if (f < fracDigits.size()) slotText[i] = fracDigits[f];
      ++f;
    }
  }

  QString out;
  bool digitPlaced = false;
  for (size_t i = 0; i < s.tokens.size(); ++i) {
    const Token& t = s.tokens[i];
    switch (t.kind) {
      case Token::Digit:
      case Token::Zero:
        if (!slotText[i].isEmpty()) digitPlaced = true;
        out += slotText[i];
        break;
      case Token::Point:
        if (!fracDigits.isEmpty()) out += decimalSep;
        break;
      case Token::Group: break;  // grouping is applied to the digits themselves
      case Token::Percent: out += QLatin1Char('%'); break;
      case Token::Sign:
        if (negative) out += QLatin1Char('-');
        break;
      case Token::PlusSign: out += negative ? QLatin1Char('-') : QLatin1Char('+'); break;
      case Token::Literal:
        // A literal between whole-number placeholders shows only once digits stand to its left.
        if (i < pointIndex && !intSlots.empty() && i > intSlots.front() && i < intSlots.back() && !digitPlaced) break;
        out += t.ch;
        break;
    }
  }
  return out;
}

}  // namespace

Locale Locale::Current() {
  QMutexLocker lock(&OverrideMutex());
  if (Override()) return Locale(*Override());
  return Locale(QLocale::system());
}

void Locale::SetCurrent(const QString& name) {
  QMutexLocker lock(&OverrideMutex());
  if (name.isEmpty())
    Override().reset();
  else
    Override() = QLocale(name);
}

void Locale::SetCurrent(const QLocale& locale) {
  QMutexLocker lock(&OverrideMutex());
  Override() = locale;
}

QString Locale::DecimalSeparator() const { return locale_.decimalPoint(); }
QString Locale::GroupingSeparator() const { return locale_.groupSeparator(); }
QString Locale::CurrencySymbol() const { return locale_.currencySymbol(QLocale::CurrencySymbol); }

namespace {

// A number formatted with a pattern; with `exact` set it is the canonical decimal `digits` (see
// Decimal.h), which must not pass through a double: its digits are rounded and placed as they are.
QString FormatNumber(const Locale& locale, double number, bool exact, const QString& digits, const QString& pattern) {
  if (std::isnan(number) || std::isinf(number)) return Text::DoubleToString(number);
  if (pattern.isEmpty()) {
    if (exact) return QString(digits).replace(QLatin1Char('.'), locale.DecimalSeparator());
    // No pattern: the number as it is, with the locale's decimal separator.
    QString plain = Text::DoubleToString(number);
    if (plain.contains(QLatin1Char('e'))) plain = QString::number(number, 'f', 0);
    return plain.replace(QLatin1Char('.'), locale.DecimalSeparator());
  }
  const QString decimalSep = locale.DecimalSeparator();
  const QString groupSep = locale.GroupingSeparator();
  const QChar point = decimalSep.isEmpty() ? QLatin1Char('.') : decimalSep.at(0);
  const QChar group = groupSep.isEmpty() ? QChar() : groupSep.at(0);

  const std::vector<QString> texts = SplitSections(pattern);
  std::vector<Section> sections;
  for (const QString& t : texts) sections.push_back(ParseSection(t, point, group));

  // The magnitude as positional digits with the section's decimals; a percent section shows the
  // number times 100 (exact digits by moving the point).
  auto fixedOf = [&](const Section& s) {
    if (exact) return Decimal::FixedMagnitude(s.percent ? Decimal::Shifted(digits, 2) : digits, s.decimals);
    return QString::number(std::fabs(s.percent ? number * 100.0 : number), 'f', s.decimals);
  };
  auto isZero = [](const QString& fixed) {
    for (const QChar c : fixed)
      if (c != QLatin1Char('0') && c != QLatin1Char('.')) return false;
    return true;
  };

  // Rounding decides the sign: a negative number that shows as zero is zero.
  const Section& first = sections.front();
  const bool roundsToZero = isZero(fixedOf(first));
  const bool negative = (exact ? digits.startsWith(QLatin1Char('-')) : number < 0) && !roundsToZero;
  const bool zero = number == 0 || roundsToZero;

  const Section* chosen = &first;
  bool automaticMinus = false;
  if (zero && sections.size() >= 3 && !texts[2].isEmpty()) {
    chosen = &sections[2];
  } else if (negative && sections.size() >= 2 && !texts[1].isEmpty()) {
    chosen = &sections[1];
  } else if (negative && !first.sign) {
    automaticMinus = true;
  }
  QString out = Render(*chosen, fixedOf(*chosen), negative, locale.ToQLocale());
  if (automaticMinus) out.prepend(QLatin1Char('-'));
  return out;
}

}  // namespace

QString Locale::Format(double number, const QString& pattern) const {
  return FormatNumber(*this, number, false, QString(), pattern);
}

QString Locale::FormatDecimal(const QString& number, const QString& pattern) const {
  const std::optional<QString> digits = Decimal::Canonical(number);
  if (!digits) return Format(Text::ToDouble(number), pattern);
  return FormatNumber(*this, Text::ToDouble(*digits), true, *digits, pattern);
}

QString Format(double number, const QString& pattern) { return Locale::Current().Format(number, pattern); }

ScopedLocale::ScopedLocale(const QString& name) {
  {
    QMutexLocker lock(&OverrideMutex());
    hadOverride_ = Override().has_value();
    if (hadOverride_) previous_ = *Override();
  }
  Locale::SetCurrent(name);
}

ScopedLocale::~ScopedLocale() {
  QMutexLocker lock(&OverrideMutex());
  if (hadOverride_)
    Override() = previous_;
  else
    Override().reset();
}

}  // namespace fw
