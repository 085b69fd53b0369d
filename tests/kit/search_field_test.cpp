// The search field on a real SQLite table: opening, live search, hint, key filter and error reports.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "tests/kit/search_support.h"

using kit2test::Opened;
using kit2test::ScriptedScope;
using kit2test::TrackingFile;
using kit2test::WindowDesign;

namespace {

class SearchFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { file.AddEntries(36); }  // 2025-01-20 to 2025-04-30, one every other day

  ScriptedScope services;
  TrackingFile file;
};

// The loaded row is the selected one: the form's key value equals the tag of list row 0. No
// message and no beep confirm that opening itself reports nothing.
TEST_F(SearchFieldTest, OpeningListsEveryRowShowsTheFirstAndNamesTheColumnsInTheHint) {
  Opened w(file.Path());
  EXPECT_EQ(w->field->Hint(), QStringLiteral("Search: DateTime, Reading"));
  ASSERT_EQ(w->list->RowCount(), 36);
  EXPECT_EQ(w->list->CellTextAt(0, 0), QStringLiteral("2025-01-20 07:30:00"));
  EXPECT_EQ(w->list->CellTextAt(0, 1), QStringLiteral("100"));
  EXPECT_EQ(w->list->CellTextAt(0, 2), QStringLiteral("Laps"));
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
  EXPECT_EQ(w->dateTime->Text(), QStringLiteral("2025-01-20 07:30:00"));
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 0"));
  EXPECT_TRUE(w.Inspect().PrimaryKeyValue() == w->list->RowTagAt(0));
  EXPECT_TRUE(services->Messages().isEmpty());
  EXPECT_EQ(services->BeepCount(), 0);
}

// Entries are two days apart from 2025-01-20, so row 5 is dated 2025-01-30, with amount 105 and
// comment "Entry 5".
TEST_F(SearchFieldTest, SelectingARowFillsEveryControl) {
  Opened w(file.Path());
  w->list->SetSelectedRowIndex(5);
  EXPECT_EQ(w->dateTime->Text(), QStringLiteral("2025-01-30 07:30:00"));
  EXPECT_EQ(w->amount->Text(), QStringLiteral("105"));
  EXPECT_EQ(w->measureType->Text(), QStringLiteral("Steps"));
  EXPECT_EQ(w->activity->Text(), QStringLiteral("Walking"));
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 5"));
}

// The TextChanged handler records the row count at the moment it runs; seeing the March count
// there proves the list was refilled before the window heard of the change.
TEST_F(SearchFieldTest, TypingNarrowsToTheMonthAndClearingListsAllAgain) {
  Opened w(file.Path());
  int listedWhenTextChanged = -1;
  w->field->TextChanged.Connect([&] { listedWhenTextChanged = w->list->RowCount(); });

  // One key at a time, so a search runs after each key; only the state after the last key is
  // checked.
  QTest::keyClicks(w->field->QtLineEdit(), QStringLiteral("2025-03"));
  const int march = file.Count(QStringLiteral("WHERE DateTime LIKE '2025-03%'"));
  ASSERT_GT(march, 5);
  EXPECT_EQ(w->list->RowCount(), march);
  for (const QString& when : w.ColumnTexts(0))
    EXPECT_TRUE(when.startsWith(QStringLiteral("2025-03"))) << when.toStdString();
  // The list was filled before TextChanged reached the window, and the first row is shown.
  EXPECT_EQ(listedWhenTextChanged, march);
  EXPECT_EQ(w->dateTime->Text(), w->list->CellTextAt(0, 0));

  w->field->SetText(QString());
  EXPECT_EQ(w->list->RowCount(), 36);
  EXPECT_TRUE(services->Messages().isEmpty());
}

// The table is renamed once the first search has run, so the next search fails in the database
// rather than earlier. Clearing the services first makes only the new search's message and beep
// count.
TEST_F(SearchFieldTest, AFailingDatabaseIsReportedOncePerSearch) {
  Opened w(file.Path());
  w->field->SetText(QStringLiteral("2025"));  // the column types are known from here on
  file.Exec(QStringLiteral("ALTER TABLE Tracking RENAME TO Gone"));
  services->Clear();

  w->field->SetText(QStringLiteral("2025-0"));
  ASSERT_EQ(services->Messages().size(), 1);
  EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Database Error: ")))
      << services->LastMessage().toStdString();
  EXPECT_TRUE(services->Messages()[0].contains(QStringLiteral("Tracking")));
  EXPECT_EQ(services->BeepCount(), 1);
  EXPECT_EQ(w->list->RowCount(), 0);

  // A second failing search reports again: each search brings its own message.
  w->field->SetText(QString());
  EXPECT_EQ(services->Messages().size(), 2);
  EXPECT_EQ(w->list->RowCount(), 0);
}

