// Change detection, confirmations and delete, column values from controls, saving, the edit cycle,
// new rows and undo.
//
// The rules that keep the data safe:
//  - One transaction per edit of a shown row; it never nests. Starting a new row rolls back an edit
//    that was open (nothing of it has been written), an insert and a delete run in transactions of
//    their own.
//  - A save that fails before its commit, or that the window vetoes, keeps the edit: the user can
//    correct and retry, or undo. A failure after the commit ends the edit (the row is stored), so
//    pressing Done again can never store the same entry twice.
//  - Whether the transaction is still open after a failed statement, commit or rollback is what the
//    engine says, not what the kit began: an engine may end it on a failure (a COMMIT refused by a
//    deferred constraint, an insert SQLite rolls back itself). A refused commit whose transaction the
//    engine ended stored nothing: the edit goes on over the row as stored, in a new transaction.
//  - Undo rolls back first and then reads the row again; deleting during an edit first ends the edit
//    the same way, so no later rollback brings a deleted row back.
//  - A save changes only what the user changed: an update leaves every column alone whose control
//    still shows the stored value, so Edit and Done without a change rewrite nothing.
//  - A log another program keeps busy, or a table another session locks, is waited for within
//    bounds: Done and Delete wait at most BusyTimeoutMs in all, however many statements they run (on a
//    server each statement waits the session's usual lock wait); Edit and Undo read the row as a row
//    chosen in the list is read (fw::LockWaitLimit), and while the log is busy they say so: Edit leaves
//    the row shown as it was, Undo leaves the edit going on with what was typed. A commit refused
//    because the log is busy is rolled back at once, so no lock of it shuts other programs out; the
//    edit goes on over the row as stored, and the next Done writes again what was typed.
//  - A failure because the database is in use elsewhere is told with "The database is in use by
//    another program: " before the engine's message, where each road tells the database's message.

#include <QPointer>
#include <QScopedValueRollback>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "binding/Binding.h"
#include "binding/LocalizedMessage.h"
#include "binding/Pictures.h"
#include "binding/TableConnection.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/QueryRowsListBox.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/db/LockWait.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/MessageDialog.h"
#include "framework/desktop/Segment.h"

