// The entry form end to end on a real SQLite file: Edit, change, Done or Undo; New, fill, Done;
// Delete with its confirmation; leaving a changed row; closing the window during an edit. Every
// action is a click on the editing button's segment; every dialog is answered by scripted services.

#include <QLineEdit>

#include "tests/kit/editing_support.h"
#include "tests/support/QtPrinters.h"

namespace editingtest {
namespace {

using fw::DialogButton;

// Builds on the two-row fixture: first and second are the IDs of the stored rows, and Cell, Count,
// Query and Exec read or change the SQLite file directly.
class EditingCycleTest : public TwoEntriesTest {
 protected:
  // Types into the number field as the user does: everything selected, then the keys.
  static void TypeAmount(Form& f, const QString& text) {
    // A failing ASSERT inside a void helper returns only from the helper, so the test goes on with
    // the rest of its steps.
    auto* edit = f.amount->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selecting everything first makes the typed keys replace the old number instead of appending
    // to it. keyClicks sends real key events, so the control's change handling runs just as it
    // does for a user.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // A confirmation with the caution icon, the texts given, and Cancel shown as the default button.
  struct DialogTexts {
    QString title, message, explanation, action;
  };
  // Icon 1 is the caution icon. Cancel must be the default button and the action must not be, so
  // pressing Return never confirms.
  static void ExpectDialog(const fw::MessageDialogRequest& dialog, const DialogTexts& texts) {
    EXPECT_EQ(dialog.icon, 1);
    EXPECT_EQ(dialog.title, texts.title);
    EXPECT_EQ(dialog.message, texts.message);
    EXPECT_EQ(dialog.explanation, texts.explanation);
    EXPECT_EQ(dialog.action.caption, texts.action);
    EXPECT_EQ(dialog.cancel.caption, QStringLiteral("Cancel"));
    EXPECT_TRUE(dialog.cancel.visible);
    EXPECT_TRUE(dialog.cancel.isDefault);
    EXPECT_FALSE(dialog.action.isDefault);
  }
};

TEST_F(EditingCycleTest, EditChangeDoneStoresTheChangeOnceAndEndsTheEdit) {
  Form& f = OpenOn(first);
  ASSERT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  f.Click(QStringLiteral("Edit"));
  ASSERT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_FALSE(f.amount->ReadOnly());
  EXPECT_TRUE(f.measure->Enabled());

  TypeAmount(f, QStringLiteral("42"));
  f.comment->SetText(QStringLiteral("changed"));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
  f.Click(QStringLiteral("Edit"));

  // Cell returns each value in SQL literal form, so numbers appear bare and text appears in single
  // quotes.
  EXPECT_EQ(Cell(first, QStringLiteral("Amount")), QStringLiteral("42"));
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'changed'"));
  EXPECT_EQ(Cell(second, QStringLiteral("Comment")), QStringLiteral("'second'"));
  EXPECT_EQ(Count(), 2);
  // Column 1 of the list shows the amount. Only the edited row's list text changes.
  EXPECT_EQ(f.list->CellTextAt(f.ListRowOf(first), 1), QStringLiteral("42"));
  EXPECT_EQ(f.list->CellTextAt(f.ListRowOf(second), 1), QStringLiteral("200"));
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
  EXPECT_TRUE(f.amount->ReadOnly());
  EXPECT_FALSE(f.measure->Enabled());
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  ASSERT_FALSE(f.states.isEmpty());
  EXPECT_TRUE(f.states.last());
  // No transaction is left open on the connection: a new one begins.
  EXPECT_NO_THROW({
    f.database->BeginTransaction();
    f.database->RollbackTransaction();
  });
  // On failure, the collected messages are printed to help explain the problem.
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

// Undo reloads the stored row into the fields, leaves the database as it was, and returns every
// control to read-only with the Edit caption.
TEST_F(EditingCycleTest, EditChangeUndoPutsBackTheStoredRow) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  TypeAmount(f, QStringLiteral("7"));
  f.comment->SetText(QStringLiteral("changed"));
  f.Click(QStringLiteral("Undo"));

  EXPECT_EQ(Cell(first, QStringLiteral("Amount")), QStringLiteral("100"));
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'first'"));
  EXPECT_EQ(f.amount->Text(), QStringLiteral("100"));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("first"));
  EXPECT_TRUE(f.amount->ReadOnly());
  EXPECT_TRUE(f.comment->ReadOnly());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Edit")));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
}

// Undo follows the comparison with the stored row: typing 101 enables it and typing 100 again
// disables it. Text is compared with letter case, so "First" differs from "first".
TEST_F(EditingCycleTest, UndoIsEnabledExactlyWhileTheFormDiffersFromTheRow) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  TypeAmount(f, QStringLiteral("101"));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
  TypeAmount(f, QStringLiteral("100"));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  f.comment->SetText(QStringLiteral("First"));  // letter case counts
  EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
}

TEST_F(EditingCycleTest, LeavingAChangedRowAsksCancelKeepsTheEditContinueDropsIt) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  const int editedRow = f.ListRowOf(first);
  const int otherRow = f.ListRowOf(second);

