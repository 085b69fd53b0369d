#pragma once
// The two binding interfaces of the kit's controls.
//
// Bindable: controls that serve a table as a whole (search field, result list, editing button,
// navigation button, toolbar). Their Bind picks a connection by the rule of ChooseConnection below and
// registers with it; a control whose Connector is set already stays as it is.
//
// BindableWithData: data controls that show and edit one column. Their Bind hands the control to
// VURov::BindControl (binding/Binding.h), which reads and writes the control's table, column and
// connection only through operations 2 to 7 below.

#include <QString>
#include <vector>

namespace VURov {

class TableConnection;

// The table connections of a window, in the order the binding pass found them.
using ConnectionList = std::vector<TableConnection*>;

class Bindable {
 public:
  virtual ~Bindable() = default;
  virtual void Bind(const ConnectionList& connections) = 0;
};

class BindableWithData {
 public:
  virtual ~BindableWithData() = default;
  // 1. Binds the control to the connection of its table and registers it.
  virtual void Bind(const ConnectionList& connections) = 0;
  // 2. Stores the text in the control's Column, unchanged.
  virtual void AssignColumnName(const QString& name) = 0;
  // 3. The control's Column.
  virtual QString ColumnName() const = 0;
  // 4. The control's Table.
  virtual QString TableName() const = 0;
  // 5. Stores the text in the control's Table, unchanged.
  virtual void AssignTableName(const QString& name) = 0;
  // 6. The control's Connector (nullptr while unbound, or when the connection is gone).
  virtual TableConnection* TableConnectionInstance() const = 0;
  // 7. Stores the connection in Connector.
  virtual void AssignTableConnectionInstance(TableConnection* connection) = 0;
  // 8. The control's Mandatory.
  virtual bool IsMandatory() const = 0;
  // 9. Whether the control holds a value, by the rule of its class.
  virtual bool HasValue() const = 0;
  // 10. DisplayName when it is not empty, else the control's Name.
  virtual QString DisplayNameValue() const = 0;
};

// The connection choice shared by every Bindable control: with an empty table the first connection
// of the list, otherwise the first whose Table equals the given one, case ignored (the whole text, a
// schema prefix included). nullptr when the list is empty or no connection matches.
TableConnection* ChooseConnection(const ConnectionList& connections, const QString& table);

}  // namespace VURov
