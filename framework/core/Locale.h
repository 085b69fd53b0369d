#pragma once
// The user's locale: separators and currency symbol from QLocale, and number formatting with the
// framework's pattern language.
//
// Pattern language (Format):
//   #   a digit, shown only when significant          0   a digit, always shown (zero padded)
//   the locale's decimal separator marks the decimal point; the locale's grouping separator anywhere
//   in the whole-number part turns on grouping in threes (output uses the locale's characters)
//   %   multiplies by 100 (the sign itself is shown where it stands)
//   \x  the character x, literally (so "\%" is a percent sign without multiplying)
//   ;   separates sections: positive;negative;zero. A negative number formatted with a negative
//       section gets no automatic minus sign: the section shows one where it wants it ("\-").
//   Any other character is shown as it is. An empty pattern shows the number as it is.
// Examples in en_US: Format(1234.5, "#,##0.00") is "1,234.50"; Format(-3, "##0;\-##0") is "-3".

#include <QLocale>
#include <QString>

namespace fw {

class Locale {
 public:
  explicit Locale(const QLocale& locale) : locale_(locale) {}

  // The locale in force: the system's unless one was set (tests set en_US or de_DE).
  static Locale Current();
  // Sets the locale in force; an empty name goes back to the system's.
  static void SetCurrent(const QString& name);
  static void SetCurrent(const QLocale& locale);

  QString DecimalSeparator() const;
  QString GroupingSeparator() const;
  QString CurrencySymbol() const;
  QString Name() const { return locale_.name(); }
  const QLocale& ToQLocale() const { return locale_; }

  // Formats a number with the pattern language above, with this locale's separators.
  QString Format(double number, const QString& pattern) const;
  // The same for a plain decimal text with "." as its point ("-12.5", see Decimal.h), exact whatever
  // its number of digits: the digits are rounded (half away from zero) and placed, never passed
  // through a double. Any other text is formatted as the number it starts with.
  QString FormatDecimal(const QString& number, const QString& pattern) const;

 private:
  QLocale locale_;
};

// Format with the current locale.
QString Format(double number, const QString& pattern);

// Sets the current locale for the lifetime of the scope and puts the previous one back (tests).
class ScopedLocale {
 public:
  explicit ScopedLocale(const QString& name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  bool hadOverride_ = false;
  QLocale previous_;
};

}  // namespace fw
