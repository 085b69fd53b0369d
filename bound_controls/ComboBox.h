#pragma once
// VURov::ComboBox and VURov::PopupMenu: choice controls bound to one column; disabled when they open.
// A combo box stores its Text (typed or chosen), a pop-up menu the text of its selected row.
// With AutoPopulate set, binding fills the choices from the distinct values of the column.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopComboBox.h"

namespace VURov {

class ComboBox : public BoundChoiceControl<fw::DesktopComboBox> {
 public:
  explicit ComboBox(QWidget* parent = nullptr) : BoundChoiceControl(parent) {}

  bool HasValue() const override { return !Text().isEmpty(); }
  void ShowColumnValue(const ShownColumn* shown) override { SetText(shown ? shown->text : QString()); }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override { return fw::Variant(Text()); }

 protected:
  void OnSelectionChanged(fw::DesktopMenuItem* item) override {
    SelectionChanged.Raise(item);
    ReportChange();
  }
  void OnTextChanged() override {
    TextChanged.Raise();
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
};

class PopupMenu : public BoundChoiceControl<fw::DesktopPopupMenu> {
 public:
  explicit PopupMenu(QWidget* parent = nullptr) : BoundChoiceControl(parent) {}

  bool HasValue() const override { return !SelectedRowText().isEmpty(); }
  // An empty text selects nothing.
  void ShowColumnValue(const ShownColumn* shown) override {
    if (!shown || shown->text.isEmpty())
      SetSelectedRowIndex(-1);
    else
      SelectRowWithText(shown->text);
  }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override {
    return fw::Variant(SelectedRowText());
  }

 protected:
  void OnSelectionChanged(fw::DesktopMenuItem* item) override {
    SelectionChanged.Raise(item);
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
};

}  // namespace VURov
