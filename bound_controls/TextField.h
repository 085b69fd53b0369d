#pragma once
// VURov::TextField: a one-line text field bound to one column. It keeps its designed Enabled when
// it opens (unlike the other data controls).

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopTextField.h"

namespace VURov {

class TextField : public BoundDataControl<fw::DesktopTextField> {
 public:
  explicit TextField(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return !Text().isEmpty(); }
  void ShowColumnValue(const ShownColumn* shown) override { SetText(shown ? shown->text : QString()); }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override { return fw::Variant(Text()); }

 protected:
  void OnTextChanged() override {
    TextChanged.Raise();
    ReportChange();
  }
};

}  // namespace VURov
