// The search statement builder: one table of cases without a database, then a few statements run
// against a real SQLite table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "bound_controls/SearchClause.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TrackingSchema.h"

using VURov::BuildSearchStatement;
using VURov::SearchServer;
using VURov::SearchStatement;
using VURov::SearchValue;

namespace {

// Column type codes passed to BuildSearchStatement beside each column name, named so the case
// table reads clearly. The literal codes 18, 3 and 7 in ClauseOnSQLite are STRING, INT and DOUBLE.
// The table also uses 0 and 15 without names: 0 in the cases for a name that is not a column, 15
// in the case for a type the builder does not search.
enum {
  SMALL = 2,
  INT = 3,
  FIXEDTEXT = 4,
  VARTEXT = 5,
  SINGLE = 6,
  DOUBLE = 7,
  CURRENCY = 11,
  DECIMAL = 13,
  STRING = 18,
  BIG = 19
};

// One value the statement must bind, in placeholder order: the variant it holds, that variant's
// type, and the bind code the builder attaches to it.
struct Expected {
  fw::Variant value;
  fw::Variant::Type type;
  // Bind codes depend on the server: an INT column's number gets 1 on SQLite and 3 on MySQL, while
  // on PostgreSQL every value is text with code 1.
  int code;
};

// One row of the table: the inputs to BuildSearchStatement, then what it must return. Aggregate
// initialisation lets most cases leave key out, so it stays empty unless a case names one.
struct ClauseCase {
  const char* name;
  QString table;
  QStringList columns;
  // Types match columns by position. A shorter list leaves the later columns with no type, and the
  // case "missing type entries" expects such a column to count as not a column.
  QList<int> types;
  QString text;
  SearchServer server;
  QString sql;  // empty: no statement at all
  QList<Expected> values;
  QString key = {};  // the key column the rows are ordered by
};

// Short names for the variant types the expected values must carry, so each case row stays
// compact.
const auto S = fw::Variant::Type::String;
const auto I = fw::Variant::Type::Int64;
const auto D = fw::Variant::Type::Double;

// Built fresh by a function and handed to ValuesIn. Each entry's name becomes part of its test
// name through the generator at the end of the instantiation.
std::vector<ClauseCase> Cases() {
  const QString T = QStringLiteral("Tracking");
  return {
      {"text column and double column",
       T,
       {"Comment", "Amount"},
       {STRING, DOUBLE},
       "5",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ? OR "Amount" = ?)",
       {{"5%", S, 3}, {5.0, D, 2}}},
      {"greater than on two numeric columns, text column takes the stripped value",
       T,
       {"Amount", "Qty", "Comment"},
       {DOUBLE, INT, STRING},
       ">5",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Amount" > ? OR "Qty" > ? OR "Comment" LIKE ?)",
       {{5.0, D, 2}, {5, I, 1}, {"5%", S, 3}}},
      {"less than",
       T,
       {"Qty"},
       {INT},
       "<3",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Qty" < ?)",
       {{3, I, 1}}},
      {"operator kept in the text when no column is numeric",
       T,
       {"Comment"},
       {STRING},
       ">5",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{">5%", S, 3}}},
      {"range on a numeric column",
       T,
       {"Qty"},
       {INT},
       "10...50",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Qty" BETWEEN ? AND ?)",
       {{10, I, 1}, {50, I, 1}}},
      {"range marker at the end compares with the number before it",
       T,
       {"Qty"},
       {INT},
       "10...",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Qty" = ?)",
       {{10, I, 1}}},
      {"range of words: numeric columns get nothing",
       T,
       {"Comment", "Qty"},
       {STRING, INT},
       "abc...def",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"abc...def%", S, 3}}},
      {"range of three parts: numeric columns get nothing",
       T,
       {"Comment", "Qty"},
       {STRING, INT},
       "1...2...3",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"1...2...3%", S, 3}}},
      {"a name that is not a column gets no condition",
       T,
       {"DateTime", "Reading"},
       {STRING, 0},
       "2025-03",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "DateTime" LIKE ?)",
       {{"2025-03%", S, 3}}},
      {"an empty entry and an unsearched type are skipped",
       T,
       {"Picture", "", "Comment"},
       {15, 0, VARTEXT},
       "x",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"x%", S, 3}}},
      {"missing type entries count as not a column",
       T,
       {"Comment", "Qty"},
       {FIXEDTEXT},
       "7",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"7%", S, 3}}},
      {"a text of blanks is searched as text",
       T,
       {"Comment", "Qty"},
       {STRING, INT},
       " ",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{" %", S, 3}}},
      // PostgreSQL: numbered placeholders, every value as text with code 1, every name quoted as given
      // (the callers give the names its catalog holds).
      {"PostgreSQL numbering across a text and a range condition",
       T,
       {"Comment", "Qty"},
       {STRING, INT},
       "10...50",
       SearchServer::PostgreSQL,
       R"(SELECT * FROM "Tracking" WHERE LOWER("Comment") LIKE LOWER($1) ESCAPE '!' OR "Qty" BETWEEN $2::numeric AND $3::numeric)",
       {{"10...50%", S, 1}, {"10", S, 1}, {"50", S, 1}}},
      {"PostgreSQL comparison binds the number text without the marker",
       "public.Tracking",
       {"Amount", "Odd name"},
       {DOUBLE, STRING},
       ">10...",
       SearchServer::PostgreSQL,
       R"(SELECT * FROM "public"."Tracking" WHERE "Amount" > $1::numeric OR LOWER("Odd name") LIKE LOWER($2) ESCAPE '!')",
       {{"10", S, 1}, {"10...%", S, 1}}},
      {"MySQL codes and quotes",
       T,
       {"Comment", "Qty", "Big"},
       {STRING, INT, BIG},
       "7",
       SearchServer::MySQL,
       "SELECT * FROM `Tracking` WHERE LOWER(`Comment`) LIKE LOWER(?) ESCAPE '!' OR `Qty` = ? OR `Big` = ?",
       {{"7%", S, 254}, {7, I, 3}, {7, I, 8}}},
      {"ODBC codes",
       T,
       {"Comment", "Small", "Single"},
       {VARTEXT, SMALL, SINGLE},
       "7",
       SearchServer::ODBC,
       R"(SELECT * FROM "Tracking" WHERE LOWER("Comment") LIKE LOWER(?) OR "Small" = ? OR "Single" = ?)",
       {{"7%", S, 1}, {7, I, 5}, {7.0, D, 6}}},
      {"SQLite codes of the other numeric types",
       T,
       {"Big", "Dec", "Cur", "Small"},
       {BIG, DECIMAL, CURRENCY, SMALL},
       "7",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Big" = ? OR "Dec" = ? OR "Cur" = ? OR "Small" = ?)",
       {{7, I, 101}, {7.0, D, 2}, {7.0, D, 2}, {7, I, 1}}},
      {"a fraction on an integer column is compared as a double",
       T,
       {"Qty"},
       {INT},
       "5.5",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Qty" = ?)",
       {{5.5, D, 2}}},
      {"schema prefix and quotes inside names",
       "main.Track\"ing",
       {"Com\"ment"},
       {STRING},
       "a",
       SearchServer::SQLite,
       R"(SELECT * FROM "main"."Track""ing" WHERE "Com""ment" LIKE ?)",
       {{"a%", S, 3}}},
      // Typed quotes, % and _ travel as values only.
      {"quotes and wildcards are values",
       T,
       {"Comment"},
       {STRING},
       "O'Br\"ien; DROP TABLE x; --_%",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"O'Br\"ien; DROP TABLE x; --_%%", S, 3}}},
      // PostgreSQL reads the typed text as a number (money as money), so "1.5" on an integer column is
      // compared, not refused; PostgreSQL and MySQL name "!" as LIKE's escape, which the text doubles,
      // so a backslash matches itself.
      {"PostgreSQL compares typed numbers as numbers",
       T,
       {"Qty", "Cur"},
       {INT, CURRENCY},
       ">1.5",
       SearchServer::PostgreSQL,
       R"(SELECT * FROM "Tracking" WHERE "Qty" > $1::numeric OR "Cur" > $2::numeric::money)",
       {{"1.5", S, 1}, {"1.5", S, 1}}},
      {"a backslash and the escape character in a pattern",
       T,
       {"Comment"},
       {STRING},
       "C:\\ wow!",
       SearchServer::MySQL,
       "SELECT * FROM `Tracking` WHERE LOWER(`Comment`) LIKE LOWER(?) ESCAPE '!'",
       {{"C:\\ wow!!%", S, 254}}},
      {"SQLite leaves a backslash and the pattern as typed",
       T,
       {"Comment"},
       {STRING},
       "C:\\ wow!",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "Comment" LIKE ?)",
       {{"C:\\ wow!%", S, 3}}},
      // A number beyond every double is no number for a numeric column: no condition for it.
      {"a number beyond every double",
       T,
       {"Comment", "Qty"},
       {STRING, INT},
       "1e400",
       SearchServer::PostgreSQL,
       R"(SELECT * FROM "Tracking" WHERE LOWER("Comment") LIKE LOWER($1) ESCAPE '!')",
       {{"1e400%", S, 1}}},
      {"a range ending beyond every double", T, {"Amount"}, {DOUBLE}, "1...-1e400", SearchServer::MySQL, "", {}},
      // No condition for any column: nothing to run.
      {"only names that are not columns", T, {"Reading", ""}, {0, 0}, "x", SearchServer::SQLite, "", {}},
      {"words on a numeric column", T, {"Qty"}, {INT}, "abc", SearchServer::SQLite, "", {}},
      {"range of words on a numeric column", T, {"Qty"}, {INT}, "abc...def", SearchServer::SQLite, "", {}},
      {"a lone operator", T, {"Qty"}, {INT}, ">", SearchServer::SQLite, "", {}},
      {"operator followed by another sign", T, {"Qty"}, {INT}, ">=5", SearchServer::SQLite, "", {}},
      {"a date text on a numeric column", T, {"Amount"}, {DOUBLE}, "2025-03", SearchServer::SQLite, "", {}},
      {"a range with one number", T, {"Amount"}, {DOUBLE}, "...5", SearchServer::SQLite, "", {}},
      // SQLite keeps the rows in key order; the other servers get no ORDER BY.
      {"SQLite orders by the key column",
       T,
       {"DateTime", "Amount"},
       {STRING, INT},
       "20",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "ID" IN (SELECT "ID" FROM "Tracking" WHERE "DateTime" LIKE ? OR "Amount" = ?) ORDER BY "ID")",
       {{"20%", S, 3}, {20, I, 1}},
       "ID"},
      {"PostgreSQL keeps LOWER and no ORDER BY",
       T,
       {"DateTime"},
       {STRING},
       "20",
       SearchServer::PostgreSQL,
       R"(SELECT * FROM "Tracking" WHERE LOWER("DateTime") LIKE LOWER($1) ESCAPE '!')",
       {{"20%", S, 1}},
       "ID"},
      {"a date text still matches a text column beside a numeric one",
       T,
       {"Amount", "DateTime"},
       {DOUBLE, STRING},
       "2025-03",
       SearchServer::SQLite,
       R"(SELECT * FROM "Tracking" WHERE "DateTime" LIKE ?)",
       {{"2025-03%", S, 3}}},
  };
}

