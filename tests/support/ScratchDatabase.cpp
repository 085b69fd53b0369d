/*
 * Builds one fresh database per test and tears it down again. SQLite gets an empty file in the
 * temporary folder. PostgreSQL gets a uniquely named schema, made the session's search path. MySQL
 * gets a uniquely named database, created through one connection and then reached by a second.
 * Server settings come from prefixed environment variables; without a host or port, db stays null
 * and unavailable says why. The destructor and EndSession both work through a new session from
 * OtherSession.
 */
#include "ScratchDatabase.h"

#include <sqlite3.h>

#include <QTest>
#include <QUuid>

#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/SQLiteDatabase.h"

namespace {

QString Env(const char* name) { return qEnvironmentVariable(name); }

// Host, port, database, user and password of a server from the environment; false when not set.
bool Configure(fw::ServerDatabase& server, const char* prefix) {
  // With the prefix "VANTREL_PG_", var("HOST") reads VANTREL_PG_HOST; a missing variable reads as
  // empty, and a port that is not a number becomes 0.
  auto var = [prefix](const char* field) { return Env((std::string(prefix) + field).c_str()); };
  if (var("HOST").isEmpty() || var("PORT").isEmpty()) return false;
  server.Host = var("HOST");
  server.Port = var("PORT").toInt();
  server.DatabaseName = var("DATABASE");
  server.UserName = var("USER");
  server.Password = var("PASSWORD");
  return true;
}

template <typename Server>
std::shared_ptr<Server> Connected(const char* prefix, const QString& database, QString& unavailable) {
  auto server = std::make_shared<Server>();
  if (!Configure(*server, prefix)) {
    unavailable = QStringLiteral("the test server is not running (scripts/test-servers start): skipped");
    return nullptr;
  }
  // An empty name keeps the database from the environment; the MySQL calls pass scope_ here to
  // connect straight into the test's own database.
  if (!database.isEmpty()) server->DatabaseName = database;
  server->Connect();
  return server;
}

}  // namespace

std::string DbKindName(DbKind kind) {
  switch (kind) {
    case DbKind::SQLite: return "SQLite";
    case DbKind::PostgreSQL: return "PostgreSQL";
    case DbKind::MySQL: return "MySQL";
  }
  // Reached only for a value outside the three enumerators.
  return "Unknown";
}

ScratchDatabase::ScratchDatabase(DbKind k) : kind(k) {
  // Id128 gives 32 hex digits without braces or dashes, so the first 16 make a name that can go
  // into SQL unquoted.
  const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(16);
  switch (kind) {
    case DbKind::SQLite: {
      const QString path = dir_.filePath(QStringLiteral("test.sqlite"));
      sqlite3* raw = nullptr;
      // Opening with the default flags creates the file if it is missing; closing at once leaves
      // an empty file for SQLiteDatabase to open.
      sqlite3_open(path.toUtf8().constData(), &raw);
      sqlite3_close(raw);
      db = std::make_shared<fw::SQLiteDatabase>(path);
      break;
    }
    case DbKind::PostgreSQL: {
      auto pg = Connected<fw::PostgreSQLDatabase>("VANTREL_PG_", QString(), unavailable);
      if (!pg) return;
      scope_ = QStringLiteral("t_") + unique;
      pg->ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + scope_);
      // The false makes the search path last for the whole session, not only the current
      // transaction, so unqualified table names land in the new schema.
      pg->ExecuteSQL(QStringLiteral("SELECT set_config('search_path', $1, false)"), scope_);
      db = pg;
      break;
    }
    case DbKind::MySQL: {
      auto admin = Connected<fw::MySQLCommunityServer>("VANTREL_MYSQL_", QString(), unavailable);
      if (!admin) return;
      scope_ = QStringLiteral("vantrel_") + unique;
      admin->ExecuteSQL(QStringLiteral("CREATE DATABASE ") + scope_ + QStringLiteral(" CHARACTER SET utf8mb4"));
      // This connection has no test database selected, so it is closed and a second one is opened
      // with scope_ as its database.
      admin->Close();
      db = Connected<fw::MySQLCommunityServer>("VANTREL_MYSQL_", scope_, unavailable);
      break;
    }
  }
}

