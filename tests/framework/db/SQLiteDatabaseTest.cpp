// The SQLite database: opening, bound values, statements, transactions, inserts, table columns.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DbFixture.h"
#include "framework/core/Exceptions.h"

namespace {

using fw::DatabaseException;
using fw::RowSetPtr;
using fw::SQLiteDatabase;
using fw::Variant;

class SQLiteDatabaseTest : public DbFixture {};

// ---- opening ----------------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, ConstructedWithAFileItAnswersWithoutConnect) {
  // MakeDatabase hands back a database that has not connected yet; the first query opens the file
  // by itself, so IsConnected turns true only after SelectSQL. The count of 0 shows the Tracking
  // table exists and starts empty.
  auto db = MakeDatabase();
  EXPECT_FALSE(db->IsConnected());
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 0);
  EXPECT_TRUE(db->IsConnected());
}

// A database built with no file gets one from SetDatabaseFile, and the file opens only at Connect.
// A successful Connect leaves Error false.
TEST_F(SQLiteDatabaseTest, ConstructedEmptyItTakesAFileAndConnects) {
  CreateFile(Path(), testsupport::TrackingSchema());
  SQLiteDatabase db;
  db.SetDatabaseFile(Path());
  db.Connect();
  EXPECT_TRUE(db.IsConnected());
  EXPECT_FALSE(db.Error());
  db.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (?)"), 3);
  // The first row inserted into an empty table gets row id 1.
  EXPECT_EQ(db.LastRowID(), 1);

  // Another file takes over at the next Connect.
  CreateFile(Path(QStringLiteral("other.sqlite")), "CREATE TABLE Other (v); INSERT INTO Other VALUES ('b');");
  // SetDatabaseFile takes a FolderItem as well as a path string. The next Connect reopens on the
  // new file, as the read of 'b' from Other shows.
  db.SetDatabaseFile(fw::FolderItem(Path(QStringLiteral("other.sqlite"))));
  db.Connect();
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT v FROM Other"))->ColumnAt(0).StringValue(), QStringLiteral("b"));
  // A database built from a FolderItem of the first file reads back the Amount 3 inserted earlier,
  // so that insert reached the file on disk.
  SQLiteDatabase fromItem{fw::FolderItem(Path())};
  EXPECT_EQ(fromItem.SelectSQL(QStringLiteral("SELECT Amount FROM Tracking"))->ColumnAt(0).IntegerValue(), 3);
}

TEST_F(SQLiteDatabaseTest, FilesThatCannotBeOpenedFailEveryWayAndNothingIsCreated) {
  // 4096 bytes of 'x' make a file that exists but has no SQLite header, so opening it gives
  // SQLITE_NOTADB rather than SQLITE_CANTOPEN.
  QFile garbage(Path(QStringLiteral("garbage.sqlite")));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  // Each failure carries the engine's number and message for it.
  const struct {
    QString path;
    int number;
  } cases[] = {{Path(QStringLiteral("missing.sqlite")), SQLITE_CANTOPEN},
               {Path(QStringLiteral("no/such/folder/x.sqlite")), SQLITE_CANTOPEN},
               {dir_.path(), SQLITE_CANTOPEN},
               {Path(QStringLiteral("garbage.sqlite")), SQLITE_NOTADB},
               {QString(), SQLITE_CANTOPEN}};
  // Each path is tried three ways: lazily through a query, through Connect, which raises, and
  // through TryConnect, which returns false. All three must fail in the same way.
  for (const auto& [path, number] : cases) {
    SCOPED_TRACE(path.toStdString());
    // Existence is noted before the attempts so the check at the end can prove that no failed open
    // created a file, for example that missing.sqlite is still absent.
    const bool existed = QFileInfo::exists(path);

    SQLiteDatabase lazy(path);
    EXPECT_THROW(lazy.SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);
    EXPECT_TRUE(lazy.Error());
    EXPECT_EQ(lazy.ErrorCode(), number);

    SQLiteDatabase raising;
    raising.SetDatabaseFile(path);
    try {
      raising.Connect();
      ADD_FAILURE() << "Connect did not raise";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.ErrorNumber(), number);
      // sqlite3_errstr gives the engine's standard text for the number, and the exception's
      // message must include it.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(sqlite3_errstr(number)))) << e.Message().toStdString();
      // Every failure of opening names the file.
      EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    // A failed Connect leaves the database unconnected, not half open.
    EXPECT_FALSE(raising.IsConnected());

    SQLiteDatabase boolean;
    boolean.SetDatabaseFile(path);
    EXPECT_FALSE(boolean.TryConnect());
    EXPECT_TRUE(boolean.Error());
    EXPECT_FALSE(boolean.ErrorMessage().isEmpty());

    EXPECT_EQ(QFileInfo::exists(path), existed);
  }
  // The unreadable file keeps its 4096 bytes, so a failed open never writes to or truncates it.
  EXPECT_EQ(QFileInfo(Path(QStringLiteral("garbage.sqlite"))).size(), 4096);
}

