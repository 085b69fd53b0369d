#pragma once
// VURov::DateTimePicker: a date and time picker bound to one column; disabled when it opens. It always
// holds a value. While unbound, a change of its date raises nothing.
//
// When a loaded row's date cannot be shown (NULL, or text that is no date), the picker shows the
// current date and time and is marked as not loaded: until the date changes, a save leaves the
// column as it is and the change check counts the picker unchanged, so a stored value is never
// silently replaced by the current time.
//
// A stored date is shown to the second and in local time (a value with an offset from UTC, such as a
// PostgreSQL timestamptz, as the local time of that instant). While the picker still shows the date
// it was loaded with, it gives nothing to compare or write, so fractions of a second and offsets the
// picker cannot show are kept as stored. A changed date is written to the second; over a column that
// holds instants (the schema says so, or the loaded value had an offset), with the local offset, so the
// stored instant is the one the user saw, on a new row and over a NULL too. A date alone is then the
// local midnight of that date. A save renews the date the picker counts as unchanged to the one it
// shows.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopDateTimePicker.h"

namespace VURov {

class DateTimePicker : public BoundDataControl<fw::DesktopDateTimePicker> {
 public:
  explicit DateTimePicker(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return true; }
  // No row shows the current time; a stored date that cannot be read shows it too, marked as not
  // loaded.
  void ShowColumnValue(const ShownColumn* shown) override;
  // The SQL text of the selected date in the display mode: date and time (mode 0) or the date alone
  // (mode 1). Another mode gives "" to compare and nothing to write; a picker marked as not loaded,
  // or still showing the date it was loaded with, gives nothing.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& request) const override;
  // After a save the date shown stands for the stored value, as a loaded one does; a picker marked as
  // not loaded gave nothing and stays so.
  void KeepShownAsStored(const ShownColumn* stored) override;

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
  // The date shown for the row as stored (loaded or saved), and whether the stored value had an offset
  // from UTC.
  std::optional<fw::DateTime> shownDate_;
  bool zoned_ = false;
};

}  // namespace VURov
