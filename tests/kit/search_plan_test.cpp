// How a search on SQLite reads its rows: the road chosen by the matches counted through an index, the
// table read in key order window by window, and the result list filling from a source that pauses.
// The bounds are made small, so a few hundred rows take every road.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <algorithm>

#include "bound_controls/PortionedRowSource.h"
#include "bound_controls/SearchPlan.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/ListBoxView.h"
#include "tests/kit/search_support.h"

using namespace kit2test;
using VURov::SearchRoad;

namespace {

// Runs the event loop until the list has no rows left to come.
void UntilFilled(const Opened& w) { w.UntilFilled(); }

// The keys of the rows matching, in key order, as another program reads them.
QList<qint64> KeysOf(const TrackingFile& file, const QString& where) {
  QList<qint64> keys;
  sqlite3* db = nullptr;
  sqlite3_open(file.Path().toUtf8().constData(), &db);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = (QStringLiteral("SELECT ID FROM Tracking ") + where + QStringLiteral(" ORDER BY ID")).toUtf8();
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) keys << sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return keys;
}

QList<qint64> ListedKeys(const Opened& w) {
  QList<qint64> keys;
  for (int r = 0; r < w->list->RowCount(); ++r) keys << w->list->RowTagAt(r).Int64Value();
  return keys;
}

// The condition the search field builds for a text over the log's date column.
VURov::SearchCondition DateCondition(const QString& table, const QString& text, const QString& key = "ID") {
  return VURov::SQLiteSearchCondition(table, {QStringLiteral("DateTime")}, {18}, text, key);
}

class SearchPlan : public ::testing::Test {
 protected:
  ScriptedScope services;
  TrackingFile file;
};

// ---- the road chosen --------------------------------------------------------------------------

TEST_F(SearchPlan, TheRoadFollowsTheMatchesCountedThroughTheIndex) {
  file.AddEntries(120);  // 2025-01-20 to 2025-09-15, one every other day
  const int march = file.Count(QStringLiteral("WHERE DateTime LIKE '2025-03%'"));
  ASSERT_GT(march, 10);
  enum Index { WithIndex, WithoutIndex };
  struct Case {
    const char* name;
    const char* text;
    int bound;  // the count bound, against the `march` matches of "2025-03"
    Index index;
    SearchRoad road;
    int counted;  // -1: no count taken
    bool probe;
  } cases[] = {
      {"few: fewer than the bound", "2025-03", march + 1, WithIndex, SearchRoad::KeyList, march, false},
      {"at the bound", "2025-03", march, WithIndex, SearchRoad::KeyWindows, march, true},
      {"many: more than the bound", "2025-03", march - 1, WithIndex, SearchRoad::KeyWindows, march - 1, true},
      {"none at all", "1999", 5, WithIndex, SearchRoad::KeyList, 0, false},
      {"a wildcard typed: the count could read the whole range", "2025_03", march + 1, WithIndex,
       SearchRoad::KeyWindows, -1, false},
      {"few, no index", "2025-03", march + 1, WithoutIndex, SearchRoad::KeyWindows, -1, false},
      {"at the bound, no index", "2025-03", march, WithoutIndex, SearchRoad::KeyWindows, -1, false},
      {"many, no index", "2025-03", march - 1, WithoutIndex, SearchRoad::KeyWindows, -1, false},
  };
  for (const Index index : {WithIndex, WithoutIndex}) {
    if (index == WithoutIndex) file.Exec(QStringLiteral("DROP INDEX TrackingDateTimeNoCase"));
    fw::SQLiteDatabase database(file.Path());
    for (const Case& c : cases) {
      if (c.index != index) continue;
      SCOPED_TRACE(c.name);
      VURov::SearchPlanLimits limits;
      limits.countBound = c.bound;
      const VURov::SearchPlanChoice choice =
          VURov::ChooseSearchRoad(database, DateCondition("Tracking", QString::fromUtf8(c.text)), limits);
      EXPECT_EQ(choice.road, c.road);
      EXPECT_EQ(choice.counted, c.counted);
      EXPECT_EQ(choice.probe, c.probe);
    }
  }
}