TEST_F(SQLiteDatabaseTest, AFileNameIsNeverReadAsAURI) {
  // Relative to the current folder, "file:a.sqlite" would be a URI naming a.sqlite.
  CreateFile(Path(QStringLiteral("file:a.sqlite")), "CREATE TABLE Literal (v);");
  // A real a.sqlite with a different table sits beside the literal file. If the name were read as
  // a URI, Literal would not be found and the count would be 0.
  CreateFile(Path(QStringLiteral("a.sqlite")), "CREATE TABLE Other (v);");
  const QString previous = QDir::currentPath();
  // The current folder is switched to the temporary folder so that the relative name resolves
  // there. The previous folder is saved at the line above so it can be restored.
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  SQLiteDatabase db(QStringLiteral("file:a.sqlite"));
  // The column count is kept before the folder is restored, and only then checked, so the process
  // does not stay in the temporary folder when the expectation fails.
  const int literal = db.TableColumns(QStringLiteral("Literal"))->RowCount();
  QDir::setCurrent(previous);
  EXPECT_EQ(literal, 1);
}

TEST_F(SQLiteDatabaseTest, ClosedDatabaseRaisesUntilConnectedAgain) {
  auto db = MakeDatabase();
  db->Connect();
  db->Close();
  // Unlike a fresh database, which connects on its first query, a closed one raises. LastRowID
  // needs an open connection too.
  EXPECT_THROW(db->SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);
  EXPECT_THROW(db->LastRowID(), DatabaseException);
  db->Connect();
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT 7"))->ColumnAt(0).IntegerValue(), 7);
}

TEST_F(SQLiteDatabaseTest, KeepsTheRollbackJournalAndABusyTimeout) {
  auto db = MakeDatabase();
  // The journal mode "delete" is SQLite's rollback journal, not WAL. A busy timeout of at least
  // 1000 ms makes a locked file wait before it fails.
  EXPECT_EQ(db->SelectSQL(QStringLiteral("PRAGMA journal_mode"))->ColumnAt(0).StringValue(), QStringLiteral("delete"));
  EXPECT_GE(db->SelectSQL(QStringLiteral("PRAGMA busy_timeout"))->ColumnAt(0).IntegerValue(), 1000);
}

// ---- bound values -----------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, BoundValuesAreStoredAndFoundExactly) {
  auto db = MakeDatabase();
  // The texts hold quotes, an injection attempt, LIKE wildcards, a backslash and a question mark,
  // characters outside ASCII, and the empty text. Each must pass through binding unchanged.
  const QString tricky[] = {
      QStringLiteral("O'Brien said \"100% done\""),
      QStringLiteral("'; DROP TABLE Tracking; --"),
      QStringLiteral("50%_off\\ and ?"),
      QStringLiteral("Ünïcødé ✓ 🏃"),
      QString(""),
  };
  for (const QString& text : tricky) {
    SCOPED_TRACE(text.toStdString());
    db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Comment) VALUES (?)"), text);
    RowSetPtr found =
        db->SelectSQL(QStringLiteral("SELECT Comment, typeof(Comment) FROM Tracking WHERE Comment = ?"), text);
    ASSERT_EQ(found->RowCount(), 1);
    EXPECT_EQ(found->ColumnAt(0).StringValue(), text);
    EXPECT_EQ(found->ColumnAt(1).StringValue(), QStringLiteral("text"));  // the empty text is not NULL
  }
  // Five rows show that each insert added exactly one row and that the injection text never
  // dropped the table.
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 5);
}