// Keys that would spoil the range or comparison syntax are refused with a beep.
TEST_F(SearchFieldTest, KeyFilter) {
  struct Case {
    const char* text;
    char key;
    bool refused;
  } cases[] = {
      {"10..", '>', true}, {"10..5", '<', true}, {"1..", '<', true},  {"10.", '>', false},
      {"abc", '<', false}, {">5.", '.', true},   {"<5.5", '.', true}, {">5", '.', false},
      {"5.5", '.', false}, {"", '.', false},     {"..", 'x', false},
  };
  Opened w(file.Path());
  int keyDownRaised = 0;
  // Returning false refuses nothing, so every key the filter passes is typed.
  w->field->KeyDown.Connect([&](const QString&) {
    ++keyDownRaised;
    return false;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.key);
    w->field->SetText(QString::fromUtf8(c.text));
    // Cleared after SetText, so beeps from the search that SetText runs are not counted against
    // the key.
    services->Clear();
    keyDownRaised = 0;
    QTest::keyClick(w->field->QtLineEdit(), c.key);
    const QString expected = QString::fromUtf8(c.text) + (c.refused ? QString() : QString(QLatin1Char(c.key)));
    EXPECT_EQ(w->field->Text(), expected);
    EXPECT_EQ(services->BeepCount(), c.refused ? 1 : 0);
    EXPECT_EQ(keyDownRaised, c.refused ? 0 : 1);
  }
}

// A handler that returns true drops the key silently: "axb" becomes "ab" with no beep.
TEST_F(SearchFieldTest, AKeyDownHandlerCanRefuseAKey) {
  Opened w(file.Path());
  w->field->KeyDown.Connect([](const QString& key) { return key == QLatin1String("x"); });
  QTest::keyClicks(w->field->QtLineEdit(), QStringLiteral("axb"));
  EXPECT_EQ(w->field->Text(), QStringLiteral("ab"));
  EXPECT_EQ(services->BeepCount(), 0);
}