  // Each dialog answer must be queued before the action that shows the dialog.
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  // The beep count is taken beforehand so that the single beep of the confirmation can be counted.
  const int beeps = services->BeepCount();
  f.Select(otherRow);
  ASSERT_EQ(services->MessageDialogs().size(), 1u);
  ExpectDialog(services->MessageDialogs()[0],
               {QStringLiteral("Unsaved Changes"), QStringLiteral("You have unsaved changes."),
                QStringLiteral("If you continue, your changes will not be saved."), QStringLiteral("Continue")});
  EXPECT_EQ(services->BeepCount(), beeps + 1);
  // Cancel: the selection is back on the edited row and every typed value survives.
  EXPECT_EQ(f.list->SelectedRowIndex(), editedRow);
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.comment->Text(), QStringLiteral("changed"));
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_EQ(services->MessageDialogs().size(), 1u);  // putting the selection back asks nothing

  // Continue drops the changes, loads the second row, and ends both the edit and its transaction.
  // The first row stays as it was stored.
  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.Select(otherRow);
  EXPECT_EQ(services->MessageDialogs().size(), 2u);
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(second));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("second"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_EQ(Cell(first, QStringLiteral("Comment")), QStringLiteral("'first'"));
}

// Reloading while the selection is still on the edited row keeps what was typed. Once the comment
// matches the stored value again, leaving the row asks nothing and ends the edit.
TEST_F(EditingCycleTest, LeavingAnUnchangedEditOrReselectingTheEditedRowAsksNothing) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("Edit"));
  f.comment->SetText(QStringLiteral("changed"));
  f.connection->LoadSelectedRow();  // the selection is still on the edited row
  EXPECT_TRUE(f.Inspect().EditingRow());
  EXPECT_EQ(f.comment->Text(), QStringLiteral("changed"));

  f.comment->SetText(QStringLiteral("first"));  // back as stored
  f.Select(f.ListRowOf(second));
  EXPECT_TRUE(services->MessageDialogs().empty());
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(second));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
}