namespace VURov {

namespace {

// A double rounded to 15 significant digits, the precision a number field shows a percent value in.
double RoundTo15Digits(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return std::strtod(text, nullptr);
}

// Leaves edit mode without saving: the row set puts back the values it read when it moves off the
// row, so it moves one row on and back.
void LeaveEditMode(fw::RowSet& rows) {
  if (!rows.IsEditing()) return;
  rows.MoveToNextRow();
  rows.MoveToPreviousRow();
}

// Shows a confirmation dialog built from the connection's texts and returns the caption of the
// button the user pressed ("" when none).
QString AskConfirmation(const QString& title, const QString& message, const QString& explanation,
                        const QString& continueCaption, const QString& cancelCaption) {
  fw::SystemServices::Current().Beep();
  fw::MessageDialog dialog;
  dialog.SetIcon(fw::MessageDialog::GraphicCaution);
  dialog.SetTitle(title);
  dialog.SetMessage(message);
  dialog.SetExplanation(explanation);
  dialog.ActionButton().SetCaption(continueCaption);
  dialog.CancelButton().SetCaption(cancelCaption);
  dialog.CancelButton().SetVisible(true);
  dialog.CancelButton().SetDefault(true);
  fw::MessageDialogButton* pressed = dialog.ShowModal();
  return pressed ? pressed->Caption() : QString();
}

void ShowSaveError(const QString& message) { fw::MessageBox(QStringLiteral("Error: ") + message); }

// The built-in texts of a column that cannot be read while comparing, or written while saving.
QString ColumnUnreadableText(const QString& column) {
  return QStringLiteral(
             "Determining if the value of column has changed could not be completed because the column "
             "could not be accessed. Column: ") +
         column;
}
QString ColumnUnwritableText(const QString& column) {
  return QStringLiteral("Error: The column could not be set. Column: ") + column;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Change detection

void TableConnection::CheckForRowChange() {
  if (!AllowCheckForRowChange) return;
  if (UndoButton.IsNil() || NewRowValue) return;
  SetButtonEnabledState(UndoButton, CurrentRowChanged());
}

bool TableConnection::CurrentRowChanged() {
  if (NewRowValue) return true;
  for (const BoundEntry& entry : LiveBoundControls()) {
    auto* data = dynamic_cast<BindableWithData*>(entry.control.data());
    if (!data) continue;
    // The shown row's type of the column; 0 without a row, or when it cannot be read (told).
    auto columnType = [this, &entry]() -> int {
      if (!CurrentRow) return 0;
      try {
        return CurrentRow->Column(entry.column).Type();
      } catch (const fw::DatabaseException&) {
        ReportError(ErrorCode::ColumnAccess, ColumnUnreadableText(entry.column));
        return 0;
      }
    };
    const std::optional<fw::Variant> value = data->ColumnValue({true, columnType, nullptr});
    if (!value) continue;
    if (ColumnValueChanged(entry.column, *value)) return true;
  }
  RaiseControlsStateChanged(false);
  return false;
}

bool TableConnection::ColumnValueChanged(const QString& columnName, const fw::Variant& controlValue) {
  if (NewRowValue) return false;
  // Nothing is shown, so there is nothing to differ from.
  if (!CurrentRow) return false;
  try {
    fw::DatabaseColumn column = CurrentRow->Column(columnName);
    const int type = column.Type();
    if (IsPictureColumnType(type)) {
      if (!controlValue.IsPicture()) return false;
      return !ArePicturesIdentical(controlValue.PictureValue(), column.PictureValue());
    }
    if (controlValue.IsString())
      return QString::compare(controlValue.StringValue(), column.StringValue(), Qt::CaseSensitive) != 0;

    const fw::Variant stored = column.Value();
    // NULL equals a control value only when that value is numerically 0 (an empty number field, an
    // unchecked box); 0.4 over NULL is a change.
    if (stored.IsNil()) return !(controlValue.IsNumeric() && controlValue.DoubleValue() == 0.0);
    // Two floating-point values compare at the 15 significant digits a number field shows, so a
    // percent field showing 12.5 over a stored 0.125 is no change.
    if (stored.type() == fw::Variant::Type::Double && controlValue.type() == fw::Variant::Type::Double)
      return RoundTo15Digits(stored.DoubleValue()) != RoundTo15Digits(controlValue.DoubleValue());
    return stored != controlValue;
  } catch (const fw::DatabaseException&) {
    ReportError(ErrorCode::ColumnAccess, ColumnUnreadableText(columnName));
    return false;
  }
}

bool TableConnection::ArePicturesIdentical(const fw::PicturePtr& first, const fw::PicturePtr& second) {
  if (!first || !second) return false;
  if (first->Width() != second->Width() || first->Height() != second->Height()) return false;
  if (first->Image().isNull() || second->Image().isNull()) return false;
  fw::RGBSurface a = first->Surface();
  fw::RGBSurface b = second->Surface();
  const int width = first->Width();
  const int height = first->Height();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const fw::Color p = a.Pixel(x, y);
      const fw::Color q = b.Pixel(x, y);
      // Each component by itself; a difference of exactly 50 still counts as equal.
      if (std::abs(double(p.Red() - q.Red())) > 50.0) return false;
      if (std::abs(double(p.Green() - q.Green())) > 50.0) return false;
      if (std::abs(double(p.Blue() - q.Blue())) > 50.0) return false;
      if (std::abs(double(p.Alpha() - q.Alpha())) > 50.0) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Confirmations and delete

void TableConnection::ConfirmUnsavedChanges(const NoParameters& continueAction, const NoParameters& cancelAction) {
  // Something that fires while the dialog is open (a search listing its first row) never asks a
  // second time: its request counts as cancelled.
  if (ConfirmingChanges) {
    if (cancelAction) cancelAction();
    return;
  }
  QString pressed;
  {
    const QScopedValueRollback<bool> asking(ConfirmingChanges, true);
    pressed = AskConfirmation(ConfirmTitle, ConfirmMessage, ConfirmExplanation, ConfirmContinue, ConfirmCancel);
  }
  QPointer<TableConnection> self(this);
  if (fw::Text::SameName(pressed, ConfirmContinue)) {
    if (continueAction) continueAction();
  } else if (fw::Text::SameName(pressed, ConfirmCancel)) {
    if (cancelAction) cancelAction();
  }
  // A search's first row that came while the dialog was open is loaded now.
  if (self) LoadHeldFirstRow();
}

void TableConnection::ConfirmDeleteRow(fw::DesktopWindow* window) {
  RunPendingSearch();
  // Neither a shown row nor a new row: there is nothing to delete or to abandon.
  if (!CurrentRow && !NewRowValue) return;
  QPointer<fw::DesktopWindow> owner(window);
  // What the user asked to delete is taken before the dialog; when anything changed the shown row
  // while it was open (a timer, a deferred call), nothing is deleted.
  const fw::RowSetPtr shownRow = CurrentRow;
  const fw::DatabaseRowPtr newRow = NewRowValue;
  const fw::Variant shownKey = PrimaryKeyValue;
  QString pressed;
  {
    // Nothing loads another row while the dialog is open: a search's first row waits for it to close.
    const QScopedValueRollback<bool> asking(ConfirmingDelete, true);
    pressed = AskConfirmation(DeleteConfirmTitle, DeleteConfirmMessage, DeleteConfirmExplanation, DeleteConfirmContinue,
                              ConfirmCancel);
  }
  QPointer<TableConnection> self(this);
  const bool confirmed = fw::Text::SameName(pressed, DeleteConfirmContinue);
  const bool removable = CurrentRow == shownRow && NewRowValue == newRow && PrimaryKeyValue == shownKey;
  if (confirmed && removable) {
    RemoveSelectedRow();
  } else if (confirmed) {
    // Something else showed another row while the dialog was open (a deferred call of the window):
    // the row confirmed is no longer the one shown, so nothing is removed, and the user is told.
    ReportError(ErrorCode::RemoveFailed,
                QStringLiteral("Error: Nothing was removed, because the row shown changed while the delete was "
                               "being confirmed. Table: ") +
                    Table);
  }
  if (!self) return;
  LoadHeldFirstRow();
  if (confirmed && removable && owner) owner->Close();
}

void TableConnection::RemoveSelectedRow() {
  RunPendingSearch();
  // Every statement of the delete, the end of an edit included, waits for a busy log within one bound.
  const fw::SQLiteBusyBudget budget(Connection.get(), fw::SQLiteDatabase::BusyTimeoutMs);
  // A new row that was never saved is abandoned as Undo abandons it: nothing is deleted.
  if (NewRowValue) {
    UndoRowChanges();
    return;
  }
  if (!CurrentRow) return;
  // An edit of the row ends first, as Undo ends it (rolled back, the row shown read-only again), so
  // the delete runs outside the edit's transaction and no later rollback can bring the row back.
  if (EditingRow) {
    UndoRowChanges();
    if (EditingRow || !CurrentRow) return;  // the edit could not be ended, or the row is gone
  }

  if (fw::DesktopWindow* window = ParentWindow()) BindAllControls(window);

  const QString failure = QStringLiteral("Error: The selected row could not be removed. Table: ") + Table;
  if (!Connection) {
    ReportError(ErrorCode::RemoveFailed, failure);
    return;
  }
  bool began = false;
  try {
    // No usable key column (already reported): no statement is run. On a server the statement names
    // the table as its catalog holds it, which can take a look-up of its own.
    const QString sql = DeleteRowSQL();
    if (sql.isEmpty()) return;
    if (!TransactionActive) {
      TransactionBegin();
      began = true;
    }
    Connection->ExecuteSQL(sql, std::vector<fw::Variant>{PrimaryKeyValue});
    if (began) TransactionEnd(true);
  } catch (const fw::DatabaseException& error) {
    TransactionSync();
    if (began) {
      try {
        TransactionEnd(false);
      } catch (const fw::DatabaseException&) {
      }
    }
    // A database in use elsewhere is told with the reason, so the user knows to try again.
    ReportError(ErrorCode::RemoveFailed,
                IsBusyError(error) ? failure + QStringLiteral(". Message: ") + DatabaseFailureText(error) : failure);
    return;
  }

  if (QueryRowsListBox* list = BoundListBoxControl.data()) {
    const int row = RowWithPrimaryKey();
    if (row >= 0) list->RemoveRowAt(row);
  }
  NoRowSelected();
}

// ---------------------------------------------------------------------------------------------
// Column values from controls

// The row is the save row of the collection pass: the new row while one is entered, otherwise the
// shown row in edit mode. (A Variant cannot hold a row, so the save row is taken from the state the
// pass runs in; the argument names it for readers of the call.)
void TableConnection::SetColumnValue(const fw::Variant& /*row*/, const QString& columnName, const fw::Variant& value) {
  try {
    fw::DatabaseColumn column =
        NewRowValue ? NewRowValue->Column(columnName) : fw::Checked(CurrentRow, "CurrentRow").Column(columnName);
    if (value.IsPicture())
      column.SetPictureValue(value.PictureValue(), fw::Picture::FormatJPEG, fw::Picture::QualityDefault);
    else
      column.SetValue(value);
  } catch (const fw::DatabaseException&) {
    ReportError(ErrorCode::ColumnAccess, ColumnUnwritableText(columnName));
  }
}

// ---------------------------------------------------------------------------------------------
// Saving

void TableConnection::SaveRow() {
  RunPendingSearch();
  const bool inserting = NewRowValue != nullptr;
  if (!inserting && !CurrentRow) {
    // No row is shown any more (the selection was cleared during the edit), so there is nothing to
    // save. The edit ends unsaved; nothing of it was written, so its transaction is rolled back.
    TransactionEnd(false);
    EditingRow = false;
    SetEditButtonCaption(EditButtonEditCaption);
    return;
  }

  if (fw::DesktopWindow* window = ParentWindow()) BindAllControls(window);

  // Mandatory values: the first control without one is named, and nothing is collected or written.
  for (const BoundEntry& entry : LiveBoundControls()) {
    auto* data = dynamic_cast<BindableWithData*>(entry.control.data());
    if (!data || !data->IsMandatory() || data->HasValue()) continue;
    ReportError(ErrorCode::MandatoryValue,
                LocalizedMessage(QStringLiteral("To continue <$1> must have a value."), data->DisplayNameValue()));
    return;
  }

  // A shown row that could not go back into edit mode after a failed save (the log was busy past the
  // save's bound) goes back into it now, before anything is collected into it.
  if (!inserting && !CurrentRow->IsEditing()) {
    try {
      CurrentRow->EditRow();
    } catch (const fw::DatabaseException& error) {
      ShowSaveError(DatabaseFailureText(error));
      return;
    }
  }

  // Collection pass: every control's value into the save row; the controls become read-only. A new
  // row takes every value. An update leaves a column alone while its control still shows what is
  // stored (as change detection compares them), so a save without a change rewrites nothing: a whole
  // number in a text column stays "5" rather than "5.0", a NULL stays NULL, a picture keeps its own
  // encoding. A control holding no picture is not such a case: it clears its column. A control that
  // keeps a stored value it cannot show (bytes no reader decodes, fractions of a second, an offset,
  // NaN) gives no value while the user leaves it alone, so that value is never written.
  auto showsStoredValue = [this](const QString& column, const fw::Variant& value) {
    return !value.IsNil() && IndexOf(*CurrentRow, column) >= 0 && !ColumnValueChanged(column, value);
  };
  const fw::Variant saveRow;  // see SetColumnValue
  for (const BoundEntry& entry : LiveBoundControls()) {
    QPointer<fw::DesktopUIControl> control(entry.control);
    if (!control) continue;
    control->SetEnabled(false);
    if (!control) continue;
    std::optional<fw::Variant> value;
    if (auto* data = dynamic_cast<BindableWithData*>(control.data())) {
      // A new row's columns have no type of their own: the table's column information gives it.
      auto columnType = [this, &entry, inserting]() -> int {
        try {
          return inserting ? TableColumnType(entry.column) : CurrentRow->Column(entry.column).Type();
        } catch (const fw::DatabaseException&) {
          ReportError(ErrorCode::ColumnAccess, ColumnUnwritableText(entry.column));
          return 0;
        }
      };
      const QString column = entry.column;
      value = data->ColumnValue({false, columnType, [this, column] { return ColumnHoldsInstants(column); }});
    }
    if (value && (inserting || !showsStoredValue(entry.column, *value))) SetColumnValue(saveRow, entry.column, *value);
    if (!control) continue;
    if (auto* field = dynamic_cast<fw::DesktopTextField*>(control.data())) {
      field->SetReadOnly(true);
      field->SetEnabled(true);
    } else if (auto* area = dynamic_cast<fw::DesktopTextArea*>(control.data())) {
      area->SetReadOnly(true);
      area->SetEnabled(true);
    }
  }

  // A save that stops before its commit keeps the edit: the shown row drops the collected values
  // (so change detection compares with the stored row again) and stays in edit mode, the controls
  // become editable again and the edit control still reads Done.
  auto keepEditing = [this, inserting] {
    if (!inserting && CurrentRow) {
      try {
        LeaveEditMode(*CurrentRow);
        CurrentRow->EditRow();
      } catch (const fw::DatabaseException&) {
      }
    }
    for (const BoundEntry& entry : LiveBoundControls()) SetEntryControlState(entry.control, true);
    EditingRow = true;
  };

  // After the commit the edit is over whatever happens: the row read back is shown, or no row when
  // it could not be read; a failure is told once. Returns whether the row is shown. The form is not
  // refilled, but what each control counts as unchanged becomes what it shows, the row as stored now.
  auto showStoredRow = [this](const fw::RowSetPtr& stored, const QString& failure) {
    const bool shown = stored && stored->RowCount() > 0;
    if (shown) {
      CurrentRow = stored;
      KeepShownValuesAsStored();
    } else {
      NoRowSelected();
      if (QueryRowsListBox* list = BoundListBoxControl.data()) list->SetSelectedRowIndex(-1);
    }
    if (!failure.isEmpty()) ShowSaveError(failure);
    return shown;
  };

  if (SavingRow.HasHandler() && !SavingRow.Raise(CurrentRow)) {
    keepEditing();
    return;
  }

  if (inserting) {
    // The insert runs in a transaction of its own; a failure rolls it back and keeps the new row.
    const bool began = !TransactionActive;
    try {
      if (began) TransactionBegin();
      fw::Checked(Connection, "Connection").AddRow(Table, *NewRowValue);
      TransactionEnd(true);
    } catch (const fw::DatabaseException& error) {
      TransactionSync();
      if (began) {
        try {
          TransactionEnd(false);
        } catch (const fw::DatabaseException&) {
        }
      }
      ShowSaveError(DatabaseFailureText(error));
      keepEditing();
      return;
    }

    // Stored: from here on nothing can store it a second time.
    NewRowValue = nullptr;
    EditingRow = false;
    fw::Variant key;
    fw::RowSetPtr stored;
    QString failure;
    try {
      const qint64 newKey = Connection->LastInsertedKey();
      // Without a key the new row cannot be read back: no row is shown rather than another one.
      if (newKey != 0) {
        key = newKey;
        stored = SelectRowByKey(key);
      }
    } catch (const fw::DatabaseException& error) {
      failure = DatabaseFailureText(error);
    }
    if (showStoredRow(stored, failure)) {
      PrimaryKeyValue = key;
      // The stored row is shown: it can be edited and deleted like any listed row.
      SetButtonEnabledState(DeleteButton, true);
      SetButtonEnabledState(EditButton, true);
    }
  } else {
    try {
      CurrentRow->SaveRow();
    } catch (const fw::DatabaseException& error) {
      // Nothing is committed; the edit's transaction stays open, or, when the engine ended it with the
      // failure, the edit goes on in a new one.
      TransactionSync();
      ShowSaveError(DatabaseFailureText(error));
      keepEditing();
      ResumeTransaction();
      return;
    }
    try {
      TransactionEnd(true);
    } catch (const fw::DatabaseException& error) {
      // A commit refused because another program keeps the log busy keeps its lock (SQLite's pending
      // lock shuts out every new reader) until it is ended: it is rolled back at once, before the
      // message waits for the user, and nothing of this Done is stored. A rollback that fails leaves
      // the update in the open transaction.
      if (TransactionActive && IsBusyError(error)) {
        try {
          TransactionEnd(false);
        } catch (const fw::DatabaseException&) {
        }
      }
      ShowSaveError(DatabaseFailureText(error));
      if (TransactionActive) {
        // The update stays inside the open transaction; the edit goes on over it.
        try {
          CurrentRow->EditRow();
        } catch (const fw::DatabaseException&) {
        }
      } else {
        // The engine ended the transaction with the refused commit, or it was rolled back: nothing of
        // the update is stored. The edit goes on over the row as stored (the controls keep what the
        // user entered, so the next Done writes it again), in a new transaction.
        try {
          const fw::RowSetPtr stored = SelectRowByKey(PrimaryKeyValue);
          if (stored && stored->RowCount() > 0) {
            const fw::RowSetPtr edited = CurrentRow;
            CurrentRow = stored;
            edited->Close();
          }
        } catch (const fw::DatabaseException&) {
        }
        try {
          LeaveEditMode(*CurrentRow);
          CurrentRow->EditRow();
        } catch (const fw::DatabaseException&) {
        }
        ResumeTransaction();
      }
      for (const BoundEntry& entry : LiveBoundControls()) SetEntryControlState(entry.control, true);
      EditingRow = true;
      return;
    }

    // Committed: the edit is over whatever happens next.
    EditingRow = false;
    QString failure;
    // The row is read back into a row set of its own and shown only when that worked.
    fw::RowSetPtr stored;
    try {
      stored = SelectRowByKey(PrimaryKeyValue);
    } catch (const fw::DatabaseException& error) {
      failure = DatabaseFailureText(error);
    }
    const bool readBack = stored && stored->RowCount() > 0;

    // The list row of the saved row shows the stored values; no other row is touched.
    if (QueryRowsListBox* list = BoundListBoxControl.data()) {
      try {
        const int row = RowWithPrimaryKey();
        if (row >= 0) {
          fw::RowSet& source = readBack ? *stored : *CurrentRow;
          for (int column = 0; column < list->ColumnCount(); ++column) {
            const QString tag = list->ColumnTagAt(column).StringValue();
            if (tag.isEmpty()) continue;
            list->SetCellTextAt(row, column, list->ColumnValue(tag, source));
          }
        }
      } catch (const fw::DatabaseException& error) {
        if (failure.isEmpty()) failure = DatabaseFailureText(error);
      }
    }

    const fw::RowSetPtr edited = CurrentRow;
    showStoredRow(stored, failure);
    edited->Close();
  }

  SetEditButtonCaption(EditButtonEditCaption);
  SetEditButtonIcon(editicon());
  SetButtonEnabledState(UndoButton, false);
}

// ---------------------------------------------------------------------------------------------
// The edit cycle and new rows

void TableConnection::EditRow() {
  RunPendingSearch();
  // Neither a shown row nor a row being entered: there is nothing to edit.
  if (!EditingRow && !CurrentRow) return;
  AllowCheckForRowChange = false;

  if (EditingRow) {
    // Done. Every statement of the save waits for a busy log within one bound.
    const fw::SQLiteBusyBudget budget(Connection.get(), fw::SQLiteDatabase::BusyTimeoutMs);
    SaveRow();
    if (!EditingRow) {
      SetEditButtonIcon(EditIconImage);
      SetButtonEnabledState(NewButton, true);
    }
  } else {
    // Edit. The row goes into edit mode (which reads its table's key) as a row chosen in the list is
    // read: a lock held elsewhere is waited for briefly, then told, and the row stays shown as it was.
    bool began = false;
    try {
      EditingRow = true;
      {
        const fw::LockWaitLimit briefly(Connection.get(), fw::LockWaitLimit::ReadMilliseconds);
        CurrentRow->EditRow();
      }
      if (!TransactionActive) {
        TransactionBegin();
        began = true;
      }
      if (fw::DesktopWindow* window = ParentWindow()) BindAllControls(window);
      for (const BoundEntry& entry : LiveBoundControls()) SetEntryControlState(entry.control, true);
      SetEditButtonCaption(EditButtonDoneCaption);
      SetEditButtonIcon(DoneIconImage);
      SetFocusToFirstControl();
    } catch (const fw::DatabaseException& error) {
      // Back to the row shown: what was begun is rolled back and the controls stay read-only.
      if (began) {
        try {
          TransactionEnd(false);
        } catch (const fw::DatabaseException&) {
        }
      }
      if (CurrentRow) {
        try {
          LeaveEditMode(*CurrentRow);
        } catch (const fw::DatabaseException&) {
        }
      }
      EditingRow = false;
      for (const BoundEntry& entry : LiveBoundControls()) SetEntryControlState(entry.control, false);
      SetEditButtonCaption(EditButtonEditCaption);
      SetEditButtonIcon(EditIconImage);
      // The built-in text tells what the database said, as a failed save or undo does.
      ReportError(ErrorCode::EditFailed,
                  QStringLiteral("The row cannot be edited due to an error. Message: ") + DatabaseFailureText(error));
      RaiseControlsStateChanged(false);
      AllowCheckForRowChange = true;
      return;
    }
  }

  RaiseControlsStateChanged(true);
  // With no row left to show (a stored row that could not be read back) change checks stay off.
  AllowCheckForRowChange = CurrentRow != nullptr || NewRowValue != nullptr;
}

void TableConnection::NewRow() {
  RunPendingSearch();
  const bool changed = AllowCheckForRowChange && CurrentRowChanged();
  if (changed) {
    QPointer<TableConnection> self(this);
    ConfirmUnsavedChanges(
        [self] {
          if (self) self->NewRowContinue();
        },
        nullptr);
    return;
  }
  NewRowContinue();
}

void TableConnection::NewRowContinue() {
  AllowCheckForRowChange = false;
  // An edit of the shown row ends unsaved; nothing of it has been written, so its transaction is
  // rolled back and the insert later runs in a transaction of its own.
  if (CurrentRow) LeaveEditMode(*CurrentRow);
  TransactionEnd(false);

  EditingRow = true;
  NewRowValue = fw::DatabaseRow::Create();
  CurrentRow = nullptr;
  for (const BoundEntry& entry : LiveBoundControls()) {
    QPointer<fw::DesktopUIControl> control(entry.control);
    if (!control) continue;
    control->SetEnabled(true);
    if (!control) continue;
    SetEntryControlState(control, true);
    if (!control) continue;
    SetControlValue(control, QString(), nullptr);
  }
  SetFocusToFirstControl();
  SetButtonEnabledState(NewButton, false);
  SetButtonEnabledState(EditButton, true);
  SetEditButtonCaption(EditButtonDoneCaption);
  SetButtonEnabledState(DeleteButton, false);
  SetButtonEnabledState(UndoButton, true);
  RaiseControlsStateChanged(true);
  AllowCheckForRowChange = true;
}

// ---------------------------------------------------------------------------------------------
// Undo

void TableConnection::UndoRowChanges() {
  RunPendingSearch();
  const QString failure = QStringLiteral("Error: The row changes could not be undone. Message: ");
  try {
    fw::RowSetPtr stored;
    if (CurrentRow) {
      // The row is read again as a row chosen in the list is: a lock held elsewhere is waited for
      // briefly, and every other statement waits as long as usual.
      auto readStored = [this] {
        const fw::LockWaitLimit briefly(Connection.get(), fw::LockWaitLimit::ReadMilliseconds);
        const QString keyColumn = PrimaryKeyColumn();
        return SelectRowByKey(keyColumn.isEmpty() ? PrimaryKeyValue : CurrentRow->Column(keyColumn).Value());
      };
      bool read = false;
      // On a server a failed statement has been rolled back, so an edit holds nothing written; on
      // SQLite the engine tells.
      auto* sqlite = dynamic_cast<fw::SQLiteDatabase*>(Connection.get());
      if (!sqlite || !sqlite->HasWrittenInTransaction()) {
        // Nothing of the edit is written, so the row reads as stored before anything is undone: while
        // the log is busy or the table locked, the edit goes on as it was, with what was typed.
        try {
          stored = readStored();
          read = true;
        } catch (const fw::DatabaseException& error) {
          if (IsBusyError(error)) {
            fw::MessageBox(failure + DatabaseFailureText(error));
            return;
          }
          // Any other failure is met again below.
        }
      }
      // Roll back first, so nothing of the edit stays written and the row is read as stored.
      TransactionEnd(false);
      try {
        LeaveEditMode(*CurrentRow);
        if (!read) stored = readStored();
      } catch (const fw::DatabaseException& error) {
        fw::MessageBox(failure + DatabaseFailureText(error));
        if (IsBusyError(error) && EditingRow) {
          // Rolled back, but the row cannot be read while the log is busy: the edit goes on over the
          // row as it was shown (which is the row as stored again), in a new transaction, with what
          // was typed.
          try {
            CurrentRow->EditRow();
          } catch (const fw::DatabaseException&) {
          }
          ResumeTransaction();
          return;
        }
      }
    }
    if (stored && stored->RowCount() > 0) {
      CurrentRow = stored;
      LoadRow();
    } else {
      // A new row is dropped, or the row cannot be shown again (the read failed, or it is gone).
      NoRowSelected();
      if (QueryRowsListBox* list = BoundListBoxControl.data()) list->SetSelectedRowIndex(-1);
    }

    EditingRow = false;
    TransactionEnd(false);
    if (EditingButton* editing = EditingButtonControl.data()) {
      const int undo = editing->ButtonIndex(QStringLiteral("Undo"));
      if (undo >= 0) SetButtonEnabledState(ActionControl(editing->SegmentAt(undo)), false);
    } else if (!UndoButton.IsNil()) {
      SetButtonEnabledState(UndoButton, false);
    }
    if (!NewButton.IsNil()) SetButtonEnabledState(NewButton, true);
    if (!EditButton.IsNil()) SetEditButtonCaption(EditButtonEditCaption);
    NewRowValue = nullptr;
  } catch (const fw::DatabaseException& error) {
    fw::MessageBox(failure + DatabaseFailureText(error));
  }
}

}  // namespace VURov
