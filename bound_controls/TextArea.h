#pragma once
// VURov::TextArea: a multi-line text area bound to one column; disabled when it opens.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopTextArea.h"

namespace VURov {

class TextArea : public BoundDataControl<fw::DesktopTextArea> {
 public:
  explicit TextArea(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool HasValue() const override { return !Text().isEmpty(); }
  void ShowColumnValue(const ShownColumn* shown) override { SetText(shown ? shown->text : QString()); }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override { return fw::Variant(Text()); }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnTextChanged() override {
    TextChanged.Raise();
    ReportChange();
  }
};

}  // namespace VURov
