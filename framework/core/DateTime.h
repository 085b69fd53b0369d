#pragma once
// A wall-clock date and time: what is stored is read back unchanged, with no time-zone
// or daylight-saving shifts. Values made in code are whole seconds; a stored text keeps its fraction
// of a second (to the microsecond) and its offset from UTC, so a value read is a value written back
// unchanged. A value with an offset is an instant: its fields are the wall clock at that offset.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace fw {

class DateTime {
 public:
  DateTime() = default;  // an invalid value; IsValid() is false
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  DateTime(const QDate& date, const QTime& time);

  // The current time, taken from the system services' clock so tests can fix it.
  static DateTime Now();

  // Parses "YYYY-MM-DD HH:MM:SS", the same with a "T" separator, a date alone, fractional seconds
  // (kept to the microsecond; further digits are dropped) and an offset from UTC after the time
  // ("Z", "+00", "+05:30", "-0800"). Returns nothing for text it cannot read.
  static std::optional<DateTime> FromSQL(const QString& text);

  bool IsValid() const { return date_.isValid(); }
  // "YYYY-MM-DD HH:MM:SS", then the fraction of a second when there is one (".5", ".123456") and the
  // offset when there is one ("+05:30").
  QString SQLDateTime() const;
  QString SQLDate() const;    // "YYYY-MM-DD"
  QString ShortDate() const;  // short localized date text
  QString ShortTime() const;  // short localized time text

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfWeek() const;                                      // 1 Sunday .. 7 Saturday, as the framework counts
  int Microsecond() const { return IsValid() ? micro_ : 0; }  // the fraction of the second, 0 .. 999999
  // The offset from UTC in seconds; nothing for a wall-clock value.
  std::optional<int> OffsetSeconds() const { return offset_; }

  // The same instant as local wall-clock time, without an offset (a wall-clock value is itself).
  DateTime ToLocal() const;
  // This wall-clock value as an instant of the local time zone: the same fields with the local offset
  // of that moment (a value with an offset is itself). A time the local clock skips (a daylight-saving
  // gap) takes the offset in force before the gap: 2025-03-30 02:30 in Berlin gives
  // "2025-03-30 02:30:00+01:00" (03:30 summer time), never another instant.
  DateTime WithLocalOffset() const;

  // Calendar arithmetic: months clamp to the month's last day; days are calendar days.
  DateTime SubtractInterval(int years, int months = 0, int days = 0) const;
  DateTime AddInterval(int years, int months = 0, int days = 0) const;

  QDate Date() const { return date_; }
  QTime Time() const { return time_; }
  // A QDateTime that carries the same wall-clock fields (local time spec; for a time the local
  // clock skips, which has no local QDateTime, UTC with the same fields).
  // FromQDateTime takes the fields as they stand, whatever their time zone setting.
  QDateTime ToQDateTime() const;
  static DateTime FromQDateTime(const QDateTime& dt);

  // Wall-clock values compare by their fields; when either has an offset, both compare as instants
  // (a wall-clock value taken as local time, as WithLocalOffset reads it).
  friend bool operator==(const DateTime& a, const DateTime& b) { return Compare(a, b) == 0; }
  friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }
  friend bool operator<(const DateTime& a, const DateTime& b) { return Compare(a, b) < 0; }

 private:
  static int Compare(const DateTime& a, const DateTime& b);
  // The moment the value stands for (a wall-clock value as local time), to the millisecond.
  QDateTime Instant() const;

  QDate date_;
  QTime time_{0, 0, 0};  // whole seconds
  int micro_ = 0;
  std::optional<int> offset_;
};

}  // namespace fw