// New fills defaults of amount "0", empty texts and the current time. It disables New and Delete,
// enables Undo, and turns Edit into Done.
TEST_F(EditingCycleTest, NewFillDoneInsertsOneRowInItsStoredForms) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("New"));
  EXPECT_EQ(f.amount->Text(), QStringLiteral("0"));
  EXPECT_EQ(f.comment->Text(), QString());
  EXPECT_EQ(f.measure->Text(), QString());
  EXPECT_EQ(f.date->SelectedDate(), kNow);
  EXPECT_FALSE(f.amount->ReadOnly());
  EXPECT_TRUE(f.measure->Enabled());
  EXPECT_FALSE(f.Enabled(QStringLiteral("New")));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Delete")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Edit")));
  EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
  EXPECT_TRUE(f.states.last());

  // The date is stored as quoted text with seconds, and each combo box value as quoted text.
  f.date->SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 9));
  TypeAmount(f, QStringLiteral("55"));
  f.measure->SetText(QStringLiteral("Steps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  f.intensity->SetText(QStringLiteral("Moderate"));
  f.comment->SetText(QStringLiteral("new one"));
  f.Click(QStringLiteral("Edit"));

  ASSERT_EQ(Count(), 3);
  // The inserted row is taken to be the one with the largest ID.
  const qint64 id = Query(QStringLiteral("SELECT max(ID) FROM Tracking")).toLongLong();
  EXPECT_EQ(Cell(id, QStringLiteral("DateTime")), QStringLiteral("'2025-03-05 14:07:09'"));
  EXPECT_EQ(Cell(id, QStringLiteral("Amount")), QStringLiteral("55"));
  EXPECT_EQ(Cell(id, QStringLiteral("MeasureType")), QStringLiteral("'Steps'"));
  EXPECT_EQ(Cell(id, QStringLiteral("Activity")), QStringLiteral("'Yoga'"));
  EXPECT_EQ(Cell(id, QStringLiteral("Intensity")), QStringLiteral("'Moderate'"));
  EXPECT_EQ(Cell(id, QStringLiteral("Comment")), QStringLiteral("'new one'"));
  // The list gets no row for the new entry until the next search.
  EXPECT_EQ(f.list->RowCount(), 2);
  EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(id));
  EXPECT_EQ(f.Inspect().NewRow(), nullptr);
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_FALSE(f.Inspect().TransactionActive());
  EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
  EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
  EXPECT_EQ(f.comment->Text(), QStringLiteral("new one"));

  // Done again is an Edit of the stored row, never a second insert.
  f.Click(QStringLiteral("Edit"));
  // The first click starts an edit of the stored row and the second finishes it, so the count must
  // stay at 3.
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(Count(), 3);
}

