#pragma once
// VURov::CheckBox: a check box bound to one column (stored as the integers 1 and 0); disabled when it
// opens. It holds a value while it is checked.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopCheckBox.h"

namespace VURov {

class CheckBox : public BoundDataControl<fw::DesktopCheckBox> {
 public:
  explicit CheckBox(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return Value(); }
  void ShowColumnValue(const ShownColumn* shown) override {
    SetValue(shown ? shown->column.IntegerValue() == 1 : false);
  }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override {
    return fw::Variant(Value() ? 1 : 0);
  }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnValueChanged() override {
    ValueChanged.Raise();
    ReportChange();
  }
};

}  // namespace VURov
