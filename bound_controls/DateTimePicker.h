#pragma once
// VURov::DateTimePicker: a date and time picker bound to one column; disabled when it opens. It always
// holds a value. While unbound, a change of its date raises nothing.
//
// When a loaded row's date cannot be shown (NULL, or text that is no date), the picker shows the
// current date and time and is marked as not loaded: until the date changes, a save leaves the
// column as it is and the change check counts the picker unchanged, so a stored value is never
// silently replaced by the current time.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopDateTimePicker.h"

namespace VURov {

class DateTimePicker : public BoundDataControl<fw::DesktopDateTimePicker> {
 public:
  explicit DateTimePicker(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return true; }

  // True while the picker shows the current time in place of a stored date it could not read.
  bool NotLoaded() const { return notLoaded_; }
  void SetNotLoaded(bool on) { notLoaded_ = on; }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnDateChanged(const fw::DateTime& value) override {
    notLoaded_ = false;
    if (!Connector) return;
    DateChanged.Raise(value);
    ReportChange();
  }

 private:
  bool notLoaded_ = false;
};

}  // namespace VURov