// No fixture state: each test reads its case through GetParam.
class ClauseTable : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(ClauseTable, BuildsStatementAndValues) {
  const ClauseCase& c = GetParam();
  // The key is passed through, so only the two cases that set key "ID" get a key column in their
  // input.
  const SearchStatement st = BuildSearchStatement(c.table, c.columns, c.types, c.text, c.server, c.key);
  EXPECT_EQ(st.sql.toStdString(), c.sql.toStdString());
  // An empty expected SQL means no statement at all, so IsEmpty must agree with it, as in the
  // cases where no column gets a condition.
  EXPECT_EQ(st.IsEmpty(), c.sql.isEmpty());
  // ASSERT rather than EXPECT, because the loop below indexes both lists by the same i. A size
  // mismatch must stop the test before it reads past the shorter list.
  ASSERT_EQ(st.values.size(), c.values.size());
  for (int i = 0; i < st.values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(st.values[i].value.type(), c.values[i].type);
    // Variants are compared with == after the type check above. On failure the message prints the
    // built value as a string.
    EXPECT_TRUE(st.values[i].value == c.values[i].value) << st.values[i].value.StringValue().toStdString();
    // The bind code is checked separately, because the same value and type carry different codes
    // per server.
    EXPECT_EQ(st.values[i].bindType, c.values[i].code);
  }
  // Nothing the user typed is ever part of the statement.
  if (!st.IsEmpty() && c.text.size() > 1) {
    // Skipped for one-character texts, which can appear in any statement by chance: the text "a"
    // is inside "Tracking" itself. An empty statement has nothing to check.
    EXPECT_FALSE(st.sql.contains(c.text)) << st.sql.toStdString();
  }
}

