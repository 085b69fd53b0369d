#pragma once
// VURov::RadioGroup: a radio group bound to one column; disabled when it opens. Over an integer
// column it stores the selected index, over a text column the selected button's caption. With
// AutoPopulate set, binding fills a group designed with one button from the distinct values of the
// column.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopRadioGroup.h"

namespace VURov {

class RadioGroup : public BoundChoiceControl<fw::DesktopRadioGroup> {
 public:
  explicit RadioGroup(QWidget* parent = nullptr) : BoundChoiceControl(parent) {}

  bool HasValue() const override { return SelectedIndex() != -1; }
  // Over an integer column the button of the stored index (an index outside the buttons selects
  // nothing), over a text column the first button whose caption is the stored text; any other
  // column leaves the group as it is. No row selects nothing.
  void ShowColumnValue(const ShownColumn* shown) override;
  // By the type of the column: the selected index over an integer column; the selected button's
  // caption over a text column (nothing selected: "" to compare, nothing to write); nothing over
  // any other column.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& request) const override;

 protected:
  void OnSelectionChanged(fw::DesktopRadioButton* button) override {
    SelectionChanged.Raise(button);
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
};

}  // namespace VURov
