#include "bound_controls/DateTimePicker.h"

#include "framework/core/DateTime.h"

namespace VURov {

namespace {
// The stored date of a column: its date-time value, or its text read in the SQL forms
// ("YYYY-MM-DD HH:MM:SS", with a "T", a date alone, fractional seconds, an offset). Invalid when there
// is none.
fw::DateTime StoredDate(const fw::Variant& value) {
  if (value.type() == fw::Variant::Type::DateTime) return value.DateTimeValue();
  if (value.IsNil()) return fw::DateTime();
  return fw::DateTime::FromSQL(value.StringValue().trimmed()).value_or(fw::DateTime());
}
}  // namespace

void DateTimePicker::ShowColumnValue(const ShownColumn* shown) {
  const fw::DateTime stored = shown ? StoredDate(shown->column.Value()) : fw::DateTime();
  zoned_ = stored.OffsetSeconds().has_value();
  if (stored.IsValid()) {
    SetSelectedDate(stored);
    SetNotLoaded(false);
    shownDate_ = SelectedDate();
    return;
  }
  shownDate_.reset();
  SetSelectedDate(fw::DateTime::Now());
  // Shown as now, but with a row marked: the stored value is not to be replaced by this time.
  SetNotLoaded(shown != nullptr);
}

std::optional<fw::Variant> DateTimePicker::ColumnValue(const ValueRequest& request) const {
  // A picker that could not show its stored date shows the current time in its place: until the
  // user changes it, it neither counts as a change nor overwrites the stored value.
  if (NotLoaded()) return std::nullopt;
  const int mode = DisplayMode();
  if (mode != DateAndTime && mode != DateOnly)
    return request.comparing ? std::optional<fw::Variant>(fw::Variant(QString())) : std::nullopt;
  // The picker shows a stored date to the second, in local time; the column may hold more (fractions
  // of a second, an offset from UTC). While the picker still shows the date it was given, the stored
  // value stands as it is.
  if (shownDate_ && SelectedDate() == *shownDate_) return std::nullopt;
  // A changed date of a column that holds instants (as the schema says, or as the loaded value showed)
  // is written as one, with the local offset: the server would otherwise read it in its own zone. On a
  // column the schema gives as instants, a date alone is the local midnight of that date.
  const bool instantsColumn = request.holdsInstants && request.holdsInstants();
  if (mode == DateOnly) {
    if (!instantsColumn) return fw::Variant(SelectedDate().SQLDate());
    return fw::Variant(fw::DateTime(SelectedDate().Date(), QTime(0, 0)).WithLocalOffset().SQLDateTime());
  }
  const bool instants = zoned_ || instantsColumn;
  return fw::Variant((instants ? SelectedDate().WithLocalOffset() : SelectedDate()).SQLDateTime());
}

void DateTimePicker::KeepShownAsStored(const ShownColumn* stored) {
  if (NotLoaded()) return;
  shownDate_ = SelectedDate();
  // The value stored now has an offset when the picker wrote one or kept one, as a load would find.
  const fw::DateTime storedDate = stored ? StoredDate(stored->column.Value()) : fw::DateTime();
  if (storedDate.IsValid()) zoned_ = storedDate.OffsetSeconds().has_value();
}

}  // namespace VURov