// The field's failures: what the user hears and sees, with and without an Error handler.
TEST_F(SearchFieldTest, ErrorReports) {
  // Unbound uses a loose field with no connection; NoList opens without a result list; NoDatabase
  // clears the connection's database. Without a handler the built-in text is shown with two beeps;
  // a handler returning empty leaves one beep and no message; one returning text replaces the
  // message. The handler gets code 1 when unbound and 2 without a list, and is not asked when
  // there is no database.
  enum Setup { Unbound, NoList, NoDatabase };
  enum Handler { None, ReturnsEmpty, ReturnsText };
  struct Case {
    const char* name;
    Setup setup;
    Handler handler;
    int beeps;
    QStringList messages;
    int code;  // passed to the handler; -1 when it is not asked
  } cases[] = {
      {"unbound, no handler", Unbound, None, 2, {"The Connector is nil."}, -1},
      {"unbound, handler returns empty", Unbound, ReturnsEmpty, 1, {}, 1},
      {"unbound, handler returns text", Unbound, ReturnsText, 2, {"Own text"}, 1},
      {"no result list, no handler", NoList, None, 2, {"The BoundQueryRowsListBox is nil."}, -1},
      {"no result list, handler returns text", NoList, ReturnsText, 2, {"Own text"}, 2},
      {"no database: one beep, no message", NoDatabase, None, 1, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowDesign design;
    design.withList = c.setup != NoList;
    Opened w(file.Path(), design, /*runOpeningPass=*/false);
    VURov::SearchField* field = w->field;
    std::unique_ptr<VURov::SearchField> loose;
    // The loose field is owned by the unique_ptr, so it is destroyed at the end of the case.
    if (c.setup == Unbound) {
      loose = std::make_unique<VURov::SearchField>();
      field = loose.get();
    }
    if (c.setup == NoDatabase) w->connection->Connection = nullptr;
    int askedCode = -1;
    if (c.handler != None) {
      field->Error.Connect([&](int code) {
        askedCode = code;
        return c.handler == ReturnsText ? QStringLiteral("Own text") : QString();
      });
    }
    services->Clear();
    field->Search();
    EXPECT_EQ(services->BeepCount(), c.beeps);
    EXPECT_EQ(services->Messages(), c.messages);
    EXPECT_EQ(askedCode, c.code);
    // Only checked when the design has a list; in the NoList case there is nothing to check.
    if (w->list) {
      EXPECT_EQ(w->list->RowCount(), 0);
    }
  }
}

// Each case opens its own window with its own search columns and starts from all 36 rows. A text
// that none of the columns can match empties the list with no query, no message and no beep.
TEST_F(SearchFieldTest, ATextNoColumnCanMatchRunsNoQueryAndEmptiesTheList) {
  struct Case {
    const char* columns;
    const char* text;
  } cases[] = {{"Reading", "2025"}, {"Amount", "abc"}, {"Amount", "2025-03"}, {"Amount,Reading", "1...x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WindowDesign design;
    design.searchColumns = QString::fromUtf8(c.columns);
    Opened w(file.Path(), design);
    ASSERT_EQ(w->list->RowCount(), 36);
    services->Clear();
    w->field->SetText(QString::fromUtf8(c.text));
    EXPECT_EQ(w->list->RowCount(), 0);
    EXPECT_TRUE(services->Messages().isEmpty()) << services->LastMessage().toStdString();
    EXPECT_EQ(services->BeepCount(), 0);
  }
}

// A pasted text longer than SQLite takes as a LIKE pattern (50,000 bytes of UTF-8 with the added "%")
// lists nothing and beeps once: no message box, no query.
TEST_F(SearchFieldTest, ATextOverTheDatabasesPatternLimitListsNothingAndBeepsOnce) {
  // The limit in bytes: 16666 euro signs are 49,998 bytes, plus "a" and the added "%" give 50,000,
  // at the limit; "ab" makes it 50,001, and 20000 euro signs are 60,001.
  const QString euro = QString(QChar(0x20AC));  // three bytes in UTF-8
  const struct {
    const char* name;
    QString text;
    bool overLimit;
  } cases[] = {{"AtTheLimit", euro.repeated(16666) + "a", false},  // 49,999 bytes + "%"
               {"OneByteOver", euro.repeated(16666) + "ab", true},
               {"FarOver", euro.repeated(20000), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Opened w(file.Path());
    ASSERT_EQ(w->list->RowCount(), 36);
    services->Clear();
    w->field->QtLineEdit()->insert(c.text);  // as a paste does
    ASSERT_EQ(w->field->Text(), c.text);
    EXPECT_EQ(w->list->RowCount(), 0);
    EXPECT_TRUE(services->Messages().isEmpty()) << services->LastMessage().toStdString();
    EXPECT_EQ(services->BeepCount(), c.overLimit ? 1 : 0);
  }
}

// Amounts run from 100 to 135. A comparison or range applies to Amount, so ">133" lists 134 and
// 135 and "110...112" lists three rows, while "110..." lists only 110. "Entry 3" matches Comment
// as text: Entry 3 and Entry 30 to 35, with amounts 103 and 130 to 135.
TEST_F(SearchFieldTest, NumbersAreComparedOnNumericColumnsOnly) {
  WindowDesign design;
  design.searchColumns = QStringLiteral("Amount, Comment");
  Opened w(file.Path(), design);
  struct Case {
    const char* text;
    QStringList amounts;
  } cases[] = {
      {"105", {"105"}},    {">133", {"134", "135"}},
      {"<101", {"100"}},   {"110...112", {"110", "111", "112"}},
      {"110...", {"110"}}, {"Entry 3", {"103", "130", "131", "132", "133", "134", "135"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    w->field->SetText(QString::fromUtf8(c.text));
    EXPECT_EQ(w.ColumnTexts(1), c.amounts);
  }
}

// Column names are matched ignoring case and blanks, so " date time " finds DateTime; the hint
// shows each name without its blanks but in the case it was given.
TEST_F(SearchFieldTest, ColumnsAreFoundWhateverTheirCaseAndBlanks) {
  WindowDesign design;
  design.searchColumns = QStringLiteral(" date time , AMOUNT");  // "date time": blanks are dropped
  Opened w(file.Path(), design);
  w->field->SetText(QStringLiteral("2025-03"));
  EXPECT_EQ(w->list->RowCount(), file.Count(QStringLiteral("WHERE DateTime LIKE '2025-03%'")));
  w->field->SetText(QStringLiteral("105"));
  EXPECT_EQ(w.ColumnTexts(1), QStringList{QStringLiteral("105")});
  EXPECT_EQ(w->field->Hint(), QStringLiteral("Search: datetime, AMOUNT"));
}

// A database of a class the search does not know gets no statement, and the statement of an
// earlier search is never run again in its place.
class ForeignDatabase : public fw::Database {
 public:
  // Holds the wrapped database by shared ownership, so wrapping the connection's own database
  // keeps it alive.
  explicit ForeignDatabase(std::shared_ptr<fw::Database> inner) : inner_(std::move(inner)) {}
  void Connect() override { inner_->Connect(); }
  bool IsConnected() const override { return inner_->IsConnected(); }
  void Close() override { inner_->Close(); }
  fw::PreparedStatementPtr Prepare(const QString& sql) override { return inner_->Prepare(sql); }
  void BeginTransaction() override { inner_->BeginTransaction(); }
  void CommitTransaction() override { inner_->CommitTransaction(); }
  void RollbackTransaction() override { inner_->RollbackTransaction(); }
  void AddRow(const QString& table, const fw::DatabaseRow& row) override { inner_->AddRow(table, row); }
  fw::RowSetPtr TableColumns(const QString& table) override { return inner_->TableColumns(table); }
  qint64 LastInsertedKey() override { return inner_->LastInsertedKey(); }
  bool InTransaction() override { return inner_->InTransaction(); }

 protected:
  // Selects and statements are handed to the wrapped database's public SelectSQL and ExecuteSQL,
  // so the wrapper changes only the class the search sees.
  fw::RowSetPtr DoSelectSQL(const QString& sql, const std::vector<fw::Variant>& values) override {
    return inner_->SelectSQL(sql, values);
  }
  void DoExecuteSQL(const QString& sql, const std::vector<fw::Variant>& values) override {
    inner_->ExecuteSQL(sql, values);
  }

 private:
  std::shared_ptr<fw::Database> inner_;
};

// The March search runs on the real database first, so there is an earlier statement. After
// wrapping, the February search lists no rows; if the earlier statement had been run again, the
// March rows would be listed.
TEST_F(SearchFieldTest, AnUnknownDatabaseClassNeverRerunsTheEarlierSearch) {
  Opened w(file.Path());
  w->field->SetText(QStringLiteral("2025-03"));
  ASSERT_GT(w->list->RowCount(), 0);
  w->connection->Connection = std::make_shared<ForeignDatabase>(w->connection->Connection);
  services->Clear();

  w->field->SetText(QStringLiteral("2025-02"));
  EXPECT_EQ(w->list->RowCount(), 0);
  EXPECT_EQ(services->BeepCount(), 1);
  EXPECT_TRUE(services->Messages().isEmpty());
}

// Blanks around the given names are trimmed. With no columns given, a bound field names the result
// list's columns, and an unbound field with nothing to name keeps its hint.
TEST_F(SearchFieldTest, Hint) {
  struct Case {
    const char* columns;
    const char* prefix;
    bool bound;
    const char* hint;
  } cases[] = {
      {" DateTime , Amount", "Search", true, "Search: DateTime, Amount"},
      {"", "Find", true, "Find: DateTime, Amount, MeasureType"},  // the result list's columns
      {"", "Search", false, "as designed"},                       // nothing to name: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    WindowDesign design;
    design.searchColumns = QString::fromUtf8(c.columns);
    Opened w(file.Path(), design, /*runOpeningPass=*/false);
    VURov::SearchField* field = w->field;
    std::unique_ptr<VURov::SearchField> loose;
    if (!c.bound) {
      loose = std::make_unique<VURov::SearchField>();
      field = loose.get();
    }
    // The designed hint is set first, so the unbound case can show that UpdateHint left it as it
    // was.
    field->SetHint(QStringLiteral("as designed"));
    field->Columns = QString::fromUtf8(c.columns);
    field->HintPrefix = QString::fromUtf8(c.prefix);
    field->UpdateHint();
    EXPECT_EQ(field->Hint(), QString::fromUtf8(c.hint));
  }
}

// Binding to two connections takes the first one's table and connector; a second Bind leaves the
// first binding in place, and the connection records the field. The extra connection is created
// with new and deleted by hand at the end; the field lives on the stack.
TEST_F(SearchFieldTest, BindingTakesTheFirstConnectionsTableAndHappensOnce) {
  Opened w(file.Path(), {}, /*runOpeningPass=*/false);
  auto* other = new VURov::TableConnection();
  other->Table = QStringLiteral("Other");
  VURov::SearchField field;
  field.Bind({w->connection, other});
  EXPECT_EQ(field.Table, QStringLiteral("Tracking"));
  EXPECT_EQ(field.Connector.data(), w->connection);
  field.Bind({other});
  EXPECT_EQ(field.Connector.data(), w->connection);
  EXPECT_EQ(w.Inspect().SearchField().data(), &field);
  delete other;
}

}  // namespace
