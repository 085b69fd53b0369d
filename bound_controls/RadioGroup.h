#pragma once
// VURov::RadioGroup: a radio group bound to one column; disabled when it opens. Over an integer
// column it stores the selected index, over a text column the selected button's caption. With
// AutoPopulate set, binding fills a group designed with one button from the distinct values of the
// column.

#include <QString>

#include "bound_controls/BoundDataControl.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopRadioGroup.h"

namespace VURov {

class RadioGroup : public BoundDataControl<fw::DesktopRadioGroup> {
 public:
  explicit RadioGroup(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool AutoPopulate = false;
  QString AutoPopulateTable;
  QString AutoPopulateColumn;

  // Raised when filling the buttons fails; returns the text to show ("" shows nothing).
  fw::Event<QString()> Error;

  void Bind(const ConnectionList& connections) override {
    BindControl(this, connections);
    if (AutoPopulate) AutoPopulateRows();
  }
  bool HasValue() const override { return SelectedIndex() != -1; }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnSelectionChanged(fw::DesktopRadioButton* button) override {
    SelectionChanged.Raise(button);
    ReportChange();
  }

 private:
  void AutoPopulateRows();
};

}  // namespace VURov
