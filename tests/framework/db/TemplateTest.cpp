// The template database the build makes from resources/schema.sql, and the tool that makes it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "DbFixture.h"
#include "framework/db/DatabaseTypes.h"

namespace {

class TemplateTest : public DbFixture {
 protected:
  // Collapses every run of whitespace to one space, drops the space just inside each parenthesis
  // and trims, so a stored CREATE statement compares equal however it was laid out. Example:
  // "CREATE TABLE T (\n  a,\n  b\n)" becomes "CREATE TABLE T ( a, b )" and then "CREATE TABLE T
  // (a, b)".
  static QString Simplified(QString sql) {
    sql.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    sql.replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
    return sql.trimmed();
  }

  // Runs the tool; its exit code.
  int MakeTemplate(const QString& schemaText, const QString& out) {
    // The schema always goes to the same file under the fixture's path, so each call overwrites
    // the schema text of the previous call in the same test.
    const QString schema = Path(QStringLiteral("schema.sql"));
    QFile file(schema);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(schemaText.toUtf8());
    file.close();
    QProcess tool;
    // The tool takes the schema path first and the output path second.
    tool.start(QStringLiteral(VANTREL_BINARY_DIR "/make_template"), {schema, out});
    // A timeout fails the expectation but does not stop the test, so the exit status below is
    // still read.
    EXPECT_TRUE(tool.waitForFinished(60000));
    // A crash or kill is not a normal exit and reports -1, so callers that compare with 0 count it
    // as a failure instead of reading an exit code that means nothing.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  }
};

TEST_F(TemplateTest, BuildTreeTemplateHoldsTheTrackingTableAndItsIndex) {
  // Examined on a copy, so no test ever touches the template the program ships.
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_RESOURCES_DIR "/Vantrel.sqlite"), Path()));
  fw::SQLiteDatabase db(Path());

  // ORDER BY type DESC puts 'table' before 'index', then names sort alphabetically, giving
  // Tracking, TrackingDateTime, TrackingDateTimeNoCase. The sqlite_% filter drops sqlite_sequence,
  // which SQLite creates for an AUTOINCREMENT table.
  fw::RowSetPtr objects = db.SelectSQL(QStringLiteral(
      "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type DESC, name"));
  // Exactly three objects, so any extra table or index added to the schema fails here.
  ASSERT_EQ(objects->RowCount(), 3);
  EXPECT_EQ(objects->Column(QStringLiteral("name")).StringValue(), QStringLiteral("Tracking"));
  EXPECT_EQ(Simplified(objects->Column(QStringLiteral("sql")).StringValue()),
            QStringLiteral("CREATE TABLE Tracking (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TEXT, Amount INTEGER,"
                           " MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT)"));
  objects->MoveToNextRow();
  // TrackingDateTime sorts before TrackingDateTimeNoCase because it is a prefix of it.
  EXPECT_EQ(Simplified(objects->Column(QStringLiteral("sql")).StringValue()),
            QStringLiteral("CREATE INDEX TrackingDateTime ON Tracking(DateTime)"));
  objects->MoveToNextRow();
  EXPECT_EQ(Simplified(objects->Column(QStringLiteral("sql")).StringValue()),
            QStringLiteral("CREATE INDEX TrackingDateTimeNoCase ON Tracking(DateTime COLLATE NOCASE)"));

  // As the kit sees it: the key, and the type codes its search depends on.
  const struct {
    const char* name;
    int code;
    bool primary;
  } expected[] = {{"ID", 3, true},         {"DateTime", 18, false},  {"Amount", 3, false},  {"MeasureType", 18, false},
                  {"Activity", 18, false}, {"Intensity", 18, false}, {"Comment", 18, false}};
  fw::RowSetPtr columns = db.TableColumns(QStringLiteral("Tracking"));
  ASSERT_EQ(columns->RowCount(), static_cast<int>(std::size(expected)));
  int i = 0;
  // i walks expected in step with the rows; the RowCount assertion above keeps it in range.
  for (fw::RowSet& column : *columns) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(column.Column(QStringLiteral("ColumnName")).StringValue(), QLatin1String(expected[i].name));
    EXPECT_EQ(column.Column(QStringLiteral("FieldType")).IntegerValue(), expected[i].code);
    EXPECT_EQ(column.Column(QStringLiteral("IsPrimary")).BooleanValue(), expected[i].primary);
    ++i;
  }
  EXPECT_EQ(db.SelectSQL(QStringLiteral("SELECT count(*) FROM Tracking"))->ColumnAt(0).IntegerValue(), 0);
  // A WAL journal mode would persist in the file, so 'delete' on a fresh connection shows the
  // template was not left in WAL mode.
  EXPECT_EQ(db.SelectSQL(QStringLiteral("PRAGMA journal_mode"))->ColumnAt(0).StringValue(), QStringLiteral("delete"));
}

TEST_F(TemplateTest, AFailedRunLeavesNoTemplateAndKeepsAnEarlierOne) {
  const QString out = Path(QStringLiteral("made.sqlite"));
  // A valid one-table schema first makes a real output file, whose bytes become the reference for
  // the failing runs.
  ASSERT_EQ(MakeTemplate(QStringLiteral("CREATE TABLE T (a);"), out), 0);
  // An output that cannot be opened yields an empty array, which the next assertion rejects.
  const QByteArray made = [&] {
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(made.isEmpty());

  // An unterminated statement, empty text and a comment with no statement are all expected to make
  // the tool exit non-zero.
  for (const char* schema : {"CREATE TABLE Broken (", "", "-- only a comment"}) {
    SCOPED_TRACE(schema);
    EXPECT_NE(MakeTemplate(QLatin1String(schema), out), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte-for-byte equality shows a failed run leaves the earlier output untouched, and the next
    // line checks that no sibling ".tmp" file is left behind.
    EXPECT_EQ(f.readAll(), made);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".tmp")));
  }
  // With no earlier file at that path, a failed run must not create one.
  EXPECT_NE(MakeTemplate(QStringLiteral("CREATE TABLE Broken ("), Path(QStringLiteral("never.sqlite"))), 0);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("never.sqlite"))));
}

}  // namespace
