// Wall-clock date-times: SQL forms, parsing, calendar arithmetic and the services' clock.
#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include <ctime>

#include "framework/core/DateTime.h"
#include "framework/core/Locale.h"
#include "framework/core/ScriptedServices.h"

using fw::DateTime;

namespace {

// Both SQL forms have fixed widths, padding even a three-digit year to four digits, and FromSQL
// reads the full form back to an equal value.
TEST(DateTime, SqlFormsAreZeroPaddedAndReadBackUnchanged) {
  const DateTime values[] = {DateTime(2024, 3, 5, 7, 8, 9), DateTime(1999, 12, 31, 23, 59, 59), DateTime(2000, 1, 1),
                             DateTime(812, 6, 1, 0, 0, 1)};
  // The date form is the first ten characters of the full form.
  const char* texts[] = {"2024-03-05 07:08:09", "1999-12-31 23:59:59", "2000-01-01 00:00:00", "0812-06-01 00:00:01"};
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(values[i].SQLDateTime(), texts[i]);
    EXPECT_EQ(values[i].SQLDate(), QString(texts[i]).left(10));
    const auto back = DateTime::FromSQL(values[i].SQLDateTime());
    ASSERT_TRUE(back.has_value()) << texts[i];
    EXPECT_EQ(*back, values[i]);
  }
}

TEST(DateTime, WallClockSurvivesADaylightSavingGap) {
  // 02:30 on the last Sunday of March does not exist in central Europe; stored values are no
  // clock readings and must come back as stored, whatever the time zone of the machine.
  const DateTime gap(2024, 3, 31, 2, 30, 0);
  EXPECT_EQ(gap.SQLDateTime(), "2024-03-31 02:30:00");
  EXPECT_EQ(DateTime::FromSQL("2024-03-31 02:30:00"), gap);
  // Adding a day keeps the wall-clock time, so the time the clock skips comes out unchanged on the
  // next day.
  EXPECT_EQ(gap.AddInterval(0, 0, 1).SQLDateTime(), "2024-04-01 02:30:00");
}

// One row of the parsing table: input text and its expected normalised SQL form.
struct ParseCase {
  const char* text;
  const char* sql;  // nullptr: not readable
};

// Parameterised over the ParseCase table below.
class DateTimeParsing : public ::testing::TestWithParam<ParseCase> {};

// A readable text is checked by writing it back, so each row states the normalised form instead of
// separate fields.
TEST_P(DateTimeParsing, ReadsTheSqlFormsOnly) {
  const auto parsed = DateTime::FromSQL(QString::fromUtf8(GetParam().text));
  if (!GetParam().sql) {
    EXPECT_FALSE(parsed.has_value()) << GetParam().text;
  } else {
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(parsed->SQLDateTime(), GetParam().sql);
  }
}

// Accepted: a T separator, a date alone (midnight), no seconds, fractions up to six digits (a
// seventh is cut, not rounded, and an all-zero fraction vanishes), offsets in hours, hours and
// minutes or seconds, and Z as +00:00; padding spaces and one-digit fields are tolerated. Refused:
// a 16-hour offset, 60 offset minutes, an offset without a time, impossible dates and times, other
// field orders, trailing text and empty text.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeParsing,
                         ::testing::Values(ParseCase{"2024-02-29 10:11:12", "2024-02-29 10:11:12"},
                                           ParseCase{"2024-02-29T10:11:12", "2024-02-29 10:11:12"},
                                           ParseCase{"2024-02-29", "2024-02-29 00:00:00"},
                                           ParseCase{"2024-02-29 10:11", "2024-02-29 10:11:00"},
                                           ParseCase{"2024-02-29 10:11:12.345", "2024-02-29 10:11:12.345"},
                                           ParseCase{"2024-02-29 10:11:12.1234567", "2024-02-29 10:11:12.123456"},
                                           ParseCase{"2024-02-29 10:11:12.000", "2024-02-29 10:11:12"},
                                           ParseCase{"2025-01-02 01:04:05.5+00", "2025-01-02 01:04:05.5+00:00"},
                                           ParseCase{"2025-01-02 01:04:05+05:30", "2025-01-02 01:04:05+05:30"},
                                           ParseCase{"2025-01-02T01:04:05-08", "2025-01-02 01:04:05-08:00"},
                                           ParseCase{"2025-01-02 01:04:05Z", "2025-01-02 01:04:05+00:00"},
                                           ParseCase{"1890-01-02 01:04:05+00:53:28", "1890-01-02 01:04:05+00:53:28"},
                                           ParseCase{"2025-01-02 01:04:05+16", nullptr},
                                           ParseCase{"2025-01-02 01:04:05+05:60", nullptr},
                                           ParseCase{"2025-01-02+05", nullptr},
                                           ParseCase{" 2024-2-9 1:02:03 ", "2024-02-09 01:02:03"},
                                           ParseCase{"2023-02-29", nullptr}, ParseCase{"2024-13-01", nullptr},
                                           ParseCase{"2024-01-01 24:00:00", nullptr},
                                           ParseCase{"2024-01-01 10:60:00", nullptr}, ParseCase{"01/02/2024", nullptr},
                                           ParseCase{"2024-01-01 garbage", nullptr}, ParseCase{"", nullptr}),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                           // Empty text gives no characters for the case name, so a fixed phrase
                           // names it; refused rows get a suffix so names stay distinct.
                           const std::string text = *info.param.text ? info.param.text : "empty text";
                           return CaseName(info.index, info.param.sql ? text : text + " refused");
                         });

