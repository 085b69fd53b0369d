// The database contract, run against every database class: SQLite always, PostgreSQL and MariaDB
// when their test servers are up. Bound values, statements, prepared statements, transactions,
// inserts and new keys, table columns, editable row sets and type codes.
#include <QStringList>

#include "framework/core/Exceptions.h"
#include "framework/db/DatabaseTypes.h"
#include "framework/db/MySQLCommunityServer.h"
#include "framework/db/PostgreSQLDatabase.h"
#include "framework/db/RowSource.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using fw::DatabaseException;
using fw::RowSetPtr;
using fw::Variant;

// Each test gets a fresh scratch database of the parameter's kind and a Tracking table. The
// table's ID column uses the kind's auto-key declaration, so keys start at 1.
class DatabaseContractTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    // The skip must come before db_ is used, because a server that is not up gives no usable
    // database.
    SKIP_UNLESS_AVAILABLE(*scratch_);
    db_ = scratch_->db;
    Exec(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount INTEGER, MeasureType TEXT, Activity TEXT,"
                        " Intensity TEXT, Comment TEXT)")
             .arg(scratch_->AutoKey()));
  }
  void Exec(const QString& sql) { db_->ExecuteSQL(sql); }
  // P(i) is this database's placeholder for the i-th bound value. Building SQL through arg(P(...))
  // lets the same test text run on every kind.
  QString P(int i) const { return db_->Placeholder(i); }
  // where is appended after "FROM Tracking ", for example "WHERE Amount = 7"; an empty string
  // counts every row.
  qint64 Count(const QString& where = QString()) {
    return db_->SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking ") + where)->ColumnAt(0).Int64Value();
  }
  // Inserts one row with the amount and comment; its key.
  qint64 Insert(int amount, const QString& comment = QString()) {
    fw::DatabaseRow row;
    row.Column(QStringLiteral("Amount")).SetValue(amount);
    row.Column(QStringLiteral("Comment")).SetValue(comment);
    db_->AddRow(QStringLiteral("Tracking"), row);
    return db_->LastInsertedKey();
  }
  RowSetPtr Row(qint64 id) { return db_->SelectSQL(QStringLiteral("SELECT * FROM Tracking WHERE ID = ") + P(0), id); }

  std::unique_ptr<ScratchDatabase> scratch_;
  fw::DatabasePtr db_;
};

// DbKindPrinter gives each instance a readable name. Server kinds skip in SetUp when their test
// server is down.
INSTANTIATE_TEST_SUITE_P(Databases, DatabaseContractTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

TEST_P(DatabaseContractTest, BoundValuesAreStoredAndFoundExactly) {
  // The texts contain quotes, an SQL comment, LIKE wildcards, a backslash, placeholder-like ? and
  // $1, non-ASCII characters and the empty text. Because they are bound, each must be stored
  // literally and found by exactly one equality match.
  const QString tricky[] = {QStringLiteral("O'Brien said \"100% done\""), QStringLiteral("'; DROP TABLE Tracking; --"),
                            QStringLiteral("50%_off\\ and ? and $1"), QStringLiteral("Ünïcødé ✓ 🏃"), QString("")};
  for (const QString& text : tricky) {
    SCOPED_TRACE(text.toStdString());
    db_->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Comment) VALUES (%1)").arg(P(0)), text);
    RowSetPtr found = db_->SelectSQL(
        QStringLiteral("SELECT Comment FROM Tracking WHERE Comment = %1 AND Comment IS NOT NULL").arg(P(0)), text);
    ASSERT_EQ(found->RowCount(), 1);
    EXPECT_EQ(found->ColumnAt(0).StringValue(), text);
    // The IS NOT NULL in the query and this type check together show that the empty text is stored
    // and read as a String, never as NULL.
    EXPECT_EQ(found->ColumnAt(0).Value().type(), Variant::Type::String);  // the empty text is not NULL
  }
  // One row per text, five in all.
  EXPECT_EQ(Count(), 5);
}

