// The entry form on a PostgreSQL and a MariaDB server: the same window that works on the SQLite
// file lists, edits, inserts and deletes rows on each server.
#include "framework/desktop/Segment.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;
using fw::DialogButton;

class ServerWindowTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {};

INSTANTIATE_TEST_SUITE_P(Servers, ServerWindowTest, ::testing::Values(DbKind::PostgreSQL, DbKind::MySQL),
                         DbKindPrinter());

TEST_P(ServerWindowTest, TheFormEditsInsertsAndDeletesRows) {
  ScratchDatabase scratch(GetParam());
  SKIP_UNLESS_AVAILABLE(scratch);
  scratch.CreateTwoEntryTracking();
  fw::DatabasePtr observer = scratch.OtherSession();
  auto stored = [&](const QString& sql) { return observer->SelectSQL(sql)->ColumnAt(0).StringValue(); };

  Form& f = OpenForm({}, scratch.db);
  ASSERT_EQ(f.list->RowCount(), 2);
  f.Select(0);
  EXPECT_EQ(f.amount->Text(), QStringLiteral("10"));

  // Edit: the change reaches the server only with Done.
  f.Click(QStringLiteral("Edit"));
  f.amount->SetText(QStringLiteral("15"));
  f.comment->SetText(QStringLiteral("it's 100% \"done\""));
  EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM Tracking WHERE Comment = 'first'")), QStringLiteral("10"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Amount FROM Tracking WHERE ID = 1")), QStringLiteral("15"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Comment FROM Tracking WHERE ID = 1")), QStringLiteral("it's 100% \"done\""));

  // Insert: a new row, its key from the server, shown in the list.
  f.Click(QStringLiteral("New"));
  f.date->SetSelectedDate(fw::DateTime(2025, 2, 3, 7, 30, 0));
  f.amount->SetText(QStringLiteral("33"));
  f.measure->SetText(QStringLiteral("Laps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking")), QStringLiteral("3"));
  EXPECT_EQ(stored(QStringLiteral("SELECT Activity FROM Tracking WHERE ID = 3")), QStringLiteral("Yoga"));
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(3));  // the new row is shown, read back by its key

  // Delete the second row after confirmation.
  f.Select(f.ListRowOf(2));
  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.Click(QStringLiteral("Delete"));
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Tracking WHERE ID = 2")), QStringLiteral("0"));
  EXPECT_EQ(f.ListRowOf(2), -1);

  // The search runs its prepared statement on the server.
  f.search->SetText(QStringLiteral("2025-02"));
  ASSERT_EQ(f.list->RowCount(), 1);
  EXPECT_EQ(f.list->RowTagAt(0), fw::Variant(3));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

}  // namespace
