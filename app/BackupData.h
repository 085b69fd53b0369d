#pragma once
// The main window's "Backup Data" and "Restore Data" commands.
//
// A backup is a copy of the log made with SQLite's online backup from a read-only connection, so
// it is always one consistent database, also while the main window holds the log open. It is
// written to a temporary file beside the chosen target and takes the target's place only when the
// copy has been checked: it opens, and its table "Tracking" holds as many entries as the log did
// when the copy was taken. An existing file at the target survives every failure; the log itself is
// never a target.

#include "framework/core/FolderItem.h"

namespace vantrel {

class Window1;

// Backs the log up into `target`. Raises fw::IOException (the target is the log, the folder cannot
// be written, the copy cannot take the target's place, the check failed) or fw::DatabaseException
// (the log cannot be read or copied), each with a message for the user.
void BackUpDataFile(const fw::FolderItem& target);

// "Backup Data": refused while an entry is being edited or created; otherwise asks for the target
// in a save dialog, backs up and says "Data is backed up.", or "Error: " and the reason.
void BackupDataCommand(Window1& window);

// "Restore Data": refused while an entry is being edited or created; otherwise shows the restore
// instructions (the open window, or a new one).
void RestoreInstructionsCommand(Window1& window);

}  // namespace vantrel