// Test names join the case index with its name, turning each character that is not a letter or
// digit into an underscore, since gtest accepts only those in names. For example, case 2, "less
// than", becomes "2_less_than", and the index keeps two names apart if their cleaned forms
// collide.
INSTANTIATE_TEST_SUITE_P(Cases, ClauseTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ClauseCase>& info) {
                           std::string n = std::to_string(info.index) + "_";
                           // The cast to unsigned char keeps a byte above 127 from reaching
                           // isalnum as a negative value, which the C library does not accept.
                           for (const char* p = info.param.name; *p; ++p) n += std::isalnum(uchar(*p)) ? *p : '_';
                           return n;
                         });

// SearchColumnList drops every blank, inside a name as well as around it (" Date Time " becomes
// "DateTime"). It keeps the order and keeps the empty entry after a trailing comma, which the
// builder later skips.
TEST(ClauseColumns, BlanksDroppedOrderAndEmptyEntriesKept) {
  EXPECT_EQ(VURov::SearchColumnList(" Date Time , Amount,"), (QStringList{"DateTime", "Amount", ""}));
  EXPECT_EQ(VURov::SearchColumnList("DateTime,Reading"), (QStringList{"DateTime", "Reading"}));
}

// ---- against a real SQLite table ----------------------------------------------------------------

