#pragma once
// Exact decimal numbers held as text, for the values a double cannot hold: the digits of a server's
// numeric, decimal or money cell, an unsigned integer above the signed 64-bit range, a number typed
// with more significant digits than a double keeps.
//
// The canonical form is the one such a value travels in (a String Variant): an optional "-", the
// whole-number digits without leading zeros ("0" when there are none), and a "." with the fraction's
// digits when the fraction is not zero, without trailing zeros. "-12.5", "0.001", "7", "0"; never
// "+7", "007", "7.0", "-0" or an exponent.

#include <QString>
#include <optional>

namespace fw::Decimal {

// The canonical form of a plain decimal text: blanks around it, an optional sign, digits with an
// optional point and fraction ("-012.50", "+.5", "7."); nothing for any other text (an exponent, a
// grouping separator, no digit at all).
std::optional<QString> Canonical(const QString& text);

// The canonical form of a number as Text::IsNumeric takes it (an exponent allowed: "1e20",
// "-2.5E-3"), when it has at most maxDigits digits written out; nothing for any other text.
std::optional<QString> FromNumberText(const QString& text, int maxDigits = 400);

// The canonical number times 10 to the power of places (a negative power divides), exactly.
QString Shifted(const QString& canonical, int places);

// The canonical number as a 64-bit integer: nothing for a fraction or a number beyond the range.
std::optional<qint64> ToInt64(const QString& canonical);

// -1, 0 or 1 as the first canonical number is less than, equal to or greater than the second.
int Compare(const QString& a, const QString& b);

// The canonical number's magnitude rounded half away from zero to `decimals` places, written with
// exactly that many digits after a "." (none and no point for 0 places): "12.30", "0.01", "13".
QString FixedMagnitude(const QString& canonical, int decimals);

}  // namespace fw::Decimal