TEST_F(SQLiteDatabaseTest, ValuesBindByTheirKind) {
  auto db = MakeDatabase();
  struct Case {
    Variant value;
    const char* storage;
    const char* text;
  };
  // A qint64 of 5000000000 lies above the 32-bit range and must stay exact. A bool binds as
  // integer 1. The text "7" stays text and is not turned into a number. A DateTime binds as text
  // in the form YYYY-MM-DD HH:MM:SS. A byte array holding a NUL binds as a blob.
  const Case cases[] = {
      {Variant(), "null", ""},
      {Variant(42), "integer", "42"},
      {Variant(qint64(5000000000LL)), "integer", "5000000000"},
      {Variant(2.5), "real", "2.5"},
      {Variant(true), "integer", "1"},
      {Variant(QStringLiteral("7")), "text", "7"},
      {Variant(fw::DateTime(2025, 3, 5, 14, 7, 9)), "text", "2025-03-05 14:07:09"},
      {Variant(QByteArray("\x00\x01", 2)), "blob", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storage);
    // ?1 appears twice but names one parameter, so a single value feeds both typeof and CAST.
    RowSetPtr r = db->SelectSQL(QStringLiteral("SELECT typeof(?1), CAST(?1 AS TEXT)"), c.value);
    EXPECT_EQ(r->ColumnAt(0).StringValue(), QLatin1String(c.storage));
    // A blob's text cast is skipped, so only its storage class is checked.
    if (QLatin1String(c.storage) != QLatin1String("blob")) {
      EXPECT_EQ(r->ColumnAt(1).StringValue(), QLatin1String(c.text));
    }
  }
  // A Dictionary has no storage class it can bind as, so binding it raises.
  EXPECT_THROW(db->SelectSQL(QStringLiteral("SELECT ?"), Variant(fw::Dictionary::Create())), DatabaseException);
}

// Too few values, too many values, or none at all for a placeholder each raise before anything
// runs. The count of 0 afterwards shows that no insert took place.
TEST_F(SQLiteDatabaseTest, PlaceholderAndValueCountsMustAgree) {
  auto db = MakeDatabase();
  EXPECT_THROW(db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount, Comment) VALUES (?, ?)"), 1),
               DatabaseException);
  EXPECT_THROW(db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (?)"), 1, 2), DatabaseException);
  EXPECT_THROW(db->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = ?")), DatabaseException);
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 0);
  // A successful query resets ErrorCode to 0 after the earlier failures.
  EXPECT_EQ(db->ErrorCode(), 0);
}

TEST_F(SQLiteDatabaseTest, StatementsRunOneAtATimeAndNonQueriesGiveEmptyRowSets) {
  auto db = MakeDatabase();
  db->ExecuteSQL(QStringLiteral("CREATE TABLE Extra (a);"));
  // One INSERT with two VALUES groups takes two bound values, and the trailing line comment does
  // not count as a second statement.
  db->ExecuteSQL(QStringLiteral("INSERT INTO Extra VALUES (?), (?) -- two rows, one statement"), 1, 2);
  // A trailing semicolon, a newline, a block comment and a lone ";" after one statement are all
  // accepted. The sum 1 + 2 = 3 proves the two rows were stored.
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT sum(a) FROM Extra;\n  /* the total */ ;"))->ColumnAt(0).IntegerValue(),
            3);
  // SelectSQL on a statement that returns no rows gives an empty row set that already stands after
  // its last row.
  RowSetPtr none = db->SelectSQL(QStringLiteral("DELETE FROM Extra"));
  EXPECT_EQ(none->RowCount(), 0);
  EXPECT_TRUE(none->AfterLastRow());
  // SQLite cannot VACUUM inside a transaction, so this line succeeds only if no earlier call left
  // one open.
  db->ExecuteSQL(QStringLiteral("VACUUM;"));
}