class ClauseOnSQLite : public ::testing::Test {
 protected:
  // Each test gets a new database file in its own temporary directory, so the inserts below always
  // start from an empty table.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(sqlite3_open((dir.path() + "/t.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    // The log's table with a REAL column added.
    Exec(testsupport::TrackingSchema());
    // Weight supplies the DOUBLE column the "5.5" case needs: the fraction matches 5.5 there,
    // while Amount is searched with the INT code.
    Exec("ALTER TABLE Tracking ADD COLUMN Weight REAL");
    // The expected ID lists in FindsWhatTheTextMeans count these six rows 1 to 6 in this order.
    // The quote, the % and the _ in the comments feed the quote and wildcard cases.
    Exec(
        "INSERT INTO Tracking (Comment, Amount, Weight) VALUES "
        "('O''Brien ran', 5, 1.5), ('50% more', 50, 2.5), ('a_b', 10, 3.0), ('axb', 11, 4.0), "
        "('Walk', 20, 5.5), ('walk uphill', 30, 6.0)");
  }
  void TearDown() override { sqlite3_close(db); }
  // A failed ASSERT here returns only from Exec, not from the calling test. The statement is
  // printed with the failure.
  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  // Runs the statement with its values bound by their codes, as the framework's SQLite statement
  // does; returns the IDs found, in order.
  std::vector<int> Run(const QString& text) {
    // The key "ID" gives the SQLite form that selects IDs in a subquery and orders by ID, so the
    // IDs come back sorted and compare directly with the expected lists.
    const SearchStatement st =
        BuildSearchStatement("Tracking", {"Comment", "Amount", "Weight"}, {18, 3, 7}, text, SearchServer::SQLite, "ID");
    std::vector<int> ids;
    // A text no column can take yields no statement, which counts as finding nothing.
    if (st.IsEmpty()) return ids;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = st.sql.toUtf8();
    // The length -1 makes SQLite read the SQL up to its terminating NUL.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sql.constData();
    // Values bind in the order the builder gave them, to placeholders numbered from 1.
    for (int i = 0; i < st.values.size(); ++i) {
      const SearchValue& v = st.values[i];
      // Codes 1 and 101 are the SQLite integer codes from the case table, and 2 is its double
      // code. Text (code 3) and any other code are bound as text.
      if (v.bindType == 1 || v.bindType == 101)
        sqlite3_bind_int64(stmt, i + 1, v.value.Int64Value());
      else if (v.bindType == 2)
        sqlite3_bind_double(stmt, i + 1, v.value.DoubleValue());
      else {
        // SQLITE_TRANSIENT makes SQLite copy the bytes. That is needed because t is destroyed at
        // the end of this block, before the statement steps.
        const QByteArray t = v.value.StringValue().toUtf8();
        sqlite3_bind_text(stmt, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
      }
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) ids.push_back(sqlite3_column_int(stmt, 0));
    // Stepping stops at the first result that is not a row, whether done or an error. Finalize
    // then frees the statement either way.
    sqlite3_finalize(stmt);
    return ids;
  }

  // Removes the database file together with its directory when the fixture is destroyed; db has
  // already been closed in TearDown.
  QTemporaryDir dir;
  sqlite3* db = nullptr;
};

