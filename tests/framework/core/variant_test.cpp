// Variant conversions and the one equality rule; Dictionary keys and order.
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <QObject>
#include <QTimer>
#include <limits>

#include "framework/core/Exceptions.h"
#include "framework/core/Picture.h"
#include "framework/core/Variant.h"

using fw::DateTime;
using fw::Dictionary;
using fw::Variant;

namespace {

// One table row: a value and what each of the five readers must give for it. name becomes the
// instance name through the lambda at the end of the instantiation.
struct ConversionCase {
  const char* name;
  Variant value;
  QString string;
  qint64 int64;
  double dbl;
  bool boolean;
};

class VariantConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VariantConversion, GivesTheFrameworkValues) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(c.value.StringValue(), c.string);
  EXPECT_EQ(c.value.Int64Value(), c.int64);
  // IntegerValue is the Int64 reading clamped to int. For example, -9000000000 gives INT_MIN, and
  // the huge double's qint64 max gives INT_MAX.
  EXPECT_EQ(c.value.IntegerValue(), static_cast<int>(std::clamp<qint64>(c.int64, INT_MIN, INT_MAX)));
  EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.dbl);
  EXPECT_EQ(c.value.BooleanValue(), c.boolean);
}

const double kBig = 1e300;

// Per these rows, doubles truncate toward zero (-2.7 gives -2), and huge doubles clamp to the
// qint64 maximum. Text yields its leading number ("12abc" gives 12), but its Boolean is true only
// for a whole numeric nonzero text or "true". 9007199254740993 lies beyond 2^53, so the Int64
// reading is exact while the double is the neighbouring 9007199254740992. A DateTime reads as
// "YYYY-MM-DD HH:MM:SS" text, with zero numbers and false.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversion,
    ::testing::Values(
        ConversionCase{"Nil", Variant(), "", 0, 0.0, false},
        ConversionCase{"True", Variant(true), "True", 1, 1.0, true},
        ConversionCase{"False", Variant(false), "False", 0, 0.0, false},
        ConversionCase{"Int", Variant(42), "42", 42, 42.0, true},
        ConversionCase{"NegativeInt64", Variant(qint64(-9000000000LL)), "-9000000000", -9000000000LL, -9e9, true},
        ConversionCase{"WholeDouble", Variant(5.0), "5", 5, 5.0, true},
        ConversionCase{"HalfDouble", Variant(0.5), "0.5", 0, 0.5, true},
        ConversionCase{"NegativeDoubleTruncates", Variant(-2.7), "-2.7", -2, -2.7, true},
        ConversionCase{"HugeDoubleClamps", Variant(kBig), "1e+300", std::numeric_limits<qint64>::max(), kBig, true},
        ConversionCase{"NumberText", Variant("12"), "12", 12, 12.0, true},
        ConversionCase{"LeadingNumberText", Variant("12abc"), "12abc", 12, 12.0, false},
        ConversionCase{"FractionText", Variant("3.75"), "3.75", 3, 3.75, true},
        ConversionCase{"ZeroText", Variant("0"), "0", 0, 0.0, false},
        ConversionCase{"WordText", Variant("abc"), "abc", 0, 0.0, false},
        ConversionCase{"TrueText", Variant("true"), "true", 0, 0.0, true},
        ConversionCase{"EmptyText", Variant(""), "", 0, 0.0, false},
        ConversionCase{"Int64Text", Variant("9007199254740993"), "9007199254740993", 9007199254740993LL,
                       9007199254740992.0, true},
        ConversionCase{"Bytes", Variant(QByteArray("7 days")), "7 days", 7, 7.0, false},
        ConversionCase{"DateTime", Variant(DateTime(2024, 2, 29, 13, 5, 9)), "2024-02-29 13:05:09", 0, 0.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One equality row: two values and whether they must compare equal.
struct EqualityCase {
  const char* name;
  Variant a;
  Variant b;
  bool equal;
};

class VariantEquality : public ::testing::TestWithParam<EqualityCase> {};

// Each row is checked in both directions, and != is checked to be the exact negation of ==.
TEST_P(VariantEquality, FollowsTheOneRuleBothWays) {
  const EqualityCase& c = GetParam();
  EXPECT_EQ(c.a == c.b, c.equal);
  EXPECT_EQ(c.b == c.a, c.equal);
  EXPECT_EQ(c.a != c.b, !c.equal);
}

// Per these rows, Nil equals only Nil, not 0, "" or false. Numbers of any kind compare by value,
// but a large Int64 is not rounded to the double (2^53+1 is not 2^53). Text equals a number only
// when the whole text, blanks aside, is that number. Two texts compare exactly and
// case-sensitively, never numerically. A DateTime equals its own SQL text, and bytes compare byte
// for byte.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantEquality,
    ::testing::Values(EqualityCase{"NilNil", Variant(), Variant(), true},
                      EqualityCase{"NilZero", Variant(), Variant(0), false},
                      EqualityCase{"NilEmptyText", Variant(), Variant(""), false},
                      EqualityCase{"NilFalse", Variant(), Variant(false), false},
                      EqualityCase{"Int64Double", Variant(5), Variant(5.0), true},
                      EqualityCase{"Int64DoubleFraction", Variant(5), Variant(5.5), false},
                      EqualityCase{"LargeInt64DoubleNotRounded", Variant(qint64(9007199254740993LL)),
                                   Variant(9007199254740992.0), false},
                      EqualityCase{"BooleanOne", Variant(true), Variant(1), true},
                      EqualityCase{"TextWholeNumber", Variant("5"), Variant(5), true},
                      EqualityCase{"TextDecimalNumber", Variant("5.0"), Variant(5), true},
                      EqualityCase{"TextWithBlanks", Variant(" 5 "), Variant(5.0), true},
                      EqualityCase{"TextLeadingNumberOnly", Variant("5abc"), Variant(5), false},
                      EqualityCase{"TextOtherNumber", Variant("6"), Variant(5), false},
                      EqualityCase{"EmptyTextZero", Variant(""), Variant(0), false},
                      EqualityCase{"TextTextExact", Variant("Run"), Variant("Run"), true},
                      EqualityCase{"TextTextCase", Variant("Run"), Variant("run"), false},
                      EqualityCase{"TextTextNumbersNotNumeric", Variant("5"), Variant("5.0"), false},
                      EqualityCase{"DateTimes", Variant(DateTime(2024, 1, 2, 3, 4, 5)),
                                   Variant(DateTime(2024, 1, 2, 3, 4, 5)), true},
                      EqualityCase{"DateTimeOtherSecond", Variant(DateTime(2024, 1, 2, 3, 4, 5)),
                                   Variant(DateTime(2024, 1, 2, 3, 4, 6)), false},
                      EqualityCase{"DateTimeAndItsText", Variant(DateTime(2024, 1, 2, 3, 4, 5)),
                                   Variant("2024-01-02 03:04:05"), true},
                      EqualityCase{"BytesExact", Variant(QByteArray("ab")), Variant(QByteArray("ab")), true},
                      EqualityCase{"BytesDiffer", Variant(QByteArray("ab")), Variant(QByteArray("aB")), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Object references and texts are held as such; any other pointer does not silently become a Boolean.
static_assert(std::is_constructible_v<Variant, QTimer*>);
static_assert(std::is_constructible_v<Variant, const char*>);
static_assert(std::is_constructible_v<Variant, char*>);
static_assert(!std::is_constructible_v<Variant, fw::Picture*>);
static_assert(!std::is_constructible_v<Variant, const int*>);
// A const object pointer is refused even though a non-const QObject pointer and a QTimer pointer
// are accepted.
static_assert(!std::is_constructible_v<Variant, const QObject*>);

// Object references compare by identity, not content. Pictures are held through PicturePtr and
// compare by identity too: two separately created 2×2 pictures differ.
TEST(Variant, ReferencesCompareByIdentityAndADestroyedObjectReadsAsNil) {
  auto* object = new QObject();
  QObject other;
  const Variant ref(object);
  EXPECT_TRUE(ref.IsObject());
  EXPECT_EQ(ref, Variant(object));
  EXPECT_NE(ref, Variant(&other));
  EXPECT_EQ(ref.ObjectAs<QObject>(), object);

  auto picture = fw::Picture::Create(2, 2);
  EXPECT_TRUE(Variant(picture).IsPicture());
  EXPECT_EQ(Variant(picture), Variant(picture));
  EXPECT_NE(Variant(picture), Variant(fw::Picture::Create(2, 2)));
  // A null PicturePtr gives Nil rather than an empty picture.
  EXPECT_TRUE(Variant(fw::PicturePtr()).IsNil());

  delete object;
  // ref is const and never reassigned, yet it reads Nil once the object is deleted. The Variant
  // follows the object's destruction instead of keeping the dangling address.
  EXPECT_TRUE(ref.IsNil());
  EXPECT_EQ(ref.ObjectValue(), nullptr);
  EXPECT_EQ(ref, Variant());
}

// Only the SQL text form converts; a word, an integer that looks like a date, or Nil gives an
// invalid DateTime.
TEST(Variant, DateTimeValueReadsSqlTextAndOnlyThat) {
  EXPECT_EQ(Variant("2023-12-31 23:59:58").DateTimeValue(), DateTime(2023, 12, 31, 23, 59, 58));
  EXPECT_FALSE(Variant("yesterday").DateTimeValue().IsValid());
  EXPECT_FALSE(Variant(20231231).DateTimeValue().IsValid());
  EXPECT_FALSE(Variant().DateTimeValue().IsValid());
}

// Entries keeps insertion order. Setting an existing key replaces its value in place, so "control"
// stays first with value 2.
TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d;
  d.SetValue("control", 1);
  d.SetValue(3, "three");
  d.SetValue("Column", "amount");
  d.SetValue("control", 2);  // replaces, keeps its place
  ASSERT_EQ(d.KeyCount(), 3);
  EXPECT_EQ(d.Entries()[0].first, Variant("control"));
  EXPECT_EQ(d.Entries()[0].second, Variant(2));
  EXPECT_EQ(d.Entries()[1].first, Variant(3));
  EXPECT_EQ(d.Entries()[2].first, Variant("Column"));

  // Removing a key shifts the later entries up: "Column" moves from index 2 to index 1.
  d.Remove(3);
  ASSERT_EQ(d.KeyCount(), 2);
  EXPECT_EQ(d.Entries()[1].first, Variant("Column"));
}

// Keys are matched with Variant equality, so 1.0 finds 1, "name" does not find "Name", and a Nil
// key is never present.
TEST(Dictionary, LooksUpWithVariantEquality) {
  Dictionary d;
  d.SetValue(1, "first column");
  d.SetValue("Name", "n");
  EXPECT_TRUE(d.HasKey(1.0));  // Integer column numbers found as numbers of either kind
  EXPECT_EQ(d.Value(1).StringValue(), "first column");
  EXPECT_FALSE(d.HasKey("name"));  // text keys are exact
  EXPECT_FALSE(d.HasKey(Variant()));
  // Lookup returns the fallback for a missing key, while Value raises.
  EXPECT_EQ(d.Lookup("missing", "fallback").StringValue(), "fallback");
  EXPECT_EQ(d.Lookup("Name", "fallback").StringValue(), "n");
  EXPECT_THROW(d.Value("missing"), fw::OutOfBoundsException);
  // If Value did not raise, the catch body is skipped silently; the EXPECT_THROW above covers that
  // case.
  try {
    d.Value("missing");
  } catch (const fw::RuntimeException& e) {  // catchable by the base class too
    EXPECT_TRUE(e.Message().contains("missing"));
  }
}

// Create gives a shared dictionary that the Variant holds. DictionaryValue gives nullptr for any
// non-dictionary value instead of raising.
TEST(Dictionary, HeldInAVariant) {
  auto d = Dictionary::Create();
  d->SetValue("Column", "amount");
  const Variant v(d);
  EXPECT_TRUE(v.IsDictionary());
  ASSERT_NE(v.DictionaryValue(), nullptr);
  EXPECT_EQ(v.DictionaryValue()->Value("Column").StringValue(), "amount");
  EXPECT_EQ(Variant("x").DictionaryValue(), nullptr);
}

// For an empty shared pointer, Checked raises NilObjectException with "<name> is Nil". For a live
// raw pointer, it returns a reference to the same object.
TEST(Exceptions, CheckedAccessRaisesNilObjectInsteadOfDereferencing) {
  std::shared_ptr<QObject> none;
  EXPECT_THROW(fw::Checked(none, "Connection"), fw::NilObjectException);
  try {
    fw::Checked(none, "Connection");
  } catch (const fw::RuntimeException& e) {
    EXPECT_EQ(e.ClassName(), "NilObjectException");
    EXPECT_EQ(e.Message(), "Connection is Nil");
  }
  QObject live;
  EXPECT_EQ(&fw::Checked(&live), &live);
}

}  // namespace

namespace {

// Each value goes to QVariant and back, keeping both its kind and its value. This includes bytes
// with a NUL and text with a non-ASCII letter.
TEST(Variant, QVariantBridgeKeepsKindAndValue) {
  const Variant values[] = {Variant(),
                            Variant(true),
                            Variant(qint64(-9000000000LL)),
                            Variant(0.25),
                            Variant("Zoë"),
                            Variant(QByteArray("\0\1", 2)),
                            Variant(DateTime(2024, 5, 6, 7, 8, 9))};
  for (const Variant& v : values) {
    const Variant back = Variant::FromQVariant(v.ToQVariant());
    EXPECT_EQ(back.type(), v.type()) << v.TypeName().toStdString();
    EXPECT_EQ(back, v) << v.TypeName().toStdString();
  }
  EXPECT_TRUE(Variant::FromQVariant(QVariant()).IsNil());
  // A QVariant that has a type but holds no value becomes Nil, just like an invalid QVariant.
  EXPECT_TRUE(Variant::FromQVariant(QVariant(QMetaType::fromType<QString>())).IsNil());  // no value: Nil
  EXPECT_EQ(Variant(std::size_t(7)).Int64Value(), 7);
  // An unsigned value above the qint64 maximum clamps to that maximum, as the huge double does.
  EXPECT_EQ(Variant(~0ULL).Int64Value(), std::numeric_limits<qint64>::max());
}

}  // namespace
