// PostgreSQL money under the session's lc_monetary, which the server writes and reads money text in
// ("1.234,56 €" under de_DE, "1 234,56 €" with a narrow blank under fr_FR). Every road that reads
// rows gives a money column as the exact amount it holds (a money column still, type code 11), and
// a number the row set or AddRow writes to one is stored as that amount. The amount's scale is
// money's own, which follows the locale: ja_JP's yen has no decimals, so the server rounds.
#include <QStringList>

#include "framework/core/Exceptions.h"
#include "framework/db/DatabaseTypes.h"
#include "framework/db/RowSource.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using fw::RowSetPtr;
using fw::Variant;

struct MonetaryCase {
  const char* locale;
  // 1234.56 and -0.05 stored, as the layer reads them and as the server's numeric text gives them
  const char* first;
  const char* firstText;
  const char* second;
  // 99.5 and -3 written, as the server's numeric text gives them
  const char* typed;
  const char* whole;
};

const MonetaryCase kMonetaryCases[] = {
    {"C", "1234.56", "1234.56", "-0.05", "99.50", "-3.00"},
    {"en_US.UTF-8", "1234.56", "1234.56", "-0.05", "99.50", "-3.00"},
    {"de_DE.UTF-8", "1234.56", "1234.56", "-0.05", "99.50", "-3.00"},
    {"fr_FR.UTF-8", "1234.56", "1234.56", "-0.05", "99.50", "-3.00"},
    {"ja_JP.UTF-8", "1235", "1235", "0", "100", "-3"},
};

void PrintTo(const MonetaryCase& c, std::ostream* out) { *out << c.locale; }

class PostgreSQLMoneyTest : public ::testing::TestWithParam<MonetaryCase> {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchDatabase>(DbKind::PostgreSQL);
    SKIP_UNLESS_AVAILABLE(*scratch_);
    db_ = scratch_->db;
    const QString why = SetMonetaryLocale(*db_, Locale());
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    db_->ExecuteSQL(QStringLiteral("CREATE TABLE Prices (ID SERIAL PRIMARY KEY, Cash money, Note TEXT)"));
    db_->ExecuteSQL(QStringLiteral("INSERT INTO Prices (Cash, Note) VALUES (1234.56, 'first'), (-0.05, 'second')"));
  }

  QString Locale() const { return QString::fromUtf8(GetParam().locale); }

  // The amount of the row as another session under the same locale reads it: money's numeric text.
  QString Stored(qint64 id) const {
    fw::DatabasePtr other = scratch_->OtherSession();
    EXPECT_EQ(SetMonetaryLocale(*other, Locale()), QString());
    return other->SelectSQL(QStringLiteral("SELECT Cash::numeric::text FROM Prices WHERE ID = $1"), id)
        ->ColumnAt(0)
        .StringValue();
  }

  std::unique_ptr<ScratchDatabase> scratch_;
  fw::DatabasePtr db_;
};

INSTANTIATE_TEST_SUITE_P(Locales, PostgreSQLMoneyTest, ::testing::ValuesIn(kMonetaryCases),
                         [](const ::testing::TestParamInfo<MonetaryCase>& info) {
                           return CaseName(info.index, info.param.locale);
                         });

