#pragma once
// The shared part of the kit's data controls: the designed binding properties and the operations of
// BindableWithData that behave alike in every class. A data control class derives from
// BoundDataControl<its framework control> and adds its HasValue and its handling of the base's
// events (its own event first, then the change check on its connection).

#include <QPointer>
#include <QString>

#include "binding/Binding.h"
#include "binding/TableConnection.h"
#include "bound_controls/Bindable.h"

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

}  // namespace VURov
