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

 protected:
  void OnSelectionChanged(fw::DesktopRadioButton* button) override {
    SelectionChanged.Raise(button);
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
};

}  // namespace VURov
