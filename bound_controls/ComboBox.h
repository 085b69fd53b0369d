#pragma once
// VURov::ComboBox and VURov::PopupMenu: choice controls bound to one column; disabled when they open.
// A combo box stores its Text (typed or chosen), a pop-up menu the text of its selected row.
// With AutoPopulate set, binding fills the choices from the distinct values of the column.

#include <QString>

#include "bound_controls/BoundDataControl.h"
#include "framework/core/Event.h"
#include "framework/desktop/DesktopComboBox.h"

namespace VURov {

class ComboBox : public BoundDataControl<fw::DesktopComboBox> {
 public:
  explicit ComboBox(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  // Fill the choices from the table when the control is bound; an empty table or column means the
  // control's own.
  bool AutoPopulate = false;
  QString AutoPopulateTable;
  QString AutoPopulateColumn;

  // Raised when filling the choices fails; returns the text to show ("" shows nothing).
  fw::Event<QString()> Error;

  void Bind(const ConnectionList& connections) override {
    BindControl(this, connections);
    if (AutoPopulate) AutoPopulateRows();
  }
  bool HasValue() const override { return !Text().isEmpty(); }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnSelectionChanged(fw::DesktopMenuItem* item) override {
    SelectionChanged.Raise(item);
    ReportChange();
  }
  void OnTextChanged() override {
    TextChanged.Raise();
    ReportChange();
  }

 private:
  void AutoPopulateRows();
};

class PopupMenu : public BoundDataControl<fw::DesktopPopupMenu> {
 public:
  explicit PopupMenu(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  bool AutoPopulate = false;
  QString AutoPopulateTable;
  QString AutoPopulateColumn;

  fw::Event<QString()> Error;

  void Bind(const ConnectionList& connections) override {
    BindControl(this, connections);
    if (AutoPopulate) AutoPopulateRows();
  }
  bool HasValue() const override { return !SelectedRowText().isEmpty(); }

 protected:
  void OnOpening() override { OpenDisabled(); }
  void OnSelectionChanged(fw::DesktopMenuItem* item) override {
    SelectionChanged.Raise(item);
    ReportChange();
  }

 private:
  void AutoPopulateRows();
};

}  // namespace VURov
