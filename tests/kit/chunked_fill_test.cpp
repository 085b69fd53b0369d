// A large result fills the list in chunks: the first rows at once with the first row loaded, the rest
// between turns of the event loop. Keys typed meanwhile wait for one search; a newer search cancels
// the fill; an operation on the list or the table lets it go on; a failing later chunk leaves no
// half-filled list.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "framework/desktop/ListBoxView.h"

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

// What the user does during a fill answers at once and the fill goes on; once it has ended, the list
// holds every row of the table once, the saved row with its saved values and no deleted row.
struct DuringFill {
  const char* name;
  std::function<void(const Opened&, fw::ScriptedServices&)> act;
  // The list row of key 4 after the fill: its amount, or empty when the row is gone.
  QString amountOfKey4;
  // Rows in the table afterwards.
  int entries;
};

class OperationDuringFill : public ::testing::TestWithParam<DuringFill> {
 protected:
  void SetUp() override { file.AddEntries(kEntries); }
  ScriptedScope services;
  TrackingFile file;
};

TEST_P(OperationDuringFill, AnswersAtOnceAndTheFillGoesOn) {
  Opened w(file.Path());
  ASSERT_TRUE(w->list->IsFilling());
  w->list->SetSelectedRowIndex(3);
  // The chosen row is loaded at once, and the rest of the list still comes.
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 3"));
  EXPECT_TRUE(w->list->IsFilling());
  GetParam().act(w, *services);
  EXPECT_TRUE(w->list->IsFilling());
  w.UntilFilled();

  EXPECT_EQ(file.Count(), GetParam().entries);
  ASSERT_EQ(w->list->RowCount(), GetParam().entries);
  // Every row of the table is listed once, in key order.
  QList<qint64> keys;
  int rowOfKey4 = -1;
  for (int r = 0; r < w->list->RowCount(); ++r) {
    keys << w->list->RowTagAt(r).Int64Value();
    if (keys.last() == 4) rowOfKey4 = r;
    if (r > 0) {
      ASSERT_LT(keys[r - 1], keys[r]) << "row " << r;
    }
  }
  const QString amount = rowOfKey4 < 0 ? QString() : w->list->CellTextAt(rowOfKey4, 1);
  EXPECT_EQ(amount, GetParam().amountOfKey4);
  EXPECT_TRUE(services->Failures().isEmpty()) << services->Failures().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationDuringFill,
                         ::testing::Values(DuringFill{"Select", [](const Opened&, fw::ScriptedServices&) {},
                                                      QStringLiteral("103"), kEntries},
                                           DuringFill{"EditAndDone",
                                                      [](const Opened& w, fw::ScriptedServices&) {
                                                        w->connection->EditRow();
                                                        w->amount->SetText(QStringLiteral("999"));
                                                        w->connection->EditRow();
                                                      },
                                                      QStringLiteral("999"), kEntries},
                                           DuringFill{"EditAndUndo",
                                                      [](const Opened& w, fw::ScriptedServices&) {
                                                        w->connection->EditRow();
                                                        w->amount->SetText(QStringLiteral("999"));
                                                        w->connection->UndoRowChanges();
                                                      },
                                                      QStringLiteral("103"), kEntries},
                                           DuringFill{"Delete",
                                                      [](const Opened& w, fw::ScriptedServices& services) {
                                                        services.QueueMessageDialogAnswer(fw::DialogButton::Action);
                                                        w->connection->ConfirmDeleteRow(nullptr);
                                                      },
                                                      QString(), kEntries - 1},
                                           DuringFill{"NewAndDone",
                                                      [](const Opened& w, fw::ScriptedServices&) {
                                                        w->connection->NewRow();
                                                        w->comment->SetText(QStringLiteral("new"));
                                                        w->connection->EditRow();
                                                      },
                                                      QStringLiteral("103"), kEntries + 1}),
                         [](const ::testing::TestParamInfo<DuringFill>& info) { return std::string(info.param.name); });

TEST_F(ChunkedFill, AHeaderClickDuringAFillSortsTheWholeListOnceTheFillEnds) {
  Opened w(file.Path());
  ASSERT_TRUE(w->list->IsFilling());
  w->list->SetHasHeader(true);
  w.window->Show();
  QWidget* header = w->list->findChild<fw::ListBoxHeader*>();
  ASSERT_NE(header, nullptr);
  // Two clicks on the amount's heading: ascending, then descending.
  const QPoint amount(w->list->ColumnWidthAt(0) + w->list->ColumnWidthAt(1) / 2, header->height() / 2);
  QTest::mouseClick(header, Qt::LeftButton, {}, amount);
  QTest::mouseClick(header, Qt::LeftButton, {}, amount);
  EXPECT_TRUE(w->list->IsFilling());
  EXPECT_EQ(w->list->HeadingIndex(), 1);
  EXPECT_EQ(w->list->ColumnSortDirectionAt(1), fw::DesktopListBox::SortDescending);
  UntilFilled(w);
  ASSERT_EQ(w->list->RowCount(), kEntries);
  for (int r = 0; r < kEntries; ++r)
    ASSERT_EQ(w->list->CellTextAt(r, 1), QString::number(100 + kEntries - 1 - r)) << "row " << r;
  // The selected entry stayed selected.
  EXPECT_EQ(w->list->RowTagAt(w->list->SelectedRowIndex()).IntegerValue(), 1);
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