ScratchDatabase::~ScratchDatabase() {
  // Only the servers set scope_; the SQLite file goes away with dir_.
  if (scope_.isEmpty()) return;
  try {
    // The drop runs on a new session, not on db, so it does not depend on the state of the test's
    // own connection.
    fw::DatabasePtr cleaner = OtherSession();
    if (kind == DbKind::PostgreSQL)
      cleaner->ExecuteSQL(QStringLiteral("DROP SCHEMA ") + scope_ + QStringLiteral(" CASCADE"));
    if (kind == DbKind::MySQL) cleaner->ExecuteSQL(QStringLiteral("DROP DATABASE ") + scope_);
  } catch (const std::exception&) {
    // The server drops it with its data folder at the latest.
  }
}

fw::DatabasePtr ScratchDatabase::OtherSession() const {
  QString ignored;
  switch (kind) {
    case DbKind::SQLite: return std::make_shared<fw::SQLiteDatabase>(dir_.filePath(QStringLiteral("test.sqlite")));
    case DbKind::PostgreSQL: {
      auto pg = Connected<fw::PostgreSQLDatabase>("VANTREL_PG_", QString(), ignored);
      pg->ExecuteSQL(QStringLiteral("SELECT set_config('search_path', $1, false)"), scope_);
      return pg;
    }
    case DbKind::MySQL: return Connected<fw::MySQLCommunityServer>("VANTREL_MYSQL_", scope_, ignored);
  }
  return nullptr;
}

QString ScratchDatabase::AutoKey() const {
  switch (kind) {
    case DbKind::SQLite: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case DbKind::PostgreSQL: return QStringLiteral("SERIAL PRIMARY KEY");
    case DbKind::MySQL: return QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY");
  }
  return {};
}

QString ScratchDatabase::BlobType() const {
  switch (kind) {
    case DbKind::SQLite: return QStringLiteral("BLOB");
    case DbKind::PostgreSQL: return QStringLiteral("BYTEA");
    case DbKind::MySQL: return QStringLiteral("LONGBLOB");
  }
  return {};
}

QString ScratchDatabase::DoubleType() const {
  // PostgreSQL has no plain DOUBLE type; the others accept DOUBLE.
  return kind == DbKind::PostgreSQL ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
}

bool ScratchDatabase::EndSession(fw::Database& session) const {
  const bool pg = kind == DbKind::PostgreSQL;
  // The server's id of that session: the backend process id on PostgreSQL, the connection id on
  // MySQL.
  const qint64 id =
      session.SelectSQL(pg ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT CONNECTION_ID()"))
          ->ColumnAt(0)
          .Int64Value();
  fw::DatabasePtr killer = OtherSession();
  if (pg) {
    // Waits up to five seconds for the session to end.
    return killer->SelectSQL(QStringLiteral("SELECT pg_terminate_backend($1, 5000)"), id)->ColumnAt(0).BooleanValue();
  }
  // KILL can return while the connection still exists, so the loop polls PROCESSLIST until no row
  // has the id, for up to 5000 ms.
  killer->ExecuteSQL(QStringLiteral("KILL %1").arg(id));
  return QTest::qWaitFor(
      [&] {
        return killer->SelectSQL(QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), id)
                   ->ColumnAt(0)
                   .IntegerValue() == 0;
      },
      5000);
}

void ScratchDatabase::CreateTwoEntryTracking() const {
  // AutoKey fills %1, so the key column suits the engine; the two rows get keys 1 and 2 in insert
  // order.
  db->ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER, MeasureType TEXT,"
                                " Activity TEXT, Intensity TEXT, Comment TEXT)")
                     .arg(AutoKey()));
  db->ExecuteSQL(
      QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment)"
                     " VALUES ('2025-01-01 08:00:00', 10, 'Laps', 'Swimming', 'Low', 'first'),"
                     " ('2025-01-02 08:00:00', 20, 'Steps', 'Walking', 'High', 'second')"));
}

QString SetMonetaryLocale(fw::Database& session, const QString& locale) {
  try {
    // The locale is bound as $1 rather than pasted into the text; false keeps the setting for the
    // session. A locale the server rejects ends in the catch, which returns it with the server's
    // message.
    session.ExecuteSQL(QStringLiteral("SELECT set_config('lc_monetary', $1, false)"), locale);
    return {};
  } catch (const fw::DatabaseException& e) {
    return QStringLiteral(
               "the PostgreSQL test server's system lacks the locale %1 (scripts/install-deps.sh --tests "
               "generates it): %2")
        .arg(locale, e.Message());
  }
}