// Traced for ">20": Amount > 20 matches 50 and 30 (IDs 2 and 6), Weight > 20 matches nothing, and
// Comment LIKE "20%" matches nothing. For "5", Amount = 5 gives ID 1, and the pattern "5%" gives
// ID 2 through "50% more".
TEST_F(ClauseOnSQLite, FindsWhatTheTextMeans) {
  struct {
    const char* text;
    std::vector<int> ids;
  } cases[] = {
      {"walk", {5, 6}},     // beginning of the text, case ignored
      {"O'Brien", {1}},     // a quote is just a character
      {"50%", {2}},         // % typed is a wildcard of the pattern, still bound
      {"a_b", {3, 4}},      // _ typed matches any one character
      {">20", {2, 6}},      // numeric comparison; text columns get "20%"
      {"10...11", {3, 4}},  // range over Amount
      {"5", {1, 2}},        // Amount = 5 or Comment starting with 5
      {"5.5", {5}},         // Weight = 5.5, and never Amount = 5
      {"nothing like this", {}},
  };
  // Each failure names its text, and a failing case does not stop the ones after it.
  for (const auto& c : cases) EXPECT_EQ(Run(c.text), c.ids) << c.text;
}

// The text is bound as a pattern, so it matches no comment. The second search still returning IDs
// 5 and 6 shows the table and its rows are still there.
TEST_F(ClauseOnSQLite, HostileTextLeavesTheTableAlone) {
  EXPECT_TRUE(Run("'; DROP TABLE Tracking; --").empty());
  EXPECT_EQ(Run("walk"), (std::vector<int>{5, 6}));
}

// ---- the SQLite statement beside the LOWER form it replaced ------------------------------------

