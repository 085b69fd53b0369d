#include "bound_controls/SearchField.h"

#include "binding/Binding.h"
#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchClause.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/Database.h"
#include "framework/db/LockWait.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/Guard.h"

namespace VURov {

namespace {

// A database of a class the search prepares its statement for.
bool PreparesFor(const fw::Database& database) {
  return dynamic_cast<const fw::MySQLCommunityServer*>(&database) != nullptr ||
         dynamic_cast<const fw::PostgreSQLDatabase*>(&database) != nullptr ||
         dynamic_cast<const fw::SQLiteDatabase*>(&database) != nullptr;
}

}  // namespace

SearchField::SearchField(QWidget* parent) : fw::DesktopSearchField(parent) {
  // A zero timer fires after the input already queued, so the keys of a burst all wait for it.
  pendingTimer_.setSingleShot(true);
  pendingTimer_.setInterval(0);
  QObject::connect(&pendingTimer_, &QTimer::timeout, this, [this] {
    fw::Guard([this] {
      if (!searchPending_ || !Connector) return;
      // While the fill waits for a log another program keeps busy, the keys wait with it: they are
      // searched once it reads again, or once it has stopped.
      if (QueryRowsListBox* list = Connector->BoundQueryRowsListBox(); list && list->IsWaitingForLog()) {
        pendingTimer_.start(QueryRowsListBox::BusyRetryMilliseconds);
        return;
      }
      Search();
    });
  });
}

SearchField::~SearchField() = default;

void SearchField::Bind(const ConnectionList& connections) {
  if (Connector) return;
  TableConnection* connection = ChooseConnection(connections, Table);
  if (!connection) return;
  Connector = connection;
  if (Table.isEmpty()) Table = connection->Table;
  connection->BindSearchField(this);
}

void SearchField::Search() { RunSearch(true); }

void SearchField::RunPendingSearch() {
  if (!searchPending_ || !Connector) return;
  RunSearch(false);
}

void SearchField::RunSearch(bool loadFirstRow) {
  // This search reads the latest text: a search waiting for the running fill is covered by it.
  searchPending_ = false;
  pendingTimer_.stop();
  // A text longer than the database takes as a pattern (with the "%" the search adds) can find
  // nothing: the list is emptied and one beep says so, without asking the database.
  if (Connector && Connector->Connection && Connector->BoundQueryRowsListBox()) {
    const qsizetype limit = Connector->Connection->MaximumLikePatternBytes();
    if (limit > 0 && Text().toUtf8().size() + 1 > limit) {
      Connector->BoundQueryRowsListBox()->RemoveAllRows();
      fw::SystemServices::Current().Beep();
      return;
    }
  }
  QString message;
  int code = -1;
  try {
    // A statement of an earlier search is never run again.
    ps.reset();
    TableConnection& connection = fw::Checked(Connector, "Connector");
    QueryRowsListBox& list = fw::Checked(connection.BoundQueryRowsListBox(), "BoundQueryRowsListBox");
    // A log another program keeps locked, or a table another session locks, makes the search give up
    // soon; until the search has read its first row the list and the form keep what they show, and
    // the text stays for the next try. The usual wait is back before the failure is handled.
    const fw::LockWaitLimit shortWait(connection.Connection.get(), fw::LockWaitLimit::ReadMilliseconds);

    fw::RowSourcePtr rows;
    const QString text = Text();
    if (text.isEmpty()) {
      fw::Database& database = fw::Checked(connection.Connection, "Connection");
      fw::PreparedStatementPtr every =
          database.Prepare(QStringLiteral("SELECT * FROM ") +
                           QuoteSearchTable(connection.TableNameInCatalog(Table), ServerOf(database)));
      // On SQLite the table is read in key order, window by window, where its rows are stored so.
      if (ServerOf(database) == SearchServer::SQLite)
        rows =
            SQLiteTableRows(database, connection.TableNameInCatalog(Table), connection.PrimaryKeyColumn(), PlanLimits);
      if (!rows) rows = fw::SelectRows(every);
    } else {
      // The table's columns are read once; a database that cannot be read now is told once, here,
      // rather than once per searched column (one in use elsewhere as any search tells it).
      if (!connection.ColumnInfoCached()) {
        try {
          fw::Checked(connection.Connection, "Connection").TableColumns(Table);
        } catch (const fw::DatabaseException& e) {
          if (!KeepsList(e)) list.RemoveAllRows();
          ReportError(DatabaseError, FailureText(IsBusy(e) ? QStringLiteral("Database Error: ")
                                                           : QStringLiteral("Error getting table columns. "),
                                                 e));
          return;
        }
      }
      // No searched column can match the text: the list is emptied and nothing runs.
      if (SQLQuery(text).isEmpty()) {
        list.RemoveAllRows();
        return;
      }
      rows = RowsOfSearch();
    }
    // The first chunk is in the list and its first row loaded when this returns; the rest follows
    // between turns of the event loop. (A search reading the table in windows whose first matches lie
    // further on than the first chunk's time reaches lists and loads them with a later chunk.)
    list.ReplaceRows(
        std::move(rows),
        [field = QPointer<SearchField>(this)](const fw::DatabaseException* error) {
          if (!field || !error) return;
          // A fill that stopped waiting for a busy log leaves the telling to the search of keys typed
          // meanwhile, which runs next.
          if (field->searchPending_ && field->IsBusy(*error)) return;
          field->ReportError(DatabaseError, field->FailureText(QStringLiteral("Database Error: "), *error));
        },
        loadFirstRow);
  } catch (const fw::DatabaseException& e) {
    // A busy log or a lost connection keeps the list: after any other failure it is empty.
    if (!KeepsList(e)) EmptyList();
    message = FailureText(QStringLiteral("Database Error: "), e);
    code = DatabaseError;
  } catch (const fw::NilObjectException&) {
    EmptyList();
    fw::SystemServices::Current().Beep();
    if (!Connector) {
      message = QStringLiteral("The Connector is nil.");
      code = ConnectorIsNil;
    } else if (!Connector->BoundQueryRowsListBox()) {
      message = QStringLiteral("The BoundQueryRowsListBox is nil.");
      code = ListBoxIsNil;
    }
  }
  if (code >= 0) ReportError(code, message);
}

bool SearchField::IsBusy(const fw::DatabaseException& error) const {
  return Connector && Connector->IsBusyError(error);
}

QString SearchField::FailureText(const QString& head, const fw::DatabaseException& error) {
  return head + (Connector ? Connector->DatabaseFailureText(error) : error.Message());
}

bool SearchField::KeepsList(const fw::DatabaseException& error) const {
  if (IsBusy(error)) return true;
  // The connection is gone (the server ended the session): the rows listed are still what they were.
  return Connector && Connector->Connection && !Connector->Connection->IsConnected();
}

void SearchField::EmptyList() {
  if (Connector && Connector->BoundQueryRowsListBox()) Connector->BoundQueryRowsListBox()->RemoveAllRows();
}

void SearchField::UpdateHint() {
  if (!Columns.isEmpty()) {
    SetHint(HintPrefix + QStringLiteral(": ") + CleanUpCommas(Columns));
  } else if (Connector && Connector->BoundQueryRowsListBox()) {
    SetHint(HintPrefix + QStringLiteral(": ") + CleanUpCommas(Connector->BoundQueryRowsListBox()->Columns));
  }
}

QString SearchField::ErrorMessage(const QString& language) {
  Q_UNUSED(language);
  // The kit ships one language; the text stays in this one place for a translation to replace.
  return QStringLiteral("Something went wrong with the search.");
}

void SearchField::OnTextChanged() {
  if (Connector) {
    QueryRowsListBox* list = Connector->BoundQueryRowsListBox();
    if (list && list->IsFilling()) {
      // Typed while the list still fills: the text waits, and one search for the latest text runs
      // once the keys already queued have been handled. A burst of keys costs one search.
      searchPending_ = true;
      if (!pendingTimer_.isActive()) pendingTimer_.start(0);
    } else {
      Search();
    }
  }
  TextChanged.Raise();
}

bool SearchField::OnKeyDown(const QString& key) {
  const QString text = Text();
  bool refuse = false;
  if (key == QLatin1String(">") || key == QLatin1String("<")) {
    refuse = text.contains(QLatin1String(".."));
  } else if (key == QLatin1String(".")) {
    refuse =
        text.contains(QLatin1Char('.')) && (text.startsWith(QLatin1Char('>')) || text.startsWith(QLatin1Char('<')));
  }
  if (refuse) {
    fw::SystemServices::Current().Beep();
    return true;
  }
  return KeyDown.Raise(key);
}

QString SearchField::CleanUpCommas(const QString& text) {
  QString compact = text;
  compact.remove(QLatin1Char(' '));
  return compact.replace(QLatin1Char(','), QStringLiteral(", "));
}

QStringList SearchField::ColumnsToQuery() const {
  QString columns = Columns;
  if (columns.isEmpty()) {
    TableConnection& connection = fw::Checked(Connector, "Connector");
    columns = fw::Checked(connection.BoundQueryRowsListBox(), "BoundQueryRowsListBox").Columns;
  }
  return SearchColumnList(columns);
}

QString SearchField::SQLQuery(const QString& text) {
  sqliteSearch_ = SearchCondition();
  const QStringList columns = ColumnsToQuery();
  TableConnection& connection = fw::Checked(Connector, "Connector");
  fw::Database& database = fw::Checked(connection.Connection, "Connection");

  // One type per listed name, from the connection's column cache; an empty entry is no column.
  QList<int> types;
  types.reserve(columns.size());
  for (const QString& name : columns) types.append(name.isEmpty() ? 0 : connection.TableColumnType(name));

  const SearchServer server = ServerOf(database);
  // On SQLite the rows are put in key order; without a usable key (reported by the connection) no
  // row could be listed, so nothing runs.
  QString key;
  if (server == SearchServer::SQLite) {
    key = connection.PrimaryKeyColumn();
    if (key.isEmpty()) return QString();
  }
  // The names as the database's catalog holds them (PostgreSQL; elsewhere they stay as designed).
  QStringList names;
  names.reserve(columns.size());
  for (const QString& name : columns) names.append(name.isEmpty() ? name : connection.ColumnNameInCatalog(name));
  const SearchStatement statement =
      BuildSearchStatement(connection.TableNameInCatalog(Table), names, types, text, server, key);
  if (statement.IsEmpty()) return QString();
  // A database of a class the search does not know gets no statement (Search then finds none).
  if (!PreparesFor(database)) return statement.sql;

  if (server == SearchServer::SQLite) sqliteSearch_ = SQLiteSearchCondition(Table, columns, types, text, key);
  fw::PreparedStatementPtr prepared = database.Prepare(statement.sql);
  for (int i = 0; i < statement.values.size(); ++i) {
    prepared->BindType(i, statement.values[i].bindType);
    prepared->Bind(i, statement.values[i].value);
  }
  ps = prepared;
  return statement.sql;
}

fw::RowSourcePtr SearchField::RowsOfSearch() {
  // On SQLite the road is chosen by what it costs before the first row (SearchPlan.h); the other
  // servers run the statement as it is.
  if (!sqliteSearch_.IsEmpty()) {
    fw::Database& database = fw::Checked(fw::Checked(Connector, "Connector").Connection, "Connection");
    if (fw::RowSourcePtr rows = SQLiteSearchRows(database, sqliteSearch_, PlanLimits)) return rows;
  }
  return fw::SelectRows(ps);
}

void SearchField::ReportError(int code, const QString& message) {
  fw::SystemServices& services = fw::SystemServices::Current();
  if (Error.HasHandler()) {
    const QString text = Error.Raise(code);
    if (text.isEmpty()) return;
    services.Beep();
    services.ShowMessageBox(text);
    return;
  }
  services.Beep();
  services.ShowMessageBox(message);
}

}  // namespace VURov
