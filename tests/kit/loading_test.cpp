// Loading the selected row into the controls, and what a veto, a failed read or a vanished row leave.
#include <gtest/gtest.h>

#include "tests/kit/search_support.h"

using kit2test::Opened;
using kit2test::ScriptedScope;
using kit2test::TrackingFile;
using kit2test::WindowDesign;

namespace {

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { file.AddEntries(10); }

  // The state that must not move when a load does not happen.
  struct Shown {
    fw::RowSetPtr row;
    fw::Variant key;
    QString comment;
    int selected;
  };
  static Shown Capture(const Opened& w) {
    return {w.Inspect().CurrentRow(), w.Inspect().PrimaryKeyValue(), w->comment->Text(), w->list->SelectedRowIndex()};
  }
  static void ExpectUnchanged(const Opened& w, const Shown& before) {
    EXPECT_EQ(w.Inspect().CurrentRow(), before.row);
    EXPECT_TRUE(w.Inspect().PrimaryKeyValue() == before.key);
    EXPECT_EQ(w->comment->Text(), before.comment);
    EXPECT_EQ(w->list->SelectedRowIndex(), before.selected);
  }

  ScriptedScope services;
  TrackingFile file;
};

TEST_F(LoadingTest, SelectingAnotherRowLoadsItIntoBrowseState) {
  Opened w(file.Path());
  QList<bool> states;
  w->connection->ControlsStateChanged.Connect([&](bool editing) { states << editing; });
  w->editButton->SetCaption(QStringLiteral("Done"));
  for (fw::DesktopButton* b : {w->editButton, w->deleteButton, w->newButton}) b->SetEnabled(false);
  w->undoButton->SetEnabled(true);

  w->list->SetSelectedRowIndex(4);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 4"));
  EXPECT_EQ(w.Inspect().CurrentRow()->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("Entry 4"));
  EXPECT_TRUE(w.Inspect().PrimaryKeyValue() == w->list->RowTagAt(4));
  EXPECT_TRUE(w->editButton->Enabled());
  EXPECT_TRUE(w->deleteButton->Enabled());
  EXPECT_TRUE(w->newButton->Enabled());  // also after a new row was abandoned by choosing a listed row
  EXPECT_FALSE(w->undoButton->Enabled());
  EXPECT_EQ(w->editButton->Caption(), QStringLiteral("Edit"));
  // Browse state: text fields read-only but enabled, other controls disabled.
  EXPECT_TRUE(w->amount->ReadOnly());
  EXPECT_TRUE(w->amount->Enabled());
  EXPECT_FALSE(w->measureType->Enabled());
  EXPECT_TRUE(w.Inspect().AllowCheckForRowChange());
  EXPECT_EQ(states, (QList<bool>{false}));
  EXPECT_TRUE(services->Messages().isEmpty());
}

TEST_F(LoadingTest, LoadingEndsAnEditWithoutChangesAndRollsItBack) {
  Opened w(file.Path());
  w.Inspect().TransactionBegin();
  w.Inspect().EditingRow() = true;
  w.Inspect().AllowCheckForRowChange() = false;  // as after the controls were cleared
  w->list->SetSelectedRowIndex(2);
  EXPECT_FALSE(w.Inspect().EditingRow());
  EXPECT_FALSE(w.Inspect().TransactionActive());
  EXPECT_EQ(w->comment->Text(), QStringLiteral("Entry 2"));
}

TEST_F(LoadingTest, ClearingTheSelectionClearsAndDisablesEveryControl) {
  Opened w(file.Path());
  w->list->SetSelectedRowIndex(-1);
  for (fw::DesktopUIControl* c :
       std::initializer_list<fw::DesktopUIControl*>{w->dateTime, w->amount, w->measureType, w->activity, w->comment})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  EXPECT_EQ(w->comment->Text(), QString());
  EXPECT_EQ(w->measureType->Text(), QString());
  EXPECT_EQ(w.Inspect().CurrentRow(), nullptr);
  EXPECT_FALSE(w.Inspect().AllowCheckForRowChange());
  EXPECT_FALSE(w->editButton->Enabled());
  EXPECT_FALSE(w->undoButton->Enabled());
  EXPECT_FALSE(w->deleteButton->Enabled());
}

TEST_F(LoadingTest, AVetoChangesNothingAndPutsTheSelectionBackWithoutAnotherLoad) {
  Opened w(file.Path());
  w->list->SetSelectedRowIndex(3);
  w.Inspect().TransactionBegin();
  w.Inspect().EditingRow() = true;
  w.Inspect().AllowCheckForRowChange() = false;
  const Shown before = Capture(w);
  int asked = 0;
  w->connection->LoadingRow.Connect([&](const fw::RowSetPtr&) {
    ++asked;
    return false;
  });

  w->list->SetSelectedRowIndex(7);
  EXPECT_EQ(asked, 1);
  ExpectUnchanged(w, before);
  EXPECT_TRUE(w.Inspect().EditingRow());
  EXPECT_TRUE(w.Inspect().TransactionActive());
  w.Inspect().TransactionEnd(false);
}

TEST_F(LoadingTest, AFailedReadIsShownOnceAndChangesNothing) {
  // The table is gone; or the table has no key column to read a row by.
  for (bool keyless : {false, true}) {
    SCOPED_TRACE(keyless ? "no key column" : "table gone");
    Opened w(file.Path());
    w->list->SetSelectedRowIndex(3);
    const Shown before = Capture(w);
    services->Clear();
    if (keyless) {
      file.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Keyless (Comment TEXT)"));
      w->connection->Table = QStringLiteral("Keyless");
      w.Inspect().PrimaryKeyColumnName().clear();
    } else {
      file.Exec(QStringLiteral("ALTER TABLE Tracking RENAME TO Gone"));
    }

    w->list->SetSelectedRowIndex(6);
    ASSERT_EQ(services->Messages().size(), 1);
    EXPECT_TRUE(services->Messages()[0].contains(keyless ? QStringLiteral("Keyless") : QStringLiteral("Tracking")))
        << services->LastMessage().toStdString();
    EXPECT_EQ(services->BeepCount(), 0);
    ExpectUnchanged(w, before);
    if (!keyless) file.Exec(QStringLiteral("ALTER TABLE Gone RENAME TO Tracking"));
  }
}

