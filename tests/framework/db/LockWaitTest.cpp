// The wait for a lock another connection holds, on every engine: a limit holds for the statements run
// under it, a failure past it is recognised as the database being in use elsewhere, and the usual wait
// is back once the limit ends, whatever the transactions begun or ended meanwhile did. PostgreSQL keeps
// the SQLSTATE of a failure, letters included.
#include <functional>
#include <string>

#include "framework/core/Exceptions.h"
#include "framework/db/LockWait.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/SQLiteDatabase.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using fw::DatabaseException;

// Another session holding the table Held: SQLite's exclusive lock of the file, PostgreSQL's LOCK TABLE
// in an open transaction, MariaDB's LOCK TABLES ... WRITE. A server ends the holder's session after
// ten seconds, so a statement that waited without bound goes through rather than hangs.
void HoldTable(DbKind kind, fw::Database& holder) {
  switch (kind) {
    case DbKind::SQLite: holder.ExecuteSQL(QStringLiteral("BEGIN EXCLUSIVE")); break;
    case DbKind::PostgreSQL:
      holder.ExecuteSQL(QStringLiteral("SET idle_in_transaction_session_timeout = '10s'"));
      holder.BeginTransaction();
      holder.ExecuteSQL(QStringLiteral("LOCK TABLE Held IN ACCESS EXCLUSIVE MODE"));
      break;
    case DbKind::MySQL:
      holder.ExecuteSQL(QStringLiteral("SET SESSION wait_timeout = 10"));
      holder.ExecuteSQL(QStringLiteral("LOCK TABLES Held WRITE"));
      break;
  }
}

// The wait the engine itself has for the connection now.
std::string EngineWait(fw::Database& database) {
  if (auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(&database)) return std::to_string(sqlite->BusyWait());
  const QString sql = dynamic_cast<fw::PostgreSQLDatabase*>(&database)
                          ? QStringLiteral("SHOW lock_timeout")
                          : QStringLiteral("SELECT @@SESSION.lock_wait_timeout");
  return database.SelectSQL(sql)->ColumnAt(0).StringValue().toStdString();
}

class LockWaitLimitTest : public ::testing::TestWithParam<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Databases, LockWaitLimitTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// The usual wait is a minute here: a read that waited it would outlast the holder (a server ends it
// after ten seconds) and go through. Under the limit it fails, and says that the table is in use.
TEST_P(LockWaitLimitTest, ALimitHoldsForItsStatementsAndTheUsualWaitIsBackWhateverTheTransactionsDid) {
  struct Case {
    const char* name;
    // Run before the limit, under it (after the read), and after it, on the limited connection.
    std::function<void(fw::Database&)> before, under, after;
  };
  auto begin = [](fw::Database& db) { db.BeginTransaction(); };
  auto rollback = [](fw::Database& db) { db.RollbackTransaction(); };
  auto commit = [](fw::Database& db) { db.CommitTransaction(); };
  const Case cases[] = {
      {"outside a transaction", {}, {}, {}},
      {"inside a transaction rolled back afterwards", begin, {}, rollback},
      {"inside a transaction rolled back under the limit", begin, rollback, {}},
      {"a transaction begun under the limit and rolled back after it", {}, begin, rollback},
      {"a transaction begun under the limit and committed after it", {}, begin, commit},
  };
  const ShortLockWait usualWait(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase scratch(GetParam());
    SKIP_UNLESS_AVAILABLE(scratch);
    fw::Database& db = *scratch.db;
    if (auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(&db)) sqlite->SetBusyWait(60000);
    db.ExecuteSQL(QStringLiteral("CREATE TABLE Held (ID INT PRIMARY KEY, v VARCHAR(20))"));
    db.ExecuteSQL(QStringLiteral("INSERT INTO Held VALUES (1, 'first')"));
    const std::string usual = EngineWait(db);
    auto* server = dynamic_cast<fw::ServerDatabase*>(&db);
    if (server) {
      EXPECT_EQ(server->LockWait(), 60000);
    }
    fw::DatabasePtr holder = scratch.OtherSession();
    HoldTable(GetParam(), *holder);

    if (c.before) c.before(db);
    {
      const fw::LockWaitLimit limit(&db, fw::LockWaitLimit::ReadMilliseconds);
      try {
        db.SelectSQL(QStringLiteral("SELECT v FROM Held"));
        ADD_FAILURE() << "the read went past the other session's lock";
      } catch (const DatabaseException& e) {
        EXPECT_TRUE(fw::InUseElsewhere(&db, e)) << e.ErrorNumber() << " " << e.Message().toStdString();
      }
      if (c.under) c.under(db);
    }
    if (c.after) c.after(db);
    EXPECT_EQ(EngineWait(db), usual);
    if (server) {
      EXPECT_EQ(server->LockWait(), 60000);
    }
    if (db.InTransaction()) db.RollbackTransaction();
    EXPECT_EQ(EngineWait(db), usual);
    if (GetParam() == DbKind::MySQL)
      holder->ExecuteSQL(QStringLiteral("UNLOCK TABLES"));
    else
      holder->RollbackTransaction();
  }
}

