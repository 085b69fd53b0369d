// Keys typed while the list fills wait for one search; an operation pressed in the same burst acts on
// the row the form showed when it was pressed. The waiting search runs first and lists its rows, but
// neither it nor anything that fires while a dialog is open (the dialog turns the event loop, as a
// modal dialog does) changes the row the operation acts on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "tests/kit/search_support.h"

using namespace kit2test;

namespace {

constexpr int kEntries = 3 * VURov::QueryRowsListBox::FirstChunkRows + 17;
// List row 5 shows key 6, "Entry 5"; the typed text finds only entries of March 2025.
constexpr int kChosenRow = 5;
const char* const kTyped = "2025-03";

enum class Operation { Delete, Edit, New };

struct PressCase {
  const char* name;
  Operation operation;
};

class PendingSearch : public ::testing::TestWithParam<PressCase> {
 protected:
  void SetUp() override { file.AddEntries(kEntries); }

  ScriptedScope services;
  TrackingFile file;
};

TEST_P(PendingSearch, TheOperationActsOnTheRowShownWhenItWasPressed) {
  Opened w(file.Path());
  ASSERT_TRUE(w->list->IsFilling());
  w->list->SetSelectedRowIndex(kChosenRow);
  ASSERT_EQ(w->comment->Text(), QStringLiteral("Entry 5"));
  // Typed during the fill: the search waits for its timer.
  QTest::keyClicks(w->field->QtLineEdit(), QString::fromLatin1(kTyped));

  switch (GetParam().operation) {
    case Operation::Delete:
      services->QueueMessageDialogAnswerTurningTheLoop(fw::DialogButton::Action);
      w->connection->ConfirmDeleteRow(nullptr);
      break;
    case Operation::Edit: w->connection->EditRow(); break;
    case Operation::New: w->connection->NewRow(); break;
  }
  w.UntilFilled();

  // The search ran for the typed text and lists its rows.
  EXPECT_EQ(w->field->Text(), QString::fromLatin1(kTyped));
  const int march = file.Count(QStringLiteral("WHERE DateTime LIKE '2025-03%'"));
  ASSERT_GT(march, 0);
  EXPECT_EQ(w->list->RowCount(), march);
  EXPECT_TRUE(services->Failures().isEmpty()) << services->Failures().join(u'\n').toStdString();

  switch (GetParam().operation) {
    case Operation::Delete:
      EXPECT_EQ(file.Count(QStringLiteral("WHERE ID = 6")), 0);
      EXPECT_EQ(file.Count(), kEntries - 1);
      break;
    case Operation::Edit:
      // Still editing the chosen row: no later search ended the edit.
      EXPECT_TRUE(w->connection->IsEditing());
      EXPECT_EQ(w.Inspect().PrimaryKeyValue().IntegerValue(), 6);
      EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 5"));
      EXPECT_FALSE(w->comment->ReadOnly());
      break;
    case Operation::New:
      // Still entering the new row, and nobody was asked about changes nobody made.
      EXPECT_TRUE(w->connection->IsEditing());
      EXPECT_NE(w.Inspect().NewRow(), nullptr);
      EXPECT_TRUE(w->comment->Text().isEmpty());
      EXPECT_TRUE(services->MessageDialogs().empty());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, PendingSearch,
                         ::testing::Values(PressCase{"Delete", Operation::Delete}, PressCase{"Edit", Operation::Edit},
                                           PressCase{"New", Operation::New}),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

class DialogTurningTheLoop : public ::testing::Test {
 protected:
  void SetUp() override { file.AddEntries(20); }

  ScriptedScope services;
  TrackingFile file;
};

TEST_F(DialogTurningTheLoop, ADeleteWhoseRowWasReplacedWhileItsDialogWasOpenDeletesNothing) {
  Opened w(file.Path());
  w.UntilFilled();
  w->list->SetSelectedRowIndex(kChosenRow);
  // Something that fires while the dialog is open shows another row.
  services->QueueMessageDialogAnswer([&](const fw::MessageDialogRequest&) {
    w->list->SetSelectedRowIndex(2);
    return fw::DialogButton::Action;
  });
  w->connection->ConfirmDeleteRow(nullptr);
  EXPECT_EQ(file.Count(), 20);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 2"));
}

TEST_F(DialogTurningTheLoop, ContinueLoadsNothingWhenTheListChangedWhileTheDialogWasOpen) {
  Opened w(file.Path());
  w.UntilFilled();
  w->connection->EditRow();
  w->comment->SetText(QStringLiteral("typed"));
  // The user chooses row 5; while the unsaved-changes dialog is open a search refills the list.
  services->QueueMessageDialogAnswer([&](const fw::MessageDialogRequest&) {
    w->field->SetText(QStringLiteral("2025-02"));
    return fw::DialogButton::Action;
  });
  w->list->SetSelectedRowIndex(kChosenRow);
  // No row of the new list was loaded in place of the chosen one: the edit goes on.
  EXPECT_TRUE(w->connection->IsEditing());
  EXPECT_EQ(w->comment->Text(), QStringLiteral("typed"));
  EXPECT_EQ(w.Inspect().PrimaryKeyValue().IntegerValue(), 1);
  EXPECT_TRUE(services->Failures().isEmpty()) << services->Failures().join(u'\n').toStdString();
}

}  // namespace
