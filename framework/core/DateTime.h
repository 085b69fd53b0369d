#pragma once
// A wall-clock date and time: what is stored is read back unchanged, with no time-zone
// or daylight-saving shifts. Whole seconds only.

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

  // Parses "YYYY-MM-DD HH:MM:SS", the same with a "T" separator, a date alone, and
  // fractional seconds (dropped). Returns nothing for text it cannot read.
  static std::optional<DateTime> FromSQL(const QString& text);

  bool IsValid() const { return date_.isValid(); }
  QString SQLDateTime() const;  // "YYYY-MM-DD HH:MM:SS"
  QString SQLDate() const;      // "YYYY-MM-DD"
  QString ShortDate() const;    // short localized date text
  QString ShortTime() const;    // short localized time text

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfWeek() const;  // 1 Sunday .. 7 Saturday, as the framework counts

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

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.date_ == b.date_ && a.time_ == b.time_; }
  friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }
  friend bool operator<(const DateTime& a, const DateTime& b) {
    return a.date_ != b.date_ ? a.date_ < b.date_ : a.time_ < b.time_;
  }

 private:
  QDate date_;
  QTime time_{0, 0, 0};
};

}  // namespace fw
