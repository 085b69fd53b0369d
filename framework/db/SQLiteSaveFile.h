#pragma once
// The database file a backup writes, opened as a save holds it.

struct sqlite3;

namespace fw::detail {

// Opens a connection to the database file at `path` (an absolute path in the system's encoding),
// creating it when missing, as sqlite3_open_v2 does; returns its result code, and the handle (to be
// closed by the caller) in `db` even on failure. When `path` is the temporary file of a save under
// way, the connection reads and writes that save's own file through its descriptor, whatever the
// name holds by now, and keeps its journal in memory, so it opens no other file by a name beside it.
int OpenBackupFile(const char* path, sqlite3** db);

}  // namespace fw::detail
