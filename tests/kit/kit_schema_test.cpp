// The schema cache: the primary key column, column type codes, the row query by key, and the
// column lookup over a row set.

#include "binding/Binding.h"
#include "framework/core/Exceptions.h"
#include "tests/kit/KitFixture.h"

namespace {

using VURov::TableConnection;

// A database that counts its table-columns queries and can be made to fail them.
class CountingDatabase : public fw::SQLiteDatabase {
 public:
  using fw::SQLiteDatabase::SQLiteDatabase;
  // Every call is counted and its table name recorded before anything else. When failing is set it
  // throws before the real query runs, so a failed call still counts and the tests can tell a
  // cached answer from a repeated query.
  fw::RowSetPtr TableColumns(const QString& table) override {
    ++queries;
    askedFor << table;
    if (failing) throw fw::DatabaseException(QStringLiteral("no such table"));
    return fw::SQLiteDatabase::TableColumns(table);
  }
  // Calls to TableColumns so far, failed ones included; the tests compare it with 1 or 2 to prove
  // what was cached.
  int queries = 0;
  // While true every TableColumns call throws; tests clear it afterwards to show that the failure
  // was not kept.
  bool failing = false;
  // The table names in the order they reached the database, so a test can see which form of the
  // name was queried.
  QStringList askedFor;
};

class SchemaTest : public kittest::KitTest {
 protected:
  // Builds a new counting database on the fixture's file for each call, so every test starts with
  // zero queries and an empty name list.
  std::shared_ptr<CountingDatabase> Counting() { return std::make_shared<CountingDatabase>(DatabasePath()); }
};

// Once found, the key is kept even when Table changes to "Other": the second call returns "ID"
// with no second query. The single query names "Tracking", so the schema part of "main.Tracking"
// is dropped before the database is asked.
TEST_F(SchemaTest, PrimaryKeyIsAskedOnceAndCached) {
  TableConnection connection;
  auto database = Counting();
  connection.Connection = database;
  connection.Table = QStringLiteral("main.Tracking");
  EXPECT_EQ(connection.PrimaryKeyColumn(), QStringLiteral("ID"));
  connection.Table = QStringLiteral("Other");
  EXPECT_EQ(connection.PrimaryKeyColumn(), QStringLiteral("ID"));
  EXPECT_EQ(database->queries, 1);
  EXPECT_EQ(database->askedFor, QStringList{QStringLiteral("Tracking")});  // without the schema
  EXPECT_TRUE(services->Messages().isEmpty());
}

// A failing lookup returns an empty string and shows the error on each call without a beep.
// Nothing is cached, so the next call queries again, and once failing is cleared the third call
// finds "ID".
TEST_F(SchemaTest, PrimaryKeyFailureIsShownAndNotCached) {
  TableConnection connection;
  auto database = Counting();
  database->failing = true;
  connection.Connection = database;
  connection.Table = QStringLiteral("Tracking");
  EXPECT_EQ(connection.PrimaryKeyColumn(), QString());
  EXPECT_EQ(connection.PrimaryKeyColumn(), QString());
  EXPECT_EQ(database->queries, 2);
  EXPECT_EQ(services->Messages(),
            QStringList(2, QStringLiteral("Error: The primary key for Tracking could not be determined.")));
  EXPECT_EQ(services->BeepCount(), 0);
  database->failing = false;
  EXPECT_EQ(connection.PrimaryKeyColumn(), QStringLiteral("ID"));
}

// A table whose columns include no primary key gives an empty key and the same error as a failed
// query.
TEST_F(SchemaTest, TableWithoutKeyIsRefusedEachTime) {
  Exec(QStringLiteral("CREATE TABLE Notes (Body TEXT)"));
  TableConnection connection;
  connection.Connection = OpenDatabase();
  connection.Table = QStringLiteral("Notes");
  EXPECT_EQ(connection.PrimaryKeyColumn(), QString());
  EXPECT_EQ(services->LastMessage(), QStringLiteral("Error: The primary key for Notes could not be determined."));
}

// A two-column key is refused after one read of the columns. Unlike a failed query, the refusal is
// kept: the second call, the empty row SQL and the null row all come with no further query and
// only one message.
TEST_F(SchemaTest, CompositeKeyIsRefusedOnceForGoodAndNoRowQueryIsMade) {
  Exec(QStringLiteral("CREATE TABLE Sets (Day TEXT, Number INTEGER, Reps INTEGER, PRIMARY KEY (Day, Number))"));
  TableConnection connection;
  auto database = Counting();
  connection.Connection = database;
  connection.Table = QStringLiteral("Sets");
  auto inspect = Inspect(connection);
  EXPECT_EQ(connection.PrimaryKeyColumn(), QString());
  EXPECT_EQ(connection.PrimaryKeyColumn(), QString());
  EXPECT_EQ(inspect.RowQuerySQL(), QString());
  EXPECT_EQ(inspect.SelectRowByKey(QStringLiteral("2025-01-01")), nullptr);
  EXPECT_EQ(database->queries, 1);
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: The primary key for Sets could not be determined.")});
}

// With no Table set the lookup throws instead of returning empty; FAIL catches a call that returns
// normally.
TEST_F(SchemaTest, PrimaryKeyWithoutTableRaises) {
  TableConnection connection;
  connection.Connection = OpenDatabase();
  try {
    connection.PrimaryKeyColumn();
    FAIL() << "no exception";
  } catch (const fw::DatabaseException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The primary key cannot be found without a Table."));
  }
}

// All six lookups share one query. Names match whatever their case ("amount", "DATETIME"), and an
// unknown or empty name gives 0.
TEST_F(SchemaTest, ColumnTypesAreCachedOnceByNameWithoutRegardToCase) {
  TableConnection connection;
  auto database = Counting();
  connection.Connection = database;
  connection.Table = QStringLiteral("Tracking");
  struct Case {
    const char* column;
    int type;
  };
  for (const Case& c :
       {Case{"DATETIME", 18}, Case{"amount", 3}, Case{"ID", 3}, Case{"Comment", 18}, Case{"Reading", 0}, Case{"", 0}})
    EXPECT_EQ(connection.TableColumnType(QString::fromUtf8(c.column)), c.type) << c.column;
  EXPECT_EQ(database->queries, 1);

  // The cache holds seven entries for Tracking. The first one's keys come in exactly this order,
  // and it is the primary key column.
  auto& cache = Inspect(connection).TableColumns();
  ASSERT_EQ(cache.size(), 7u);
  QStringList keys;
  for (const auto& [key, value] : cache[0]->Entries()) keys << key.StringValue();
  EXPECT_EQ(keys, (QStringList{"ColumnName", "FieldType", "IsPrimary", "NotNull", "Length", "cid"}));
  EXPECT_TRUE(cache[0]->Value(QStringLiteral("IsPrimary")).BooleanValue());
}

// A failed column query gives 0 and one message per call and is not cached, so each call queries
// again; after failing is cleared, "Amount" gives 3.
TEST_F(SchemaTest, FailedColumnQueryIsShownAndAskedAgain) {
  TableConnection connection;
  auto database = Counting();
  database->failing = true;
  connection.Connection = database;
  connection.Table = QStringLiteral("Tracking");
  EXPECT_EQ(connection.TableColumnType(QStringLiteral("Amount")), 0);
  EXPECT_EQ(connection.TableColumnType(QStringLiteral("Amount")), 0);
  EXPECT_EQ(database->queries, 2);
  EXPECT_EQ(services->Messages(), QStringList(2, QStringLiteral("Error getting table columns.")));
  database->failing = false;
  EXPECT_EQ(connection.TableColumnType(QStringLiteral("Amount")), 3);
}

// The key is bound to the "?" placeholder rather than written into the SQL. So "1 OR 1=1" is
// compared as a plain value, matches no row and gives an empty row set rather than every row.
TEST_F(SchemaTest, RowQueryReadsTheRowByABoundKey) {
  const qint64 id = AddEntry(QStringLiteral("2025-03-05 14:07:09"), QStringLiteral("42"));
  TableConnection connection;
  connection.Connection = OpenDatabase();
  connection.Table = QStringLiteral("Tracking");
  auto inspect = Inspect(connection);
  EXPECT_EQ(inspect.KeyPlaceholder(), QStringLiteral("?"));
  EXPECT_EQ(inspect.RowQuerySQL(), QStringLiteral("SELECT * FROM \"Tracking\" WHERE \"ID\" = ?"));
  fw::RowSetPtr row = inspect.SelectRowByKey(id);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->RowCount(), 1);
  EXPECT_EQ(row->Column(QStringLiteral("Amount")).IntegerValue(), 42);
  EXPECT_EQ(inspect.SelectRowByKey(QStringLiteral("1 OR 1=1"))->RowCount(), 0);
}

