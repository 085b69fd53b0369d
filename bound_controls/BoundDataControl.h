#pragma once
// The shared part of the kit's data controls: the designed binding properties and the operations of
// BindableWithData that behave alike in every class. A data control class derives from
// BoundDataControl<its framework control> and adds its HasValue and its handling of the base's
// events (its own event first, then the change check on its connection). The three choice controls
// derive from BoundChoiceControl, which adds filling the choices from the table when binding.

#include <QPointer>
#include <QString>

#include "binding/Binding.h"
#include "binding/TableConnection.h"
#include "bound_controls/Bindable.h"
#include "framework/core/Event.h"

namespace VURov {

template <typename Base>
class BoundDataControl : public Base, public BindableWithData {
 public:
  explicit BoundDataControl(QWidget* parent = nullptr) : Base(parent) {}

  // --- designed binding properties ---
  // The table of the control's column; binding fills an empty value (a schema prefix is dropped).
  QString Table;
  // The column shown and edited; binding fills an empty value with the control's Name.
  QString Column;
  // The connection the control is bound to; set by binding.
  QPointer<TableConnection> Connector;
  // A save refuses the row while this control has no value.
  bool Mandatory = false;
  // The control's name in messages; empty means its Name.
  QString DisplayName;

  // --- BindableWithData ---
  void Bind(const ConnectionList& connections) override { BindControl(this, connections); }
  void AssignColumnName(const QString& name) override { Column = name; }
  QString ColumnName() const override { return Column; }
  QString TableName() const override { return Table; }
  void AssignTableName(const QString& name) override { Table = name; }
  TableConnection* TableConnectionInstance() const override { return Connector.data(); }
  void AssignTableConnectionInstance(TableConnection* connection) override { Connector = connection; }
  bool IsMandatory() const override { return Mandatory; }
  QString DisplayNameValue() const override { return DisplayName.isEmpty() ? this->Name() : DisplayName; }

 protected:
  // Tells the connection that the control's value changed (after the control's own event).
  void ReportChange() {
    if (TableConnection* connection = Connector.data()) connection->CheckForRowChange();
  }
  // The opening of every data control but the text field: start disabled, then raise Opening.
  void OpenDisabled() {
    this->SetEnabled(false);
    this->Opening.Raise();
  }
};

// What a choice control that cannot show every stored value (a pop-up menu, a radio group) remembers
// of the row as stored: whether it still shows it (no choice made since the row was shown, undone or
// saved), and whether the stored value is one it has no row or button for. While it shows the row as
// stored the control gives no value, so such a value is neither compared nor written.
class StoredChoice {
 public:
  // The control has shown `stored` (nullptr: no row, a new one or none), `unshown` when it has no row
  // or button for the stored value.
  void Shown(const ShownColumn* stored, bool unshown) {
    shows_ = stored != nullptr;
    unshown_ = shows_ && unshown;
  }
  // A save made what the control shows the row as stored: `stored` as read back, `unshown` as for
  // Shown; a column that could not be read back keeps what the control kept.
  void Saved(const ShownColumn* stored, bool unshown) {
    if (stored) {
      Shown(stored, unshown);
    } else {
      unshown_ = KeepsUnshown();
      shows_ = true;
    }
  }
  // The user made a choice.
  void Chosen() { shows_ = false; }
  bool Shows() const { return shows_; }
  bool KeepsUnshown() const { return shows_ && unshown_; }

 private:
  bool shows_ = false;
  bool unshown_ = false;
};

// The shared part of the choice controls (combo box, pop-up menu, radio group): with AutoPopulate set,
// every binding pass fills the choices from the table after binding the control.
template <typename Base>
class BoundChoiceControl : public BoundDataControl<Base> {
 public:
  explicit BoundChoiceControl(QWidget* parent = nullptr) : BoundDataControl<Base>(parent) {}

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

 protected:
  void OnOpening() override { this->OpenDisabled(); }

 private:
  virtual void AutoPopulateRows() = 0;
};

}  // namespace VURov
