// Database connections: the two Connected forms, which create and open a database when the
// connection has none, and the PostgreSQL schema step of the binding pass.

#include <QPointer>
#include <vector>

#include "binding/TableConnection.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Text.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/SQLiteDatabase.h"

namespace VURov {

namespace {

const QString kNoConnection = QStringLiteral("Error: No connection to the database could be made.");

// The schema each table connection set on a server connection. The search path belongs to the
// server session, so every table connection sharing it works in the schema set last.
struct SchemaUse {
  std::weak_ptr<fw::Database> database;
  QPointer<TableConnection> user;
  QString schema;
};
std::vector<SchemaUse>& SchemaUses() {
  static std::vector<SchemaUse> uses;
  return uses;
}

// The server database set to the given address and login.
fw::DatabasePtr Configured(std::shared_ptr<fw::ServerDatabase> server, const QString& host, int port,
                           const QString& databaseName, const QString& userName, const QString& password) {
  server->Host = host;
  server->Port = port;
  server->DatabaseName = databaseName;
  server->UserName = userName;
  server->Password = password;
  return server;
}

// Keeps the database in the slot when it connects; a database that did not connect is not kept, so a
// later call tries again instead of answering True for a database that never opened.
bool KeepIfConnected(fw::DatabasePtr& slot, const fw::DatabasePtr& database) {
  slot = database;
  try {
    database->Connect();
    return true;
  } catch (const fw::DatabaseException&) {
    slot = nullptr;
    return false;
  }
}

}  // namespace

bool TableConnection::Connected(const fw::FolderItem& databaseFile) {
  if (Connection) return true;
  if (databaseFile.NativePath().isEmpty()) return false;
  fw::DatabasePtr database;
  try {
    auto file = std::make_shared<fw::SQLiteDatabase>();
    file->SetDatabaseFile(databaseFile);
    database = file;
  } catch (const fw::DatabaseException&) {
    ReportError(ErrorCode::NoConnection, kNoConnection);
    return false;
  }
  return KeepIfConnected(Connection, database);
}

bool TableConnection::Connected(DatabaseServer server, const QString& host, int port, const QString& databaseName,
                                const QString& userName, const QString& password) {
  if (Connection) return true;
  fw::DatabasePtr database;
  try {
    if (server == DatabaseServer::MySQL)
      database = Configured(std::make_shared<fw::MySQLCommunityServer>(), host, port, databaseName, userName, password);
    else if (server == DatabaseServer::PostgreSQL)
      database = Configured(std::make_shared<fw::PostgreSQLDatabase>(), host, port, databaseName, userName, password);
  } catch (const fw::DatabaseException&) {
    ReportError(ErrorCode::NoConnection, kNoConnection);
    return false;
  }
  // A kind of server the kit does not know: no database, nothing to connect.
  if (!database) return false;
  return KeepIfConnected(Connection, database);
}

void TableConnection::SetPostgreSQLSchema() {
  const qsizetype point = Table.indexOf(QLatin1Char('.'));
  if (point < 0) return;
  const QString schema = Table.left(point);
  fw::Database& database = fw::Checked(Connection, "Connection");

  // Another table connection on this server connection works in another schema: setting this one
  // would move its reads and writes to a table of the same name here. Refused.
  auto& uses = SchemaUses();
  std::erase_if(uses, [](const SchemaUse& use) { return use.database.expired() || !use.user; });
  for (const SchemaUse& use : uses) {
    if (use.database.lock() == Connection && use.user != this && !fw::Text::SameName(use.schema, schema))
      throw fw::DatabaseException(QStringLiteral("The table %1 cannot use the schema %2: its database connection is "
                                                 "shared with a table in the schema %3.")
                                      .arg(Table, schema, use.schema));
  }

  Table = Table.mid(point + 1);
  // Exactly one schema, named as the catalog holds it (the exact name, else the name in lower case,
  // as for tables), written by the server as one quoted identifier: a comma, a quote or a blank in
  // the name stays part of the name and never makes a list of schemas.
  database.ExecuteSQL(QStringLiteral("SELECT set_config('search_path', quote_ident(COALESCE((SELECT nspname::text"
                                     " FROM pg_catalog.pg_namespace WHERE nspname::text = $1), lower($1))), false)"),
                      schema);
  // Names already looked up may stand for tables of the schema set before.
  CatalogTables.clear();
  std::erase_if(uses, [this](const SchemaUse& use) { return use.user == this; });
  uses.push_back({Connection, this, schema});
}

}  // namespace VURov
