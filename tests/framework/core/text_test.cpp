// Number tests and conversions on text, and the text helpers with their 0-based positions.
#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include <cmath>
#include <limits>

#include "framework/core/Text.h"

namespace T = fw::Text;

namespace {

struct NumberTextCase {
  const char* text;
  bool numeric;
  double dbl;
  qint64 int64;
};

class NumberText : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberText, IsNumericToDoubleToInt64) {
  const NumberTextCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  EXPECT_EQ(T::IsNumeric(text), c.numeric) << c.text;
  EXPECT_DOUBLE_EQ(T::ToDouble(text), c.dbl) << c.text;
  EXPECT_EQ(T::ToInt64(text), c.int64) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberText,
    ::testing::Values(
        NumberTextCase{"42", true, 42, 42}, NumberTextCase{" -7 ", true, -7, -7}, NumberTextCase{"+3", true, 3, 3},
        NumberTextCase{"3.75", true, 3.75, 3}, NumberTextCase{"-2.5", true, -2.5, -2},
        NumberTextCase{".5", true, 0.5, 0}, NumberTextCase{"1.", true, 1, 1}, NumberTextCase{"2e3", true, 2000, 2000},
        NumberTextCase{"1.5E-2", true, 0.015, 0}, NumberTextCase{"12abc", false, 12, 12},
        NumberTextCase{"1e", false, 1, 1},   // an exponent needs digits
        NumberTextCase{"1,5", false, 1, 1},  // C locale: the comma ends the number
        NumberTextCase{"1 000", false, 1, 1}, NumberTextCase{"", false, 0, 0}, NumberTextCase{"   ", false, 0, 0},
        NumberTextCase{"-", false, 0, 0}, NumberTextCase{".", false, 0, 0}, NumberTextCase{"abc", false, 0, 0},
        NumberTextCase{"0x10", false, 0, 0}, NumberTextCase{"inf", false, 0, 0}, NumberTextCase{"nan", false, 0, 0},
        NumberTextCase{"9223372036854775807", true, 9223372036854775807.0, std::numeric_limits<qint64>::max()},
        NumberTextCase{"99999999999999999999", true, 1e20, std::numeric_limits<qint64>::max()},
        NumberTextCase{"-99999999999999999999", true, -1e20, std::numeric_limits<qint64>::min()}),
    [](const ::testing::TestParamInfo<NumberTextCase>& info) {
      // Each case name joins the row index with "number" or "text" and Spelled applied to the
      // input, so rows with odd characters still get usable names.
      return CaseName(info.index, std::string(info.param.numeric ? "number " : "text ") + Spelled(info.param.text));
    });

// With "," as the separator, the comma becomes the decimal point and a point ends the number.
// Without a separator the comma ends it, so "12,34" reads 12.
TEST(Text, ToDoubleReadsAnotherDecimalSeparatorWhenGiven) {
  EXPECT_DOUBLE_EQ(T::ToDouble("12,34", ","), 12.34);
  EXPECT_DOUBLE_EQ(T::ToDouble("-0,5", ","), -0.5);
  EXPECT_DOUBLE_EQ(T::ToDouble("12.34", ","), 12);  // the point is then no decimal point
  EXPECT_DOUBLE_EQ(T::ToDouble("12,34"), 12);
}

// An overflowing exponent gives infinity and an underflowing one gives 0. ToInt64 clamps the
// infinite value to the qint64 maximum.
TEST(Text, ToDoubleOfHugeExponentsIsInfiniteOrZeroNotGarbage) {
  EXPECT_TRUE(std::isinf(T::ToDouble("1e999")));
  EXPECT_EQ(T::ToDouble("1e-999"), 0.0);
  EXPECT_EQ(T::ToInt64("1e999"), std::numeric_limits<qint64>::max());
}

// Each value must print as the expected text and read back as exactly the same double. Negative
// zero prints "0". Very large or small magnitudes switch to exponent form with a sign and at least
// two exponent digits, as 2.5e-7 becomes "2.5e-07".
TEST(Text, DoubleToStringIsShortestRoundTripWithoutLocale) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1, "1"},
               {0.5, "0.5"},
               {-0.5, "-0.5"},
               {0, "0"},
               {-0.0, "0"},
               {10, "10"},
               {0.1, "0.1"},
               {1.0 / 3, "0.3333333333333333"},
               {123456789, "123456789"},
               {1e21, "1e+21"},
               {2.5e-7, "2.5e-07"}};
  for (const auto& c : cases) {
    const QString text = T::DoubleToString(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(T::ToDouble(text), c.value) << c.text;
  }
}

