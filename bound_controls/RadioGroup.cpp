/*
 * Shows a bound column's value as the group's selection and gives the selection back as a column
 * value. The shared `stored_` tracks whether the row is still shown as stored and whether its
 * value has no button. ShowColumnValue and KeepShownAsStored set that state, and ColumnValue gives
 * nothing while it lasts.
 */
#include "bound_controls/RadioGroup.h"

#include "binding/Binding.h"

namespace VURov {

void RadioGroup::ShowColumnValue(const ShownColumn* shown) {
  if (!shown) {
    SetSelectedIndex(-1);
  } else {
    const int type = shown->column.Type();
    if (IsIntegerColumnType(type)) {
      const int index = shown->column.IntegerValue();
      // With three buttons, a stored 5 or -2 selects nothing (-1), which Unshown then counts as a
      // kept value.
      SetSelectedIndex(index >= 0 && index < Count() ? index : -1);
    } else if (IsTextColumnType(type)) {
      SetSelectedIndex(IndexOf(*this, shown->text));
    }
  }
  // With no row there is nothing to keep, so the flag is false.
  stored_.Shown(shown, shown && Unshown(*shown));
}

bool RadioGroup::Unshown(const ShownColumn& stored) const {
  // Any selected button stands for the value.
  if (SelectedIndex() != -1) return false;
  const int type = stored.column.Type();
  // -1 is what the group writes for no selection, and NULL selects the first button.
  if (IsIntegerColumnType(type)) return !stored.column.Value().IsNil() && stored.column.Int64Value() != -1;
  return IsTextColumnType(type) && !stored.text.isEmpty();
}

std::optional<fw::Variant> RadioGroup::ColumnValue(const ValueRequest& request) const {
  // A stored value without a button stays unwritten until a choice is made.
  if (stored_.Shows()) return std::nullopt;
  const int type = request.columnType ? request.columnType() : 0;
  if (IsIntegerColumnType(type)) return fw::Variant(SelectedIndex());
  if (IsTextColumnType(type)) {
    if (const fw::DesktopRadioButton* item = SelectedItem()) return fw::Variant(item->Caption());
    return request.comparing ? std::optional<fw::Variant>(fw::Variant(QString())) : std::nullopt;
  }
  return std::nullopt;
}

void RadioGroup::KeepShownAsStored(const ShownColumn* stored) { stored_.Saved(stored, stored && Unshown(*stored)); }

}  // namespace VURov