TEST_F(SQLiteDatabaseTest, FailuresCarryTheEnginesNumberAndMessageAndSetTheErrorFlag) {
  auto db = MakeDatabase();
  try {
    db->SelectSQL(QStringLiteral("SELECT * FROM NoSuchTable"));
    FAIL() << "no exception";
  } catch (const DatabaseException& e) {
    // A missing table is SQLite's generic SQLITE_ERROR, and the engine's own text names the table.
    EXPECT_EQ(e.ErrorNumber(), SQLITE_ERROR);
    EXPECT_TRUE(e.Message().contains(QLatin1String("no such table: NoSuchTable"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(db->Error());
  EXPECT_EQ(db->ErrorCode(), SQLITE_ERROR);
  // The next successful statement clears both the error flag and the message.
  db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (1)"));
  EXPECT_FALSE(db->Error());
  EXPECT_TRUE(db->ErrorMessage().isEmpty());
}

// ---- prepared statements ----------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, BindTypeCodesDecideTheStorageClass) {
  auto db = MakeDatabase();
  struct Case {
    int code;
    Variant value;
    const char* storage;
    const char* text;
  };
  // With a type code, the value is converted before binding. TypeInteger turns "42" into 42 and
  // truncates 7.9 to 7. TypeDouble makes 3 real, which CAST shows as "3.0". TypeText turns 42 into
  // "42". A nil value stays NULL whatever the code.
  const Case cases[] = {
      {fw::SQLitePreparedStatement::TypeInteger, Variant(QStringLiteral("42")), "integer", "42"},
      {fw::SQLitePreparedStatement::TypeInteger, Variant(7.9), "integer", "7"},
      {fw::SQLitePreparedStatement::TypeInt64, Variant(QStringLiteral("5000000000")), "integer", "5000000000"},
      {fw::SQLitePreparedStatement::TypeDouble, Variant(QStringLiteral("2.5")), "real", "2.5"},
      {fw::SQLitePreparedStatement::TypeDouble, Variant(3), "real", "3.0"},
      {fw::SQLitePreparedStatement::TypeText, Variant(42), "text", "42"},
      {fw::SQLitePreparedStatement::TypeText, Variant(QStringLiteral("5%")), "text", "5%"},
      {fw::SQLitePreparedStatement::TypeInteger, Variant(), "null", ""},
  };
  // One prepared statement is reused for every case, rebinding index 0 each time. Bind indexes
  // start at 0, while SQL's ?1 starts at 1.
  fw::PreparedStatementPtr ps = db->Prepare(QStringLiteral("SELECT typeof(?1), CAST(?1 AS TEXT)"));
  // On SQLite, Prepare returns a SQLitePreparedStatement, whose type codes the cases use.
  ASSERT_NE(dynamic_cast<fw::SQLitePreparedStatement*>(ps.get()), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ps->BindType(0, c.code);
    ps->Bind(0, c.value);
    RowSetPtr r = ps->SelectSQL();
    EXPECT_EQ(r->ColumnAt(0).StringValue(), QLatin1String(c.storage));
    EXPECT_EQ(r->ColumnAt(1).StringValue(), QLatin1String(c.text));
  }
}

TEST_F(SQLiteDatabaseTest, PreparedStatementsSearchWithBoundPatterns) {
  auto db = MakeDatabase();
  for (const char* comment : {"Morning run", "morning swim", "Evening 100% effort", "Evening 100 laps"})
    db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Comment, Amount) VALUES (?, ?)"), QLatin1String(comment), 5);
  fw::PreparedStatementPtr ps =
      db->Prepare(QStringLiteral("SELECT * FROM Tracking WHERE LOWER(Comment) LIKE LOWER(?) OR Amount = ?"));
  ps->Bind(0, QStringLiteral("MORNING%"), fw::SQLitePreparedStatement::TypeText);
  ps->Bind(1, 0, fw::SQLitePreparedStatement::TypeInteger);
  // "MORNING%" lowered matches "Morning run" and "morning swim", and Amount = 0 matches none,
  // giving 2.
  EXPECT_EQ(ps->SelectSQL()->RowCount(), 2);
  // Values given to the run replace the bound ones and keep their types.
  EXPECT_EQ(ps->SelectSQL(QStringLiteral("evening 100%"), 0)->RowCount(), 2);
  // "x" matches no comment. Index 1 keeps TypeInteger, so "5" binds as the integer 5 and matches
  // all four rows.
  EXPECT_EQ(ps->SelectSQL(QStringLiteral("x"), QStringLiteral("5"))->RowCount(), 4);
}

TEST_F(SQLiteDatabaseTest, PreparedStatementMisuseRaises) {
  auto db = MakeDatabase();
  // Prepare refuses a table that does not exist, a text of two statements, and a blank text.
  EXPECT_THROW(db->Prepare(QStringLiteral("SELECT * FROM Nowhere WHERE a = ?")), DatabaseException);
  EXPECT_THROW(db->Prepare(QStringLiteral("SELECT 1; SELECT 2")), DatabaseException);
  EXPECT_THROW(db->Prepare(QStringLiteral("  ")), DatabaseException);

  fw::PreparedStatementPtr ps = db->Prepare(QStringLiteral("SELECT ? + ?"));
  EXPECT_EQ(ps->ParameterCount(), 2);
  // Two parameters mean the only valid indexes are 0 and 1. An index of 2, a negative index and an
  // unknown type code all raise.
  EXPECT_THROW(ps->Bind(2, 1), DatabaseException);
  EXPECT_THROW(ps->Bind(-1, 1), DatabaseException);
  EXPECT_THROW(ps->BindType(0, 99), DatabaseException);
  ps->Bind(0, 1);
  // An index that was never bound raises instead of being taken as NULL.
  EXPECT_THROW(ps->SelectSQL(), DatabaseException);  // index 1 never bound
  ps->Bind(1, 2);
  EXPECT_EQ(ps->SelectSQL()->ColumnAt(0).IntegerValue(), 3);
  db->Close();
  // A prepared statement can outlive Close, but running it afterwards raises.
  EXPECT_THROW(ps->SelectSQL(), DatabaseException);
}

TEST_F(SQLiteDatabaseTest, PreparedExecuteWritesAndReleasesItsLock) {
  auto db = MakeDatabase();
  fw::PreparedStatementPtr insert = db->Prepare(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (?)"));
  insert->ExecuteSQL(1);
  insert->ExecuteSQL(2);
  fw::PreparedStatementPtr count = db->Prepare(QStringLiteral("SELECT count(*) FROM Tracking"));
  EXPECT_EQ(count->SelectSQL()->ColumnAt(0).IntegerValue(), 2);
  // A second connection can write at once: nothing of ours still holds a lock.
  SQLiteDatabase other(Path());
  other.ExecuteSQL(QStringLiteral("DELETE FROM Tracking"));
  // The prepared count sees the other connection's delete, so it does not keep an old read open
  // between runs.
  EXPECT_EQ(count->SelectSQL()->ColumnAt(0).IntegerValue(), 0);
}

// ---- transactions -----------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, TransactionsCommitRollBackAndRefuseNesting) {
  auto db = MakeDatabase();
  db->BeginTransaction();
  // A nested BEGIN raises and sets the error flag, but the outer transaction stays open: the
  // insert below is still undone by the rollback.
  EXPECT_THROW(db->BeginTransaction(), DatabaseException);
  EXPECT_TRUE(db->Error());
  db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (1)"));
  db->RollbackTransaction();
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 0);

  db->BeginTransaction();
  db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (2)"));
  db->CommitTransaction();
  // A separate connection sees Amount 2, so the commit reached the file.
  SQLiteDatabase other(Path());
  EXPECT_EQ(other.SelectSQL(QStringLiteral("SELECT Amount FROM Tracking"))->ColumnAt(0).IntegerValue(), 2);

  // Once committed, no transaction is open, so both commit and rollback raise.
  EXPECT_THROW(db->CommitTransaction(), DatabaseException);
  EXPECT_THROW(db->RollbackTransaction(), DatabaseException);
}

// ---- AddRow -----------------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, AddRowMatchesColumnNamesIgnoringCase) {
  auto db = MakeDatabase();
  fw::DatabaseRow row;
  // The row's column names are matched to the table's without regard to case: "datetime" goes to
  // DateTime and "AMOUNT" to Amount.
  row.Column(QStringLiteral("datetime")).SetValue(QStringLiteral("2025-03-05 14:07:09"));
  row.Column(QStringLiteral("AMOUNT")).SetValue(30);
  row.Column(QStringLiteral("comment")).SetValue(QStringLiteral("it's 100%"));
  row.Column(QStringLiteral("Amount")).SetValue(45);  // replaces the first assignment
  // A nil value is written as NULL, and the read-back confirms it with IsNil.
  row.Column(QStringLiteral("Intensity")).SetValue(Variant());
  db->AddRow(QStringLiteral("Tracking"), row);
  const qint64 id = db->LastRowID();
  EXPECT_EQ(id, 1);
  // Tracking's key is its integer ID, so the key of the new row equals its row id.
  EXPECT_EQ(db->LastInsertedKey(), id);
  // A schema-qualified table name and a row with no columns, which takes every default, are both
  // accepted. The new row gets id 2.
  db->AddRow(QStringLiteral("main.Tracking"), fw::DatabaseRow());
  EXPECT_EQ(db->LastRowID(), 2);

  RowSetPtr r = db->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = ?"), id);
  EXPECT_EQ(r->Column(QStringLiteral("DateTime")).StringValue(), QStringLiteral("2025-03-05 14:07:09"));
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).Value(), Variant(45));
  EXPECT_EQ(r->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("it's 100%"));
  EXPECT_TRUE(r->Column(QStringLiteral("Intensity")).Value().IsNil());
}

