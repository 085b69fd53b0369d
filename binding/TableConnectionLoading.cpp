// Loading a row: the result list's selection picks the row, which is read by its primary key and
// shown in every registered control.
//
// A load never leaves the connection pointing at another row than the one shown: the row is read
// into a local row set first, and only when the read succeeded and LoadingRow consents are the edit
// ended and CurrentRow and PrimaryKeyValue replaced. A veto or a failed read puts the selection back
// on the shown row without starting another load. A log another program keeps busy, or a table
// another session locks, is waited for no longer than a search waits, then told.

#include <QPointer>

#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/LockWait.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/DesktopWindow.h"

namespace VURov {

namespace {

// The connection that is putting its list's selection back; the selection handling the list raises
// meanwhile must not load anything.
TableConnection* restoringSelection = nullptr;

class RestoringSelection {
 public:
  explicit RestoringSelection(TableConnection* connection) : previous_(restoringSelection) {
    restoringSelection = connection;
  }
  ~RestoringSelection() { restoringSelection = previous_; }
  RestoringSelection(const RestoringSelection&) = delete;
  RestoringSelection& operator=(const RestoringSelection&) = delete;

 private:
  TableConnection* previous_;
};

}  // namespace

void TableConnection::LoadSelectedRow() {
  if (restoringSelection == this) return;
  // A running fill goes on: the selected row is listed, so it loads at once.
  QueryRowsListBox& list = fw::Checked(BoundListBoxControl, "BoundListBoxControl");
  if (HasUnsavedChanges()) {
    // The selection is still on the row being edited: nothing to do.
    if (list.SelectedRowIndex() == RowWithPrimaryKey()) return;
    // The row chosen is taken now: when the list changed while the dialog was open (a search ran),
    // Continue loads nothing and the edit goes on.
    const int chosen = list.SelectedRowCount() == 1 ? list.SelectedRowIndex() : -1;
    const fw::Variant chosenKey = chosen >= 0 ? list.RowTagAt(chosen) : fw::Variant();
    QPointer<TableConnection> self(this);
    QPointer<QueryRowsListBox> chosenList(&list);
    ConfirmUnsavedChanges(
        [self, chosenList, chosen, chosenKey] {
          if (!self || !chosenList) return;
          const bool sameChoice = chosen < 0 ? chosenList->SelectedRowCount() != 1
                                             : chosenList->SelectedRowCount() == 1 &&
                                                   chosenList->SelectedRowIndex() == chosen &&
                                                   chosenList->RowTagAt(chosen) == chosenKey;
          if (sameChoice) self->LoadSelectedRowContinue();
        },
        [self] {
          if (self) self->LoadSelectedRowCancel();
        });
    return;
  }
  LoadSelectedRowContinue();
}

bool TableConnection::HasUnsavedChanges() { return EditingRow && AllowCheckForRowChange && CurrentRowChanged(); }

void TableConnection::LoadSelectedRowContinue() {
  QueryRowsListBox& list = fw::Checked(BoundListBoxControl, "BoundListBoxControl");
  if (list.SelectedRowCount() != 1) {
    NoRowSelected();
    return;
  }

  bool shown = false;  // CurrentRow has been replaced by the row read here
  try {
    const fw::Variant key = list.RowTagAt(list.SelectedRowIndex());
    // The key is a bound value of the query, never part of its text. No row set means the table
    // has no usable key (already reported): nothing is read, as after a failed read. The read waits
    // briefly for a lock held elsewhere; every statement after it waits as long as usual.
    fw::RowSetPtr row;
    {
      const fw::LockWaitLimit briefly(Connection.get(), fw::LockWaitLimit::ReadMilliseconds);
      row = SelectRowByKey(key);
    }
    if (!row) {
      LoadSelectedRowCancel();
      return;
    }
    // The row is gone from the table (another program deleted it): no row is shown.
    if (row->RowCount() == 0) {
      NoRowSelected();
      return;
    }

    bool goOn = true;
    if (LoadingRow.HasHandler()) goOn = LoadingRow.Raise(row);
    if (!goOn) {
      LoadSelectedRowCancel();
      return;
    }

    if (EditingRow) {
      // Rolled back first: when the rollback fails, the edit and its transaction go on as they were.
      TransactionEnd(false);
      EditingRow = false;
    }
    PrimaryKeyValue = key;
    CurrentRow = row;
    shown = true;
    NewRowValue = nullptr;
    LoadRow();
    SetButtonEnabledState(DeleteButton, true);
    SetButtonEnabledState(EditButton, true);
    SetButtonEnabledState(UndoButton, false);
    // After a new row was abandoned by choosing a listed row, New must be available again.
    SetButtonEnabledState(NewButton, true);
  } catch (const fw::DatabaseException& e) {
    fw::SystemServices::Current().ShowMessageBox(DatabaseFailureText(e));
    if (!shown) LoadSelectedRowCancel();
  }
}

void TableConnection::LoadSelectedRowCancel() {
  QueryRowsListBox* list = BoundListBoxControl.data();
  if (!list) return;
  // Back on the row whose key is PrimaryKeyValue, or no selection when the list does not hold it.
  RestoringSelection guard(this);
  list->SetSelectedRowIndex(RowWithPrimaryKey());
}

void TableConnection::LoadRow() {
  AllowCheckForRowChange = false;
  if (fw::DesktopWindow* window = ParentWindow()) BindAllControls(window);
  for (const BoundEntry& entry : LiveBoundControls()) {
    QPointer<fw::DesktopUIControl> control(entry.control);
    if (!control) continue;
    SetEntryControlState(control, false);
    if (!control) continue;
    SetControlValue(control, entry.column, CurrentRow);
  }
  SetEditButtonCaption(EditButtonEditCaption);
  RaiseControlsStateChanged(false);
  AllowCheckForRowChange = true;
}

void TableConnection::NoRowSelected() {
  AllowCheckForRowChange = false;
  for (const BoundEntry& entry : LiveBoundControls()) {
    QPointer<fw::DesktopUIControl> control(entry.control);
    if (!control) continue;
    control->SetEnabled(false);
    if (!control) continue;
    SetControlValue(control, QString(), nullptr);
  }
  RaiseControlsStateChanged(false);
  CurrentRow = nullptr;
  SetButtonEnabledState(EditButton, false);
  SetButtonEnabledState(UndoButton, false);
  SetButtonEnabledState(DeleteButton, false);
}

int TableConnection::RowWithPrimaryKey() {
  QueryRowsListBox* list = BoundListBoxControl.data();
  if (!list || PrimaryKeyValue.IsNil()) return -1;
  const int last = list->LastRowIndex();
  for (int row = 0; row <= last; ++row) {
    if (list->RowTagAt(row) == PrimaryKeyValue) return row;
  }
  return -1;
}

}  // namespace VURov
