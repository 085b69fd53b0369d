#pragma once
// The two binding interfaces of the kit's controls.
//
// Bindable: controls that serve a table as a whole (search field, result list, editing button,
// navigation button, toolbar). Their Bind picks a connection by the rule of ChooseConnection below and
// registers with it; a control whose Connector is set already stays as it is.
//
// BindableWithData: data controls that show and edit one column. Their Bind hands the control to
// VURov::BindControl (binding/Binding.h), which reads and writes the control's table, column and
// connection only through operations 2 to 7 below. The connection moves values between a row and its
// controls through operations 11 and 12, so each class keeps its own rule for its value, and tells
// the controls through operation 13 when a save has made what they show the row as stored.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "framework/core/Variant.h"
#include "framework/db/DatabaseColumn.h"

namespace VURov {

class TableConnection;

// The table connections of a window, in the order the binding pass found them.
using ConnectionList = std::vector<TableConnection*>;

// One column of a row as a data control is shown it: the column, and its text value (the column's
// StringValue through EncodeUTF8), read for every class before the control takes its part.
struct ShownColumn {
  fw::DatabaseColumn column;
  QString text;
};

// How a data control's value is asked for: compared with the shown row by change detection
// (comparing), or written by a save. ColumnType gives the type code of the control's column, read
// only when called (0 when it cannot be read); a control whose value depends on the type calls it.
// HoldsInstants tells a save, when called, whether the column holds instants (a PostgreSQL
// timestamptz), as the table's schema says, whatever the row holds (a new row, a NULL); unset (as when
// comparing) means it does not.
struct ValueRequest {
  bool comparing = false;
  std::function<int()> columnType;
  std::function<bool()> holdsInstants;
};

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
  // 11. Shows the column's value, or clears the control when no column is given (no row is shown).
  // A class without a rule of its own is left untouched.
  virtual void ShowColumnValue(const ShownColumn* /*shown*/) {}
  // 12. The control's value as the request asks for it; nothing when the control gives no value (it is
  // then neither compared nor written). A class without a rule of its own gives nothing.
  virtual std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const { return std::nullopt; }
  // 13. After a save, the row as stored holds what the control shows: the value it wrote, or the stored
  // value it kept by giving none. What the control counts as unchanged (the value it was loaded with)
  // becomes what it shows now, as a load renews it. `stored` is the column as read back (nullptr when
  // it cannot be read). A class that keeps no such memory does nothing.
  virtual void KeepShownAsStored(const ShownColumn* /*stored*/) {}
};

// The connection choice shared by every Bindable control: with an empty table the first connection
// of the list, otherwise the first whose Table equals the given one, case ignored (the whole text, a
// schema prefix included). nullptr when the list is empty or no connection matches.
TableConnection* ChooseConnection(const ConnectionList& connections, const QString& table);

}  // namespace VURov