TEST_P(PostgreSQLMoneyTest, EveryRoadReadsAMoneyColumnAsTheAmountItHolds) {
  const struct {
    const char* name;
    const char* sql;
    int column;  // of Cash
  } roads[] = {
      {"every column", "SELECT * FROM Prices ORDER BY ID", 1},
      {"one name twice", "SELECT Note, Cash, Cash AS Note FROM Prices ORDER BY ID", 2},
      {"comments and a closing semicolon", "/* the amounts */\n-- in order\nselect Cash FROM Prices ORDER BY ID;", 0},
      {"a parenthesised query", "(SELECT Cash FROM Prices ORDER BY ID)", 0},
      {"an update's returned row", "UPDATE Prices SET Note = Note WHERE ID = 1 RETURNING Cash", 0},
  };
  const QString first = QString::fromUtf8(GetParam().first), second = QString::fromUtf8(GetParam().second);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const QString sql = QString::fromUtf8(road.sql);
    const bool both = !sql.startsWith(QStringLiteral("UPDATE"));
    auto check = [&](const RowSetPtr& rows) {
      ASSERT_EQ(rows->RowCount(), both ? 2 : 1);
      EXPECT_EQ(rows->ColumnType(road.column), fw::ColumnTypes::Currency);
      EXPECT_EQ(rows->ColumnAt(road.column).StringValue(), first);
      if (!both) return;
      rows->MoveToNextRow();
      EXPECT_EQ(rows->ColumnAt(road.column).StringValue(), second);
    };
    check(db_->SelectSQL(sql));
    if (!both) continue;
    fw::PreparedStatementPtr statement = db_->Prepare(sql);
    check(statement->SelectSQL());
    fw::RowSourcePtr source = fw::SelectRows(statement);
    ASSERT_TRUE(source->NextRow());
    EXPECT_EQ(source->StringAt(road.column), first);
    ASSERT_TRUE(source->NextRow());
    EXPECT_EQ(source->StringAt(road.column), second);
  }
  // A bound value still compares as money, and a row read so is still editable.
  RowSetPtr row = db_->SelectSQL(QStringLiteral("SELECT * FROM Prices WHERE Cash > $1::numeric::money"), 0);
  ASSERT_EQ(row->RowCount(), 1);
  EXPECT_EQ(row->Column(QStringLiteral("Note")).StringValue(), QStringLiteral("first"));
  row->EditRow();
  row->Column(QStringLiteral("Note")).SetValue(QStringLiteral("edited"));
  row->SaveRow();
  EXPECT_EQ(Stored(1), QString::fromUtf8(GetParam().firstText));
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SHOW lc_monetary"))->ColumnAt(0).StringValue(), Locale());
}

TEST_P(PostgreSQLMoneyTest, ANumberWrittenToAMoneyColumnIsStoredAsThatAmount) {
  const QString typed = QString::fromUtf8(GetParam().typed);
  const struct {
    const char* name;
    Variant value;
  } values[] = {{"exact digits", Variant(QStringLiteral("99.5"))}, {"a double", Variant(99.5)}};
  for (const auto& v : values) {
    SCOPED_TRACE(v.name);
    // Through the row set of a row read with every column, inside a transaction as an edit runs.
    RowSetPtr row = db_->SelectSQL(QStringLiteral("SELECT * FROM Prices WHERE ID = 1"));
    db_->BeginTransaction();
    row->EditRow();
    row->Column(QStringLiteral("cash")).SetValue(v.value);
    row->SaveRow();
    db_->CommitTransaction();
    EXPECT_EQ(Stored(1), typed);
    db_->ExecuteSQL(QStringLiteral("UPDATE Prices SET Cash = 0 WHERE ID = 1"));

    // As a new row.
    fw::DatabaseRow added;
    added.Column(QStringLiteral("CASH")).SetValue(v.value);
    added.Column(QStringLiteral("Note")).SetValue(QStringLiteral("added"));
    db_->AddRow(QStringLiteral("Prices"), added);
    EXPECT_EQ(Stored(db_->LastInsertedKey()), typed);
  }
  // A whole number, and a text that is no number, which the server reads as money text.
  RowSetPtr row = db_->SelectSQL(QStringLiteral("SELECT * FROM Prices WHERE ID = 2"));
  row->EditRow();
  row->Column(QStringLiteral("Cash")).SetValue(Variant(qint64(-3)));
  row->SaveRow();
  EXPECT_EQ(Stored(2), QString::fromUtf8(GetParam().whole));
  row->EditRow();
  row->Column(QStringLiteral("Cash")).SetValue(QStringLiteral("no amount"));
  EXPECT_THROW(row->SaveRow(), fw::DatabaseException);
  EXPECT_EQ(db_->SelectSQL(QStringLiteral("SHOW lc_monetary"))->ColumnAt(0).StringValue(), Locale());
}

}  // namespace