// Each way of dropping an entry asks first: a second NewRow, or selecting a listed row. Cancel
// keeps the entry and Continue discards it without storing anything.
TEST_F(EditingCycleTest, ANewRowBeingEnteredIsAlwaysConfirmedBeforeItIsDropped) {
  Form& f = OpenOn(first);
  f.Click(QStringLiteral("New"));
  f.comment->SetText(QStringLiteral("entered"));

  // Another new row (the New segment is disabled meanwhile, so by the operation): Cancel keeps it.
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  // The New segment is disabled during an entry, so the operation is called directly on the
  // connection.
  f.connection->NewRow();
  EXPECT_EQ(f.comment->Text(), QStringLiteral("entered"));
  // A listed row: Cancel puts the selection back and the entry survives.
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  f.Select(f.ListRowOf(second));
  // Two dialogs so far: one from NewRow and one from the selection.
  EXPECT_EQ(services->MessageDialogs().size(), 2u);
  EXPECT_EQ(f.list->SelectedRowIndex(), f.ListRowOf(first));
  ASSERT_NE(f.Inspect().NewRow(), nullptr);
  EXPECT_EQ(f.comment->Text(), QStringLiteral("entered"));

  // Continue on the listed row drops the entry and shows the row; nothing was stored.
  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.Select(f.ListRowOf(second));
  EXPECT_EQ(f.Inspect().NewRow(), nullptr);
  EXPECT_EQ(f.comment->Text(), QStringLiteral("second"));
  EXPECT_TRUE(f.Enabled(QStringLiteral("New")));
  EXPECT_EQ(Count(), 2);

  // An entry kept by Cancel is the one Done stores.
  f.Click(QStringLiteral("New"));
  f.amount->SetText(QStringLiteral("3"));
  f.measure->SetText(QStringLiteral("Laps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  f.comment->SetText(QStringLiteral("kept"));
  // Cancel on leaving keeps the entry, and the following Done inserts exactly that entry once.
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  f.Select(f.ListRowOf(first));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'kept'")), 1);
  EXPECT_EQ(Count(), 3);
}

// Done with empty mandatory combo boxes beeps once, names only the first empty one and writes
// nothing. A handler returning an empty string suppresses the message but not the beep.
TEST_F(EditingCycleTest, MissingMandatoryValueBeepsOnceNamesTheFirstAndWritesNothing) {
  struct Case {
    const char* name;
    QString measure, activity;
    bool silentHandler;  // an Error handler that returns ""
    QString message;     // "" when none is shown
  };
  const Case cases[] = {
      {"both missing", QString(), QString(), false, QStringLiteral("To continue cmbMeasureType must have a value.")},
      {"second missing", QStringLiteral("Laps"), QString(), false,
       QStringLiteral("To continue cmbActivity must have a value.")},
      {"handler says nothing", QString(), QString(), true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->Clear();
    Form& f = OpenOn(first);
    // The connection's Error handler takes an int here, unlike the button's, which takes the
    // action name.
    if (c.silentHandler) f.connection->Error = [](int) { return QString(); };
    f.Click(QStringLiteral("New"));
    TypeAmount(f, QStringLiteral("5"));
    f.measure->SetText(c.measure);
    f.activity->SetText(c.activity);
    const int beeps = services->BeepCount();
    f.Click(QStringLiteral("Edit"));
    EXPECT_EQ(services->BeepCount(), beeps + 1);
    EXPECT_EQ(services->Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(Count(), 2);
    // The entry goes on: still editable, still Done.
    EXPECT_TRUE(f.Inspect().EditingRow());
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Done"));
    EXPECT_FALSE(f.amount->ReadOnly());
    EXPECT_TRUE(f.measure->Enabled());

    f.measure->SetText(QStringLiteral("Laps"));
    f.activity->SetText(QStringLiteral("Yoga"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_EQ(Count(), 3);
    // Rows added by this case are removed and the window is closed, so the next case starts again
    // from the two stored rows.
    Exec(QStringLiteral("DELETE FROM Tracking WHERE ID > %1").arg(second));
    f.window->Close();
  }
}

// Cancel leaves the table, the list and the form as they were. Delete removes the row from both,
// clears the form to read-only defaults, disables Edit, Delete and Undo, and leaves no current
// row.
TEST_F(EditingCycleTest, DeleteCancelChangesNothingDeleteDeleteRemovesRowFromTableAndList) {
  Form& f = OpenOn(first);
  services->QueueMessageDialogAnswer(DialogButton::Cancel);
  f.Click(QStringLiteral("Delete"));
  ASSERT_EQ(services->MessageDialogs().size(), 1u);
  ExpectDialog(services->MessageDialogs()[0],
               {QStringLiteral("Delete Record"), QStringLiteral("Are you sure you want to delete this record?"),
                QStringLiteral("This action cannot be undone."), QStringLiteral("Delete")});
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(f.list->RowCount(), 2);
  EXPECT_EQ(f.comment->Text(), QStringLiteral("first"));

  services->QueueMessageDialogAnswer(DialogButton::Action);
  f.Click(QStringLiteral("Delete"));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Count(QStringLiteral("WHERE ID = %1").arg(first)), 0);
  EXPECT_EQ(f.list->RowCount(), 1);
  EXPECT_EQ(f.ListRowOf(first), -1);
  EXPECT_EQ(f.comment->Text(), QString());
  EXPECT_EQ(f.amount->Text(), QStringLiteral("0"));
  EXPECT_FALSE(f.measure->Enabled());
  EXPECT_FALSE(f.Enabled(QStringLiteral("Edit")));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Delete")));
  EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
  EXPECT_EQ(f.Inspect().CurrentRow(), nullptr);
  EXPECT_FALSE(f.states.last());
}

// Closing the window ends an edit or a new entry without writing anything and without leaving a
// transaction open.
TEST_F(EditingCycleTest, ClosingTheWindowDuringAnEditOrANewRowLeavesTheDatabaseUnchanged) {
  for (bool newRow : {false, true}) {
    SCOPED_TRACE(newRow ? "new row" : "edit");
    Form& f = OpenOn(first);
    f.Click(newRow ? QStringLiteral("New") : QStringLiteral("Edit"));
    TypeAmount(f, QStringLiteral("9"));
    f.measure->SetText(QStringLiteral("Laps"));
    f.activity->SetText(QStringLiteral("Yoga"));
    f.comment->SetText(QStringLiteral("unsaved"));
    // The probe is taken before Close so that the connection's state can still be inspected after
    // the window is gone.
    VURov::TableConnectionProbe inspect = f.Inspect();
    f.window->Close();
    EXPECT_FALSE(inspect.EditingRow());
    EXPECT_FALSE(inspect.TransactionActive());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Count(QStringLiteral("WHERE Comment = 'unsaved'")), 0);
    EXPECT_EQ(Cell(first, QStringLiteral("Amount")), QStringLiteral("100"));
    // Pending deferred deletions are processed here, so objects released by closing are destroyed
    // before the next case opens a form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace editingtest