// Values with an offset are instants: equal when they are the same moment, and shown as the local
// time of that moment; fractions of a second count.
TEST(DateTime, InstantsCompareAcrossOffsetsAndConvertToLocalTime) {
  // TZ is saved and restored by hand; tzset makes the C library reread it after each change.
  const QByteArray previous = qgetenv("TZ");
  qputenv("TZ", "Asia/Kolkata");  // UTC+05:30 all year
  tzset();
  const DateTime utc = *DateTime::FromSQL("2025-01-02 01:04:05.5+00");
  // The same moment: 01:04:05.5 at UTC is 17:04:05.5 on the day before at -08:00.
  EXPECT_EQ(utc, *DateTime::FromSQL("2025-01-01 17:04:05.5-08"));
  EXPECT_NE(utc, *DateTime::FromSQL("2025-01-02 01:04:05.4+00"));
  // Dropping the half second gives a different instant, so fractions take part in equality.
  EXPECT_NE(utc, *DateTime::FromSQL("2025-01-02 01:04:05+00"));
  EXPECT_EQ(utc.Microsecond(), 500000);
  // Converting to local time adds the zone's 05:30 and drops the offset from the text: 01:04:05.5
  // becomes 06:34:05.5.
  EXPECT_EQ(utc.ToLocal().SQLDateTime(), "2025-01-02 06:34:05.5");
  // A value without an offset is read as local time when compared with an instant, so 06:34:05.5
  // here equals 01:04:05.5 at UTC.
  EXPECT_EQ(utc, *DateTime::FromSQL("2025-01-02 06:34:05.5"));  // a wall-clock value as local time
  EXPECT_EQ(DateTime(2025, 1, 2, 10, 0, 0).WithLocalOffset().SQLDateTime(), "2025-01-02 10:00:00+05:30");
  // 10:00 at +05:30 is 04:30 at UTC.
  EXPECT_EQ(DateTime(2025, 1, 2, 10, 0, 0).WithLocalOffset(), *DateTime::FromSQL("2025-01-02 04:30:00Z"));
  EXPECT_LT(*DateTime::FromSQL("2025-01-02 01:04:05.1"), *DateTime::FromSQL("2025-01-02 01:04:05.2"));
  // Putting back a null array would leave TZ defined but empty, so a variable that was absent is
  // unset again.
  qputenv("TZ", previous);
  if (previous.isNull()) qunsetenv("TZ");
  tzset();
}

