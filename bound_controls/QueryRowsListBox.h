#pragma once
// VURov::QueryRowsListBox: the list of rows a search returns. Each list row shows chosen columns of
// one database row in its cells and carries that row's primary key as its row tag; selecting a list
// row makes the bound connection load that row into its data controls.
//
// Column tags name the database column (or columns, separated by commas) each list column shows,
// always in lower case; they come from Columns when the list opens, or from BindDatabaseColumns.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "bound_controls/Bindable.h"
#include "framework/desktop/DesktopListBox.h"

namespace fw {
class RowSet;
class DatabaseRow;
}

namespace VURov {

class TableConnection;

class QueryRowsListBox : public fw::DesktopListBox, public Bindable {
 public:
  explicit QueryRowsListBox(QWidget* parent = nullptr);
  ~QueryRowsListBox() override;

  // --- designed properties, in declaration order ---
  // The connection the list is bound to.
  QPointer<TableConnection> Connector;
  // Put between the values of a cell that shows several columns; empty is taken as one blank (the
  // first ColumnValue stores that blank here).
  QString Concatenater;
  // The list's columns: database column names separated by commas, one per list column, in order.
  QString Columns;
  // The table whose connection the list binds to (empty: the first connection).
  QString Table;

  // Write-only QueryRows: appends one list row per row of the result, with the tagged cells filled
  // and the primary key as row tag, then selects and loads the first list row. On a list without a
  // connection only the cells are filled. A tag or key column the rows lack raises DatabaseException
  // and leaves the list as it was before the call.
  void SetQueryRows(const std::shared_ptr<fw::RowSet>& rows);

  // --- methods ---
  // Bindable: the first connection when Table is empty, else the first with the same table (case
  // ignored); registers through BindListBoxControl. A bound list stays as it is.
  void Bind(const ConnectionList& connections) override;
  // Gives the list one tagged column per name (grows ColumnCount when needed; an empty name keeps
  // the column's tag). A name holding commas makes a column that shows several columns.
  void BindDatabaseColumns(std::initializer_list<QString> names);
  void BindDatabaseColumns(const QStringList& names);
  // The text of a cell for a column tag: the values of the named columns joined by Concatenater.
  QString ColumnValue(const QString& columnList, fw::DatabaseRow& row);
  // The same on the current row of a row set (used to refresh a saved row's cells).
  QString ColumnValue(const QString& columnList, fw::RowSet& rows);

 protected:
  void OnOpening() override;
  void OnSelectionChanged() override;

 private:
  // The separator between the values of a cell: Concatenater, which the first lookup sets to one
  // blank when it is empty.
  const QString& Separator();

  // Set whenever the selection handling runs, so a refill can tell whether selecting its first row
  // already asked the connection to load it.
  bool selectionRaised_ = false;
};

}  // namespace VURov