// A byte-order mark is a character of a stored text like any other: every reader keeps it, at the start
// of a text above all (where a plain UTF-8 decoding drops it).
TEST_P(DatabaseContractTest, TextsAreReadAsStoredALeadingByteOrderMarkIncluded) {
  // The BOM appears alone, leading, doubled at the start, and trailing.
  const QChar bom(0xFEFF);
  const QString texts[] = {QString(bom), QString(bom) + QStringLiteral("Walk"),
                           QString(bom) + bom + QStringLiteral("x"), QStringLiteral("Run") + bom};
  for (const QString& text : texts) Insert(1, text);
  // Row 1 is the BOM-only text, because the fresh table's first key is 1. It is checked after the
  // other readers have run.
  RowSetPtr buffered = Row(1);
  const QString select = QStringLiteral("SELECT Comment FROM Tracking ORDER BY ID");
  RowSetPtr all = db_->SelectSQL(select);
  // The same query is read twice, buffered through SelectSQL and streamed through a prepared
  // statement. Both readers must give the same texts in ID order.
  fw::RowSourcePtr streamed = fw::SelectRows(db_->Prepare(select));
  for (const QString& text : texts) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(all->ColumnAt(0).StringValue(), text);
    EXPECT_EQ(all->ColumnAt(0).Value(), Variant(text));
    all->MoveToNextRow();
    ASSERT_TRUE(streamed->NextRow());
    EXPECT_EQ(streamed->StringAt(0), text);
    EXPECT_EQ(streamed->ValueAt(0), Variant(text));
  }
  EXPECT_EQ(buffered->Column(QStringLiteral("Comment")).StringValue(), texts[0]);
}

// Kinds uses the scratch database's double and blob type names, since these differ between kinds.
// Row 1 binds an Int64 beyond 32 bits, a double, a DateTime into a TEXT column and bytes
// containing NUL and 0xff. Row 2 binds true and three Nils.
TEST_P(DatabaseContractTest, ValuesOfEveryKindRoundTrip) {
  Exec(QStringLiteral("CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, i BIGINT, d %1, t TEXT, b %2)")
           .arg(scratch_->DoubleType(), scratch_->BlobType()));
  const QByteArray bytes("\x00\x01\xff", 3);
  db_->ExecuteSQL(QStringLiteral("INSERT INTO Kinds VALUES (%1, %2, %3, %4, %5)").arg(P(0), P(1), P(2), P(3), P(4)), 1,
                  qint64(5000000000LL), 2.5, fw::DateTime(2025, 3, 5, 14, 7, 9), bytes);
  db_->ExecuteSQL(QStringLiteral("INSERT INTO Kinds VALUES (%1, %2, %3, %4, %5)").arg(P(0), P(1), P(2), P(3), P(4)), 2,
                  true, Variant(), Variant(), Variant());
  RowSetPtr r = db_->SelectSQL(QStringLiteral("SELECT * FROM Kinds ORDER BY ID"));
  EXPECT_EQ(r->Column(QStringLiteral("i")).Value(), Variant(qint64(5000000000LL)));
  EXPECT_EQ(r->Column(QStringLiteral("i")).Value().type(), Variant::Type::Int64);
  EXPECT_EQ(r->Column(QStringLiteral("d")).Value(), Variant(2.5));
  // A bound DateTime is stored in the TEXT column as its SQL text.
  EXPECT_EQ(r->Column(QStringLiteral("t")).StringValue(), QStringLiteral("2025-03-05 14:07:09"));
  EXPECT_EQ(r->Column(QStringLiteral("b")).BlobValue(), bytes);
  r->MoveToNextRow();
  EXPECT_EQ(r->Column(QStringLiteral("i")).Value(), Variant(1));  // a Boolean is stored as 1
  for (const char* name : {"d", "t", "b"}) EXPECT_TRUE(r->Column(QLatin1String(name)).Value().IsNil()) << name;
  // A Dictionary cannot be bound, so the select raises a DatabaseException.
  EXPECT_THROW(
      db_->SelectSQL(QStringLiteral("SELECT t FROM Kinds WHERE t = %1").arg(P(0)), Variant(fw::Dictionary::Create())),
      DatabaseException);
}

// Two placeholders with one value, and one placeholder with two values, both raise. The count of 0
// shows that neither statement inserted a row.
TEST_P(DatabaseContractTest, PlaceholderAndValueCountsMustAgree) {
  EXPECT_THROW(
      db_->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount, Comment) VALUES (%1, %2)").arg(P(0), P(1)), 1),
      DatabaseException);
  EXPECT_THROW(db_->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (%1)").arg(P(0)), 1, 2),
               DatabaseException);
  EXPECT_EQ(Count(), 0);
}

