#pragma once
// A date and time picker: a one-line date-time field with a pop-up calendar, at the top of its
// designed box. Values are wall-clock values (no time-zone or daylight-saving shifts) in whole
// seconds; seconds set by code are kept even when not displayed. A value with an offset from UTC is
// taken as the local time of that instant. DateChanged fires only on a real
// change, by code or by the user.

#include "framework/core/DateTime.h"
#include "framework/desktop/DesktopUIControl.h"

class QDateTimeEdit;

namespace fw {

class DesktopDateTimePicker : public DesktopUIControl {
  Q_OBJECT

 public:
  enum DisplayModes { DateAndTime = 0, DateOnly = 1, TimeOnly = 2 };

  explicit DesktopDateTimePicker(QWidget* parent = nullptr);

  DateTime SelectedDate() const { return value_; }
  // An invalid (Nil) date is ignored.
  void SetSelectedDate(const DateTime& value);
  // 0 date and time, 1 date only, any other value time only.
  int DisplayMode() const { return displayMode_; }
  void SetDisplayMode(int mode);
  // 2: 24-hour clock; other values: the 12-hour clock.
  int HourMode() const { return hourMode_; }
  void SetHourMode(int mode);
  bool DisplaySeconds() const { return displaySeconds_; }
  void SetDisplaySeconds(bool on);
  // The pop-up calendar.
  bool GraphicalDisplay() const { return graphical_; }
  void SetGraphicalDisplay(bool on);
  QString TodayButtonCaption() const { return todayCaption_; }
  void SetTodayButtonCaption(const QString& caption) { todayCaption_ = caption; }
  DateTime MinimumDate() const { return minimum_; }
  DateTime MaximumDate() const { return maximum_; }

  // The text the field shows now.
  QString DisplayedText() const;

  Event<void(const DateTime& value)> DateChanged;

  QDateTimeEdit* QtEdit() const { return edit_; }

 protected:
  virtual void OnDateChanged(const DateTime& value) { DateChanged.Raise(value); }
  void resizeEvent(QResizeEvent* event) override;
  void ApplyFont() override;

 private:
  void ApplyFormat();
  void ShowValue();
  void UserEdited();
  int FieldHeight() const;

  QDateTimeEdit* edit_;
  DateTime value_;
  DateTime minimum_{1601, 1, 1};
  DateTime maximum_{9999, 12, 31, 23, 59, 59};
  int displayMode_ = 0;
  int hourMode_ = 2;
  bool displaySeconds_ = false;
  bool graphical_ = true;
  QString todayCaption_ = QStringLiteral("Today");
};

}  // namespace fw
