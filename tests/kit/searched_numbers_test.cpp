// Numbers typed into the search field, on each database: a whole number finds the row holding exactly
// it, a number outside a column's range gives that column no condition (never a failed search), a
// number too small for a floating column compares as the 0 it reads as, and a single-precision
// column is compared at its own precision.
#include <algorithm>

#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;

QString Joined(const QStringList& messages) { return messages.join(QStringLiteral("\n")); }

class NumberSearchTest : public editingtest::EditingTest {
 protected:
  // The keys of the rows the search field lists for the text, in order.
  static QList<int> Found(Form& f, const QString& text) {
    f.search->SetText(QString());  // the same text again is searched again
    f.search->SetText(text);
    QList<int> found;
    for (int r = 0; r < f.list->RowCount(); ++r) found << f.list->RowTagAt(r).IntegerValue();
    std::sort(found.begin(), found.end());
    return found;
  }

  // A Tracking table with the extra columns defined, its rows (the ID, then the extra columns named,
  // as SQL literals), and the form opened on it.
  Form& OpenOn(ScratchDatabase& scratch, const QString& definitions, const QString& names, const QStringList& rows) {
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID INT PRIMARY KEY, DateTime VARCHAR(40), Amount "
                                       "INTEGER, MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT, %1)")
                            .arg(definitions));
    for (const QString& row : rows)
      database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (ID, %1) VALUES (%2)").arg(names, row));
    Form& f = OpenForm({}, scratch.db);
    EXPECT_EQ(f.list->RowCount(), rows.size());
    return f;
  }
};

class SearchedNumbersTest : public NumberSearchTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Databases, SearchedNumbersTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

TEST_P(SearchedNumbersTest, NumbersFindTheRowsHoldingThemOnEveryEngine) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  // Cash is PostgreSQL's money; SQLite's MONEY holds doubles, MariaDB has no money (a decimal here).
  // Single is single precision on the servers; SQLite's FLOAT holds doubles.
  const char* types[3] = {"Big BIGINT, Cash MONEY, Dbl REAL, Single FLOAT",
                          "Big BIGINT, Cash money, Dbl DOUBLE PRECISION, Single REAL",
                          "Big BIGINT, Cash DECIMAL(19,2), Dbl DOUBLE, Single FLOAT"};
  Form& f = OpenOn(
      scratch, QString::fromUtf8(types[static_cast<int>(GetParam())]), QStringLiteral("Big, Cash, Dbl, Single"),
      {QStringLiteral("1, 9223372036854775806, 5, 0, 1.1"), QStringLiteral("2, 9223372036854775807, 7, 2.5, 2.2"),
       QStringLiteral("3, -9223372036854775808, NULL, 1e-300, 0")});
  const struct {
    const char* columns;
    const char* text;
    QList<int> found[3];  // SQLite, PostgreSQL, MariaDB
  } cases[] = {
      {"Big", "9223372036854775806", {{1}, {1}, {1}}},
      {"Big", "9223372036854775807", {{2}, {2}, {2}}},
      {"Big", "-9223372036854775808", {{3}, {3}, {3}}},
      {"Big", ">9223372036854775806", {{2}, {2}, {2}}},
      // Out of an integer column's range: no condition, nothing found.
      {"Big", "9223372036854775808", {{}, {}, {}}},
      {"Big", "<1e20", {{}, {}, {}}},
      // Out of money's range on PostgreSQL: that column gets no condition, the others still do.
      {"Big,Cash", "1e20", {{}, {}, {}}},
      {"Cash", "<1e18", {{1, 2}, {}, {1, 2}}},
      {"Big,Cash", "<1e18", {{1, 2, 3}, {3}, {1, 2, 3}}},
      {"Cash", "7", {{2}, {2}, {2}}},
      // Too small for a double: compared as the 0 it reads as.
      {"Dbl", "1e-400", {{1}, {1}, {1}}},
      {"Dbl", ">1e-400", {{2, 3}, {2, 3}, {2, 3}}},
      // At the column's own precision.
      {"Single", "1.1", {{1}, {1}, {1}}},
      {"Single", "2.2", {{2}, {2}, {2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.columns) + " " + c.text);
    f.search->Columns = QString::fromUtf8(c.columns);
    EXPECT_EQ(Found(f, QString::fromUtf8(c.text)), c.found[static_cast<int>(GetParam())]);
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    services->Clear();
  }
}

// MariaDB's BIGINT UNSIGNED: a number above the signed 64-bit range is bound as its digits and
// compared exactly; one beyond the unsigned range gives no condition.
class UnsignedSearchTest : public NumberSearchTest {};

TEST_F(UnsignedSearchTest, NumbersAboveTheSignedRangeAreComparedExactly) {
  ScratchDatabase scratch(DbKind::MySQL);
  SKIP_UNLESS_AVAILABLE(scratch);
  Form& f = OpenOn(scratch, QStringLiteral("Big BIGINT UNSIGNED"), QStringLiteral("Big"),
                   {QStringLiteral("1, 18446744073709551615"), QStringLiteral("2, 18446744073709551614"),
                    QStringLiteral("3, 9223372036854775807"), QStringLiteral("4, 9223372036854775808")});
  f.search->Columns = QStringLiteral("Big");
  const struct {
    const char* text;
    QList<int> found;
  } cases[] = {
      {"18446744073709551615", {1}}, {"18446744073709551614", {2}},       {"9223372036854775808", {4}},
      {"9223372036854775807", {3}},  {">9223372036854775807", {1, 2, 4}}, {"9223372036854775807.5", {}},
      {"18446744073709551616", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Found(f, QString::fromUtf8(c.text)), c.found);
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    services->Clear();
  }
}

}  // namespace
