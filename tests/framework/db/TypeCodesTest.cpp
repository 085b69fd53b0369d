// Type codes from declared types, as the three places that report them see a real table.
#include "DbFixture.h"

#include "framework/db/DatabaseTypes.h"

namespace {

// One column to build: its declared type text, the code every reporter must give it, and the
// expected Length, which is the first number in the parentheses (10 for "NUMERIC(10, 2)") or 0
// without one.
struct TypeCase {
  const char* declared;
  int code;
  int length;
};

// Case i becomes column c<i>. "INT UNSIGNED" contains INT yet expects the same code as an empty
// declared type, so the codes do not come from substring matching.
const TypeCase kTypeCases[] = {
    {"SMALLINT", 2, 0},
    {"tinyint", 2, 0},
    {"INT", 3, 0},
    {"Integer", 3, 0},
    {"MEDIUMINT", 3, 0},
    {"BIGINT", 19, 0},
    {"UNSIGNED BIG INT", 19, 0},
    {"INT8", 19, 0},
    {"CHAR(10)", 4, 10},
    {"CHARACTER(20)", 4, 20},
    {"NCHAR(55)", 4, 55},
    {"VARCHAR(255)", 5, 255},
    {"NVARCHAR(100)", 5, 100},
    {"CHARACTER VARYING(40)", 5, 40},
    {"VARYING CHARACTER(40)", 5, 40},
    {"TEXT", 18, 0},
    {"clob", 18, 0},
    {"STRING", 18, 0},
    {"FLOAT", 6, 0},
    {"REAL", 7, 0},
    {"DOUBLE", 7, 0},
    {"DOUBLE PRECISION", 7, 0},
    {"NUMERIC(10, 2)", 13, 10},
    {"DECIMAL(8,3)", 13, 8},
    {"MONEY", 11, 0},
    {"CURRENCY", 11, 0},
    {"BOOLEAN", 12, 0},
    {"DATE", 8, 0},
    {"TIME", 9, 0},
    {"DATETIME", 10, 0},
    {"TIMESTAMP", 10, 0},
    {"BLOB", 15, 0},
    {"", 255, 0},
    {"INT UNSIGNED", 255, 0},
    {"VARCHAR2", 255, 0},
    {"DATETIME TEXT", 255, 0},
};

class TypeCodes : public DbFixture {};

TEST_F(TypeCodes, DeclaredTypesGiveTheSameCodeInTableColumnsRowSetsAndColumns) {
  QString schema = QStringLiteral("CREATE TABLE Kinds (");
  const int n = static_cast<int>(std::size(kTypeCases));
  // Builds "c0 SMALLINT, c1 tinyint, ..."; only the first column gets no leading comma, and the
  // empty declared type gives "c32 ", a column with no type.
  for (int i = 0; i < n; ++i)
    schema += QStringLiteral("%1c%2 %3")
                  .arg(i ? QStringLiteral(", ") : QString())
                  .arg(i)
                  .arg(QLatin1String(kTypeCases[i].declared));
  schema += QStringLiteral(");");
  auto db = MakeDatabase(schema.toUtf8().constData());
  // Only c0 gets a value and the rest stay NULL, yet every column must report its declared code,
  // so the code comes from the declaration and not from the stored value.
  db->ExecuteSQL(QStringLiteral("INSERT INTO Kinds (c0) VALUES (1)"));

  fw::RowSetPtr info = db->TableColumns(QStringLiteral("Kinds"));
  fw::RowSetPtr rows = db->SelectSQL(QStringLiteral("SELECT * FROM Kinds"));
  ASSERT_EQ(info->RowCount(), n);
  ASSERT_EQ(rows->ColumnCount(), n);
  int i = 0;
  for (fw::RowSet& column : *info) {
    const TypeCase& c = kTypeCases[i];
    SCOPED_TRACE(c.declared);
    // The free function, TableColumns' FieldType, the row set's ColumnType and a fetched column's
    // Type must all agree for each case.
    EXPECT_EQ(fw::ColumnTypeCode(QLatin1String(c.declared)), c.code);
    EXPECT_EQ(column.Column(QStringLiteral("FieldType")).IntegerValue(), c.code);
    EXPECT_EQ(column.Column(QStringLiteral("Length")).IntegerValue(), c.length);
    EXPECT_EQ(rows->ColumnType(i), c.code);
    EXPECT_EQ(rows->ColumnAt(i).Type(), c.code);
    ++i;
  }
}

TEST_F(TypeCodes, TemplateDateTimeColumnIsText) {
  auto db = MakeDatabase();
  // The default database has a Tracking table, as this insert shows; the value only looks like a
  // date and time.
  db->ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime) VALUES ('2025-03-05 14:07:09')"));
  fw::RowSetPtr rows = db->SelectSQL(QStringLiteral("SELECT * FROM Tracking"));
  // The column is declared TEXT, so it reports String whatever its content looks like.
  EXPECT_EQ(rows->Column(QStringLiteral("DateTime")).Type(), fw::ColumnTypes::String);
}

TEST_F(TypeCodes, ExpressionsTakeTheirTypeFromTheirValue) {
  auto db = MakeDatabase();
  // Expressions have no declared type, so each code follows its value: integer, real, text, blob
  // and NULL in that order.
  fw::RowSetPtr rows = db->SelectSQL(QStringLiteral("SELECT 1, 2.5, 'x', x'00', NULL"));
  const int expected[] = {19, 7, 18, 15, 255};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows->ColumnType(i), expected[i]) << i;
}

TEST_F(TypeCodes, NewRowColumnsHaveNoType) {
  fw::DatabaseRow row;
  row.Column(QStringLiteral("Amount")).SetValue(5);
  // A row built in memory rather than read from a table reports 0 even after a value is set.
  EXPECT_EQ(row.Column(QStringLiteral("Amount")).Type(), 0);
}

}  // namespace