// IndexOf returns -1 for no match, an empty needle, or a start past the end. Its third argument is
// a 0-based start, so searching "a,b,c" from 2 finds the comma at 3. Left, Middle and Right clamp
// counts and starts to the text, and a negative count gives empty.
TEST(Text, PositionsAreZeroBasedAndClamped) {
  EXPECT_EQ(T::IndexOf("Running", "nn"), 2);
  EXPECT_EQ(T::IndexOf("Running", "NN"), 2);  // the framework ignores case by default
  EXPECT_EQ(T::IndexOf("Running", "NN", 0, T::CompareMode::CaseSensitive), -1);
  EXPECT_EQ(T::IndexOf("a,b,c", ",", 2), 3);
  EXPECT_EQ(T::IndexOf("abc", "x"), -1);
  EXPECT_EQ(T::IndexOf("abc", ""), -1);
  EXPECT_EQ(T::IndexOf("abc", "c", 99), -1);

  EXPECT_EQ(T::Left("Swim", 2), "Sw");
  EXPECT_EQ(T::Left("Swim", 99), "Swim");
  EXPECT_EQ(T::Left("Swim", -1), "");
  EXPECT_EQ(T::Middle("Swimming", 4), "ming");
  EXPECT_EQ(T::Middle("Swimming", 0, 4), "Swim");
  EXPECT_EQ(T::Middle("Swim", 9), "");
  EXPECT_EQ(T::Middle("Swim", 2, 99), "im");
  EXPECT_EQ(T::Right("Swim", 3), "wim");
}

// The second argument is a set of characters, not a substring. ", " strips any commas and spaces
// from both ends, text made only of the set becomes empty, and an empty set strips nothing. The
// default set covers whitespace, including the newline.
TEST(Text, TrimWithCharactersStripsTheSetFromBothEnds) {
  EXPECT_EQ(T::Trim("  a b \n"), "a b");
  EXPECT_EQ(T::Trim(", a, b, ", ", "), "a, b");
  EXPECT_EQ(T::Trim("--x-y--", "-"), "x-y");
  EXPECT_EQ(T::Trim("----", "-"), "");
  EXPECT_EQ(T::Trim("abc", ""), "abc");
  EXPECT_EQ(T::TrimLeft("  x  "), "x  ");
  EXPECT_EQ(T::TrimRight("  x  "), "  x");
}

// Split keeps empty pieces and surrounding spaces, including the trailing empty piece after a
// final separator. Empty input gives an empty list rather than one empty piece. An empty separator
// splits into single characters.
TEST(Text, SplitKeepsPiecesUnchanged) {
  EXPECT_EQ(T::Split("a, b,,c", ","), QStringList({"a", " b", "", "c"}));
  EXPECT_EQ(T::Split("line1\nline2\n", "\n"), QStringList({"line1", "line2", ""}));
  EXPECT_EQ(T::Split("abc", "-"), QStringList({"abc"}));
  EXPECT_TRUE(T::Split("", ",").isEmpty());
  EXPECT_EQ(T::Split("ab", ""), QStringList({"a", "b"}));
}

// Compare ignores case unless CaseSensitive is passed, and ordered pairs give -1 or 1. ReplaceAll
// follows the same mode and leaves the text unchanged for an empty search string. Replace changes
// only the first match.
TEST(Text, CompareAndReplaceHonourTheMode) {
  EXPECT_EQ(T::Compare("abc", "ABC"), 0);
  EXPECT_NE(T::Compare("abc", "ABC", T::CompareMode::CaseSensitive), 0);
  EXPECT_EQ(T::Compare("a", "b", T::CompareMode::CaseSensitive), -1);
  EXPECT_EQ(T::Compare("b", "a"), 1);
  EXPECT_TRUE(T::SameName("Tracking", "tracking"));

  EXPECT_EQ(T::ReplaceAll("Run run RUN", "run", "walk"), "walk walk walk");
  EXPECT_EQ(T::ReplaceAll("Run run", "run", "walk", T::CompareMode::CaseSensitive), "Run walk");
  EXPECT_EQ(T::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(T::Replace("a-a-a", "-", "+"), "a+a-a");
  // Non-ASCII characters survive EncodeUTF8 and still compare equal to the source literal, and the
  // line ending is a single newline.
  EXPECT_EQ(T::EncodeUTF8("Zürich €"), "Zürich €");
  EXPECT_EQ(T::EndOfLine(), "\n");
}

}  // namespace