// A wall-clock value read as an instant of the local zone takes the offset of that moment; a time the
// clock skips takes the offset in force before the gap (one of its two readings, never UTC), and a time
// the clock shows twice one of its two readings. Comparing with instants reads it the same way.
TEST(DateTime, WallClockValuesReadAsLocalInstantsTakeOneOfTheirReadings) {
  // One wall-clock time in one zone and the instants it may stand for.
  struct Case {
    const char* zone;
    DateTime wallClock;
    const char* readings[2];  // the instants it may stand for; a second nullptr when there is one
  };
  // Berlin is +02:00 in summer and +01:00 in winter; 02:30 inside the spring gap takes +01:00, the
  // offset before it, while 03:00 just after takes +02:00, and 02:30 on the autumn night happens
  // twice and may take either. New York follows the same pattern with -05:00 and -04:00.
  const Case cases[] = {
      {"Europe/Berlin", DateTime(2025, 6, 1, 12, 0, 0), {"2025-06-01 12:00:00+02:00", nullptr}},
      {"Europe/Berlin", DateTime(2025, 1, 2, 8, 0, 0), {"2025-01-02 08:00:00+01:00", nullptr}},
      {"Europe/Berlin", DateTime(2025, 3, 30, 2, 30, 0), {"2025-03-30 02:30:00+01:00", nullptr}},
      {"Europe/Berlin", DateTime(2025, 3, 30, 3, 0, 0), {"2025-03-30 03:00:00+02:00", nullptr}},
      {"Europe/Berlin", DateTime(2025, 10, 26, 2, 30, 0), {"2025-10-26 02:30:00+02:00", "2025-10-26 02:30:00+01:00"}},
      {"America/New_York", DateTime(2025, 3, 9, 2, 30, 0), {"2025-03-09 02:30:00-05:00", nullptr}},
      {"America/New_York", DateTime(2025, 6, 1, 12, 0, 0), {"2025-06-01 12:00:00-04:00", nullptr}},
      {"America/New_York", DateTime(2025, 11, 2, 1, 30, 0), {"2025-11-02 01:30:00-04:00", "2025-11-02 01:30:00-05:00"}},
  };
  const QByteArray previous = qgetenv("TZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.wallClock.SQLDateTime().toStdString());
    // Every case sets its own zone, so the cases do not depend on each other's order.
    qputenv("TZ", c.zone);
    tzset();
    const DateTime zoned = c.wallClock.WithLocalOffset();
    QStringList readings{QString::fromUtf8(c.readings[0])};
    if (c.readings[1]) readings << QString::fromUtf8(c.readings[1]);
    // Only membership is checked, so either reading of a repeated time passes.
    EXPECT_TRUE(readings.contains(zoned.SQLDateTime())) << zoned.SQLDateTime().toStdString();
    // Converting back to local time lands on the original calendar day, even for the gap time.
    EXPECT_EQ(zoned.ToLocal().Date(), c.wallClock.Date());
    // The wall-clock value compares as the instant it was written as.
    EXPECT_EQ(c.wallClock, *DateTime::FromSQL(zoned.SQLDateTime()));
    // Applying the local offset to a value that already carries one leaves it unchanged.
    EXPECT_EQ(zoned.WithLocalOffset(), zoned);
  }
  qputenv("TZ", previous);
  if (previous.isNull()) qunsetenv("TZ");
  tzset();
}

// A start, a years-months-days interval to subtract, and the expected result.
struct IntervalCase {
  const char* from;
  int years, months, days;
  const char* to;
};

class DateTimeSubtract : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(DateTimeSubtract, CountsCalendarMonthsAndDays) {
  const IntervalCase& c = GetParam();
  const DateTime from = *DateTime::FromSQL(c.from);
  EXPECT_EQ(from.SubtractInterval(c.years, c.months, c.days).SQLDateTime(), c.to);
  // Month steps clamp to the month's last day, so the 31st less a month can land on the 29th, and
  // such rows are not reversible by adding days.
  if (c.years == 0 && c.months == 0) {
    // Days alone are exactly reversible.
    EXPECT_EQ(DateTime::FromSQL(c.to)->AddInterval(0, 0, c.days), from);
  }
}

// Month steps clamp to the target month's last day, including a leap day less one year; 13 months
// crosses a year; months go before days, so the last of May less 3 months is the 29th of February
// and 30 days more reach the 30th of January; 366 days back from the first of January of a leap
// year reach the last day of the year two years before; negative days move forward; the time of
// day never changes.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeSubtract,
                         ::testing::Values(IntervalCase{"2024-03-31 08:00:00", 0, 1, 0, "2024-02-29 08:00:00"},
                                           IntervalCase{"2023-03-31 08:00:00", 0, 1, 0, "2023-02-28 08:00:00"},
                                           IntervalCase{"2024-02-29 12:00:00", 1, 0, 0, "2023-02-28 12:00:00"},
                                           IntervalCase{"2024-02-29 12:00:00", 4, 0, 0, "2020-02-29 12:00:00"},
                                           IntervalCase{"2024-01-15 00:00:00", 0, 13, 0, "2022-12-15 00:00:00"},
                                           IntervalCase{"2024-03-01 23:59:59", 0, 0, 1, "2024-02-29 23:59:59"},
                                           IntervalCase{"2023-03-01 00:00:00", 0, 0, 1, "2023-02-28 00:00:00"},
                                           IntervalCase{"2024-01-01 10:00:00", 0, 0, 366, "2022-12-31 10:00:00"},
                                           IntervalCase{"2024-03-31 02:30:00", 0, 0, 7, "2024-03-24 02:30:00"},
                                           IntervalCase{"2024-05-31 06:00:00", 0, 3, 30, "2024-01-30 06:00:00"},
                                           IntervalCase{"2024-01-10 06:00:00", 0, 0, -5, "2024-01-15 06:00:00"}),
                         [](const ::testing::TestParamInfo<IntervalCase>& info) {
                           // Builds a readable case name from the start and the three counts, each
                           // passed through Spelled.
                           const IntervalCase& c = info.param;
                           return CaseName(info.index, std::string(c.from) + " less " +
                                                           Spelled(std::to_string(c.years)) + "y " +
                                                           Spelled(std::to_string(c.months)) + "m " +
                                                           Spelled(std::to_string(c.days)) + "d");
                         });

