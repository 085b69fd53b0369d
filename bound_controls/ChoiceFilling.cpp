// Filling the choice controls from the table: the distinct values of a column, in the database's
// order. A failed query is told once per control (binding passes repeat on every row load), and a
// radio group keeps its designed button unless the query succeeded.

#include <QScopeGuard>
#include <QVariant>

#include "binding/Binding.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/RadioGroup.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"

namespace VURov {

namespace {

const char* const kFailureReported = "vurovFillFailureReported";

// The distinct values of the control's fill column; nullptr when the control is not bound or its
// connection has no database. Empty fill names take the control's table and column for good.
template <typename Control>
fw::RowSetPtr DistinctValues(Control& control) {
  TableConnection* connection = control.Connector.data();
  if (!connection || !connection->Connection) return nullptr;
  if (control.AutoPopulateTable.isEmpty()) control.AutoPopulateTable = control.Table;
  if (control.AutoPopulateColumn.isEmpty()) control.AutoPopulateColumn = control.Column;
  fw::Database& database = *connection->Connection;
  QString table = control.AutoPopulateTable;
  QString column = control.AutoPopulateColumn;
  const SearchServer server = ServerOf(database);
  if (server == SearchServer::PostgreSQL) {
    // Written as the catalog holds them, quoted, so a table or column made with capitals is found.
    // The connection's own table is looked up from what the connection keeps.
    const bool own = table == connection->Table;
    column = QuoteSearchIdentifier(
        own ? connection->ColumnNameInCatalog(column) : CatalogColumnName(database, table, column),
        SearchServer::PostgreSQL);
    table = QuoteSearchTable(own ? connection->TableNameInCatalog(table) : CatalogTableName(database, table),
                             SearchServer::PostgreSQL);
  } else if (server != SearchServer::ODBC) {
    // Quoted, so a name that is a keyword or holds a blank or a backquote works. SQLite takes MySQL's
    // backquotes too; unlike its double quotes, they never turn a name that is no column into a text.
    column = QuoteSearchIdentifier(column, SearchServer::MySQL);
    table = QuoteSearchTable(table, SearchServer::MySQL);
  }
  return database.SelectSQL(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + table +
                            QStringLiteral(" ORDER BY ") + column);
}

template <typename Control>
void ReportFillFailure(Control& control) {
  if (control.property(kFailureReported).toBool()) return;
  control.setProperty(kFailureReported, true);
  fw::SystemServices& services = fw::SystemServices::Current();
  const QString text = control.Error.HasHandler() ? control.Error.Raise()
                                                  : QStringLiteral("An error occurred attempted to populate the ") +
                                                        control.DisplayNameValue() + QStringLiteral(" menu.");
  if (text.isEmpty()) return;
  services.Beep();
  services.ShowMessageBox(text);
}

// A combo box or pop-up menu: filled only while it has no choices.
template <typename Control>
void FillRows(Control& control) {
  if (control.RowCount() != 0) return;
  try {
    fw::RowSetPtr rows = DistinctValues(control);
    if (!rows) return;
    for (fw::RowSet& row : *rows) control.AddRow(EncodeUTF8(row.Column(control.AutoPopulateColumn).StringValue()));
    control.setProperty(kFailureReported, false);
  } catch (const fw::DatabaseException&) {
    ReportFillFailure(control);
  }
}

}  // namespace

void ComboBox::AutoPopulateRows() { FillRows(*this); }

void PopupMenu::AutoPopulateRows() { FillRows(*this); }

void RadioGroup::AutoPopulateRows() {
  // A group designed with one button is filled; that button stands for the choices until then.
  if (Count() != 1) return;
  try {
    fw::RowSetPtr rows = DistinctValues(*this);
    if (!rows) return;
    QStringList captions;
    for (fw::RowSet& row : *rows) captions << row.Column(AutoPopulateColumn).StringValue();
    setProperty(kFailureReported, false);
    // A column of one value fills the group with one button again on every binding pass: the same
    // caption changes nothing, so the selection stays.
    if (captions == QStringList{ItemAt(0)->Caption()}) return;
    // Only a successful query replaces the designed button. The button selected before is selected
    // again when its caption is still there; filling is no choice of the user's.
    const QString selected = SelectedItem() ? SelectedItem()->Caption() : QString();
    filling_ = true;
    const auto filled = qScopeGuard([this] { filling_ = false; });
    RemoveAll();
    for (const QString& caption : captions) {
      auto* button = new fw::DesktopRadioButton();
      button->SetCaption(caption);
      Add(button);
    }
    if (!selected.isNull()) SetSelectedIndex(static_cast<int>(captions.indexOf(selected)));
  } catch (const fw::DatabaseException&) {
    ReportFillFailure(*this);
  }
}

}  // namespace VURov
