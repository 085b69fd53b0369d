#include "app/BackupData.h"

#include "app/DataFiles.h"
#include "app/FileTypes.h"
#include "app/Window1.h"
#include "app/winRestoreInstructions.h"
#include "bound_controls/ComboBox.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ReplacementFile.h"
#include "framework/core/Services.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/db/SQLiteSaveFile.h"
#include "framework/desktop/SaveFileDialog.h"

namespace vantrel {

namespace {

const QString kCountEntries = QStringLiteral("SELECT count(*) FROM Tracking");

void ShowMessage(const QString& text) { fw::SystemServices::Current().ShowMessageBox(text); }

// The bound choice boxes are enabled exactly while an entry is edited or created.
bool EntryIsOpen(Window1& window) { return window.cmbMeasureType().Enabled(); }

qint64 CountEntries(fw::SQLiteDatabase& db) { return db.SelectSQL(kCountEntries)->ColumnAt(0).Int64Value(); }

// Copies the log into `copyPath` and returns how many entries the copy must hold: counted in the
// same read transaction that the copy is made in.
qint64 CopyDataFile(const QString& copyPath) {
  fw::SQLiteDatabase log(DataFile());
  log.SetReadOnly(true);
  log.BeginTransaction();
  const qint64 entries = CountEntries(log);
  log.BackUpTo(copyPath);
  log.CommitTransaction();
  log.Close();
  return entries;
}

// Reads the copy through the save's own descriptor, never by its name: whoever may write the folder
// can put something else there meanwhile (a FIFO would hold the window for good).
void CheckCopy(const QString& copyPath, qint64 entries) {
  const qint64 copied = fw::CountInSavedDatabase(copyPath, kCountEntries);
  if (copied != entries) {
    throw fw::IOException(
        QStringLiteral("The backup could not be checked: it holds %1 entries, the log %2.").arg(copied).arg(entries));
  }
}

}  // namespace

void BackUpDataFile(const fw::FolderItem& target) {
  RefuseDataFileAsTarget(target);
  // The copy is written and read through the save's own file, its journal kept in memory: no file
  // of the attempt is made beside it, and none is looked for there.
  fw::SaveThroughTemporary(target,
                           [](const QString& temporaryPath) { CheckCopy(temporaryPath, CopyDataFile(temporaryPath)); });
}

void BackupDataCommand(Window1& window) {
  if (EntryIsOpen(window)) {
    ShowMessage(QStringLiteral("A backup can not be done while editing or creating a reading"));
    return;
  }
  fw::SaveFileDialog dialog;
  dialog.SetActionButtonCaption(QStringLiteral("Save"));
  dialog.SetCancelButtonCaption(QStringLiteral("Cancel"));
  dialog.SetInitialFolder(fw::SpecialFolder::Documents());
  dialog.SetFilter(fw::Checked(FileTypeGroup1::SQLite(), "The SQLite file type").ToString());
  dialog.SetSuggestedFileName(kDataFileName);
  dialog.SetTitle(QStringLiteral("Save Backup Data"));
  const fw::FolderItem target = dialog.ShowModal();
  if (!target.IsValid()) return;
  try {
    BackUpDataFile(target);
  } catch (const fw::IOException& e) {
    ShowMessage(QStringLiteral("Error: ") + e.Message());
    return;
  } catch (const fw::DatabaseException& e) {
    ShowMessage(QStringLiteral("Error: ") + e.Message());
    return;
  }
  ShowMessage(QStringLiteral("Data is backed up."));
}

void RestoreInstructionsCommand(Window1& window) {
  if (EntryIsOpen(window)) {
    ShowMessage(QStringLiteral("Please complete your editing or creating a reading first"));
    return;
  }
  winRestoreInstructions::Instance().Show();
}

}  // namespace vantrel
