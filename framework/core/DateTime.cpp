#include "framework/core/DateTime.h"

#include <QRegularExpression>

#include "framework/core/Locale.h"
#include "framework/core/Services.h"

namespace fw {

namespace {
QTime WholeSeconds(const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0, 0); }
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : date_(year, month, day), time_(hour, minute, second) {
  if (!time_.isValid()) {
    date_ = QDate();
    time_ = QTime(0, 0, 0);
  }
}

DateTime::DateTime(const QDate& date, const QTime& time) : date_(date), time_(WholeSeconds(time)) {
  if (!time.isValid()) date_ = QDate();
}

DateTime DateTime::Now() { return SystemServices::Current().Now(); }

std::optional<DateTime> DateTime::FromSQL(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0, 0);
  if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
  }
  return DateTime(date, time);
}

QString DateTime::SQLDateTime() const {
  if (!IsValid()) return QString();
  return SQLDate() + QLatin1Char(' ') + time_.toString(QStringLiteral("HH:mm:ss"));
}

QString DateTime::SQLDate() const {
  if (!IsValid()) return QString();
  // Zero-padded four-digit year, whatever the locale.
  return QStringLiteral("%1-%2-%3")
      .arg(date_.year(), 4, 10, QLatin1Char('0'))
      .arg(date_.month(), 2, 10, QLatin1Char('0'))
      .arg(date_.day(), 2, 10, QLatin1Char('0'));
}

QString DateTime::ShortDate() const {
  if (!IsValid()) return QString();
  return Locale::Current().ToQLocale().toString(date_, QLocale::ShortFormat);
}

QString DateTime::ShortTime() const {
  if (!IsValid()) return QString();
  return Locale::Current().ToQLocale().toString(time_, QLocale::ShortFormat);
}

int DateTime::Year() const { return IsValid() ? date_.year() : 0; }
int DateTime::Month() const { return IsValid() ? date_.month() : 0; }
int DateTime::Day() const { return IsValid() ? date_.day() : 0; }
int DateTime::Hour() const { return IsValid() ? time_.hour() : 0; }
int DateTime::Minute() const { return IsValid() ? time_.minute() : 0; }
int DateTime::Second() const { return IsValid() ? time_.second() : 0; }
int DateTime::DayOfWeek() const { return IsValid() ? (date_.dayOfWeek() % 7) + 1 : 0; }

DateTime DateTime::SubtractInterval(int years, int months, int days) const {
  return AddInterval(-years, -months, -days);
}

DateTime DateTime::AddInterval(int years, int months, int days) const {
  if (!IsValid()) return *this;
  // Years and months together, so the day clamps once to the target month's last day;
  // then whole calendar days. The time of day never changes.
  const qint64 totalMonths = qint64(years) * 12 + months;
  QDate d = date_.addMonths(static_cast<int>(totalMonths)).addDays(days);
  DateTime result;
  result.date_ = d;
  result.time_ = time_;
  return result;
}

QDateTime DateTime::ToQDateTime() const {
  if (!IsValid()) return QDateTime();
  QDateTime local(date_, time_);
  // A wall-clock time that the local clock skips (a daylight-saving gap) has no local QDateTime;
  // it is carried in UTC with the same fields rather than lost or shifted.
  if (!local.isValid()) return QDateTime(date_, time_, Qt::UTC);
  return local;
}

DateTime DateTime::FromQDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return DateTime();
  return DateTime(dt.date(), dt.time());
}

}  // namespace fw
