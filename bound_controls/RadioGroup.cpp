#include "bound_controls/RadioGroup.h"

#include "binding/Binding.h"

namespace VURov {

void RadioGroup::ShowColumnValue(const ShownColumn* shown) {
  if (!shown) {
    SetSelectedIndex(-1);
    return;
  }
  const int type = shown->column.Type();
  if (IsIntegerColumnType(type)) {
    const int index = shown->column.IntegerValue();
    SetSelectedIndex(index >= 0 && index < Count() ? index : -1);
  } else if (IsTextColumnType(type)) {
    SetSelectedIndex(IndexOf(*this, shown->text));
  }
}

std::optional<fw::Variant> RadioGroup::ColumnValue(const ValueRequest& request) const {
  const int type = request.columnType ? request.columnType() : 0;
  if (IsIntegerColumnType(type)) return fw::Variant(SelectedIndex());
  if (IsTextColumnType(type)) {
    if (const fw::DesktopRadioButton* item = SelectedItem()) return fw::Variant(item->Caption());
    return request.comparing ? std::optional<fw::Variant>(fw::Variant(QString())) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace VURov