// Whether a failure is the database in use elsewhere is the engine's own code, never its text.
TEST_P(LockWaitLimitTest, OnlyALockNotGrantedCountsAsTheDatabaseInUse) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  fw::Database& db = *scratch.db;
  const DatabaseException failures[] = {
      DatabaseException(QStringLiteral("lock"), 0), DatabaseException(QStringLiteral("Lock wait timeout"), 1),
      DatabaseException(QStringLiteral("canceling statement due to lock timeout"), 55003)};
  for (const DatabaseException& e : failures) EXPECT_FALSE(fw::InUseElsewhere(&db, e)) << e.Message().toStdString();
  try {
    db.SelectSQL(QStringLiteral("SELECT * FROM NoSuchTable"));
    ADD_FAILURE() << "a missing table was read";
  } catch (const DatabaseException& e) {
    EXPECT_FALSE(fw::InUseElsewhere(&db, e)) << e.Message().toStdString();
  }
  // No database, or one of another kind, knows of no lock.
  EXPECT_FALSE(fw::InUseElsewhere(nullptr, DatabaseException(QStringLiteral("database is locked"), 5)));
}

// PostgreSQL: the SQLSTATE of every failure the server reports is kept, letters included; the error
// number stays the SQLSTATE when that is all digits, else 1.
TEST(PostgreSQLState, TheSQLStateOfAFailureIsKept) {
  ScratchDatabase scratch(DbKind::PostgreSQL);
  SKIP_UNLESS_AVAILABLE(scratch);
  fw::Database& db = *scratch.db;
  db.ExecuteSQL(QStringLiteral("CREATE TABLE Keyed (ID INT PRIMARY KEY)"));
  db.ExecuteSQL(QStringLiteral("INSERT INTO Keyed VALUES (1)"));
  const struct {
    const char* statement;
    const char* state;
    qint64 number;
  } cases[] = {
      {"SELECT * FROM NoSuchTable", "42P01", 1},
      {"INSERT INTO Keyed VALUES (1)", "23505", 23505},
      {"SELECT 1 / 0", "22012", 22012},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    try {
      db.ExecuteSQL(QString::fromLatin1(c.statement));
      ADD_FAILURE() << "the statement ran";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(fw::PostgreSQLDatabase::SQLState(e).toStdString(), c.state);
      EXPECT_EQ(e.ErrorNumber(), c.number);
      EXPECT_EQ(db.ErrorCode(), c.number);
    }
  }
  EXPECT_TRUE(fw::PostgreSQLDatabase::SQLState(DatabaseException(QStringLiteral("no server"), 1)).isEmpty());
}

}  // namespace
