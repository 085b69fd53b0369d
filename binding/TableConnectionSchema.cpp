// The table schema cache: the primary key column, the column information, its type codes and the
// columns that hold instants, the names as the database's catalog holds them, the statements by key
// (names quoted as the search quotes them), and the column lookup over a row set.

#include <QRegularExpression>

#include "binding/Binding.h"
#include "binding/LocalizedMessage.h"
#include "binding/TableConnection.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/SQLiteDatabase.h"

namespace VURov {

namespace {
void ShowMessage(const QString& text) { fw::SystemServices::Current().ShowMessageBox(text); }

// The PostgreSQL table as its catalog holds it, into `name`; False (and the folded name) when the
// catalog holds no such table. The database class resolves it by the rule its TableColumns applies;
// a database that only speaks PostgreSQL's dialect gets the folded name.
bool FindCatalogTable(fw::Database& database, const QString& table, QString& name) {
  if (auto* postgres = dynamic_cast<fw::PostgreSQLDatabase*>(&database)) {
    bool found = false;
    name = postgres->CatalogTableName(table, &found);
    return found;
  }
  name = table.toLower();
  return false;
}

// Whether the value is a whole number given as its digits because no 64-bit integer holds it (an
// unsigned key at the top of its range, as a server reads it).
bool IsWholeNumberBeyondInt64(const fw::Variant& value) {
  if (value.type() != fw::Variant::Type::String) return false;
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  const QString text = value.StringValue().trimmed();
  if (!wholeNumber.match(text).hasMatch()) return false;
  bool fits = false;
  text.toLongLong(&fits);
  return !fits;
}

}  // namespace

QString TableConnection::PrimaryKeyColumn() {
  if (!PrimaryKeyColumnName.isEmpty()) return PrimaryKeyColumnName;
  // A key of several columns was refused once; the schema does not change while the table is open.
  if (PrimaryKeyRefused) return QString();
  if (Table.isEmpty()) throw fw::DatabaseException(QStringLiteral("The primary key cannot be found without a Table."));
  const QString failure =
      QStringLiteral("Error: The primary key for ") + Table + QStringLiteral(" could not be determined.");
  try {
    fw::RowSetPtr columns = fw::Checked(Connection, "Connection").TableColumns(TableNameWithoutSchema());
    QString key;
    int keyColumns = 0;
    for (fw::RowSet& column : fw::Checked(columns, "TableColumns")) {
      if (!column.Column(QStringLiteral("IsPrimary")).BooleanValue()) continue;
      if (keyColumns == 0) key = column.Column(QStringLiteral("ColumnName")).StringValue();
      ++keyColumns;
    }
    if (keyColumns == 0)
      throw fw::DatabaseException(QStringLiteral("The ") + Table + QStringLiteral(" table has no primary key column."));
    if (keyColumns > 1) {
      // No one column identifies a row: an update or delete by it could hit several rows.
      PrimaryKeyRefused = true;
      ShowMessage(failure);
      return QString();
    }
    PrimaryKeyColumnName = key;
    return key;
  } catch (const fw::DatabaseException&) {
    ShowMessage(failure);
    return QString();
  }
}

QString TableConnection::TableNameWithoutSchema() const {
  const qsizetype point = Table.indexOf(QLatin1Char('.'));
  return point < 0 ? Table : Table.mid(point + 1);
}

void TableConnection::CacheTableColumnInfo() {
  try {
    fw::Database& database = fw::Checked(Connection, "Connection");
    const bool sqlite = dynamic_cast<fw::SQLiteDatabase*>(&database) != nullptr;
    fw::RowSetPtr columns = database.TableColumns(Table);
    // A server that tells which columns hold instants (PostgreSQL) adds "WithTimeZone".
    const bool zones = IndexOf(fw::Checked(columns, "TableColumns"), QStringLiteral("WithTimeZone")) >= 0;
    for (fw::RowSet& column : fw::Checked(columns, "TableColumns")) {
      fw::DictionaryPtr entry = fw::Dictionary::Create();
      entry->SetValue(QStringLiteral("ColumnName"), column.Column(QStringLiteral("ColumnName")).StringValue());
      entry->SetValue(QStringLiteral("FieldType"), column.Column(QStringLiteral("FieldType")).IntegerValue());
      entry->SetValue(QStringLiteral("IsPrimary"), column.Column(QStringLiteral("IsPrimary")).BooleanValue());
      entry->SetValue(QStringLiteral("NotNull"), column.Column(QStringLiteral("NotNull")).BooleanValue());
      entry->SetValue(QStringLiteral("Length"), column.Column(QStringLiteral("Length")).IntegerValue());
      if (sqlite) entry->SetValue(QStringLiteral("cid"), column.Column(QStringLiteral("cid")).StringValue());
      if (zones)
        entry->SetValue(QStringLiteral("WithTimeZone"), column.Column(QStringLiteral("WithTimeZone")).BooleanValue());
      TableColumns.push_back(entry);
    }
  } catch (const fw::DatabaseException&) {
    ShowMessage(QStringLiteral("Error getting table columns."));
  }
}

int TableConnection::TableColumnType(const QString& columnName) {
  if (TableColumns.empty()) CacheTableColumnInfo();
  for (const fw::DictionaryPtr& entry : TableColumns) {
    if (!entry) continue;
    const QString name = entry->Lookup(QStringLiteral("ColumnName"), QString()).StringValue();
    if (QString::compare(name, columnName, Qt::CaseInsensitive) == 0)
      return entry->Lookup(QStringLiteral("FieldType"), 0).IntegerValue();
  }
  return 0;
}

bool TableConnection::ColumnHoldsInstants(const QString& columnName) {
  // Only PostgreSQL tells instants from wall-clock values by the column's type.
  if (!Connection || ServerOf(*Connection) != SearchServer::PostgreSQL) return false;
  if (TableColumns.empty()) CacheTableColumnInfo();
  for (const fw::DictionaryPtr& entry : TableColumns) {
    if (!entry) continue;
    const QString name = entry->Lookup(QStringLiteral("ColumnName"), QString()).StringValue();
    if (QString::compare(name, columnName, Qt::CaseInsensitive) == 0)
      return entry->Lookup(QStringLiteral("WithTimeZone"), false).BooleanValue();
  }
  return false;
}

QString TableConnection::KeyPlaceholder() const {
  return Connection ? Connection->Placeholder(0) : QStringLiteral("?");
}

QString TableConnection::TableNameInCatalog(const QString& table) {
  if (!Connection || ServerOf(*Connection) != SearchServer::PostgreSQL) return table;
  // Looked up once per name while the search path stays; a name the catalog does not hold is asked
  // again, so a table made meanwhile is found.
  if (const auto found = CatalogTables.constFind(table); found != CatalogTables.cend()) return found.value();
  QString name;
  if (FindCatalogTable(*Connection, table, name)) CatalogTables.insert(table, name);
  return name;
}

QString TableConnection::ColumnNameInCatalog(const QString& columnName) {
  if (!Connection || ServerOf(*Connection) != SearchServer::PostgreSQL) return columnName;
  if (TableColumns.empty()) CacheTableColumnInfo();
  QStringList names;
  for (const fw::DictionaryPtr& entry : TableColumns) {
    if (entry) names << entry->Lookup(QStringLiteral("ColumnName"), QString()).StringValue();
  }
  return CatalogName(names, columnName);
}

QString TableConnection::SQLTableName() {
  return QuoteSearchTable(TableNameInCatalog(Table), Connection ? ServerOf(*Connection) : SearchServer::ODBC);
}

QString TableConnection::SQLColumnName(const QString& name) const {
  return QuoteSearchIdentifier(name, Connection ? ServerOf(*Connection) : SearchServer::ODBC);
}

QString TableConnection::ByKeySQL(const QString& head) {
  const QString key = PrimaryKeyColumn();
  if (key.isEmpty()) return QString();
  return head + QLatin1Char(' ') + SQLTableName() + QStringLiteral(" WHERE ") + SQLColumnName(key) +
         QStringLiteral(" = ") + KeyPlaceholder();
}

QString TableConnection::RowQuerySQL() { return ByKeySQL(QStringLiteral("SELECT * FROM")); }

QString TableConnection::DeleteRowSQL() { return ByKeySQL(QStringLiteral("DELETE FROM")); }

fw::RowSetPtr TableConnection::SelectRowByKey(const fw::Variant& key) {
  const QString sql = RowQuerySQL();
  if (sql.isEmpty()) return nullptr;
  // A whole-number key the form cannot hold exactly (an unsigned key above the signed 64-bit range
  // comes as its digits) would be compared as an approximate number and could name another row: the
  // row is refused, and nothing is read.
  if (IsWholeNumberBeyondInt64(key) && IsIntegerColumnType(TableColumnType(PrimaryKeyColumn()))) {
    ShowMessage(LocalizedMessage(
        QStringLiteral("Error: This row cannot be shown or changed here: its key <$1> is beyond the whole numbers "
                       "the form can use."),
        key.StringValue()));
    return nullptr;
  }
  return fw::Checked(Connection, "Connection").SelectSQL(sql, std::vector<fw::Variant>{key});
}

// --- module functions ---

SearchServer ServerOf(const fw::Database& database) {
  if (dynamic_cast<const fw::SQLiteDatabase*>(&database)) return SearchServer::SQLite;
  if (dynamic_cast<const fw::MySQLCommunityServer*>(&database)) return SearchServer::MySQL;
  if (database.Placeholder(0).startsWith(QLatin1Char('$'))) return SearchServer::PostgreSQL;
  return SearchServer::ODBC;
}

QString CatalogName(const QStringList& catalogNames, const QString& name) {
  return catalogNames.contains(name) ? name : name.toLower();
}

QString CatalogTableName(fw::Database& database, const QString& table) {
  if (ServerOf(database) != SearchServer::PostgreSQL) return table;
  QString name;
  FindCatalogTable(database, table, name);
  return name;
}

QString CatalogColumnName(fw::Database& database, const QString& table, const QString& column) {
  if (ServerOf(database) != SearchServer::PostgreSQL) return column;
  QStringList names;
  fw::RowSetPtr columns = database.TableColumns(table);
  for (fw::RowSet& entry : fw::Checked(columns, "TableColumns"))
    names << entry.Column(QStringLiteral("ColumnName")).StringValue();
  return CatalogName(names, column);
}

int IndexOf(fw::RowSet& rows, const QString& name) {
  try {
    const int last = rows.LastColumnIndex();
    for (int i = 0; i <= last; ++i) {
      if (QString::compare(rows.ColumnAt(i).Name(), name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
  } catch (const fw::DatabaseException&) {
    ShowMessage(QStringLiteral("Error: This column not be found in the database: ") + name);
    return -1;
  }
}

}  // namespace VURov
