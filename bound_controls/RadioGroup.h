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

  // The group holds a value while a button is selected, or while it keeps a stored value it has no
  // button for: a mandatory group never refuses a save of a value it keeps.
  bool HasValue() const override { return SelectedIndex() != -1 || KeepsUnshownValue(); }
  // Over an integer column the button of the stored index (an index outside the buttons selects
  // nothing), over a text column the first button whose caption is the stored text, letter case
  // ignored; any other column leaves the group as it is. No row selects nothing.
  void ShowColumnValue(const ShownColumn* shown) override;
  // By the type of the column: the selected index over an integer column (-1 when none is selected);
  // the selected button's caption over a text column (nothing selected: "" to compare, nothing to
  // write); nothing over any other column. While the group still shows the row as stored (loaded,
  // undone or saved, and no choice made since) it gives nothing, so a stored value it has no button
  // for, or a caption that differs in letter case, is neither compared nor written.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& request) const override;
  // After a save the group shows the row as stored, as after a load; a value it kept without a button
  // stays kept.
  void KeepShownAsStored(const ShownColumn* stored) override;
  // True while the row's column holds a value that no button stands for (an index outside the
  // buttons, a caption no button carries) and no choice has been made since.
  bool KeepsUnshownValue() const { return stored_.KeepsUnshown(); }

 protected:
  // A change of the selection is a choice (ShowColumnValue marks the row as stored again after the
  // changes it makes; filling the buttons from the table makes none).
  void OnSelectionChanged(fw::DesktopRadioButton* button) override {
    if (!filling_) stored_.Chosen();
    SelectionChanged.Raise(button);
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
  // Whether the group, having shown `stored`, has no button for its value.
  bool Unshown(const ShownColumn& stored) const;

  StoredChoice stored_;
  bool filling_ = false;
};

}  // namespace VURov