TEST_F(SearchPlan, ConditionsNoIndexAnswersAndKeysThatCannotBeWindowedAreNeverCounted) {
  file.AddEntries(40);
  file.Exec(
      QStringLiteral("CREATE TABLE Coded (Code TEXT PRIMARY KEY, DateTime TEXT);"
                     "CREATE INDEX CodedDate ON Coded(DateTime COLLATE NOCASE);"
                     "INSERT INTO Coded SELECT 'c' || ID, DateTime FROM Tracking;"
                     "CREATE TABLE Numbered (ID INTEGER PRIMARY KEY, DateTime TEXT, Amount INTEGER) WITHOUT ROWID;"
                     "INSERT INTO Numbered SELECT ID, DateTime, Amount FROM Tracking;"));
  fw::SQLiteDatabase database(file.Path());
  VURov::SearchPlanLimits limits;
  limits.countBound = 2;
  struct Case {
    const char* name;
    VURov::SearchCondition search;
    SearchRoad road;
    int counted;
  } cases[] = {
      // Two columns OR'd, one without an index: the count would scan the table.
      {"date or comment", VURov::SQLiteSearchCondition("Tracking", {"DateTime", "Comment"}, {18, 18}, "2025", "ID"),
       SearchRoad::KeyWindows, -1},
      {"a number on a column without an index", VURov::SQLiteSearchCondition("Tracking", {"Amount"}, {3}, ">105", "ID"),
       SearchRoad::KeyWindows, -1},
      // Rows not stored in the order of an integer key keep the key list, whatever the count.
      {"text key", DateCondition("Coded", "2025", "Code"), SearchRoad::KeyList, -1},
      {"table without row ids", DateCondition("Numbered", "2025"), SearchRoad::KeyList, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.search.IsEmpty());
    const VURov::SearchPlanChoice choice = VURov::ChooseSearchRoad(database, c.search, limits);
    EXPECT_EQ(choice.road, c.road);
    EXPECT_EQ(choice.counted, c.counted);
  }
}

TEST_F(SearchPlan, AWindowCoversTheKeysOfAtMostItsRowsHoweverFarApartTheKeysLie) {
  constexpr int kEntries = 120;
  constexpr int kWindowRows = 7;
  file.AddEntries(kEntries);
  struct Case {
    const char* name;
    const char* change;  // applied after the cases before
  } cases[] = {
      {"dense keys", ""},
      {"dense, then 40,000 apart", "UPDATE Tracking SET ID = ID * 40000 WHERE ID > 60"},
      {"all 40,000 apart", "UPDATE Tracking SET ID = ID * 40000 WHERE ID <= 60"},
  };
  VURov::SearchPlanLimits limits;
  limits.windowRows = kWindowRows;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.change) file.Exec(QString::fromUtf8(c.change));
    fw::SQLiteDatabase database(file.Path());
    std::unique_ptr<VURov::PortionedRowSource> roads[] = {
        VURov::WindowedSearchRows(database, DateCondition("Tracking", "2"), limits, false),
        VURov::SQLiteTableRows(database, QStringLiteral("Tracking"), QStringLiteral("ID"), limits),
    };
    for (std::unique_ptr<VURov::PortionedRowSource>& rows : roads) {
      ASSERT_NE(rows, nullptr);
      QList<qint64> keys;
      int windows = 1;
      for (;;) {
        if (rows->NextRow())
          keys << rows->ValueAt(0).Int64Value();
        else if (rows->Paused())
          ++windows;
        else
          break;
      }
      EXPECT_EQ(keys, KeysOf(file, QString()));
      EXPECT_LE(windows, kEntries / kWindowRows + 2);
    }
  }
}

// ---- the rows listed --------------------------------------------------------------------------

class WindowedSearch : public SearchPlan {
 protected:
  static constexpr int kEntries = 3 * VURov::QueryRowsListBox::FirstChunkRows + 17;  // into mid-2028
  void SetUp() override {
    file.AddEntries(kEntries);
    // Gaps in the keys, as deleted entries leave them: whole windows hold no row.
    file.Exec(QStringLiteral("DELETE FROM Tracking WHERE ID BETWEEN 40 AND 95 OR ID % 13 = 0"));
  }
  // Windows of seven rows; a handful of matches already count as many.
  static void SmallBounds(const Opened& w) {
    w->field->PlanLimits.countBound = 5;
    w->field->PlanLimits.windowRows = 7;
  }
};