TEST_F(SQLiteDatabaseTest, AnInsertOfAStatementAfterAddRowMakesTheRowIdTheNewKey) {
  // Texted has a text primary key but still a row id. Its rows take row ids 1, 2, 3 and so on as
  // they are added.
  auto db = MakeDatabase("CREATE TABLE Texted (Code TEXT PRIMARY KEY, v TEXT);");
  fw::DatabaseRow row;
  row.Column(QStringLiteral("Code")).SetValue(QStringLiteral("a"));
  db->AddRow(QStringLiteral("Texted"), row);
  EXPECT_EQ(db->LastInsertedKey(), 0);  // a text key is unknown
  // A reused prepared insert, and one that begins with WITH, each move the key on to the row id.
  fw::PreparedStatementPtr insert = db->Prepare(QStringLiteral("INSERT INTO Texted (Code) VALUES (?)"));
  insert->ExecuteSQL(QStringLiteral("b"));
  // The prepared insert of "b" makes the key row id 2, even though the AddRow before it set the
  // key to 0.
  EXPECT_EQ(db->LastInsertedKey(), db->LastRowID());
  EXPECT_EQ(db->LastRowID(), 2);
  row.Column(QStringLiteral("Code")).SetValue(QStringLiteral("c"));
  db->AddRow(QStringLiteral("Texted"), row);
  // AddRow of "c" (row id 3) sets the key back to 0, since a text key is unknown.
  EXPECT_EQ(db->LastInsertedKey(), 0);
  db->ExecuteSQL(QStringLiteral("WITH n(c) AS (SELECT 'd') INSERT INTO Texted (Code) SELECT c FROM n"));
  EXPECT_EQ(db->LastRowID(), 4);
  EXPECT_EQ(db->LastInsertedKey(), 4);
  // Statements other than inserts leave it so.
  db->ExecuteSQL(QStringLiteral("UPDATE Texted SET v = 'x'"));
  EXPECT_EQ(db->LastInsertedKey(), 4);
  row.Column(QStringLiteral("Code")).SetValue(QStringLiteral("e"));
  // AddRow of "e" takes row id 5 and resets the key to 0. The reused prepared insert of "f" then
  // moves it to 6.
  db->AddRow(QStringLiteral("Texted"), row);
  EXPECT_EQ(db->LastInsertedKey(), 0);
  insert->ExecuteSQL(QStringLiteral("f"));
  EXPECT_EQ(db->LastInsertedKey(), 6);
}

