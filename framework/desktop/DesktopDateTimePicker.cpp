#include "framework/desktop/DesktopDateTimePicker.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>

#include "framework/desktop/Guard.h"

namespace fw {

namespace {

// The edit works in UTC, which has no daylight-saving gaps: the fields are the wall clock's.
QDateTime ToEdit(const DateTime& v) { return QDateTime(v.Date(), v.Time(), Qt::UTC); }

QString DatePattern() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  // Always four-digit years.
  if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}

// Tab and Shift+Tab leave the field for the window's next (previous) control; Qt's field would step
// through its day, month, year, hour and minute sections first. The sections stay reachable with the
// arrow keys, Ctrl+arrows and typing.
class PickerEdit : public QDateTimeEdit {
 public:
  using QDateTimeEdit::QDateTimeEdit;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        key->accept();
        // QWidget's own step hands the move to the window, past the sections.
        Guard([&] { QWidget::focusNextPrevChild(forward); });
        return true;
      }
    }
    return QDateTimeEdit::event(event);
  }
};

}  // namespace

DesktopDateTimePicker::DesktopDateTimePicker(QWidget* parent)
    : DesktopUIControl(parent), edit_(new PickerEdit(this)), value_(DateTime::Now()) {
  edit_->setTimeSpec(Qt::UTC);
  edit_->setCalendarPopup(true);
  edit_->setMinimumDateTime(ToEdit(minimum_));
  edit_->setMaximumDateTime(ToEdit(maximum_));
  // Keys and focus on the edit (its inner line edit forwards to it); the rest of the box is empty.
  SetContentWidget(edit_);
  SetTransparent(true);
  ApplyFormat();
  ShowValue();
  connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this] { Guard([this] { UserEdited(); }); });
}

int DesktopDateTimePicker::FieldHeight() const {
  return std::min(height(), std::max(edit_->sizeHint().height(), fontMetrics().height() + 8));
}

void DesktopDateTimePicker::resizeEvent(QResizeEvent* event) {
  DesktopUIControl::resizeEvent(event);
  // One line at the top of the designed box.
  edit_->setGeometry(0, 0, width(), FieldHeight());
}

void DesktopDateTimePicker::ApplyFont() {
  DesktopUIControl::ApplyFont();
  if (edit_) edit_->setGeometry(0, 0, width(), FieldHeight());
}

void DesktopDateTimePicker::ApplyFormat() {
  QString time = hourMode_ == 2 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm");
  if (displaySeconds_) time += QStringLiteral(":ss");
  if (hourMode_ != 2) time += QStringLiteral(" AP");
  QString format;
  if (displayMode_ == DateAndTime)
    format = DatePattern() + QLatin1Char(' ') + time;
  else if (displayMode_ == DateOnly)
    format = DatePattern();
  else
    format = time;
  const QSignalBlocker block(edit_);
  edit_->setDisplayFormat(format);
  edit_->setCalendarPopup(graphical_ && (displayMode_ == DateAndTime || displayMode_ == DateOnly));
  ShowValue();
}

void DesktopDateTimePicker::ShowValue() {
  if (!value_.IsValid()) return;
  const QSignalBlocker block(edit_);
  edit_->setDateTime(ToEdit(value_));
}

void DesktopDateTimePicker::UserEdited() {
  const QDateTime shown = edit_->dateTime();
  QDate date = shown.date();
  QTime time = shown.time();
  // What the field does not show stays as it was.
  if (displayMode_ == DateOnly)
    time = value_.Time();
  else if (displayMode_ != DateAndTime)
    date = value_.Date();
  if (displayMode_ != DateOnly && !displaySeconds_) time = QTime(time.hour(), time.minute(), value_.Second());
  const DateTime next(date, QTime(time.hour(), time.minute(), time.second()));
  if (next == value_) return;
  value_ = next;
  OnDateChanged(value_);
}

void DesktopDateTimePicker::SetSelectedDate(const DateTime& value) {
  if (!value.IsValid()) return;
  // An instant (a value with an offset) is shown as the local time it was.
  const DateTime local = value.ToLocal();
  const DateTime whole(local.Date(), QTime(local.Hour(), local.Minute(), local.Second()));
  if (whole == value_) return;
  value_ = whole;
  ShowValue();
  OnDateChanged(value_);
}

void DesktopDateTimePicker::SetDisplayMode(int mode) {
  displayMode_ = mode;
  ApplyFormat();
}

void DesktopDateTimePicker::SetHourMode(int mode) {
  hourMode_ = mode;
  ApplyFormat();
}

void DesktopDateTimePicker::SetDisplaySeconds(bool on) {
  displaySeconds_ = on;
  ApplyFormat();
}

void DesktopDateTimePicker::SetGraphicalDisplay(bool on) {
  graphical_ = on;
  ApplyFormat();
}

QString DesktopDateTimePicker::DisplayedText() const { return edit_->text(); }

}  // namespace fw