// Reserved words ("Group", "Order") and names with spaces are double-quoted, and a
// schema-qualified table is quoted part by part. Each table holds a single row with key 4, so each
// SelectRowByKey(4) must find exactly one row.
TEST_F(SchemaTest, StatementsByKeyQuoteTheNamesAsTheSearchDoes) {
  Exec(
      QStringLiteral("CREATE TABLE \"Group\" (\"Order\" INTEGER PRIMARY KEY, Name TEXT);"
                     "CREATE TABLE \"Daily Log\" (\"Entry Key\" INTEGER PRIMARY KEY, Name TEXT);"
                     "INSERT INTO \"Group\" VALUES (4, 'g'); INSERT INTO \"Daily Log\" VALUES (4, 'd');"));
  const qint64 id = AddEntry(QStringLiteral("2025-03-05 14:07:09"), QStringLiteral("42"));
  // Key 1 shows the entry is Tracking's only row, so the UPDATE below gives just this row the key
  // 4 used in the other two tables.
  ASSERT_EQ(id, 1);
  Exec(QStringLiteral("UPDATE Tracking SET ID = 4"));
  struct Case {
    const char* table;
    const char* names;  // the table and key as written into the statements
  };
  for (const Case& c :
       {Case{"Tracking", "\"Tracking\" WHERE \"ID\""}, Case{"main.Tracking", "\"main\".\"Tracking\" WHERE \"ID\""},
        Case{"Group", "\"Group\" WHERE \"Order\""}, Case{"Daily Log", "\"Daily Log\" WHERE \"Entry Key\""}}) {
    TableConnection connection;
    connection.Connection = OpenDatabase();
    connection.Table = QString::fromUtf8(c.table);
    auto inspect = Inspect(connection);
    const QString names = QString::fromUtf8(c.names) + QStringLiteral(" = ?");
    EXPECT_EQ(inspect.RowQuerySQL(), QStringLiteral("SELECT * FROM ") + names) << c.table;
    EXPECT_EQ(inspect.DeleteRowSQL(), QStringLiteral("DELETE FROM ") + names) << c.table;
    fw::RowSetPtr row = inspect.SelectRowByKey(4);
    ASSERT_TRUE(row) << c.table;
    EXPECT_EQ(row->RowCount(), 1) << c.table;
  }
  // No case may raise any message; on failure all messages are printed, one per line.
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

// Only the text up to the first dot is dropped: "a.b.c" gives "b.c". A name without a dot, or an
// empty one, comes back unchanged.
TEST_F(SchemaTest, TableNameWithoutSchemaDropsTheFirstPart) {
  TableConnection connection;
  auto inspect = Inspect(connection);
  for (const auto& [table, bare] : std::vector<std::pair<QString, QString>>{
           {"Tracking", "Tracking"}, {"main.Tracking", "Tracking"}, {"a.b.c", "b.c"}, {"", ""}}) {
    connection.Table = table;
    EXPECT_EQ(inspect.TableNameWithoutSchema(), bare) << table.toStdString();
  }
}

// Names match whatever their case, and an absent column gives -1 silently. After Close even a
// present column gives -1, and that lookup is the only one that shows a message.
TEST_F(SchemaTest, IndexOfARowSetColumnIsMinusOneWhenAbsent) {
  AddEntry(QStringLiteral("2025-03-05 14:07:09"), QStringLiteral("42"));
  fw::RowSetPtr rows = OpenDatabase()->SelectSQL(QStringLiteral("SELECT Amount, DateTime FROM Tracking"));
  EXPECT_EQ(VURov::IndexOf(*rows, QStringLiteral("datetime")), 1);
  EXPECT_EQ(VURov::IndexOf(*rows, QStringLiteral("AMOUNT")), 0);
  EXPECT_EQ(VURov::IndexOf(*rows, QStringLiteral("Reading")), -1);
  rows->Close();
  EXPECT_EQ(VURov::IndexOf(*rows, QStringLiteral("Amount")), -1);
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: This column not be found in the database: Amount")});
}

}  // namespace