TEST_F(SQLiteDatabaseTest, AddRowRefusesUnknownTablesColumnsAndConstraintBreaches) {
  auto db = MakeDatabase("CREATE TABLE Strict (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL);");
  fw::DatabaseRow unknown;
  unknown.Column(QStringLiteral("Nope")).SetValue(1);
  // A column the table lacks is refused, and so is a table that does not exist.
  EXPECT_THROW(db->AddRow(QStringLiteral("Strict"), unknown), DatabaseException);
  fw::DatabaseRow named;
  named.Column(QStringLiteral("name")).SetValue(QStringLiteral("x"));
  EXPECT_THROW(db->AddRow(QStringLiteral("Missing"), named), DatabaseException);
  fw::DatabaseRow empty;
  try {
    // An empty row leaves Name NULL, which breaks NOT NULL and gives SQLITE_CONSTRAINT. The count
    // of 0 shows that no partial row was kept.
    db->AddRow(QStringLiteral("Strict"), empty);
    FAIL() << "no exception";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.ErrorNumber(), SQLITE_CONSTRAINT);
  }
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT count(*) FROM Strict"))->ColumnAt(0).IntegerValue(), 0);
}

TEST_F(SQLiteDatabaseTest, NamesWithQuotesAreQuotedAsIdentifiers) {
  // Inside a quoted identifier a doubled quote stands for one quote, so the table is Odd"Table
  // with the columns Key"Id and we"ird.
  auto db = MakeDatabase("CREATE TABLE \"Odd\"\"Table\" (\"Key\"\"Id\" INTEGER PRIMARY KEY, \"we\"\"ird\" TEXT);");
  const QString table = QStringLiteral("Odd\"Table");
  fw::DatabaseRow row;
  // The column is named with different case and a single quote mark, and it still matches we"ird.
  row.Column(QStringLiteral("WE\"IRD")).SetValue(QStringLiteral("a"));
  db->AddRow(table, row);
  RowSetPtr info = db->TableColumns(table);
  ASSERT_EQ(info->RowCount(), 2);
  // The first row of the column list is Key"Id, given with a single quote mark, not a doubled one.
  EXPECT_EQ(info->Column(QStringLiteral("ColumnName")).StringValue(), QStringLiteral("Key\"Id"));

  RowSetPtr r = db->SelectSQL(QStringLiteral("SELECT * FROM \"Odd\"\"Table\""));
  // Saving an edited row must quote the table and column names in the same way, as the read-back
  // of "b" confirms.
  r->EditRow();
  r->Column(QStringLiteral("we\"ird")).SetValue(QStringLiteral("b"));
  r->SaveRow();
  EXPECT_EQ(db->SelectSQL(QStringLiteral("SELECT \"we\"\"ird\" FROM \"Odd\"\"Table\""))->ColumnAt(0).StringValue(),
            QStringLiteral("b"));
}