TEST_F(LoadingTest, ARowThatNoLongerExistsShowsNoRow) {
  Opened w(file.Path());
  int asked = 0;
  w->connection->LoadingRow.Connect([&](const fw::RowSetPtr&) {
    ++asked;
    return true;
  });
  file.Exec(QStringLiteral("DELETE FROM Tracking WHERE Comment = 'Entry 5'"));

  w->list->SetSelectedRowIndex(5);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(w.Inspect().CurrentRow(), nullptr);
  EXPECT_EQ(w->comment->Text(), QString());
  EXPECT_FALSE(w->comment->Enabled());
  EXPECT_FALSE(w->editButton->Enabled());
  EXPECT_FALSE(w->deleteButton->Enabled());
  EXPECT_TRUE(services->Messages().isEmpty());
}

// A rollback that fails while another row is chosen: the edit goes on as it was.
TEST_F(LoadingTest, AFailedRollbackKeepsTheEdit) {
  struct RollbackFails : fw::SQLiteDatabase {
    using fw::SQLiteDatabase::SQLiteDatabase;
    bool fail = true;
    void RollbackTransaction() override {
      if (fail) throw fw::DatabaseException(QStringLiteral("cannot roll back"));
      fw::SQLiteDatabase::RollbackTransaction();
    }
  };
  Opened w(file.Path());
  auto database = std::make_shared<RollbackFails>(file.Path());
  w->connection->Connection = database;
  w->list->SetSelectedRowIndex(3);
  const Shown before = Capture(w);
  w.Inspect().TransactionBegin();
  w.Inspect().EditingRow() = true;
  w.Inspect().AllowCheckForRowChange() = false;  // no confirmation: straight to the load

  w->list->SetSelectedRowIndex(7);
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("cannot roll back")});
  ExpectUnchanged(w, before);
  EXPECT_TRUE(w.Inspect().EditingRow());
  EXPECT_TRUE(w.Inspect().TransactionActive());
  database->fail = false;
  w.Inspect().TransactionEnd(false);
}

// Where the shown row stands in the list, and where a cancelled confirmation puts the selection.
TEST_F(LoadingTest, TheShownRowInTheList) {
  Opened w(file.Path());
  w->list->SetSelectedRowIndex(2);
  EXPECT_EQ(w.Inspect().RowWithPrimaryKey(), 2);

  // A search that no longer lists the shown row: no row carries its key.
  w->field->SetText(QStringLiteral("2025-02"));
  ASSERT_GT(w->list->RowCount(), 0);
  w->list->SetSelectedRowIndex(1);
  w.Inspect().PrimaryKeyValue() = fw::Variant(3);  // the key of 'Entry 2', a January entry
  EXPECT_EQ(w.Inspect().RowWithPrimaryKey(), -1);

  int asked = 0;
  w->connection->LoadingRow.Connect([&](const fw::RowSetPtr&) {
    ++asked;
    return true;
  });
  w.Inspect().LoadSelectedRowCancel();
  EXPECT_EQ(w->list->SelectedRowIndex(), -1);
  EXPECT_EQ(asked, 0);

  w.Inspect().PrimaryKeyValue() = fw::Variant();
  EXPECT_EQ(w.Inspect().RowWithPrimaryKey(), -1);
}

// A search that drops the row being edited: emptying the list asks nothing, the new first row asks
// once, and Cancel leaves no row selected (never a row other than the one edited) with the edit kept.
TEST_F(LoadingTest, CancelWhileTheEditedRowIsNotListedSelectsNothingAndKeepsTheEdit) {
  Opened w(file.Path());
  w->list->SetSelectedRowIndex(2);  // 'Entry 2', a January entry
  const fw::Variant edited = w.Inspect().PrimaryKeyValue();
  w->connection->EditRow();
  ASSERT_TRUE(w.Inspect().EditingRow());
  w->comment->SetText(QStringLiteral("changed"));

  services->QueueMessageDialogAnswer(fw::DialogButton::Cancel);
  w->field->SetText(QStringLiteral("2025-02"));
  ASSERT_GT(w->list->RowCount(), 0);
  EXPECT_EQ(services->MessageDialogs().size(), 1u);
  EXPECT_EQ(w->list->SelectedRowIndex(), -1);
  EXPECT_TRUE(w.Inspect().EditingRow());
  EXPECT_TRUE(w.Inspect().TransactionActive());
  EXPECT_TRUE(w.Inspect().PrimaryKeyValue() == edited);
  EXPECT_EQ(w->comment->Text(), QStringLiteral("changed"));

  // Choosing a listed row asks again; Continue drops the edit and loads it.
  services->QueueMessageDialogAnswer(fw::DialogButton::Action);
  w->list->SetSelectedRowIndex(1);
  EXPECT_EQ(services->MessageDialogs().size(), 2u);
  EXPECT_FALSE(w.Inspect().EditingRow());
  EXPECT_FALSE(w.Inspect().TransactionActive());
  EXPECT_TRUE(w.Inspect().PrimaryKeyValue() == w->list->RowTagAt(1));
  EXPECT_EQ(file.Count(QStringLiteral("WHERE Comment = 'changed'")), 0);
}

}  // namespace