TEST_F(WindowedSearch, RowsComeInKeyOrderAcrossWindowsOnEveryRoad) {
  struct Case {
    const char* name;
    const char* text;
    bool dropIndex;
    SearchRoad road;
  } cases[] = {
      {"every row", "2", false, SearchRoad::KeyWindows},
      {"a year", "2026", false, SearchRoad::KeyWindows},
      {"only at the end of the table (the look-up finds where)", "2028", false, SearchRoad::KeyWindows},
      {"a wildcard", "2025_1", false, SearchRoad::KeyWindows},
      {"few", "2026-01-01", false, SearchRoad::KeyList},
      {"none", "2029", false, SearchRoad::KeyList},
      {"a year, no index", "2027", true, SearchRoad::KeyWindows},
      {"only at the end, no index", "2028", true, SearchRoad::KeyWindows},
      {"few, no index", "2026-01-01", true, SearchRoad::KeyWindows},
  };
  bool dropped = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dropIndex && !dropped) {
      file.Exec(QStringLiteral("DROP INDEX TrackingDateTimeNoCase"));
      dropped = true;
    }
    WindowDesign design;
    design.showAll = false;
    Opened w(file.Path(), design);
    SmallBounds(w);
    const QString text = QString::fromUtf8(c.text);
    {
      fw::SQLiteDatabase database(file.Path());
      VURov::SearchPlanLimits limits = w->field->PlanLimits;
      ASSERT_EQ(VURov::ChooseSearchRoad(database, DateCondition("Tracking", text), limits).road, c.road);
    }
    const std::shared_ptr<int> loads = w.CountLoads();
    w->field->SetText(text);
    UntilFilled(w);
    const QList<qint64> expected = KeysOf(file, QStringLiteral("WHERE DateTime LIKE '%1%'").arg(text));
    EXPECT_EQ(ListedKeys(w), expected);
    if (!expected.isEmpty()) {
      // The first row listed is selected and shown, once.
      EXPECT_EQ(w->list->SelectedRowIndex(), 0);
      EXPECT_EQ(w->dateTime->Text(), w->list->CellTextAt(0, 0));
      EXPECT_EQ(*loads, 1);
    }
    EXPECT_TRUE(services->Messages().isEmpty()) << services->LastMessage().toStdString();
  }
}

TEST_F(WindowedSearch, ANewerKeyReplacesARunningWindowedFill) {
  WindowDesign design;
  design.showAll = false;
  Opened w(file.Path(), design);
  SmallBounds(w);
  w->field->SetText(QStringLiteral("2"));
  ASSERT_TRUE(w->list->IsFilling());
  ASSERT_GT(w->list->RowCount(), 0);
  const std::shared_ptr<int> loads = w.CountLoads();

  // Keys typed while the windows are read: one search of the latest text replaces the fill.
  QTest::keyClicks(w->field->QtLineEdit(), QStringLiteral("028"));
  UntilFilled(w);
  EXPECT_EQ(ListedKeys(w), KeysOf(file, QStringLiteral("WHERE DateTime LIKE '2028%'")));
  EXPECT_EQ(*loads, 1);

  // A search called by the window during a windowed fill replaces it as well.
  w->field->SetText(QStringLiteral("2"));
  ASSERT_TRUE(w->list->IsFilling());
  w->field->SetText(QStringLiteral("2027"));
  UntilFilled(w);
  EXPECT_EQ(ListedKeys(w), KeysOf(file, QStringLiteral("WHERE DateTime LIKE '2027%'")));
  EXPECT_TRUE(services->Messages().isEmpty());
}

TEST_F(WindowedSearch, AnErrorInALaterWindowEmptiesTheListAndIsReportedAsAFailedQuery) {
  // A view whose rows after the first chunk fail to compute.
  file.Exec(QStringLiteral(
                "CREATE VIEW Failing AS SELECT *, CASE WHEN ID > %1 THEN abs(-9223372036854775807 - 1) END AS Boom "
                "FROM Tracking")
                .arg(VURov::QueryRowsListBox::FirstChunkRows + 150));
  WindowDesign design;
  design.showAll = false;
  Opened w(file.Path(), design);
  SmallBounds(w);
  int code = -1;
  w->field->Error.Connect([&](int c) {
    code = c;
    return QStringLiteral("shown");
  });
  w->field->Table = QStringLiteral("Failing");
  {
    fw::SQLiteDatabase database(file.Path());
    ASSERT_EQ(VURov::ChooseSearchRoad(database, DateCondition("Failing", "2"), w->field->PlanLimits).road,
              SearchRoad::KeyWindows);
  }
  w->field->SetText(QStringLiteral("2"));
  EXPECT_GT(w->list->RowCount(), 0);  // the first chunk, before the failing rows
  EXPECT_EQ(code, -1);
  UntilFilled(w);
  EXPECT_EQ(w->list->RowCount(), 0);
  EXPECT_EQ(code, VURov::SearchField::DatabaseError);
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("shown")});
  EXPECT_TRUE(w->comment->Text().isEmpty());
}