// ---- TableColumns -----------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, TableColumnsDescribesEachColumnInTableOrder) {
  auto db = MakeDatabase();
  // A plain name, a schema-qualified name and a lower-case name must all describe the same table.
  for (const QString& name :
       {QStringLiteral("Tracking"), QStringLiteral("main.Tracking"), QStringLiteral("tracking")}) {
    SCOPED_TRACE(name.toStdString());
    RowSetPtr info = db->TableColumns(name);
    QStringList names;
    for (fw::RowSet& c : *info) {
      names << c.Column(QStringLiteral("ColumnName")).StringValue();
      // cid is the 0-based position given as text. After the name is appended, names.size() - 1 is
      // that position.
      EXPECT_EQ(c.Column(QStringLiteral("cid")).StringValue(), QString::number(names.size() - 1));
      // Only the first column, ID, is part of the primary key.
      EXPECT_EQ(c.Column(QStringLiteral("IsPrimary")).BooleanValue(), names.size() == 1);
      EXPECT_FALSE(c.Column(QStringLiteral("NotNull")).BooleanValue());
      EXPECT_EQ(c.Column(QStringLiteral("Length")).IntegerValue(), 0);
    }
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("ID,DateTime,Amount,MeasureType,Activity,Intensity,Comment"));
  }
}

TEST_F(SQLiteDatabaseTest, TableColumnsMarksEveryKeyColumnAndGivesNothingForMissingTables) {
  auto db = MakeDatabase(
      "CREATE TABLE Pairs (a TEXT NOT NULL, b VARCHAR(12), c INTEGER NOT NULL, PRIMARY KEY (c, a));"
      "CREATE TABLE \"x.y\" (z);");
  RowSetPtr info = db->TableColumns(QStringLiteral("Pairs"));
  // The key (c, a) marks both a and c as primary, whatever order the key lists them in, while b is
  // not part of the key. a and c are NOT NULL.
  const bool primary[] = {true, false, true};
  const bool notNull[] = {true, false, true};
  int i = 0;
  for (fw::RowSet& c : *info) {
    EXPECT_EQ(c.Column(QStringLiteral("IsPrimary")).BooleanValue(), primary[i]) << i;
    EXPECT_EQ(c.Column(QStringLiteral("NotNull")).BooleanValue(), notNull[i]) << i;
    ++i;
  }
  // Exactly three rows come back, one for each column of Pairs.
  EXPECT_EQ(i, 3);
  EXPECT_EQ(db->TableColumns(QStringLiteral("x.y"))->RowCount(), 1);  // a dotted name that is no schema

  // A missing table, a missing table in main, an unknown schema and the empty name each give an
  // empty row set instead of raising.
  for (const char* missing : {"Nowhere", "main.Nowhere", "nosuchschema.Pairs", ""}) {
    RowSetPtr none = db->TableColumns(QLatin1String(missing));
    EXPECT_EQ(none->RowCount(), 0) << missing;
    // Even with no rows the set keeps its columns, the first being ColumnName, so callers can
    // still read the column names.
    EXPECT_EQ(none->ColumnAt(0).Name(), QStringLiteral("ColumnName"));
  }
}

}  // namespace
