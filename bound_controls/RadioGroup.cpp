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
      SetSelectedIndex(index >= 0 && index < Count() ? index : -1);
    } else if (IsTextColumnType(type)) {
      SetSelectedIndex(IndexOf(*this, shown->text));
    }
  }
  RememberStored(shown);
}

void RadioGroup::RememberStored(const ShownColumn* stored) {
  showsStored_ = stored != nullptr;
  keepsUnshown_ = false;
  if (!stored || SelectedIndex() != -1) return;
  const int type = stored->column.Type();
  if (IsIntegerColumnType(type)) {
    // -1 is what the group writes for no selection, and NULL selects the first button.
    const fw::Variant value = stored->column.Value();
    keepsUnshown_ = !value.IsNil() && stored->column.Int64Value() != -1;
  } else if (IsTextColumnType(type)) {
    keepsUnshown_ = !stored->text.isEmpty();
  }
}

std::optional<fw::Variant> RadioGroup::ColumnValue(const ValueRequest& request) const {
  if (showsStored_) return std::nullopt;
  const int type = request.columnType ? request.columnType() : 0;
  if (IsIntegerColumnType(type)) return fw::Variant(SelectedIndex());
  if (IsTextColumnType(type)) {
    if (const fw::DesktopRadioButton* item = SelectedItem()) return fw::Variant(item->Caption());
    return request.comparing ? std::optional<fw::Variant>(fw::Variant(QString())) : std::nullopt;
  }
  return std::nullopt;
}

void RadioGroup::KeepShownAsStored(const ShownColumn* stored) {
  if (stored) {
    RememberStored(stored);
  } else {
    keepsUnshown_ = KeepsUnshownValue();
    showsStored_ = true;
  }
}

}  // namespace VURov
