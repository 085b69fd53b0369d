#include "bound_controls/DateTimePicker.h"

#include "framework/core/DateTime.h"

namespace VURov {

namespace {
// The stored date of a column: its date-time value, or its text read in the SQL forms
// ("YYYY-MM-DD HH:MM:SS", with a "T", a date alone, fractional seconds). Invalid when there is none.
fw::DateTime StoredDate(const fw::Variant& value) {
  if (value.type() == fw::Variant::Type::DateTime) return value.DateTimeValue();
  if (value.IsNil()) return fw::DateTime();
  return fw::DateTime::FromSQL(value.StringValue().trimmed()).value_or(fw::DateTime());
}
}  // namespace

void DateTimePicker::ShowColumnValue(const ShownColumn* shown) {
  const fw::DateTime stored = shown ? StoredDate(shown->column.Value()) : fw::DateTime();
  if (stored.IsValid()) {
    SetSelectedDate(stored);
    SetNotLoaded(false);
    return;
  }
  SetSelectedDate(fw::DateTime::Now());
  // Shown as now, but with a row marked: the stored value is not to be replaced by this time.
  SetNotLoaded(shown != nullptr);
}

std::optional<fw::Variant> DateTimePicker::ColumnValue(const ValueRequest& request) const {
  // A picker that could not show its stored date shows the current time in its place: until the
  // user changes it, it neither counts as a change nor overwrites the stored value.
  if (NotLoaded()) return std::nullopt;
  switch (DisplayMode()) {
    case DateAndTime: return fw::Variant(SelectedDate().SQLDateTime());
    case DateOnly: return fw::Variant(SelectedDate().SQLDate());
    default: return request.comparing ? std::optional<fw::Variant>(fw::Variant(QString())) : std::nullopt;
  }
}

}  // namespace VURov
