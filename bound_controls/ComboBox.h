#pragma once
// VURov::ComboBox and VURov::PopupMenu: choice controls bound to one column; disabled when they open.
// A combo box stores its Text (typed or chosen), a pop-up menu the text of its selected row. A combo
// box shows any stored text as it is; a pop-up menu shows a stored text that no row carries as no
// selection, and keeps it as stored until a choice is made.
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

  // The menu holds a value while a row is selected, or while it keeps a stored text it has no row for:
  // a mandatory menu never refuses a save of a text it keeps.
  bool HasValue() const override { return !SelectedRowText().isEmpty() || KeepsUnshownValue(); }
  // An empty text selects nothing; any other selects the first row with that text, letter case
  // ignored, or nothing when no row carries it. Either way the menu shows the row as stored.
  void ShowColumnValue(const ShownColumn* shown) override {
    if (!shown || shown->text.isEmpty())
      SetSelectedRowIndex(-1);
    else
      SelectRowWithText(shown->text);
    stored_.Shown(shown, shown && Unshown(*shown));
  }
  // The text of the selected row ("" when none is). While the menu still shows the row as stored
  // (loaded, undone or saved, and no choice made since) it gives nothing, so a stored text that no row
  // carries, or that differs from its row in letter case, is neither compared nor written.
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override {
    if (stored_.Shows()) return std::nullopt;
    return fw::Variant(SelectedRowText());
  }
  // After a save the menu shows the row as stored, as after a load; a text it kept without a row
  // stays kept.
  void KeepShownAsStored(const ShownColumn* stored) override { stored_.Saved(stored, stored && Unshown(*stored)); }
  // True while the row's column holds a text that no row of the menu carries, and no choice has been
  // made since.
  bool KeepsUnshownValue() const { return stored_.KeepsUnshown(); }

 protected:
  // A change of the selection is a choice (ShowColumnValue marks the row as stored again after the
  // changes it makes).
  void OnSelectionChanged(fw::DesktopMenuItem* item) override {
    stored_.Chosen();
    SelectionChanged.Raise(item);
    ReportChange();
  }

 private:
  void AutoPopulateRows() override;
  // Whether the menu, having shown `stored`, has no row for its text.
  bool Unshown(const ShownColumn& stored) const { return !stored.text.isEmpty() && SelectedRowIndex() == -1; }

  StoredChoice stored_;
};

}  // namespace VURov
