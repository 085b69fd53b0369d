// Keys typed while the list fills wait for one search; an operation pressed in the same burst acts on
// the row the form showed when it was pressed. The waiting search runs first and lists its rows, but
// neither it nor anything that fires while a dialog is open (the dialog turns the event loop, as a
// modal dialog does) changes the row the operation acts on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QThread>

#include "bound_controls/PortionedRowSource.h"
#include "framework/db/RowSource.h"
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
  // The user is told that the delete removed nothing.
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: Nothing was removed, because the row shown changed while the delete "
                                       "was being confirmed. Table: Tracking")});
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

struct AnswerCase {
  const char* name;
  fw::DialogButton answer;
  bool deleted;
};

class FirstRowsDuringTheDeleteDialog : public ::testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override { file.AddEntries(20); }

  static fw::RowSourcePtr Rows(const Opened& w, const char* sql) {
    return fw::SelectRows(w->connection->Connection->Prepare(QString::fromLatin1(sql)));
  }

  ScriptedScope services;
  TrackingFile file;
};

TEST_P(FirstRowsDuringTheDeleteDialog, TheConfirmedRowIsDeletedAndTheFirstRowLoadsOnceTheDialogHasClosed) {
  Opened w(file.Path());
  w.UntilFilled();
  w->list->SetSelectedRowIndex(kChosenRow);
  // Listed again without loading a row (as a search run before an operation lists): the form shows
  // a row that no list row selects.
  w->list->ReplaceRows(Rows(w, "SELECT * FROM Tracking ORDER BY ID"), {}, /*loadFirstRow=*/false);
  w.UntilFilled();
  ASSERT_EQ(w->list->SelectedRowCount(), 0);
  ASSERT_EQ(w->comment->Text(), QStringLiteral("Entry 5"));
  // A search whose first rows come with a later chunk.
  w->list->ReplaceRows(
      std::make_unique<PausingRows>(Rows(w, "SELECT * FROM Tracking WHERE ID > 10 ORDER BY ID"), 2, false));
  ASSERT_TRUE(w->list->IsFilling());
  ASSERT_EQ(w->list->RowCount(), 0);

  // The dialog turns the event loop: the search lists its rows meanwhile.
  QString shownWhileOpen;
  int listedWhileOpen = 0;
  services->QueueMessageDialogAnswer([&](const fw::MessageDialogRequest&) {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    shownWhileOpen = w->comment->Text();
    listedWhileOpen = w->list->RowCount();
    return GetParam().answer;
  });
  w->connection->ConfirmDeleteRow(nullptr);

  // Nothing loaded another row while the dialog was open; the row confirmed was deleted.
  EXPECT_GT(listedWhileOpen, 0);
  EXPECT_EQ(shownWhileOpen, QStringLiteral("Entry 5"));
  EXPECT_EQ(file.Count(QStringLiteral("WHERE ID = 6")), GetParam().deleted ? 0 : 1);
  EXPECT_EQ(file.Count(), GetParam().deleted ? 19 : 20);
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(u'\n').toStdString();
  // Once it had closed, the search's first row was loaded.
  EXPECT_EQ(w->list->SelectedRowIndex(), 0);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 10"));
  w.UntilFilled();
  EXPECT_EQ(w->list->RowCount(), 10);
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstRowsDuringTheDeleteDialog,
                         ::testing::Values(AnswerCase{"Delete", fw::DialogButton::Action, true},
                                           AnswerCase{"Cancel", fw::DialogButton::Cancel, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
