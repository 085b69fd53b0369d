// Faults found on real servers (issue 20), each as a table of cases over the databases it concerns:
// one statement per text, LOCAL INFILE, the key of a new row, the engine's own transaction state,
// passwords in connection messages, NUL characters in PostgreSQL text, and a session the server ended.
#include <algorithm>
#include <functional>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "framework/core/Exceptions.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using fw::DatabaseException;
using fw::RowSetPtr;
using fw::Variant;

class ServerFaultsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    SKIP_UNLESS_AVAILABLE(*scratch_);
    db_ = scratch_->db;
  }
  void Exec(const QString& sql) { db_->ExecuteSQL(sql); }
  QString P(int i) const { return db_->Placeholder(i); }
  bool Is(DbKind kind) const { return GetParam() == kind; }
  qint64 Count(const QString& table, const QString& where = QString()) {
    return scratch_->OtherSession()
        ->SelectSQL(QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where))
        ->ColumnAt(0)
        .Int64Value();
  }
  bool TableExists(const QString& table) { return db_->TableColumns(table)->RowCount() > 0; }

  std::unique_ptr<ScratchDatabase> scratch_;
  fw::DatabasePtr db_;
};

INSTANTIATE_TEST_SUITE_P(Databases, ServerFaultsTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// ---- 7: a statement text runs exactly one statement ----------------------------------------------

TEST_P(ServerFaultsTest, ATextOfMoreThanOneStatementIsRefusedAndRunsNothing) {
  Exec(QStringLiteral("CREATE TABLE Victim (a INTEGER)"));
  Exec(QStringLiteral("INSERT INTO Victim VALUES (1)"));
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"select without values", [&] { db_->SelectSQL(QStringLiteral("SELECT 1 AS a; DROP TABLE Victim")); }},
      {"select with a value",
       [&] { db_->SelectSQL(QStringLiteral("SELECT a FROM Victim WHERE a = %1; DROP TABLE Victim").arg(P(0)), 1); }},
      {"execute without values", [&] { Exec(QStringLiteral("DELETE FROM Victim; DROP TABLE Victim")); }},
      {"execute with a value",
       [&] { db_->ExecuteSQL(QStringLiteral("DELETE FROM Victim WHERE a = %1; DROP TABLE Victim").arg(P(0)), 1); }},
      {"a statement after a trailing semicolon",
       [&] { Exec(QStringLiteral("DELETE FROM Victim;;DROP TABLE Victim;")); }},
      {"prepare",
       [&] { db_->Prepare(QStringLiteral("DELETE FROM Victim WHERE a = %1; DROP TABLE Victim").arg(P(0))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.run(), DatabaseException);
    EXPECT_TRUE(db_->Error());
    ASSERT_TRUE(TableExists(QStringLiteral("Victim")));
    EXPECT_EQ(Count(QStringLiteral("Victim")), 1);  // not even the first statement ran
  }
  // A single statement may end with ";".
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT a FROM Victim;"))->ColumnAt(0).IntegerValue(), 1);
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT a FROM Victim WHERE a = %1 ;\n").arg(P(0)), 1)->RowCount(), 1);
  db_->ExecuteSQL(QStringLiteral("UPDATE Victim SET a = %1;").arg(P(0)), 2);
  EXPECT_EQ(Count(QStringLiteral("Victim"), QStringLiteral("WHERE a = 2")), 1);
}

// ---- 3: the key of a new row is that insert's ------------------------------------------------------

TEST_P(ServerFaultsTest, TheNewKeyIsTheKeyOfThatInsertOrUnknown) {
  Exec(QStringLiteral("CREATE TABLE Auto (ID %1, v TEXT)").arg(scratch_->AutoKey()));
  Exec(QStringLiteral("CREATE TABLE Typed (ID INT PRIMARY KEY, v TEXT)"));
  Exec(QStringLiteral("CREATE TABLE Defaulted (ID INT PRIMARY KEY DEFAULT 500, v TEXT)"));
  Exec(QStringLiteral("CREATE TABLE Texted (Code VARCHAR(20) PRIMARY KEY, v TEXT)"));
  Exec(QStringLiteral("CREATE TABLE Pair (a INT, b INT, v TEXT, PRIMARY KEY (a, b))"));
  auto add = [&](const QString& table, const std::vector<std::pair<QString, Variant>>& values) {
    fw::DatabaseRow row;
    for (const auto& [name, value] : values) row.Column(name).SetValue(value);
    db_->AddRow(table, row);
    return db_->LastInsertedKey();
  };
  struct Case {
    const char* name;
    QString table;
    std::vector<std::pair<QString, Variant>> values;
    qint64 sqlite, postgresql, mysql;  // the key expected on each database
  };
  const std::vector<Case> cases = {
      {"generated", QStringLiteral("Auto"), {{QStringLiteral("v"), QStringLiteral("a")}}, 1, 1, 1},
      {"integer key written", QStringLiteral("Typed"), {{QStringLiteral("id"), 77}}, 77, 77, 77},
      {"generated again", QStringLiteral("Auto"), {{QStringLiteral("v"), QStringLiteral("b")}}, 2, 2, 2},
      // PostgreSQL's INSERT ... RETURNING tells the key the server set; the others cannot know it.
      {"integer key from a default",
       QStringLiteral("Defaulted"),
       {{QStringLiteral("v"), QStringLiteral("c")}},
       0,
       500,
       0},
      {"integer key written as text",
       QStringLiteral("Typed"),
       {{QStringLiteral("ID"), QStringLiteral("78")}},
       78,
       78,
       78},
      {"text key", QStringLiteral("Texted"), {{QStringLiteral("Code"), QStringLiteral("1")}}, 0, 0, 0},
      {"two-column key", QStringLiteral("Pair"), {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 expected = Is(DbKind::SQLite) ? c.sqlite : Is(DbKind::PostgreSQL) ? c.postgresql : c.mysql;
    EXPECT_EQ(add(c.table, c.values), expected);
    EXPECT_EQ(db_->LastInsertedKey(), expected);  // asking again changes nothing
  }
  // Statements other than inserts leave the key alone.
  add(QStringLiteral("Auto"), {{QStringLiteral("v"), QStringLiteral("d")}});
  Exec(QStringLiteral("UPDATE Auto SET v = 'e' WHERE ID = 1"));
  db_->SelectSQL(QStringLiteral("SELECT * FROM Auto"));
  EXPECT_EQ(db_->LastInsertedKey(), 3);
}

// ---- 4: whether a transaction is open is the engine's answer --------------------------------------

TEST_P(ServerFaultsTest, InTransactionIsWhatTheEngineSays) {
  Exec(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, v TEXT)"));
  EXPECT_FALSE(db_->InTransaction());
  db_->BeginTransaction();
  EXPECT_TRUE(db_->InTransaction());
  // A failed statement leaves the transaction open (on every database).
  Exec(QStringLiteral("INSERT INTO Items VALUES (1, 'a')"));
  EXPECT_THROW(Exec(QStringLiteral("INSERT INTO Items VALUES (1, 'again')")), DatabaseException);
  EXPECT_TRUE(db_->InTransaction());
  db_->CommitTransaction();
  EXPECT_FALSE(db_->InTransaction());
  db_->BeginTransaction();
  db_->RollbackTransaction();
  EXPECT_FALSE(db_->InTransaction());
  db_->Close();
  EXPECT_FALSE(db_->InTransaction());
}

// PostgreSQL: a deferred foreign key refused at COMMIT ends the transaction on the server.
// SQLite: an insert that finds the row ids used up (SQLITE_FULL) is rolled back by SQLite with its
// transaction. MariaDB: a statement with an implicit commit ends it.
TEST_P(ServerFaultsTest, ATransactionTheEngineEndedIsNoLongerOpen) {
  switch (GetParam()) {
    case DbKind::PostgreSQL:
      Exec(QStringLiteral("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)"));
      Exec(
          QStringLiteral("CREATE TABLE Child (ID INTEGER PRIMARY KEY, Parent INTEGER REFERENCES Parent DEFERRABLE "
                         "INITIALLY DEFERRED)"));
      db_->BeginTransaction();
      Exec(QStringLiteral("INSERT INTO Child VALUES (1, 99)"));
      EXPECT_THROW(db_->CommitTransaction(), DatabaseException);
      break;
    case DbKind::SQLite:
      Exec(QStringLiteral("CREATE TABLE Full (ID INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"));
      Exec(QStringLiteral("INSERT INTO Full VALUES (9223372036854775807, 'last')"));
      db_->BeginTransaction();
      EXPECT_THROW(Exec(QStringLiteral("INSERT INTO Full (v) VALUES ('one too many')")), DatabaseException);
      EXPECT_EQ(db_->ErrorCode(), 13);  // SQLITE_FULL
      break;
    case DbKind::MySQL:
      Exec(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY)"));
      db_->BeginTransaction();
      Exec(QStringLiteral("INSERT INTO Items VALUES (1)"));
      EXPECT_THROW(Exec(QStringLiteral("INSERT INTO Items VALUES (1)")), DatabaseException);
      EXPECT_TRUE(db_->InTransaction());
      Exec(QStringLiteral("CREATE TABLE Other (ID INTEGER PRIMARY KEY)"));  // commits implicitly
      break;
  }
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_THROW(db_->CommitTransaction(), DatabaseException);
  EXPECT_THROW(db_->RollbackTransaction(), DatabaseException);
  db_->BeginTransaction();  // the class's own state follows the engine too
  EXPECT_TRUE(db_->InTransaction());
  db_->RollbackTransaction();
}

// ---- 9: PostgreSQL text cannot hold NUL: refused on every road, nothing written -------------------

TEST_P(ServerFaultsTest, TextHoldingNulIsRefusedOnPostgreSQLAndKeptWholeElsewhere) {
  Exec(QStringLiteral("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Comment TEXT)"));
  Exec(QStringLiteral("INSERT INTO Notes VALUES (1, 'stored')"));
  const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
  const bool refused = Is(DbKind::PostgreSQL);
  struct Case {
    const char* name;
    QString column;  // named in the refusal; empty for a bare bound value
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"AddRow", QStringLiteral("Comment"),
       [&] {
         fw::DatabaseRow row;
         row.Column(QStringLiteral("ID")).SetValue(2);
         row.Column(QStringLiteral("Comment")).SetValue(nul);
         db_->AddRow(QStringLiteral("Notes"), row);
       }},
      {"a saved row", QStringLiteral("Comment"),
       [&] {
         RowSetPtr r = db_->SelectSQL(QStringLiteral("SELECT * FROM Notes WHERE ID = 1"));
         r->EditRow();
         r->Column(QStringLiteral("Comment")).SetValue(nul);
         r->SaveRow();
       }},
      {"a bound statement", QString(),
       [&] { db_->ExecuteSQL(QStringLiteral("INSERT INTO Notes VALUES (3, %1)").arg(P(0)), nul); }},
      {"a prepared statement", QString(),
       [&] { db_->Prepare(QStringLiteral("INSERT INTO Notes VALUES (4, %1)").arg(P(0)))->ExecuteSQL(nul); }},
      {"inside a transaction", QString(),
       [&] {
         db_->BeginTransaction();
         try {
           db_->ExecuteSQL(QStringLiteral("INSERT INTO Notes VALUES (5, %1)").arg(P(0)), nul);
         } catch (...) {
           db_->CommitTransaction();
           throw;
         }
         db_->CommitTransaction();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!refused) {
      c.run();
      continue;
    }
    try {
      c.run();
      ADD_FAILURE() << "a text holding NUL was accepted";
    } catch (const DatabaseException& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String("NUL"))) << e.Message().toStdString();
      if (!c.column.isEmpty()) {
        EXPECT_TRUE(e.Message().contains(c.column, Qt::CaseInsensitive)) << e.Message().toStdString();
      }
    }
    EXPECT_EQ(Count(QStringLiteral("Notes")), 1);
    EXPECT_EQ(Count(QStringLiteral("Notes"), QStringLiteral("WHERE Comment = 'stored'")), 1);
  }
  if (refused) {
    // A statement text cut at a NUL would be another statement: "DELETE FROM Notes" alone.
    const QString cut = QStringLiteral("DELETE FROM Notes") + QChar(0) + QStringLiteral(" WHERE ID = $1");
    EXPECT_THROW(db_->Prepare(cut), DatabaseException);
    EXPECT_THROW(db_->ExecuteSQL(cut, 7), DatabaseException);
    EXPECT_EQ(Count(QStringLiteral("Notes")), 1);
    return;
  }
  // SQLite and MariaDB keep the whole text.
  RowSetPtr all = db_->SelectSQL(QStringLiteral("SELECT Comment FROM Notes ORDER BY ID"));
  EXPECT_EQ(all->RowCount(), 5);
  for (fw::RowSet& row : *all) EXPECT_EQ(row.ColumnAt(0).StringValue(), nul);
}

// ---- servers only ---------------------------------------------------------------------------------

class ServerSessionTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    SKIP_UNLESS_AVAILABLE(*scratch_);
  }
  bool Pg() const { return GetParam() == DbKind::PostgreSQL; }
  // A connection to the scratch database's server with the password given (not yet connected).
  std::shared_ptr<fw::ServerDatabase> Login(const QString& password) const {
    std::shared_ptr<fw::ServerDatabase> server;
    if (Pg())
      server = std::make_shared<fw::PostgreSQLDatabase>();
    else
      server = std::make_shared<fw::MySQLCommunityServer>();
    const auto& other = dynamic_cast<const fw::ServerDatabase&>(*scratch_->db);
    server->Host = other.Host;
    server->Port = other.Port;
    server->DatabaseName = other.DatabaseName;
    server->UserName = other.UserName;
    server->Password = password;
    return server;
  }
  QString RefusalOf(const QString& password) const {
    try {
      Login(password)->Connect();
    } catch (const DatabaseException& e) {
      return e.Message();
    }
    ADD_FAILURE() << "connected with the password " << password.toStdString();
    return {};
  }

  void EndSession(fw::Database& db) const { EXPECT_TRUE(scratch_->EndSession(db)); }

  std::unique_ptr<ScratchDatabase> scratch_;
};

