// Faults of the edit cycle that were decided: failed and vetoed saves keep the edit, failures after
// the commit never store twice, transactions never nest, Edit and Delete with nothing shown, deleting
// during an edit, a failed start of an edit, undo that rolls back first, a date that was never loaded.

#include <QLineEdit>

#include "tests/kit/editing_support.h"
#include "tests/support/QtPrinters.h"

namespace editingtest {
namespace {

using fw::DialogButton;

// The fixture adds three form checks to TwoEntriesTest, which seeds the entries keyed `first` and
// `second`; each test opens a form on one of them with OpenOn.
class EditingFaultTest : public TwoEntriesTest {
 protected:
  // Starts a new row and fills every mandatory control.
  static void StartNewRow(Form& f, const QString& comment) {
    // New comes first because the bound controls stay read-only or disabled until a new row or an
    // edit starts, so the texts set after it are what the save sends.
    f.Click(QStringLiteral("New"));
    // Amount, measure and activity are marked Mandatory in OpenForm; the comment is left to the
    // caller so each case can find its stored row by Comment alone.
    f.amount->SetText(QStringLiteral("5"));
    f.measure->SetText(QStringLiteral("Laps"));
    f.activity->SetText(QStringLiteral("Yoga"));
    f.comment->SetText(comment);
  }
  // The form shows no row: controls cleared and disabled, Edit and Delete unavailable.
  static void ExpectNoRowShown(Form& f) {
    // Both CurrentRow and NewRow must be empty, since a shown row can be either a stored one or
    // one in progress.
    EXPECT_EQ(f.Inspect().CurrentRow(), nullptr);
    EXPECT_EQ(f.Inspect().NewRow(), nullptr);
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_EQ(f.comment->Text(), QString());
    // The measure control stands for all bound controls here: with no row shown they are disabled.
    EXPECT_FALSE(f.measure->Enabled());
    EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
    EXPECT_FALSE(f.Enabled(QStringLiteral("Delete")));
    EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
    // The Edit segment doubles as Done; its caption being back to Edit means the next click would
    // start an edit rather than save one.
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  }
  // The edit goes on: still editable, still Done.
  static void ExpectEditKept(Form& f) {
    // A caption of Done means the next click on the Edit segment tries to save again.
    EXPECT_TRUE(f.Inspect().EditingRow());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
    EXPECT_FALSE(f.comment->ReadOnly());
    EXPECT_FALSE(f.amount->ReadOnly());
    EXPECT_TRUE(f.measure->Enabled());
  }
};

// --- saves that stop before their commit keep the edit ---

TEST_F(EditingFaultTest, ConstraintFailureOnDoneKeepsTheEditAndACorrectedDoneSavesOnce) {
  // The unique index on Comment makes any save that sets Comment to 'first' fail in the database,
  // because the seeded entry `first` already holds that value.
  Exec(QStringLiteral("CREATE UNIQUE INDEX UniqueComment ON Tracking(Comment)"));
  // The loop runs the same failure once for a new row and once for an edit of `second`; opening on
  // `second` makes the clash with the other entry.
  for (bool inserting : {true, false}) {
    SCOPED_TRACE(inserting ? "new row" : "edit");
    // Clearing the services makes each iteration's message count start at zero.
    services->Clear();
    Form& f = OpenOn(second);
    if (inserting) {
      StartNewRow(f, QStringLiteral("first"));
    } else {
      f.Click(QStringLiteral("Edit"));
      f.comment->SetText(QStringLiteral("first"));
    }
    // The caption is Done here, so this click saves and meets the index.
    f.Click(QStringLiteral("Edit"));
    ASSERT_EQ(services->Messages().size(), 1);
    EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: "))) << services->Messages()[0].toStdString();
    // Two rows, and `second` still holds 'second': nothing from the failed save was stored.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Cell(second, QStringLiteral("Comment")), QStringLiteral("'second'"));
    ExpectEditKept(f);
    EXPECT_EQ(f.comment->Text(), QStringLiteral("first"));
    // The insert's own transaction is rolled back; the edit's stays open for the retry.
    EXPECT_EQ(f.Inspect().TransactionActive(), !inserting);
    if (!inserting) {
      EXPECT_TRUE(f.Inspect().CurrentRow()->IsEditing());
      // Still compared with the stored row, not with the values that failed to save.
      EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
    }

    // The corrected save adds no message, so the count stays at the single error; an insert leaves
    // 2 seeded + 1 = 3 rows, an update still 2.
    f.comment->SetText(QStringLiteral("corrected"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_EQ(services->Messages().size(), 1);
    EXPECT_EQ(Count(), inserting ? 3 : 2);
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'corrected'")), 1);
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_FALSE(f.Inspect().TransactionActive());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    // Cleanup for the next iteration: the inserted row has an ID above `second`, and the edit
    // case's comment is set back, so both rows are as seeded.
    Exec(QStringLiteral("DELETE FROM Tracking WHERE ID > %1; UPDATE Tracking SET Comment = 'second' WHERE ID = %1")
             .arg(second));
    // Every OpenOn builds a new form, so the window is closed before the next case opens its own.
    f.window->Close();
  }
}

// The update's changes are rolled back: after Undo the stored row keeps both seeded values,
// 'second' and 200, although the failed save carried 'first' and 999.
TEST_F(EditingFaultTest, UndoAfterAFailedSaveLeavesTheDatabaseAsItWas) {
  Exec(QStringLiteral("CREATE UNIQUE INDEX UniqueComment ON Tracking(Comment)"));
  Form& f = OpenOn(second);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("first"));
  f.amount->SetText(QStringLiteral("999"));
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(services->Messages().size(), 1);
  f.Click(QStringLiteral("Undo"));
  // Cell reads through quote(), so text comes back in single quotes and integers without them.
  EXPECT_EQ(Cell(second, QStringLiteral("Comment")), QStringLiteral("'second'"));
  EXPECT_EQ(Cell(second, QStringLiteral("Amount")), QStringLiteral("200"));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("second"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
}

// SavingRow is asked before each save, and returning false vetoes it without any message.
TEST_F(EditingFaultTest, VetoedSaveKeepsTheEditAndALaterDoneSaves) {
  for (bool inserting : {true, false}) {
    SCOPED_TRACE(inserting ? "new row" : "edit");
    Form& f = OpenOn(first);
    bool allow = false;
    int asked = 0;
    // The hook reads `allow` and counts calls, so the test can veto the first Done and allow the
    // second.
    f.connection->SavingRow = [&](const fw::RowSetPtr&) {
      ++asked;
      return allow;
    };
    if (inserting) {
      StartNewRow(f, QStringLiteral("vetoed"));
    } else {
      f.Click(QStringLiteral("Edit"));
      f.comment->SetText(QStringLiteral("vetoed"));
    }
    f.Click(QStringLiteral("Edit"));
    // One Done click asks the hook once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'vetoed'")), 0);
    ExpectEditKept(f);
    EXPECT_EQ(f.comment->Text(), QStringLiteral("vetoed"));

    allow = true;
    f.Click(QStringLiteral("Edit"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'vetoed'")), 1);
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_TRUE(services->Messages().isEmpty());
    // Removes the inserted row (ID above `second`) and restores first's comment for the edit case.
    Exec(QStringLiteral("DELETE FROM Tracking WHERE ID > %1; UPDATE Tracking SET Comment = 'first' WHERE ID = %2")
             .arg(second)
             .arg(first));
    f.window->Close();
  }
}

// --- failures after the commit end the edit; nothing is stored twice ---

TEST_F(EditingFaultTest, FailureAfterAnInsertLeavesExactlyOneStoredRowAndNoRowShown) {
  // Each case switches on one FailingDatabase failure after the new row has started, together with
  // the messages the save is expected to report.
  struct Case {
    const char* name;
    std::function<void(FailingDatabase&)> breakIt;
    QStringList messages;
  };
  // A key of 0 from LastInsertedKey is expected to pass silently, while a thrown key read and a
  // failed read-back each report their error.
  const Case cases[] = {
      {"new key cannot be read", [](FailingDatabase& d) { d.failLastKey = true; }, {QStringLiteral("Error: no key")}},
      {"new key unknown (0)", [](FailingDatabase& d) { d.zeroLastKey = true; }, {}},
      {"row cannot be read back",
       [](FailingDatabase& d) {
         // Only statements containing WHERE fail, so selects written without a WHERE clause are
         // unaffected.
         d.failSelect = [](const QString& sql) { return sql.contains(QStringLiteral("WHERE")); };
       },
       {QStringLiteral("Error: read failed")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    Form& f = OpenOn(first);
    StartNewRow(f, QStringLiteral("once"));
    // Each iteration's OpenOn made a new FailingDatabase, so the switches from earlier cases do
    // not carry over.
    c.breakIt(*f.database);
    f.Click(QStringLiteral("Edit"));
    EXPECT_EQ(services->Messages(), c.messages);
    // Exactly one stored row shows the insert was committed before the failure.
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'once'")), 1);
    ExpectNoRowShown(f);
    // The connection's key is not 0 afterwards, even in the case where LastInsertedKey returned 0.
    EXPECT_NE(f.Inspect().PrimaryKeyValue(), fw::Variant(0));
    EXPECT_EQ(f.list->SelectedRowIndex(), -1);
    EXPECT_FALSE(f.Inspect().TransactionActive());

    // Neither a click on Done (now disabled) nor the operation itself can store it again.
    f.Click(QStringLiteral("Edit"));
    // Calling EditRow directly goes past the disabled segment; two calls check that repeats still
    // store nothing.
    f.connection->EditRow();
    f.connection->EditRow();
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'once'")), 1);
    // Removes the committed row so the next case again counts exactly one.
    Exec(QStringLiteral("DELETE FROM Tracking WHERE Comment = 'once'"));
    f.window->Close();
  }
}

// After an update is committed, a failing read-back or list rebuild ends the edit without undoing
// the stored change.
TEST_F(EditingFaultTest, FailureAfterAnUpdateKeepsTheStoredChangeAndEndsTheEdit) {
  struct Case {
    const char* name;
    std::function<void(Form&)> breakIt;
    bool rowShown;
  };
  const Case cases[] = {
      {"row cannot be read back",
       [](Form& f) {
         // Read-back by key fails, so no row can be shown afterwards.
         f.database->failSelect = [](const QString& sql) { return sql.contains(QStringLiteral("WHERE")); };
       },
       false},
      {"list row cannot be rebuilt", [](Form& f) { f.list->SetColumnTagAt(2, QStringLiteral("nosuch")); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    Form& f = OpenOn(first);
    f.Click(QStringLiteral("Edit"));
    f.comment->SetText(QStringLiteral("stored"));
    // The edited row set is kept to check later that it was closed and replaced.
    const fw::RowSetPtr edited = f.Inspect().CurrentRow();
    c.breakIt(f);
    f.Click(QStringLiteral("Edit"));
    ASSERT_EQ(services->Messages().size(), 1);
    EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: ")));
    // The stored comment changed, so the commit happened before the failure.
    EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'stored'"));
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_FALSE(f.Inspect().TransactionActive());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    // The edited row set is closed and never left as the shown row.
    EXPECT_TRUE(edited->IsClosed());
    if (c.rowShown) {
      ASSERT_NE(f.Inspect().CurrentRow(), nullptr);
      // A different row set is shown, read again from the database, and it carries the stored
      // comment.
      EXPECT_NE(f.Inspect().CurrentRow(), edited);
      EXPECT_EQ(f.Inspect().CurrentRow()->Column(QStringLiteral("Comment")).StringValue(), QStringLiteral("stored"));
    } else {
      ExpectNoRowShown(f);
    }
    // With reads working again, EditRow either starts an edit or does nothing; the count of 2
    // confirms it stored no extra row.
    f.database->failSelect = nullptr;
    f.connection->EditRow();
    EXPECT_EQ(Count(), 2);
    // Restores first's comment for the next case.
    Exec(QStringLiteral("UPDATE Tracking SET Comment = 'first' WHERE ID = %1").arg(first));
    f.window->Close();
  }
}

// A successful update replaces the shown row set with one read back from the database and closes
// the one that was edited.
TEST_F(EditingFaultTest, AnUpdateSwapsInTheRowReadBackAndClosesTheEditedOne) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.amount->SetText(QStringLiteral("150"));
  const fw::RowSetPtr edited = f.Inspect().CurrentRow();
  f.Click(QStringLiteral("Edit"));
  ASSERT_NE(f.Inspect().CurrentRow(), nullptr);
  EXPECT_NE(f.Inspect().CurrentRow(), edited);
  EXPECT_TRUE(edited->IsClosed());
  EXPECT_FALSE(f.Inspect().CurrentRow()->IsClosed());
  EXPECT_EQ(f.Inspect().CurrentRow()->Column(QStringLiteral("Amount")).IntegerValue(), 150);
}

// --- transactions never nest ---

TEST_F(EditingFaultTest, EditThenNewThenDoneInsertsTheNewRowAndLeavesTheEditedRowAsItWas) {
  // New during an edit raises one question; the Action answer lets the new row begin, and the
  // edit's transaction is already closed when it does.
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("abandoned"));
  services->QueueMessageDialogAnswer(DialogButton::Action);
  StartNewRow(f, QStringLiteral("inserted"));
  EXPECT_EQ(services->MessageDialogs().size(), 1u);
  EXPECT_FALSE(f.Inspect().TransactionActive());
  f.Click(QStringLiteral("Edit"));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'inserted'")), 1);
  // The abandoned comment was never saved: `first` keeps its seeded value.
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'first'"));
  EXPECT_FALSE(f.Inspect().TransactionActive());
}

// --- nothing shown: Edit and Delete do nothing ---

TEST_F(EditingFaultTest, EditAndDeleteWithNoRowShownDoNothing) {
  // Two ways of having no row shown: a table with no rows, and a list whose selection was cleared.
  struct Case {
    const char* name;
    bool emptyTable;
  };
  for (const Case& c : {Case{"empty table", true}, Case{"selection cleared", false}}) {
    SCOPED_TRACE(c.name);
    if (c.emptyTable) Exec(QStringLiteral("DELETE FROM Tracking"));
    Form& f = OpenForm();
    // Row index -1 clears the list selection, which the connection hears of at once.
    if (!c.emptyTable) f.Select(-1);
    EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
    EXPECT_FALSE(f.Enabled(QStringLiteral("Delete")));
    EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
    f.Click(QStringLiteral("Edit"));
    f.Click(QStringLiteral("Delete"));
    // The direct calls go past the disabled segments; none of them may raise a dialog, a message
    // or a transaction.
    f.connection->EditRow();
    f.connection->ConfirmDeleteRow(nullptr);
    f.connection->RemoveSelectedRow();
    EXPECT_TRUE(services->MessageDialogs().empty());
    EXPECT_TRUE(services->Messages().isEmpty());
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_FALSE(f.Inspect().TransactionActive());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    f.window->Close();
    // The empty-table case deleted every row, so one entry is added back for the next case to show
    // and then clear.
    AddEntry(QStringLiteral("2025-03-03 09:00:00"), QStringLiteral("1"));
  }
}

// Clearing the selection with nothing changed asks no question, so a later Done finds no row and
// just ends the edit.
TEST_F(EditingFaultTest, DoneAfterTheSelectionWasClearedDuringAnEditEndsTheEditUnsaved) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  // Calling EditRow with no row shown ends the edit unsaved; the stored comment stays 'first'.
  f.Select(-1);  // nothing changed: no question, and no row is shown
  ASSERT_EQ(f.Inspect().CurrentRow(), nullptr);
  f.connection->EditRow();
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'first'"));
  EXPECT_TRUE(services->Messages().isEmpty());
}

// --- deleting during an edit or a new row ---

TEST_F(EditingFaultTest, EditDeleteDeleteThenSelectingAnotherRowLeavesTheRowDeleted) {
  // Deleting during an edit, confirmed with Action, removes the row and ends the edit; selecting
  // the other row afterwards must not store the changed comment or bring the row back.
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.Click(QStringLiteral("Delete"));
  EXPECT_EQ(Count(QStringLiteral("WHERE ID = %1").arg(first)), 0);
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
  f.Select(f.ListRowOf(second));
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(second));
  EXPECT_EQ(Count(QStringLiteral("WHERE ID = %1").arg(first)), 0);
  // Only `second` remains, and no error was reported.
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(services->Messages().isEmpty());
}

// Cancel on the delete question leaves the edit, its typed text and its open transaction as they
// were.
TEST_F(EditingFaultTest, CancellingADeleteDuringAnEditKeepsTheEdit) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  f.Click(QStringLiteral("Delete"));
  ExpectEditKept(f);
  EXPECT_EQ(f.comment->Text(), QStringLiteral("changed"));
  EXPECT_TRUE(f.Inspect().TransactionActive());
  EXPECT_EQ(Count(), 2);
}

// Deleting a row that was never stored only abandons it: no row is stored and none is shown.
TEST_F(EditingFaultTest, DeletingANewRowAbandonsItAsUndoDoes) {
  Form& f = OpenOn(first);
  StartNewRow(f, QStringLiteral("never"));
  services->QueueMessageDialogAnswer(DialogButton::Action);
  // The new row is still unsaved, so the table keeps its two seeded rows.
  f.connection->ConfirmDeleteRow(nullptr);  // the Delete segment is disabled during a new row
  EXPECT_EQ(Count(), 2);
  ExpectNoRowShown(f);
  EXPECT_EQ(f.list->SelectedRowIndex(), -1);
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
}

// Without the result list the delete still runs; without a connection it is reported instead.
TEST_F(EditingFaultTest, DeleteWithoutAListStillRunsWithoutAConnectionItIsReported) {
  struct Case {
    const char* name;
    std::function<void(Form&)> change;
    bool deleted;
    QStringList messages;
  };
  const Case cases[] = {
      {"no result list", [](Form& f) { f.Inspect().BoundListBoxControl() = nullptr; }, true, {}},
      {"no connection",
       [](Form& f) { f.connection->Connection = nullptr; },
       false,
       {QStringLiteral("Error: The selected row could not be removed. Table: Tracking")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    // A fresh entry per case keeps the seeded rows out of the delete.
    const qint64 key = AddEntry(QStringLiteral("2025-03-04 10:00:00"), QStringLiteral("4"));
    Form& f = OpenOn(key);
    // The change comes after opening, so the opening pass and the selection still had the list and
    // the connection.
    c.change(f);
    services->QueueMessageDialogAnswer(DialogButton::Action);
    const int beeps = services->BeepCount();
    f.Click(QStringLiteral("Delete"));
    EXPECT_EQ(Count(QStringLiteral("WHERE ID = %1").arg(key)), c.deleted ? 0 : 1);
    EXPECT_EQ(services->Messages(), c.messages);
    // Each Delete adds one beep, and a reported error one more: +1 for the list case, +2 for the
    // connection case.
    EXPECT_EQ(services->BeepCount(), beeps + 1 + (c.messages.isEmpty() ? 0 : 1));
    if (c.messages.isEmpty()) {
      EXPECT_EQ(f.Inspect().CurrentRow(), nullptr);
    }
    f.window->Close();
  }
}

// --- a failed start of an edit returns to the row shown ---

TEST_F(EditingFaultTest, FailedStartOfAnEditReturnsToTheRowShown) {
  struct Case {
    const char* name;
    std::function<void(Form&)> breakIt;
    std::function<void(Form&)> mendIt;
  };
  // Each case breaks one step of starting an edit and has a way to mend it once the failed attempt
  // is over.
  const Case cases[] = {
      {"row cannot be put in edit mode",
       [](Form& f) { f.Inspect().CurrentRow() = f.database->SelectSQL(QStringLiteral("SELECT 1 AS One")); },
       [](Form& f) { f.Inspect().CurrentRow() = f.Inspect().SelectRowByKey(f.Inspect().PrimaryKeyValue()); }},
      {"transaction cannot begin", [](Form& f) { f.database->failBegin = true; },
       [](Form& f) { f.database->failBegin = false; }},
      {"binding fails after the transaction began", [](Form& f) { f.connection->Table.clear(); },
       [](Form& f) { f.connection->Table = QStringLiteral("Tracking"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    Form& f = OpenOn(first);
    c.breakIt(f);
    f.Click(QStringLiteral("Edit"));
    // Mending right after the click leaves the state from the failed start for the checks below
    // and starts nothing itself.
    c.mendIt(f);
    ASSERT_EQ(services->Messages().size(), 1);
    EXPECT_TRUE(
        services->Messages()[0].startsWith(QStringLiteral("The row cannot be edited due to an error. Message: ")))
        << services->Messages()[0].toStdString();
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_FALSE(f.Inspect().TransactionActive());
    // Depending on the case, no row may be shown.
    if (f.Inspect().CurrentRow()) {
      EXPECT_FALSE(f.Inspect().CurrentRow()->IsEditing());
    }
    EXPECT_TRUE(f.amount->ReadOnly());
    EXPECT_TRUE(f.comment->ReadOnly());
    EXPECT_FALSE(f.measure->Enabled());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    // The last ControlsStateChanged reported false: the controls went back to read-only.
    EXPECT_FALSE(f.states.last());

    // Mended, the next Edit starts an edit (not a save).
    f.Click(QStringLiteral("Edit"));
    EXPECT_TRUE(f.Inspect().EditingRow());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
    // Still two rows: the second click only started an edit.
    EXPECT_EQ(Count(), 2);
    f.window->Close();
  }
}

// --- undo rolls back first, then reads the row again ---

TEST_F(EditingFaultTest, UndoRollsBackBeforeReadingAndAFailedReadShowsNoRow) {
  // Undo must end the transaction before it reads the row again, and a failed read leaves no row
  // shown.
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  bool openWhileReading = true;
  // The probe is taken before the hook so the hook can check, at the moment of each select,
  // whether a transaction is still open; every select is then made to fail.
  VURov::TableConnectionProbe inspect = f.Inspect();
  f.database->failSelect = [&](const QString&) {
    openWhileReading = inspect.TransactionActive();
    return true;
  };
  f.Click(QStringLiteral("Undo"));
  // False means the rollback came before the first read.
  EXPECT_FALSE(openWhileReading);
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: The row changes could not be undone. Message: read failed")});
  EXPECT_FALSE(f.Inspect().TransactionActive());
  ExpectNoRowShown(f);
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  // The rolled-back comment never reached the database.
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'first'"));
}

// --- a date the picker could not show is never replaced by the current time ---

TEST_F(EditingFaultTest, ADateThatWasNotLoadedCountsUnchangedAndIsNotWrittenUnlessChanged) {
  // The entry is stored with a NULL DateTime, which the picker cannot show.
  const qint64 undated = AddEntry(QString(), QStringLiteral("300"));
  Form& f = OpenOn(undated);
  ASSERT_TRUE(f.date->NotLoaded());
  f.Click(QStringLiteral("Edit"));
  // Right after Edit, Undo is unavailable: a date that was not loaded counts as unchanged.
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  f.amount->SetText(QStringLiteral("301"));
  f.Click(QStringLiteral("Edit"));
  // Saving a change to another column leaves DateTime NULL rather than writing the picker's own
  // value.
  EXPECT_EQ(Cell(undated, QStringLiteral("DateTime")), QStringLiteral("NULL"));
  EXPECT_EQ(Cell(undated, QStringLiteral("Amount")), QStringLiteral("301"));

  f.Click(QStringLiteral("Edit"));
  // Choosing a date is a change: Undo becomes available and the next save writes the chosen value.
  f.date->SetSelectedDate(fw::DateTime(2025, 4, 1, 6, 0, 0));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(Cell(undated, QStringLiteral("DateTime")), QStringLiteral("'2025-04-01 06:00:00'"));
}

}  // namespace
}  // namespace editingtest
