#pragma once
// VURov::Slider: a slider bound to one column; disabled when it opens. It holds a value while it is
// above its minimum.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopSlider.h"

namespace VURov {

class Slider : public BoundDataControl<fw::DesktopSlider> {
 public:
  explicit Slider(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return Value() > MinimumValue(); }
  // No row sets the slider to its minimum.
  void ShowColumnValue(const ShownColumn* shown) override {
    SetValue(shown ? shown->column.IntegerValue() : MinimumValue());
  }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override {
    return fw::Variant(Value());
  }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnValueChanged() override {
    ValueChanged.Raise();
    ReportChange();
  }
};

}  // namespace VURov
