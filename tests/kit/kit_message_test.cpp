// Message templates: numbered placeholders filled in order.

#include <gtest/gtest.h>

#include "binding/LocalizedMessage.h"
#include "tests/support/QtPrinters.h"

namespace {

// Each row gives the template, the values that fill it in order (values[0] fills <$1>), and the
// exact text expected back; name becomes the gtest case name.
struct MessageCase {
  const char* name;
  QString messageTemplate;
  QStringList values;
  QString result;
};

class LocalizedMessageTest : public ::testing::TestWithParam<MessageCase> {};

// The list overload of LocalizedMessage is compared whole against the expected string, so any
// leftover or extra character fails the case.
TEST_P(LocalizedMessageTest, FillsThePlaceholders) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(VURov::LocalizedMessage(c.messageTemplate, c.values), c.result);
}

// Returns "v1" through "v<count>", so value n reads "vn". Numbers(12) gives twelve values, which
// lets a case show that <$1> is not matched inside <$10> or <$12>.
QStringList Numbers(int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << QStringLiteral("v%1").arg(i);
  return out;
}

// Placeholders with no value stay literal: no values, too few values, and numbers written as 0,
// +1, " 1" or 01. A value that itself holds a placeholder is expected to have a later number
// replaced inside it ("<$2>" becomes "x"), while its own number stays as written.
INSTANTIATE_TEST_SUITE_P(
    Templates, LocalizedMessageTest,
    ::testing::Values(MessageCase{"Mandatory",
                                  "To continue <$1> must have a value.",
                                  {"numAmount"},
                                  "To continue numAmount must have a value."},
                      MessageCase{"Range",
                                  "The value of <$1> cannot be less than <$2>.",
                                  {"Amount", "1"},
                                  "The value of Amount cannot be less than 1."},
                      MessageCase{
                          "NoValues", "To continue <$1> must have a value.", {}, "To continue <$1> must have a value."},
                      MessageCase{"FewerValuesThanPlaceholders", "<$1> and <$2>", {"A"}, "A and <$2>"},
                      MessageCase{"PlaceholderTwice", "<$1>-<$1>", {"x"}, "x-x"},
                      MessageCase{"AnyOrder", "<$2> before <$1>", {"A", "B"}, "B before A"},
                      MessageCase{"EmptyValue", "[<$1>]", {""}, "[]"},
                      MessageCase{"OneIsNotFoundInTenOrTwelve", "<$1> <$10> <$12>", Numbers(12), "v1 v10 v12"},
                      MessageCase{"NeverFilled", "<$0> <$+1> <$ 1> <$01>", {"x"}, "<$0> <$+1> <$ 1> <$01>"},
                      MessageCase{"LaterNumberFillsAnEarlierValue", "<$1>-<$2>", {"<$2>", "x"}, "x-x"},
                      MessageCase{"SameNumberInsideItsValueStays", "<$1>", {"<$1>"}, "<$1>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument overload is expected to match the list form: the first argument fills <$1> and the
// second fills <$2>.
TEST(LocalizedMessageArguments, TakesValuesAsArguments) {
  EXPECT_EQ(VURov::LocalizedMessage(QStringLiteral("<$1> cannot be greater than <$2>."), QStringLiteral("Amount"),
                                    QStringLiteral("10")),
            QStringLiteral("Amount cannot be greater than 10."));
}

}  // namespace
