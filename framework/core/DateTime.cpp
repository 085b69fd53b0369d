#include "framework/core/DateTime.h"

#include <QRegularExpression>
#include <cstdlib>

#include "framework/core/Locale.h"
#include "framework/core/Services.h"

namespace fw {

namespace {
QTime WholeSeconds(const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0, 0); }

// The local clock's offset from UTC at a wall-clock date and time. A time the clock skips (a
// daylight-saving gap) is read with the offset in force before the gap, as a clock not yet put
// forward shows it: 02:30 on 2025-03-30 in Berlin is 02:30+01:00, which the clock shows as 03:30
// summer time. A time the clock shows twice takes the reading the local time functions give.
int LocalOffsetAt(const QDate& date, const QTime& time) {
  const QDateTime local(date, time);
  if (local.isValid()) return local.offsetFromUtc();
  // Gaps last hours at most: a day before the fields read as UTC, the earlier offset is in force.
  return QDateTime(date, time, Qt::UTC).addDays(-1).toLocalTime().offsetFromUtc();
}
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
      QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d+))?)?)"
                     R"((?:\s*(Z|[+-]\d{1,2})(?::?(\d{2}))?(?::?(\d{2}))?)?)?\s*$)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0, 0);
  if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
  }
  DateTime result(date, time);
  // The fraction to the microsecond: ".5" is 500000, digits past the sixth are dropped.
  result.micro_ = m.captured(7).left(6).leftJustified(6, QLatin1Char('0')).toInt();
  const QString zone = m.captured(8);
  if (!zone.isEmpty()) {
    const int hours = zone == QLatin1String("Z") ? 0 : zone.mid(1).toInt();
    const int minutes = m.captured(9).toInt();
    const int seconds = m.captured(10).toInt();
    if (hours > 15 || minutes > 59 || seconds > 59) return std::nullopt;
    const int offset = hours * 3600 + minutes * 60 + seconds;
    result.offset_ = zone.startsWith(QLatin1Char('-')) ? -offset : offset;
  }
  return result;
}

QString DateTime::SQLDateTime() const {
  if (!IsValid()) return QString();
  QString text = SQLDate() + QLatin1Char(' ') + time_.toString(QStringLiteral("HH:mm:ss"));
  if (micro_ != 0) {
    QString fraction = QStringLiteral("%1").arg(micro_, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    text += QLatin1Char('.') + fraction;
  }
  if (offset_) {
    const int offset = std::abs(*offset_);
    text += QLatin1Char(*offset_ < 0 ? '-' : '+') + QStringLiteral("%1:%2")
                                                        .arg(offset / 3600, 2, 10, QLatin1Char('0'))
                                                        .arg(offset / 60 % 60, 2, 10, QLatin1Char('0'));
    if (offset % 60 != 0) text += QStringLiteral(":%1").arg(offset % 60, 2, 10, QLatin1Char('0'));
  }
  return text;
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
  DateTime result = *this;
  result.date_ = d;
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

DateTime DateTime::ToLocal() const {
  if (!IsValid() || !offset_) return *this;
  DateTime local = FromQDateTime(Instant().toLocalTime());
  local.micro_ = micro_;
  return local;
}

DateTime DateTime::WithLocalOffset() const {
  if (!IsValid() || offset_) return *this;
  DateTime zoned = *this;
  zoned.offset_ = LocalOffsetAt(date_, time_);
  return zoned;
}

QDateTime DateTime::Instant() const {
  return QDateTime(date_, time_, Qt::OffsetFromUTC, offset_ ? *offset_ : LocalOffsetAt(date_, time_));
}

int DateTime::Compare(const DateTime& a, const DateTime& b) {
  if (a.IsValid() != b.IsValid()) return a.IsValid() ? 1 : -1;
  if (!a.IsValid()) return 0;
  if (!a.offset_ && !b.offset_) {
    if (a.date_ != b.date_) return a.date_ < b.date_ ? -1 : 1;
    if (a.time_ != b.time_) return a.time_ < b.time_ ? -1 : 1;
  } else {
    const qint64 x = a.Instant().toMSecsSinceEpoch();
    const qint64 y = b.Instant().toMSecsSinceEpoch();
    if (x != y) return x < y ? -1 : 1;
  }
  return a.micro_ == b.micro_ ? 0 : (a.micro_ < b.micro_ ? -1 : 1);
}

DateTime DateTime::FromQDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return DateTime();
  return DateTime(dt.date(), dt.time());
}

}  // namespace fw