INSTANTIATE_TEST_SUITE_P(Servers, ServerSessionTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

// ---- 8: a connection message is the library's, whatever the password ----

TEST_P(ServerSessionTest, ARefusedLoginTellsTheLibrarysMessageUntouchedWhateverThePassword) {
  const QString prefix = Pg() ? QStringLiteral("Could not connect to the PostgreSQL server: ")
                              : QStringLiteral("Could not connect to the MySQL server: ");
  const QString reference = RefusalOf(QStringLiteral("Zq-9#unlikely-password"));
  ASSERT_TRUE(reference.startsWith(prefix)) << reference.toStdString();
  const QString user = Login(QString())->UserName;
  // Passwords that occur in the message's own words: masking them garbled it and told the password.
  for (const QString& password : {QStringLiteral("e"), QStringLiteral("connect"), QStringLiteral("o"), user,
                                  QStringLiteral("server"), QStringLiteral("Could not")}) {
    SCOPED_TRACE(password.toStdString());
    const QString message = RefusalOf(password);
    EXPECT_EQ(message, reference);
    EXPECT_FALSE(message.contains(QLatin1String("***")));
  }
  // A password that is no word of the message never appears in it.
  const QString secret = QStringLiteral("Zq-9#unlikely-password");
  EXPECT_FALSE(reference.contains(secret));
  auto server = Login(secret);
  EXPECT_FALSE(server->TryConnect());
  EXPECT_EQ(server->ErrorMessage(), reference);
}

// ---- 12: IsConnected tells a session the server ended; nothing reconnects ----

TEST_P(ServerSessionTest, IsConnectedAnswersFalseOnceTheServerEndedTheSessionAndNothingReconnects) {
  fw::Database& db = *scratch_->db;
  ASSERT_TRUE(db.IsConnected());
  EndSession(db);
  EXPECT_FALSE(db.IsConnected());
  EXPECT_THROW(db.SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);
  EXPECT_FALSE(db.IsConnected());
  EXPECT_THROW(db.SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);  // no reconnect behind the scenes
  EXPECT_FALSE(db.InTransaction());
  // Connect makes a new session.
  db.Connect();
  EXPECT_TRUE(db.IsConnected());
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT 1"))->ColumnAt(0).IntegerValue(), 1);
}

// Ending a transaction whose session the server ended tells the lost connection, whether a statement
// of the transaction found the loss first or the end itself does.
TEST_P(ServerSessionTest, EndingATransactionOfALostSessionTellsTheLostConnection) {
  struct Case {
    const char* name;
    bool commit;
    bool statementFirst;
  };
  for (const Case& c : {Case{"commit", true, false}, Case{"commit after a failed statement", true, true},
                        Case{"rollback", false, false}, Case{"rollback after a failed statement", false, true}}) {
    SCOPED_TRACE(c.name);
    fw::Database& db = *scratch_->db;
    db.Connect();
    db.BeginTransaction();
    EndSession(db);
    if (c.statementFirst) {
      EXPECT_THROW(db.SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);
    }
    QString message;
    try {
      if (c.commit)
        db.CommitTransaction();
      else
        db.RollbackTransaction();
      ADD_FAILURE() << "the transaction ended without its session";
    } catch (const DatabaseException& e) {
      message = e.Message();
    }
    EXPECT_NE(message.toStdString(), "No transaction is open.");
    EXPECT_NE(message.toStdString(), "The database is not connected.");
    const QStringList lost =
        Pg() ? QStringList{QStringLiteral("server closed the connection"), QStringLiteral("terminating connection"),
                           QStringLiteral("no connection to the server")}
             : QStringList{QStringLiteral("server has gone away"), QStringLiteral("Lost connection")};
    EXPECT_TRUE(std::any_of(lost.begin(), lost.end(), [&](const QString& words) {
      return message.contains(words, Qt::CaseInsensitive);
    })) << message.toStdString();
  }
}

// ---- a lock another session holds is waited for a bounded time (issue 25) ----

TEST_P(ServerSessionTest, ALockAnotherSessionHoldsIsWaitedForABoundedTimeThenToldWithTheServersReason) {
  EXPECT_EQ(fw::ServerDatabase::LockWaitSeconds, 5);  // what the program's sessions wait
  const ShortLockWait shortWait;
  ScratchDatabase scratch(GetParam());
  ASSERT_TRUE(scratch.db);
  fw::Database& db = *scratch.db;
  // Set for the session when it opens (the servers' own defaults wait for ever or for 50 s).
  if (Pg()) {
    ASSERT_EQ(db.SelectSQL(QStringLiteral("SHOW lock_timeout"))->ColumnAt(0).StringValue(), QStringLiteral("1s"));
  } else {
    RowSetPtr waits =
        db.SelectSQL(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout"));
    ASSERT_EQ(waits->ColumnAt(0).Int64Value(), 1);
    ASSERT_EQ(waits->ColumnAt(1).Int64Value(), 1);
  }
  db.ExecuteSQL(QStringLiteral("CREATE TABLE Held (ID INT PRIMARY KEY, v VARCHAR(20))"));
  db.ExecuteSQL(QStringLiteral("INSERT INTO Held VALUES (1, 'first'), (2, 'second')"));
  fw::DatabasePtr holder = scratch.OtherSession();
  holder->BeginTransaction();
  holder->ExecuteSQL(QStringLiteral("UPDATE Held SET v = 'theirs' WHERE ID = 1"));
  // A row lock (the row itself) and a table lock (the holder's transaction uses the table).
  for (const char* statement :
       {"UPDATE Held SET v = 'mine' WHERE ID = 1", "DELETE FROM Held WHERE ID = 1", "DROP TABLE Held"}) {
    SCOPED_TRACE(statement);
    QString message;
    bool lockTimeout = false;
    try {
      db.ExecuteSQL(QString::fromLatin1(statement));
      ADD_FAILURE() << "the statement ran past the other session's lock";
    } catch (const DatabaseException& e) {
      message = e.Message();
      // Known by the server's code for it (PostgreSQL's SQLSTATE 55P03, MariaDB's error 1205).
      lockTimeout = dynamic_cast<const fw::ServerDatabase&>(db).IsLockTimeout(e);
    }
    EXPECT_TRUE(message.contains(QStringLiteral("lock"), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(lockTimeout) << message.toStdString();
  }
  // Once the row is free the statement runs.
  holder->RollbackTransaction();
  db.ExecuteSQL(QStringLiteral("UPDATE Held SET v = 'mine' WHERE ID = 1"));
  EXPECT_EQ(holder->SelectSQL(QStringLiteral("SELECT v FROM Held WHERE ID = 1"))->ColumnAt(0).StringValue(),
            QStringLiteral("mine"));
}

// ---- MariaDB only ----------------------------------------------------------------------------------

class MariaDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDatabase>(DbKind::MySQL);
    SKIP_UNLESS_AVAILABLE(*scratch_);
    db_ = scratch_->db;
  }
  void Exec(const QString& sql) { db_->ExecuteSQL(sql); }

  std::unique_ptr<ScratchDatabase> scratch_;
  fw::DatabasePtr db_;
};

// ---- 2: the server cannot read the user's files ----

TEST_F(MariaDBTest, LoadDataLocalInfileIsRefused) {
  fw::Database& db = *db_;
  // The server would take the file: only the client's refusal stands in the way.
  ASSERT_EQ(db.SelectSQL(QStringLiteral("SELECT @@local_infile"))->ColumnAt(0).IntegerValue(), 1);
  db.ExecuteSQL(QStringLiteral("CREATE TABLE L (v TEXT)"));
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("secret.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the user's secret\n");
  file.close();
  EXPECT_THROW(db.ExecuteSQL(QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE L").arg(file.fileName())),
               DatabaseException);
  EXPECT_THROW(db.ExecuteSQL(QStringLiteral("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE L")), DatabaseException);
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT count(*) FROM L"))->ColumnAt(0).IntegerValue(), 0);
}

// ---- 3: an insert statement that generated no key ----

TEST_F(MariaDBTest, AnInsertStatementWithoutAGeneratedKeyLeavesNoStaleKey) {
  Exec(QStringLiteral("CREATE TABLE Auto (ID %1, v TEXT)").arg(scratch_->AutoKey()));
  Exec(QStringLiteral("CREATE TABLE Texted (Code VARCHAR(20) PRIMARY KEY, v TEXT)"));
  Exec(QStringLiteral("INSERT INTO Auto (v) VALUES ('a')"));
  EXPECT_EQ(db_->LastInsertedKey(), 1);
  db_->ExecuteSQL(QStringLiteral("INSERT INTO Texted VALUES (?, 'b')"), QStringLiteral("k"));
  EXPECT_EQ(db_->LastInsertedKey(), 0);
  Exec(QStringLiteral("/* a comment */ INSERT INTO Auto (v) VALUES ('c')"));
  EXPECT_EQ(db_->LastInsertedKey(), 2);
}

// ---- unsigned integers above the signed 64-bit range (issue 25) ----

TEST_F(MariaDBTest, UnsignedIntegersAreReadExactlyOnBothProtocols) {
  Exec(QStringLiteral("CREATE TABLE U (ID BIGINT UNSIGNED PRIMARY KEY, Small INT UNSIGNED)"));
  const char* keys[] = {"0", "9223372036854775807", "9223372036854775808", "18446744073709551614",
                        "18446744073709551615"};
  for (const char* key : keys) Exec(QStringLiteral("INSERT INTO U VALUES (%1, 4294967295)").arg(QLatin1String(key)));
  // The text protocol (no values) and the prepared one (a bound value).
  const RowSetPtr read[] = {db_->SelectSQL(QStringLiteral("SELECT ID, Small FROM U ORDER BY ID")),
                            db_->SelectSQL(QStringLiteral("SELECT ID, Small FROM U WHERE ID >= ? ORDER BY ID"), 0)};
  for (const RowSetPtr& rows : read) {
    ASSERT_EQ(rows->RowCount(), 5);
    int i = 0;
    for (fw::RowSet& row : *rows) {
      SCOPED_TRACE(keys[i]);
      EXPECT_EQ(row.ColumnAt(0).StringValue(), QLatin1String(keys[i]));
      EXPECT_EQ(row.ColumnAt(1).Value(), Variant(qint64{4294967295}));
      ++i;
    }
  }
}

TEST_F(MariaDBTest, AGeneratedKeyAboveTheSignedRangeIsUnknownNeverNegative) {
  Exec(
      QStringLiteral("CREATE TABLE Top (ID BIGINT UNSIGNED AUTO_INCREMENT PRIMARY KEY, v TEXT)"
                     " AUTO_INCREMENT = 18446744073709551610"));
  Exec(QStringLiteral("CREATE TABLE Auto (ID %1, v TEXT)").arg(scratch_->AutoKey()));
  struct Case {
    const char* name;
    std::function<void()> insert;
  };
  const Case cases[] = {
      {"statement", [&] { Exec(QStringLiteral("INSERT INTO Top (v) VALUES ('a')")); }},
      {"prepared", [&] { db_->ExecuteSQL(QStringLiteral("INSERT INTO Top (v) VALUES (?)"), QStringLiteral("b")); }},
      {"AddRow",
       [&] {
         fw::DatabaseRow row;
         row.Column(QStringLiteral("v")).SetValue(QStringLiteral("c"));
         db_->AddRow(QStringLiteral("Top"), row);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QStringLiteral("INSERT INTO Auto (v) VALUES ('earlier')"));
    ASSERT_GT(db_->LastInsertedKey(), 0);
    c.insert();
    EXPECT_EQ(db_->LastInsertedKey(), 0);
  }
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT min(ID) FROM Top"))->ColumnAt(0).StringValue(),
            QStringLiteral("18446744073709551610"));
}

}  // namespace
