#pragma once
// The database file a backup writes, opened as a save holds it, and read back the same way.

#include <QString>

struct sqlite3;

namespace fw {

// Runs `sql`, a query whose first row begins with a whole number (a count), on the SQLite database
// that the save under way at `temporaryPath` has written, and returns that number. The file is read
// through the save's own descriptor, whatever the name holds by now (a FIFO, another file, a link
// put there meanwhile is never opened), read-only and without locks, and no file beside it (a
// journal, a WAL) is looked for. Raises IOException when no save is under way at `temporaryPath`,
// DatabaseException with SQLite's message when the file is no such database or the query fails.
qint64 CountInSavedDatabase(const QString& temporaryPath, const QString& sql);

}  // namespace fw

namespace fw::detail {

// Opens a connection to the database file at `path` (an absolute path in the system's encoding),
// creating it when missing, as sqlite3_open_v2 does; returns its result code, and the handle (to be
// closed by the caller) in `db` even on failure. When `path` is the temporary file of a save under
// way, the connection reads and writes that save's own file through its descriptor, whatever the
// name holds by now, and keeps its journal in memory, so it opens no other file by a name beside it
// (nor looks for one: a journal or WAL of that name is none of its own).
int OpenBackupFile(const char* path, sqlite3** db);

}  // namespace fw::detail
