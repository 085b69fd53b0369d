#include "framework/core/Decimal.h"

#include <algorithm>

#include "framework/core/Text.h"

namespace fw::Decimal {

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A number as its significant digits and where its point stands among them: the value is
// 0.digits times 10 to the power of point ("12.5": digits "125", point 2; "0.05": "5", -1).
struct Digits {
  bool negative = false;
  QString digits;
  qint64 point = 0;
};

// Leading zeros moved into the point, trailing zeros dropped; no digit left is zero.
void Trim(Digits& d) {
  qsizetype lead = 0;
  while (lead < d.digits.size() && d.digits.at(lead) == QLatin1Char('0')) ++lead;
  d.digits.remove(0, lead);
  d.point -= lead;
  qsizetype end = d.digits.size();
  while (end > 0 && d.digits.at(end - 1) == QLatin1Char('0')) --end;
  d.digits.truncate(end);
  if (d.digits.isEmpty()) {
    d.negative = false;
    d.point = 0;
  }
}

// The number of digits its canonical form writes out (the leading "0" of a fraction not counted).
qint64 WrittenDigits(const Digits& d) {
  const qint64 size = d.digits.size();
  return d.point <= 0 ? size - d.point : std::max(size, d.point);
}

QString Written(const Digits& d) {
  if (d.digits.isEmpty()) return QStringLiteral("0");
  QString out = d.negative ? QStringLiteral("-") : QString();
  const qint64 size = d.digits.size();
  if (d.point <= 0) {
    out += QStringLiteral("0.") + QString(static_cast<qsizetype>(-d.point), QLatin1Char('0')) + d.digits;
  } else if (d.point < size) {
    out += d.digits.left(static_cast<qsizetype>(d.point)) + QLatin1Char('.') +
           d.digits.mid(static_cast<qsizetype>(d.point));
  } else {
    out += d.digits + QString(static_cast<qsizetype>(d.point - size), QLatin1Char('0'));
  }
  return out;
}

// Reads a sign, digits, a point and digits from position `i` on, into `d`, and leaves `i` after what
// it read. False when no digit was read.
bool ReadPlain(const QString& t, qsizetype& i, Digits& d) {
  if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
    d.negative = t.at(i) == QLatin1Char('-');
    ++i;
  }
  bool any = false;
  while (i < t.size() && IsDigit(t.at(i))) {
    d.digits += t.at(i++);
    any = true;
  }
  d.point = d.digits.size();
  if (i < t.size() && t.at(i) == QLatin1Char('.')) {
    ++i;
    while (i < t.size() && IsDigit(t.at(i))) {
      d.digits += t.at(i++);
      any = true;
    }
  }
  return any;
}

// The parts of a canonical number (or of any plain decimal text; 0 for none).
Digits Parse(const QString& text) {
  Digits d;
  qsizetype i = 0;
  const QString t = text.trimmed();
  if (!ReadPlain(t, i, d)) return {};
  Trim(d);
  return d;
}

// Whole-number and fraction digits of a magnitude; the whole part without leading zeros.
void Split(const Digits& d, QString& whole, QString& fraction) {
  const QString written = Written(Digits{false, d.digits, d.point});
  const qsizetype dot = written.indexOf(QLatin1Char('.'));
  whole = dot < 0 ? written : written.left(dot);
  fraction = dot < 0 ? QString() : written.mid(dot + 1);
  if (whole == QLatin1String("0")) whole.clear();
}

}  // namespace

std::optional<QString> Canonical(const QString& text) {
  const QString t = text.trimmed();
  Digits d;
  qsizetype i = 0;
  if (!ReadPlain(t, i, d) || i != t.size()) return std::nullopt;
  Trim(d);
  return Written(d);
}

std::optional<QString> FromNumberText(const QString& text, int maxDigits) {
  const QString t = text.trimmed();
  if (!Text::IsNumeric(t)) return std::nullopt;
  Digits d;
  qsizetype i = 0;
  if (!ReadPlain(t, i, d)) return std::nullopt;
  if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
      negative = t.at(i) == QLatin1Char('-');
      ++i;
    }
    // Beyond any digit limit long before it could overflow.
    qint64 exponent = 0;
    while (i < t.size() && IsDigit(t.at(i))) {
      exponent = std::min<qint64>(exponent * 10 + (t.at(i).unicode() - '0'), qint64(1) << 40);
      ++i;
    }
    d.point += negative ? -exponent : exponent;
  }
  if (i != t.size()) return std::nullopt;
  Trim(d);
  if (WrittenDigits(d) > maxDigits) return std::nullopt;
  return Written(d);
}

QString Shifted(const QString& canonical, int places) {
  Digits d = Parse(canonical);
  if (d.digits.isEmpty()) return QStringLiteral("0");
  d.point += places;
  return Written(d);
}

std::optional<qint64> ToInt64(const QString& canonical) {
  if (canonical.contains(QLatin1Char('.'))) return std::nullopt;
  bool ok = false;
  const qint64 value = canonical.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

int Compare(const QString& a, const QString& b) {
  const Digits x = Parse(a);
  const Digits y = Parse(b);
  const int signX = x.digits.isEmpty() ? 0 : (x.negative ? -1 : 1);
  const int signY = y.digits.isEmpty() ? 0 : (y.negative ? -1 : 1);
  if (signX != signY) return signX < signY ? -1 : 1;
  if (signX == 0) return 0;
  // Same sign: compare the magnitudes, then turn the answer for negative numbers.
  int magnitude = 0;
  if (x.point != y.point) {
    magnitude = x.point < y.point ? -1 : 1;
  } else {
    const qsizetype n = std::max(x.digits.size(), y.digits.size());
    for (qsizetype k = 0; k < n && magnitude == 0; ++k) {
      const QChar cx = k < x.digits.size() ? x.digits.at(k) : QLatin1Char('0');
      const QChar cy = k < y.digits.size() ? y.digits.at(k) : QLatin1Char('0');
      if (cx != cy) magnitude = cx < cy ? -1 : 1;
    }
  }
  return signX * magnitude;
}

QString FixedMagnitude(const QString& canonical, int decimals) {
  decimals = std::max(0, decimals);
  QString whole, fraction;
  Split(Parse(canonical), whole, fraction);
  bool roundUp = false;
  if (fraction.size() > decimals) {
    roundUp = fraction.at(decimals) >= QLatin1Char('5');
    fraction.truncate(decimals);
  }
  fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
  QString all = whole + fraction;
  if (roundUp) {
    // Adds one in the last place, carrying to the left.
    qsizetype k = all.size() - 1;
    while (k >= 0 && all.at(k) == QLatin1Char('9')) all[k--] = QLatin1Char('0');
    if (k >= 0)
      all[k] = QChar(all.at(k).unicode() + 1);
    else
      all.prepend(QLatin1Char('1'));
  }
  whole = all.left(all.size() - decimals);
  fraction = all.right(decimals);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  return decimals > 0 ? whole + QLatin1Char('.') + fraction : whole;
}

}  // namespace fw::Decimal
