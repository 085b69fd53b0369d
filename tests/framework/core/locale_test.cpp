// Number formats with the framework's pattern language in two locales.
#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include "framework/core/Locale.h"

namespace {

// One row of the number-format table: the locale active while formatting, the value, the pattern
// in the framework's pattern language and the exact text expected.
struct FormatCase {
  const char* locale;
  double number;
  const char* pattern;
  const char* text;
};

// An empty fixture, so each FormatCase runs as its own parameterised test named by the generator
// below.
class NumberFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormat, FormatsWithTheLocaleSeparators) {
  const FormatCase& c = GetParam();
  // The locale is set only for this case's scope, so a de_DE row cannot leave its separators
  // behind for the next row.
  fw::ScopedLocale locale(c.locale);
  // The pattern always uses the en_US-style or de_DE-style separators that match the case's
  // locale, so a wrong separator from the locale shows up as a text mismatch.
  EXPECT_EQ(fw::Format(c.number, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
      << c.locale << " " << c.number << " " << c.pattern;
}

// The number field's patterns: fifteen positions, optional grouping, decimals, currency, percent,
// and the negative section with a literal minus.
#define PLAIN "##############0"
// Fifteen digit positions, as PLAIN has, split into groups of three: "###" four times and then
// "##0", joined by the locale's grouping character.
#define GROUPED_US "###,###,###,###,##0"
#define GROUPED_DE "###.###.###.###.##0"

// Rows worth tracing: 999.999 with two decimals rounds up across a group boundary to "1,000.00";
// the 19-digit value is not exactly representable as a double, so the nearest one is printed in
// full; -0.001 rounds to "0.00" and, being zero, takes no minus.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormat,
    ::testing::Values(
        FormatCase{"en_US", 42, PLAIN ";\\-" PLAIN, "42"}, FormatCase{"en_US", -42, PLAIN ";\\-" PLAIN, "-42"},
        FormatCase{"en_US", 0, PLAIN ";\\-" PLAIN, "0"}, FormatCase{"en_US", 2.5, PLAIN, "3"},  // no decimals: rounded
        FormatCase{"en_US", 1234567.891, GROUPED_US ".00;\\-" GROUPED_US ".00", "1,234,567.89"},
        FormatCase{"en_US", -1234567.891, GROUPED_US ".00;\\-" GROUPED_US ".00", "-1,234,567.89"},
        FormatCase{"en_US", 999.999, GROUPED_US ".00", "1,000.00"},
        FormatCase{"en_US", 1234.5, "\\$" GROUPED_US ".00;\\-\\$" GROUPED_US ".00", "$1,234.50"},
        FormatCase{"en_US", -1234.5, "\\$" GROUPED_US ".00;\\-\\$" GROUPED_US ".00", "-$1,234.50"},
        FormatCase{"en_US", 12.5, PLAIN ".0\\%;\\-" PLAIN ".0\\%", "12.5%"},       // escaped: no scaling
        FormatCase{"en_US", 0.125, "0.0%", "12.5%"},                               // plain: times 100
        FormatCase{"en_US", 1234567890123456789.0, PLAIN, "1234567890123456768"},  // no digit lost
        FormatCase{"en_US", 0.5, "#.##", ".5"}, FormatCase{"en_US", 0, "###", ""}, FormatCase{"en_US", 7, "000", "007"},
        FormatCase{"en_US", 3.14159, "0.0##", "3.142"}, FormatCase{"en_US", 3.1, "0.0##", "3.1"},
        FormatCase{"en_US", -0.001, "0.00;\\-0.00", "0.00"},  // rounds to zero: no minus sign
        FormatCase{"en_US", -5, "0", "-5"},                   // one section: automatic minus
        FormatCase{"en_US", 0, "0;\\-0;\\z\\e\\r\\o", "zero"}, FormatCase{"en_US", 5, "+0", "+5"},
        FormatCase{"en_US", 5551234, "###\\-####", "555-1234"},
        FormatCase{"en_US", 1234, "###\\-####", "1234"},  // no digit left of the literal
        FormatCase{"en_US", -5, "-0", "-5"},
        FormatCase{"de_DE", 1234567.891, GROUPED_DE ",00;\\-" GROUPED_DE ",00", "1.234.567,89"},
        FormatCase{"de_DE", -0.5, GROUPED_DE ",00;\\-" GROUPED_DE ",00", "-0,50"},
        FormatCase{"de_DE", 42, PLAIN ";\\-" PLAIN, "42"},
        FormatCase{"de_DE", 1234.5, "\\€" GROUPED_DE ",00", "€1.234,50"},
        FormatCase{"de_DE", 12.5, PLAIN ",0\\%", "12,5%"}, FormatCase{"de_DE", -2.25, "", "-2,25"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
      // gtest allows only letters, digits and underscores in parameter names, so the expected text
      // cannot be used raw, and the index keeps names apart where two rows share locale and text,
      // such as the two en_US rows expecting "-5".
      return CaseName(info.index, std::string(info.param.locale) + " " + Spelled(info.param.text));
    });

// Checks the separators and currency symbol that Format relies on, directly from Locale::Current
// rather than through a pattern.
TEST(Locale, SeparatorsAndCurrencyComeFromTheCurrentLocale) {
  {
    fw::ScopedLocale us("en_US");
    EXPECT_EQ(fw::Locale::Current().DecimalSeparator(), ".");
    EXPECT_EQ(fw::Locale::Current().GroupingSeparator(), ",");
    EXPECT_EQ(fw::Locale::Current().CurrencySymbol(), "$");
    {
      // Nested inside the en_US scope, so leaving this block exercises restoring a locale that was
      // itself set by a ScopedLocale.
      fw::ScopedLocale de("de_DE");
      EXPECT_EQ(fw::Locale::Current().DecimalSeparator(), ",");
      EXPECT_EQ(fw::Locale::Current().GroupingSeparator(), ".");
      EXPECT_EQ(fw::Locale::Current().CurrencySymbol(), "€");
    }
    EXPECT_EQ(fw::Locale::Current().Name(), "en_US");  // the inner scope put the outer locale back
  }
}

}  // namespace
