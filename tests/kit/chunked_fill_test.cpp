// A large result fills the list in chunks: the first rows at once with the first row loaded, the rest
// between turns of the event loop. Keys typed meanwhile wait for one search; a newer search cancels
// the fill; every operation on the list or the table finishes it first; a failing later chunk
// leaves no half-filled list.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "tests/kit/search_support.h"

using namespace kit2test;

namespace {

constexpr int kEntries = 3 * VURov::QueryRowsListBox::FirstChunkRows + 17;

class ChunkedFill : public ::testing::Test {
 protected:
  void SetUp() override { file.AddEntries(kEntries); }

  // Runs the event loop until the list has no rows left to come.
  static void UntilFilled(const Opened& w) { w.UntilFilled(); }
  // The row tags are the keys 1, 2, 3 ... in order: every row once, none missing.
  static void ExpectKeysInOrder(const Opened& w, int count) {
    ASSERT_EQ(w->list->RowCount(), count);
    for (int r = 0; r < count; ++r) ASSERT_EQ(w->list->RowTagAt(r).IntegerValue(), r + 1) << "row " << r;
  }

  ScriptedScope services;
  TrackingFile file;
};

TEST_F(ChunkedFill, TheFirstChunkIsListedAndLoadedAndTheRestFollows) {
  Opened w(file.Path());
  const std::shared_ptr<int> loads = w.CountLoads();
  w->field->Search();
  EXPECT_EQ(w->list->RowCount(), VURov::QueryRowsListBox::FirstChunkRows);
  EXPECT_TRUE(w->list->IsFilling());
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 0"));
  UntilFilled(w);
  ExpectKeysInOrder(w, kEntries);
  EXPECT_EQ(w->list->CellTextAt(kEntries - 1, 1), QString::number(100 + kEntries - 1));
  EXPECT_EQ(*loads, 1);
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
}

TEST_F(ChunkedFill, FourKeysTypedDuringAFillCostOneMoreSearch) {
  Opened w(file.Path());  // the opening search of every row is still filling
  ASSERT_TRUE(w->list->IsFilling());
  const std::shared_ptr<int> loads = w.CountLoads();
  int changes = 0;
  w->field->TextChanged.Connect([&] { ++changes; });

  QTest::keyClicks(w->field->QtLineEdit(), QStringLiteral("2025"));
  EXPECT_EQ(*loads, 0);   // no key searched by itself
  EXPECT_EQ(changes, 4);  // but each one was a change of the text
  UntilFilled(w);
  EXPECT_EQ(*loads, 1);  // one search, for the latest text
  const int found = file.Count(QStringLiteral("WHERE DateTime LIKE '2025%'"));
  ASSERT_GT(found, 0);
  EXPECT_EQ(w->list->RowCount(), found);
  for (const QString& when : w.ColumnTexts(0))
    ASSERT_TRUE(when.startsWith(QStringLiteral("2025"))) << when.toStdString();

  // With no fill running, a key searches at once again ("202" finds every entry).
  QTest::keyClick(w->field->QtLineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(*loads, 2);
  EXPECT_EQ(w->list->RowCount(), VURov::QueryRowsListBox::FirstChunkRows);
}

TEST_F(ChunkedFill, ANewerSearchCancelsTheRunningFill) {
  Opened w(file.Path());
  ASSERT_TRUE(w->list->IsFilling());
  w->field->Search();  // the window's refresh, while the opening fill runs
  UntilFilled(w);
  // The older fill added nothing after the newer search emptied the list.
  ExpectKeysInOrder(w, kEntries);
  EXPECT_TRUE(services->Messages().isEmpty());
  // Emptying the list by other means ends a running fill as well.
  w->field->Search();
  ASSERT_TRUE(w->list->IsFilling());
  w->list->RemoveAllRows();
  EXPECT_FALSE(w->list->IsFilling());
  UntilFilled(w);
  EXPECT_EQ(w->list->RowCount(), 0);
}

TEST_F(ChunkedFill, ASearchRunWhileTheFirstRowLoadsFillsItsWholeList) {
  Opened w(file.Path());
  UntilFilled(w);
  // The older search is listed in one chunk, so its fill ends right after its first row loads.
  const int older = file.Count(QStringLiteral("WHERE DateTime LIKE '2025%'"));
  ASSERT_GT(older, 0);
  ASSERT_LT(older, VURov::QueryRowsListBox::FirstChunkRows);
  // A newer search runs inside that load, as one from the pending timer does while a dialog of the
  // load is open.
  bool searched = false;
  w->connection->LoadingRow.Connect([&](const fw::RowSetPtr&) {
    if (!searched) {
      searched = true;
      w->field->SetText(QString());
      w->field->Search();
    }
    return true;
  });
  w->field->SetText(QStringLiteral("2025"));
  ASSERT_TRUE(searched);
  UntilFilled(w);
  // The end of the older fill did not end the newer one after its first chunk.
  ExpectKeysInOrder(w, kEntries);
}

TEST_F(ChunkedFill, OperationsOnTheListFinishTheFillFirst) {
  Opened w(file.Path());
  ASSERT_TRUE(w->list->IsFilling());
  w->connection->EditRow();  // an edit started during the fill sees the whole list
  EXPECT_FALSE(w->list->IsFilling());
  ExpectKeysInOrder(w, kEntries);
  w->connection->UndoRowChanges();

  // A header click sorts every row, not the first chunk only.
  w->field->Search();
  ASSERT_TRUE(w->list->IsFilling());
  w->list->SetHasHeader(true);
  w->list->SetHeadingIndex(1);
  w->list->SetColumnSortDirectionAt(1, fw::DesktopListBox::SortDescending);
  w->list->Sort();
  w->connection->LoadSelectedRow();  // a load by the user finishes it as well
  EXPECT_FALSE(w->list->IsFilling());
  EXPECT_EQ(w->list->RowCount(), kEntries);
}

TEST_F(ChunkedFill, AnErrorInALaterChunkEmptiesTheListAndIsReportedAsAFailedQuery) {
  // A view whose rows after the first chunk fail to compute.
  file.Exec(QStringLiteral(
                "CREATE VIEW Failing AS SELECT *, CASE WHEN ID > %1 THEN abs(-9223372036854775807 - 1) END AS Boom "
                "FROM Tracking")
                .arg(VURov::QueryRowsListBox::FirstChunkRows + 5));
  WindowDesign design;
  design.showAll = false;  // the connection's own opening pass, 100 ms on, searches nothing
  Opened w(file.Path(), design, /*runOpeningPass=*/false);
  int code = -1;
  w->field->Error.Connect([&](int c) {
    code = c;
    return QStringLiteral("shown");
  });
  w->field->Table = QStringLiteral("Failing");
  w->field->Search();
  EXPECT_EQ(w->list->RowCount(), VURov::QueryRowsListBox::FirstChunkRows);
  UntilFilled(w);
  EXPECT_EQ(w->list->RowCount(), 0);
  EXPECT_EQ(code, VURov::SearchField::DatabaseError);
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("shown")});
  // The controls no longer show a row of the emptied list.
  EXPECT_TRUE(w->comment->Text().isEmpty());
}

}  // namespace