// Fields read back as given; day-of-week counts Sunday as 1 through Saturday as 7, so a Thursday
// is 5.
TEST(DateTime, ComponentsAndDayOfWeek) {
  const DateTime d(2024, 2, 29, 13, 14, 15);  // a Thursday
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 14);
  EXPECT_EQ(d.Second(), 15);
  EXPECT_EQ(d.DayOfWeek(), 5);
  EXPECT_EQ(DateTime(2024, 3, 3).DayOfWeek(), 1);  // Sunday
  EXPECT_EQ(DateTime(2024, 3, 2).DayOfWeek(), 7);  // Saturday
}

// An impossible day or hour gives an invalid value instead of rolling over into the next month or
// day.
TEST(DateTime, ImpossibleValuesAreInvalidNotShifted) {
  EXPECT_FALSE(DateTime(2023, 2, 29).IsValid());
  EXPECT_FALSE(DateTime(2024, 1, 1, 25, 0, 0).IsValid());
  EXPECT_FALSE(DateTime().IsValid());
  // A default value is invalid, writes as empty text and reports year 0; arithmetic on it stays
  // invalid.
  EXPECT_EQ(DateTime().SQLDateTime(), "");
  EXPECT_EQ(DateTime().Year(), 0);
  EXPECT_FALSE(DateTime().SubtractInterval(0, 0, 1).IsValid());
}

TEST(DateTime, NowComesFromTheServicesClock) {
  // The scripted services last for this scope; SetNow pins Now() to a fixed value until ClearNow
  // hands it back to the real clock.
  fw::ScopedScriptedServices services;
  services->SetNow(DateTime(2021, 6, 7, 8, 9, 10));
  EXPECT_EQ(DateTime::Now(), DateTime(2021, 6, 7, 8, 9, 10));
  services->ClearNow();
  // With the script cleared, Now() reads the machine clock, checked only loosely by its year.
  EXPECT_GE(DateTime::Now().Year(), 2024);
}

TEST(DateTime, QDateTimeCarriesTheSameFieldsAndDropsMilliseconds) {
  const DateTime d(2024, 7, 1, 9, 30, 45);
  // A round trip through QDateTime keeps every field.
  EXPECT_EQ(DateTime::FromQDateTime(d.ToQDateTime()), d);
  // 999 milliseconds are cut away rather than rounded up to the next second.
  EXPECT_EQ(DateTime::FromQDateTime(QDateTime(QDate(2024, 7, 1), QTime(9, 30, 45, 999))), d);
}

TEST(DateTime, QDateTimeKeepsATimeTheLocalClockSkips) {
  const QByteArray oldTz = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  // A time that Berlin's clock skips in spring.
  const DateTime gap(2024, 3, 31, 2, 30, 0);
  const QDateTime q = gap.ToQDateTime();
  const DateTime back = DateTime::FromQDateTime(q);
  // A summer time in the same zone, to show ordinary values pass through unchanged as well.
  const DateTime summer = DateTime::FromQDateTime(DateTime(2024, 7, 1, 12, 0, 0).ToQDateTime());
  // All conversions above run under Berlin time; the zone is restored before any expectation is
  // checked.
  if (oldTz.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", oldTz);
  tzset();
  EXPECT_TRUE(q.isValid());
  // The skipped time comes back as stored instead of being moved past the gap.
  EXPECT_EQ(back, gap);
  EXPECT_EQ(summer, DateTime(2024, 7, 1, 12, 0, 0));
}

TEST(DateTime, ShortDateFollowsTheCurrentLocale) {
  const DateTime d(2024, 7, 1);
  {
    // ScopedLocale sets the locale for its block only; field order, padding and separator of the
    // short form follow it.
    fw::ScopedLocale us("en_US");
    EXPECT_EQ(d.ShortDate(), "7/1/24");
  }
  {
    fw::ScopedLocale de("de_DE");
    EXPECT_EQ(d.ShortDate(), "01.07.24");
  }
}

}  // namespace