// A failure sets Error, a nonzero ErrorCode and a message. The next successful call clears the
// flag and the message.
TEST_P(DatabaseContractTest, FailuresRaiseAndSetTheErrorFlagUntilTheNextCall) {
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT * FROM NoSuchTable")), DatabaseException);
  EXPECT_TRUE(db_->Error());
  EXPECT_NE(db_->ErrorCode(), 0);
  EXPECT_FALSE(db_->ErrorMessage().isEmpty());
  Exec(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (1)"));
  EXPECT_FALSE(db_->Error());
  EXPECT_TRUE(db_->ErrorMessage().isEmpty());
}

TEST_P(DatabaseContractTest, StatementsRunOneAtATimeAndNonQueriesGiveEmptyRowSets) {
  Exec(QStringLiteral("CREATE TABLE Extra (a INTEGER)"));
  // A trailing semicolon is accepted; the sum of 3 shows that both inserts ran.
  Exec(QStringLiteral("INSERT INTO Extra VALUES (1);"));
  Exec(QStringLiteral("INSERT INTO Extra VALUES (2)"));
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SELECT sum(a) FROM Extra"))->ColumnAt(0).IntegerValue(), 3);
  // A non-query passed to SelectSQL gives an empty row set that is already past its last row.
  RowSetPtr none = db_->SelectSQL(QStringLiteral("DELETE FROM Extra WHERE a = %1").arg(P(0)), 1);
  EXPECT_EQ(none->RowCount(), 0);
  EXPECT_TRUE(none->AfterLastRow());
}

// All four rows have Amount 5, and LOWER makes LIKE case-insensitive. With the bound values,
// "MORNING%" matches the two morning rows and Amount 0 matches none, giving 2. The values given to
// the call replace the bound ones: "evening 100%" treats % as a wildcard and matches both evening
// rows, and Amount 5 matches all 4.
TEST_P(DatabaseContractTest, PreparedStatementsRunWithBoundAndGivenValues) {
  for (const char* comment : {"Morning run", "morning swim", "Evening 100% effort", "Evening 100 laps"})
    Insert(5, QLatin1String(comment));
  fw::PreparedStatementPtr ps = db_->Prepare(
      QStringLiteral("SELECT * FROM Tracking WHERE LOWER(Comment) LIKE LOWER(%1) OR Amount = %2").arg(P(0), P(1)));
  EXPECT_EQ(ps->ParameterCount(), 2);
  ps->Bind(0, QStringLiteral("MORNING%"));
  ps->Bind(1, 0);
  EXPECT_EQ(ps->SelectSQL()->RowCount(), 2);
  EXPECT_EQ(ps->SelectSQL(QStringLiteral("evening 100%"), 0)->RowCount(), 2);
  EXPECT_EQ(ps->SelectSQL(QStringLiteral("x"), 5)->RowCount(), 4);
  // The statement has two parameters, indexes 0 and 1, so index 2 is refused.
  EXPECT_THROW(ps->Bind(2, 1), DatabaseException);

  fw::PreparedStatementPtr insert = db_->Prepare(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (%1)").arg(P(0)));
  insert->ExecuteSQL(7);
  EXPECT_EQ(Count(QStringLiteral("WHERE Amount = 7")), 1);
  // A statement on a missing table already fails at Prepare.
  EXPECT_THROW(db_->Prepare(QStringLiteral("SELECT * FROM Nowhere WHERE a = %1").arg(P(0))), DatabaseException);
}

// The refused nested Begin sets Error but leaves the outer transaction open. Its insert is then
// rolled back, leaving 0 rows.
TEST_P(DatabaseContractTest, TransactionsCommitRollBackAndRefuseNesting) {
  db_->BeginTransaction();
  EXPECT_THROW(db_->BeginTransaction(), DatabaseException);
  EXPECT_TRUE(db_->Error());
  Exec(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (1)"));
  db_->RollbackTransaction();
  EXPECT_EQ(Count(), 0);

  db_->BeginTransaction();
  Exec(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (2)"));
  db_->CommitTransaction();
  // The second session sees the committed row, which shows the commit reached the database and not
  // just this session.
  fw::DatabasePtr other = scratch_->OtherSession();
  EXPECT_EQ(other->SelectSQL(QStringLiteral("SELECT Amount FROM Tracking"))->ColumnAt(0).IntegerValue(), 2);

  // Commit or rollback with no open transaction raises.
  EXPECT_THROW(db_->CommitTransaction(), DatabaseException);
  EXPECT_THROW(db_->RollbackTransaction(), DatabaseException);
}

// The two failing statements inside the transaction must not abort it. The committed result, read
// from another session, keeps the earlier update (11) and the later one ("kept").
TEST_P(DatabaseContractTest, AFailingStatementInsideATransactionLeavesItUsable) {
  const qint64 id = Insert(10);
  db_->BeginTransaction();
  db_->ExecuteSQL(QStringLiteral("UPDATE Tracking SET Amount = 11 WHERE ID = %1").arg(P(0)), id);
  EXPECT_THROW(Exec(QStringLiteral("UPDATE NoSuchTable SET x = 1")), DatabaseException);
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT nope FROM Tracking")), DatabaseException);
  // The edit goes on: what came before the failures stays, later statements run.
  db_->ExecuteSQL(QStringLiteral("UPDATE Tracking SET Comment = 'kept' WHERE ID = %1").arg(P(0)), id);
  db_->CommitTransaction();
  RowSetPtr r = scratch_->OtherSession()->SelectSQL(QStringLiteral("SELECT Amount, Comment FROM Tracking"));
  EXPECT_EQ(r->ColumnAt(0).IntegerValue(), 11);
  EXPECT_EQ(r->ColumnAt(1).StringValue(), QStringLiteral("kept"));
}

// Column names are matched ignoring case, so "Amount" replaces the earlier "AMOUNT" value with 45,
// and a Nil value stores NULL.
TEST_P(DatabaseContractTest, AddRowMatchesColumnNamesIgnoringCaseAndGivesItsOwnNewKey) {
  fw::DatabaseRow row;
  row.Column(QStringLiteral("datetime")).SetValue(QStringLiteral("2025-03-05 14:07:09"));
  row.Column(QStringLiteral("AMOUNT")).SetValue(30);
  row.Column(QStringLiteral("comment")).SetValue(QStringLiteral("it's 100%"));
  row.Column(QStringLiteral("Amount")).SetValue(45);  // replaces the first assignment
  row.Column(QStringLiteral("Intensity")).SetValue(Variant());
  db_->AddRow(QStringLiteral("Tracking"), row);
  const qint64 first = db_->LastInsertedKey();
  EXPECT_EQ(first, 1);
  // Another session's insert does not become this session's new key.
  scratch_->OtherSession()->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (1)"));
  const qint64 second = Insert(2);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(Row(second)->Column(QStringLiteral("Amount")).IntegerValue(), 2);

  RowSetPtr r = Row(first);
  EXPECT_EQ(r->Column(QStringLiteral("DateTime")).StringValue(), QStringLiteral("2025-03-05 14:07:09"));
  EXPECT_EQ(r->Column(QStringLiteral("Amount")).Value(), Variant(45));
  EXPECT_EQ(r->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("it's 100%"));
  EXPECT_TRUE(r->Column(QStringLiteral("Intensity")).Value().IsNil());
}

// An unknown column or an unknown table raises, and the count of 0 shows nothing was inserted.
TEST_P(DatabaseContractTest, AddRowRefusesUnknownTablesAndColumns) {
  fw::DatabaseRow unknown;
  unknown.Column(QStringLiteral("Nope")).SetValue(1);
  EXPECT_THROW(db_->AddRow(QStringLiteral("Tracking"), unknown), DatabaseException);
  fw::DatabaseRow named;
  named.Column(QStringLiteral("Amount")).SetValue(1);
  EXPECT_THROW(db_->AddRow(QStringLiteral("Missing"), named), DatabaseException);
  EXPECT_EQ(Count(), 0);
}

// In Tracking only the first column, ID, is primary: names.size() is 1 on the first pass only.
// Names are compared lowercased, so their case is not part of the contract.
TEST_P(DatabaseContractTest, TableColumnsDescribesColumnsKeysLengthsAndMissingTables) {
  RowSetPtr info = db_->TableColumns(QStringLiteral("Tracking"));
  QStringList names;
  for (fw::RowSet& c : *info) {
    names << c.Column(QStringLiteral("ColumnName")).StringValue();
    EXPECT_EQ(c.Column(QStringLiteral("IsPrimary")).BooleanValue(), names.size() == 1);
  }
  EXPECT_EQ(names.join(QLatin1Char(',')).toLower(),
            QStringLiteral("id,datetime,amount,measuretype,activity,intensity,comment"));

  Exec(QStringLiteral(
      "CREATE TABLE Pairs (a VARCHAR(20) NOT NULL, b VARCHAR(12), c INTEGER NOT NULL, PRIMARY KEY (c, a))"));
  RowSetPtr pairs = db_->TableColumns(QStringLiteral("Pairs"));
  const bool primary[] = {true, false, true};
  const bool notNull[] = {true, false, true};
  const int length[] = {20, 12, 0};
  int i = 0;
  for (fw::RowSet& c : *pairs) {
    EXPECT_EQ(c.Column(QStringLiteral("IsPrimary")).BooleanValue(), primary[i]) << i;
    EXPECT_EQ(c.Column(QStringLiteral("NotNull")).BooleanValue(), notNull[i]) << i;
    EXPECT_EQ(c.Column(QStringLiteral("Length")).IntegerValue(), length[i]) << i;
    ++i;
  }
  EXPECT_EQ(i, 3);
  // A missing table, a schema-qualified missing name, and a name containing a quote all give an
  // empty set that still has its ColumnName column. Pairs still having 3 rows shows that the
  // quoted name was never run as SQL.
  for (const char* missing : {"Nowhere", "nosuchschema.Pairs", "x'; DROP TABLE Pairs; --"}) {
    RowSetPtr none = db_->TableColumns(QLatin1String(missing));
    EXPECT_EQ(none->RowCount(), 0) << missing;
    EXPECT_EQ(none->ColumnAt(0).Name(), QStringLiteral("ColumnName"));
  }
  EXPECT_EQ(db_->TableColumns(QStringLiteral("Pairs"))->RowCount(), 3);
}

// SaveRow writes the edited row back by its key. Setting Amount to its unchanged 20 must not stop
// the row from being found.
TEST_P(DatabaseContractTest, RowSetsEditAndSaveByKeyAndRefuseAVanishedRow) {
  const qint64 a = Insert(10, QStringLiteral("first"));
  const qint64 b = Insert(20, QStringLiteral("second"));
  RowSetPtr r = Row(b);
  r->EditRow();
  r->Column(QStringLiteral("comment")).SetValue(QStringLiteral("it's \"new\" 50%"));
  r->Column(QStringLiteral("Amount")).SetValue(20);  // unchanged value: the row is still found
  r->SaveRow();
  EXPECT_EQ(Row(b)->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("it's \"new\" 50%"));
  EXPECT_EQ(Row(a)->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("first"));

  // A save made inside a transaction is undone by the rollback.
  RowSetPtr inTransaction = Row(a);
  inTransaction->EditRow();
  db_->BeginTransaction();
  inTransaction->Column(QStringLiteral("Amount")).SetValue(99);
  inTransaction->SaveRow();
  db_->RollbackTransaction();
  EXPECT_EQ(Row(a)->Column(QStringLiteral("Amount")).IntegerValue(), 10);

  RowSetPtr gone = Row(a);
  gone->EditRow();
  gone->Column(QStringLiteral("Amount")).SetValue(31);
  db_->ExecuteSQL(QStringLiteral("DELETE FROM Tracking WHERE ID = %1").arg(P(0)), a);
  // Once the row is deleted, saving raises, the set stays in editing, and no row takes the new
  // amount of 31.
  EXPECT_THROW(gone->SaveRow(), DatabaseException);
  EXPECT_TRUE(gone->IsEditing());
  EXPECT_EQ(Count(QStringLiteral("WHERE Amount = 31")), 0);
  // A row set selected without the key column cannot be edited.
  EXPECT_THROW(db_->SelectSQL(QStringLiteral("SELECT Amount, Comment FROM Tracking"))->EditRow(), DatabaseException);
}

// ---- server classes ---------------------------------------------------------------------------

struct TypeCase {
  // The declaration text used in CREATE TABLE.
  const char* declaration;
  // The FieldType code expected for that declaration.
  int code;
};

// Each declaration must give the same code in two places: the FieldType column of TableColumns and
// the row set's ColumnType. The lists differ per kind because each kind accepts different type
// names.
TEST_P(DatabaseContractTest, TypeCodesFollowTheColumnsTypeInTableColumnsAndRowSets) {
  std::vector<TypeCase> cases;
  switch (GetParam()) {
    case DbKind::SQLite:
      cases = {{"SMALLINT", 2}, {"INTEGER", 3}, {"BIGINT", 19},  {"CHAR(3)", 4},  {"VARCHAR(9)", 5}, {"TEXT", 18},
               {"FLOAT", 6},    {"DOUBLE", 7},  {"NUMERIC", 13}, {"BOOLEAN", 12}, {"DATE", 8},       {"BLOB", 15}};
      break;
    case DbKind::PostgreSQL:
      cases = {{"int2", 2},  {"int4", 3},   {"int8", 19},  {"char(3)", 4},    {"varchar(9)", 5},
               {"text", 18}, {"float4", 6}, {"float8", 7}, {"numeric", 13},   {"money", 11},
               {"bool", 12}, {"date", 8},   {"time", 9},   {"timestamp", 10}, {"bytea", 15}};
      break;
    case DbKind::MySQL:
      cases = {{"TINYINT", 2},       {"SMALLINT", 2}, {"INT", 3},       {"BIGINT", 19},   {"CHAR(3)", 4},
               {"VARCHAR(9)", 5},    {"TEXT", 18},    {"LONGTEXT", 18}, {"FLOAT", 6},     {"DOUBLE", 7},
               {"DECIMAL(8,2)", 13}, {"DATE", 8},     {"TIME", 9},      {"DATETIME", 10}, {"BLOB", 15}};
      break;
  }
  QStringList columns{QStringLiteral("k INTEGER PRIMARY KEY")};
  for (size_t i = 0; i < cases.size(); ++i)
    columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(cases[i].declaration));
  Exec(QStringLiteral("CREATE TABLE Typed (%1)").arg(columns.join(QStringLiteral(", "))));
  RowSetPtr info = db_->TableColumns(QStringLiteral("Typed"));
  info->MoveToNextRow();  // past the key
  RowSetPtr rows = db_->SelectSQL(QStringLiteral("SELECT * FROM Typed"));
  // The comma expression advances info in step with i, so each TableColumns row lines up with its
  // case.
  for (size_t i = 0; i < cases.size(); ++i, info->MoveToNextRow()) {
    SCOPED_TRACE(cases[i].declaration);
    EXPECT_EQ(info->Column(QStringLiteral("FieldType")).IntegerValue(), cases[i].code);
    // The index is i + 1 because column 0 of the row set is k.
    EXPECT_EQ(rows->ColumnType(static_cast<int>(i) + 1), cases[i].code);
  }
}

// This suite is instantiated only for the server kinds.
class ServerLoginTest : public ::testing::TestWithParam<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Servers, ServerLoginTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

// A new server object gets the scratch connection's host, port, database and user, but a wrong
// password.
TEST_P(ServerLoginTest, AServerRefusesAWrongPasswordWithoutTellingIt) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  const QString secret = QStringLiteral("wrong-Secret-4711");
  std::shared_ptr<fw::ServerDatabase> server;
  if (GetParam() == DbKind::PostgreSQL)
    server = std::make_shared<fw::PostgreSQLDatabase>();
  else
    server = std::make_shared<fw::MySQLCommunityServer>();
  const auto* other = dynamic_cast<const fw::ServerDatabase*>(scratch.db.get());
  server->Host = other->Host;
  server->Port = other->Port;
  server->DatabaseName = other->DatabaseName;
  server->UserName = other->UserName;
  server->Password = secret;
  // Before Connect, a statement raises instead of connecting implicitly.
  EXPECT_THROW(server->SelectSQL(QStringLiteral("SELECT 1")), DatabaseException);  // not connected yet
  try {
    server->Connect();
    FAIL() << "connected with a wrong password";
  } catch (const DatabaseException& e) {
    // The failure message must not be empty and must not contain the password.
    EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().isEmpty());
  }
  EXPECT_FALSE(server->IsConnected());
  // TryConnect reports failure by returning false rather than raising, and its error message must
  // not contain the password either.
  EXPECT_FALSE(server->TryConnect());
  EXPECT_FALSE(server->ErrorMessage().contains(secret));
}

}  // namespace