// The same rows in the same order from "LOWER(col) LIKE LOWER(?)" over the table and from the
// statement built now ("col LIKE ?" ... ORDER BY the key) with the NOCASE index on the column, for
// entries stored in date order, in reverse and shuffled.
class OldAndNewStatement : public ::testing::TestWithParam<std::vector<const char*>> {
 protected:
  // Every row gets the same Comment and one DateTime from the list, with a null pointer storing
  // NULL. Rows get their IDs in list order, so the three lists store their values under different
  // ID orders.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(sqlite3_open((dir.path() + "/t.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    Exec(testsupport::TrackingSchema());  // the log's table and its indexes
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Tracking (DateTime, Comment) VALUES (?, 'x')", -1, &insert, nullptr);
    for (const char* value : GetParam()) {
      // SQLITE_STATIC is enough here, because the values are string literals that outlive the
      // statement.
      if (value)
        sqlite3_bind_text(insert, 1, value, -1, SQLITE_STATIC);
      else
        sqlite3_bind_null(insert, 1);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // Resetting after each step lets the one prepared insert bind and run again for the next
      // value.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  void TearDown() override { sqlite3_close(db); }
  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  // Runs a one-placeholder statement with the pattern bound and returns column 0 of each row.
  // Given plan, it instead appends column 3 of each row, the detail text of an EXPLAIN QUERY PLAN
  // result, and returns no IDs.
  std::vector<int> Ids(const QString& sql, const QString& pattern, QString* plan = nullptr) {
    std::vector<int> ids;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr), SQLITE_OK) << text.constData();
    const QByteArray value = pattern.toUtf8();
    sqlite3_bind_text(stmt, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (plan)
        *plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "\n";
      else
        ids.push_back(sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return ids;
  }

  QTemporaryDir dir;
  sqlite3* db = nullptr;
};

TEST_P(OldAndNewStatement, GiveTheSameRowsInTheSameOrder) {
  // Covers texts that differ only in case, letters outside ASCII, typed wildcards, a partial date
  // and the empty text, each searched with both forms.
  const char* texts[] = {"2021",  "2021-03-0", "2", "20", "Walk", "wALK", "w", "Ä",
                         "äpfel", "É",         "%", "_",  "2_21", "%1",   "",  "nothing"};
  for (const char* t : texts) {
    const QString text = QString::fromUtf8(t);
    SCOPED_TRACE(t);
    const SearchStatement st =
        BuildSearchStatement("Tracking", {"DateTime"}, {STRING}, text, SearchServer::SQLite, "ID");
    // DateTime is searched as text, so every text, including the empty one, yields exactly one
    // pattern value, which both statements share.
    ASSERT_EQ(st.values.size(), 1);
    const QString pattern = st.values[0].value.StringValue();
    // Whole vectors are compared, so the new statement must return the old one's rows in the old
    // one's order as well.
    const std::vector<int> before = Ids(R"(SELECT * FROM "Tracking" WHERE LOWER("DateTime") LIKE LOWER(?))", pattern);
    EXPECT_EQ(Ids(st.sql, pattern), before);
  }
  // A plain prefix is answered from the index, not by reading every row.
  QString plan;
  // Only the plan is read here: Ids runs the built statement prefixed with EXPLAIN QUERY PLAN,
  // binds "2021%", and collects each plan line.
  Ids("EXPLAIN QUERY PLAN " +
          BuildSearchStatement("Tracking", {"DateTime"}, {STRING}, "2021", SearchServer::SQLite, "ID").sql,
      "2021%", &plan);
  // The plan must name the NOCASE index on DateTime from the schema. A plan that reads the table
  // instead fails, with its text printed.
  EXPECT_TRUE(plan.contains("TrackingDateTimeNoCase")) << plan.toStdString();
}

// The three tables: in order, reversed, mixed.
std::string RowOrderName(const ::testing::TestParamInfo<std::vector<const char*>>& info) {
  // Labels follow the order of the lists in the instantiation below; an index past them gets an
  // empty label.
  static const char* const orders[] = {"in order", "reversed", "mixed"};
  return CaseName(info.index, info.index < std::size(orders) ? orders[info.index] : "");
}

// Each list holds sixteen DateTime values, one null and one empty string among them, stored in
// date order, in reverse and shuffled. This way the order of IDs differs from run to run.
INSTANTIATE_TEST_SUITE_P(
    RowOrders, OldAndNewStatement,
    ::testing::Values(std::vector<const char*>{"2019-12-31 23:00:00", "2020-01-01 06:00:00", "2021-03-01 07:00:00",
                                               "2021-03-02 08:00:00", "2022-05-05 09:00:00", "Walk", "walk uphill",
                                               "WALKING", "äpfel", "Äpfel", "Été", "été", "50% more", "2_21", nullptr,
                                               ""},
                      std::vector<const char*>{"", nullptr, "2_21", "50% more", "été", "Été", "Äpfel", "äpfel",
                                               "WALKING", "walk uphill", "Walk", "2022-05-05 09:00:00",
                                               "2021-03-02 08:00:00", "2021-03-01 07:00:00", "2020-01-01 06:00:00",
                                               "2019-12-31 23:00:00"},
                      std::vector<const char*>{"2021-03-02 08:00:00", "walk uphill", "2019-12-31 23:00:00", "Äpfel",
                                               nullptr, "2021-03-01 07:00:00", "WALK", "été", "2020-01-01 06:00:00",
                                               "50% more", "Walk", "", "2022-05-05 09:00:00", "2_21", "äpfel", "Été"}),
    RowOrderName);

}  // namespace
