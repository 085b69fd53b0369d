// Row navigation: a row set handed to the connection is stepped through with first, previous, next
// and last moves; the shown row is always read again from the table by its key, and the move
// controls are enabled by the position reached.
//
// A move reads the target row first. Only when that read succeeded do the position, the shown row
// and the row state change (an open edit is rolled back, a new row dropped); a row that is gone is
// told to the user and nothing moves. A row set handed over must hold the key column; one that does
// not is refused with a message, and the form stays as it was.

#include <QPointer>

#include "binding/Binding.h"
#include "binding/LocalizedMessage.h"
#include "binding/TableConnection.h"
#include "bound_controls/NavigationButton.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/LockWait.h"
#include "framework/desktop/Segment.h"

namespace VURov {

namespace {

// Moves the cursor of the rows from one position to another.
void Step(fw::RowSet& rows, int from, int to) {
  if (to == 0) {
    rows.MoveToFirstRow();
    return;
  }
  if (to == rows.RowCount() - 1) {
    rows.MoveToLastRow();
    return;
  }
  for (; from < to; ++from) rows.MoveToNextRow();
  for (; from > to; --from) rows.MoveToPreviousRow();
}

}  // namespace

void TableConnection::SetQueryRows(const fw::RowSetPtr& rows) {
  // Rows that cannot be shown by their key are refused before anything changes: the rows stepped
  // through, the shown row and its edit stay as they were.
  if (rows && rows->RowCount() > 0 && !HasKeyColumn(*rows)) return;
  Rows = rows;
  CurrentRowIndex = 0;
  LastRowIndex = rows ? rows->RowCount() - 1 : -1;
  if (LastRowIndex < 0) {
    // Nothing to show: an open edit ends unsaved and the form is cleared.
    if (EditingRow) {
      TransactionEnd(false);
      EditingRow = false;
    }
    NewRowValue = nullptr;
    NoRowSelected();
  } else {
    rows->MoveToFirstRow();
    LoadCurrentRow();
  }
  SetMoveButtonStates();
}

bool TableConnection::HasKeyColumn(fw::RowSet& rows) {
  try {
    const QString keyColumn = PrimaryKeyColumn();
    if (keyColumn.isEmpty()) return false;  // no usable key, already told
    if (IndexOf(rows, keyColumn) >= 0) return true;
    fw::SystemServices::Current().ShowMessageBox(
        LocalizedMessage(QStringLiteral("Error: These rows cannot be shown: they have no <$1> column, the primary key "
                                        "of the <$2> table."),
                         keyColumn, Table));
  } catch (const fw::DatabaseException& e) {
    fw::SystemServices::Current().ShowMessageBox(e.Message());
  }
  return false;
}

void TableConnection::MoveToFirstRow() { RequestMove(MoveLocations::First); }
void TableConnection::MoveToPreviousRow() { RequestMove(MoveLocations::Previous); }
void TableConnection::MoveToNextRow() { RequestMove(MoveLocations::Next); }
void TableConnection::MoveToLastRow() { RequestMove(MoveLocations::Last); }

void TableConnection::RequestMove(MoveLocations location) {
  MoveLocation = static_cast<int>(location);
  MoveSucceeded = true;
  if (AllowCheckForRowChange && CurrentRowChanged()) {
    QPointer<TableConnection> self(this);
    ConfirmUnsavedChanges(
        [self] {
          if (self) self->MoveToRow();
        },
        nullptr);
    return;
  }
  MoveToRow();
}

void TableConnection::MoveToRow() {
  // Without rows there is nowhere to go; the move controls say so.
  if (Rows && LastRowIndex >= 0) {
    int target = -1;
    switch (static_cast<MoveLocations>(MoveLocation)) {
      case MoveLocations::First: target = 0; break;
      case MoveLocations::Previous: target = CurrentRowIndex != 0 ? CurrentRowIndex - 1 : -1; break;
      case MoveLocations::Next: target = CurrentRowIndex != LastRowIndex ? CurrentRowIndex + 1 : -1; break;
      case MoveLocations::Last: target = LastRowIndex; break;
    }
    if (target >= 0) {
      Step(*Rows, CurrentRowIndex, target);
      if (LoadCurrentRow()) {
        CurrentRowIndex = target;
      } else {
        Step(*Rows, target, CurrentRowIndex);
        MoveSucceeded = false;
      }
    }
  }
  SetMoveButtonStates();
}

bool TableConnection::LoadCurrentRow() {
  fw::SystemServices& services = fw::SystemServices::Current();
  try {
    // Read as a row chosen in the list is: a lock held elsewhere is waited for briefly, then told.
    QString keyColumn;
    fw::RowSetPtr row;
    {
      const fw::LockWaitLimit briefly(Connection.get(), fw::LockWaitLimit::ReadMilliseconds);
      keyColumn = PrimaryKeyColumn();
      if (keyColumn.isEmpty()) return false;  // no usable key, already told
      const fw::Variant key = fw::Checked(Rows, "Rows").Column(keyColumn).Value();
      row = SelectRowByKey(key);
    }
    if (!row) return false;
    if (row->RowCount() == 0) {
      services.ShowMessageBox(QStringLiteral("This row no longer exists in the table ") + Table +
                              QStringLiteral(": another user or program has deleted it."));
      return false;
    }
    // The row is read: an open edit ends unsaved and a row being entered is dropped.
    if (EditingRow) {
      TransactionEnd(false);
      EditingRow = false;
    }
    NewRowValue = nullptr;
    CurrentRow = row;
    PrimaryKeyValue = CurrentRow->Column(keyColumn).Value();
    LoadRow();
    SetButtonEnabledState(DeleteButton, true);
    SetButtonEnabledState(EditButton, true);
    SetButtonEnabledState(UndoButton, false);
    SetButtonEnabledState(NewButton, true);
    return true;
  } catch (const fw::DatabaseException& e) {
    services.ShowMessageBox(DatabaseFailureText(e));
    return false;
  }
}

void TableConnection::SetMoveButtonStates() {
  const bool rows = Rows && LastRowIndex >= 0;
  const bool back = rows && CurrentRowIndex != 0;
  const bool forward = rows && CurrentRowIndex != LastRowIndex;
  SetButtonEnabledState(MoveToFirstRowButton, back);
  SetButtonEnabledState(MoveToNextRowButton, forward);
  SetButtonEnabledState(MoveToPreviousRowButton, back);
  SetButtonEnabledState(MoveToLastRowButton, forward);
  if (VURov::NavigationButton* button = NavigationButton.data()) {
    const QStringList actions = button->ShownActions();
    for (int i = 0; i < actions.size(); ++i) {
      const bool toStart = actions[i] == QLatin1String("First") || actions[i] == QLatin1String("Previous");
      SetButtonEnabledState(ActionControl(button->SegmentAt(i)), toStart ? back : forward);
    }
  }
}

void TableConnection::BindMoveToNextRowButton(fw::DesktopUIControl* button) {
  MoveToNextRowButton = ActionControl(button);
}
void TableConnection::BindMoveToNextRowButton(fw::DesktopToolbarButton* button) {
  MoveToNextRowButton = ActionControl(button);
}
void TableConnection::BindMoveToPreviousRowButton(fw::DesktopToolbarButton* button) {
  MoveToPreviousRowButton = ActionControl(button);
}
void TableConnection::BindMoveToPreviousRowButton(fw::DesktopUIControl* button) {
  MoveToPreviousRowButton = ActionControl(button);
}
void TableConnection::BindMoveToFirstRowButton(fw::DesktopToolbarButton* button) {
  MoveToFirstRowButton = ActionControl(button);
}
void TableConnection::BindMoveToFirstRowButton(fw::DesktopUIControl* button) {
  MoveToFirstRowButton = ActionControl(button);
}
void TableConnection::BindMoveToLastRowButton(fw::DesktopToolbarButton* button) {
  MoveToLastRowButton = ActionControl(button);
}
void TableConnection::BindMoveToLastRowButton(fw::DesktopUIControl* button) {
  MoveToLastRowButton = ActionControl(button);
}

void TableConnection::BindNavigationButton(fw::DesktopSegmentedButton* button) {
  NavigationButton = dynamic_cast<VURov::NavigationButton*>(button);
}

}  // namespace VURov