TEST_F(WindowedSearch, OperationsLetAPendingWindowedFillGoOn) {
  WindowDesign design;
  design.showAll = false;
  Opened w(file.Path(), design);
  SmallBounds(w);
  const QList<qint64> all = KeysOf(file, QStringLiteral("WHERE DateTime LIKE '2%'"));

  w->field->SetText(QStringLiteral("2"));
  ASSERT_TRUE(w->list->IsFilling());
  w->connection->EditRow();  // an edit started during the fill lets it go on
  EXPECT_TRUE(w->list->IsFilling());
  UntilFilled(w);
  EXPECT_EQ(ListedKeys(w), all);
  w->connection->UndoRowChanges();

  // A click on the heading of the measurement type sorts every row, not the first chunk only.
  w->list->SetHasHeader(true);
  w->field->SetText(QString());
  UntilFilled(w);  // the click comes during the fill of "2", not of an earlier search it replaces
  w->field->SetText(QStringLiteral("2"));
  ASSERT_TRUE(w->list->IsFilling());
  QWidget* header = w->list->findChild<fw::ListBoxHeader*>();
  ASSERT_NE(header, nullptr);
  const int x = w->list->ColumnWidthAt(0) + w->list->ColumnWidthAt(1) + w->list->ColumnWidthAt(2) / 2;
  QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  UntilFilled(w);  // sorted once every row is in
  ASSERT_EQ(w->list->RowCount(), all.size());
  QStringList types = w.ColumnTexts(2);
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
  EXPECT_EQ(types.first(), QStringLiteral("Laps"));
}

TEST_F(WindowedSearch, AnotherProgramWritesWhileAFillWaitsBetweenItsPortions) {
  struct Case {
    const char* name;
    const char* text;
    int countBound;
  } cases[] = {
      {"every row: the table in windows", "", 5},
      {"a broad text: the windows", "2", 5},
      {"the key list", "202", 100000},
  };
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowDesign design;
    design.showAll = false;
    Opened w(file.Path(), design);
    SmallBounds(w);
    w->field->PlanLimits.countBound = c.countBound;
    const QString text = QString::fromUtf8(c.text);
    w->field->SetText(text);
    if (text.isEmpty()) w->field->Search();
    ASSERT_TRUE(w->list->IsFilling());
    ASSERT_GT(w->list->RowCount(), 0);

    // Another program writes, without waiting, while the list waits for its next portion.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.Path().toUtf8().constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    const int rc = sqlite3_exec(other,
                                "INSERT INTO Tracking (DateTime, Amount, Comment) "
                                "VALUES ('2029-01-01 08:00:00', 1, 'Written meanwhile')",
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
    written += rc == SQLITE_OK;

    // The fill goes on after the last key it read: every row once, the new one (the last key) too.
    UntilFilled(w);
    const QList<qint64> expected = KeysOf(file, QStringLiteral("WHERE DateTime LIKE '%1%'").arg(text));
    EXPECT_EQ(ListedKeys(w), expected);
    EXPECT_EQ(file.Count(QStringLiteral("WHERE Comment = 'Written meanwhile'")), written);
    EXPECT_TRUE(services->Messages().isEmpty()) << services->LastMessage().toStdString();
  }
}

// ---- the result list and a source that pauses ------------------------------------------------

class PausingFill : public WindowedSearch {
 protected:
  static void Fill(const Opened& w) {
    fw::RowSourcePtr rows = fw::SelectRows(
        w->connection->Connection->Prepare(QStringLiteral("SELECT * FROM Tracking WHERE ID > 100 ORDER BY ID")));
    w->list->FillRows(std::make_unique<PausingRows>(std::move(rows), 1, true));
  }
};

TEST_F(PausingFill, FirstRowsThatComeWithALaterChunkAreSelectedAndLoadedThen) {
  WindowDesign design;
  design.showAll = false;
  Opened w(file.Path(), design);
  const std::shared_ptr<int> loads = w.CountLoads();
  Fill(w);
  EXPECT_EQ(w->list->RowCount(), 0);
  EXPECT_TRUE(w->list->IsFilling());
  EXPECT_EQ(*loads, 0);
  UntilFilled(w);
  const QList<qint64> expected = KeysOf(file, QStringLiteral("WHERE ID > 100"));
  EXPECT_EQ(ListedKeys(w), expected);
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 100"));
  EXPECT_EQ(*loads, 1);
}

TEST_F(PausingFill, AnOperationBeforeTheFirstRowsLetsTheFillGoOnAndShowItsFirstRow) {
  WindowDesign design;
  design.showAll = false;
  Opened w(file.Path(), design);
  Fill(w);
  ASSERT_EQ(w->list->RowCount(), 0);
  ASSERT_TRUE(w->list->IsFilling());
  w->connection->EditRow();  // no row shown yet: nothing to edit
  EXPECT_TRUE(w->list->IsFilling());
  UntilFilled(w);
  EXPECT_EQ(ListedKeys(w), KeysOf(file, QStringLiteral("WHERE ID > 100")));
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 100"));
  w->connection->UndoRowChanges();
}

}  // namespace
