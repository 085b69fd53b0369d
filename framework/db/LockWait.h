#pragma once
// How long statements wait for a lock another connection or program holds, on every engine: SQLite's
// busy wait for the file, a server session's lock timeout (ServerDatabase::SetLockWait), and how a
// failure that gave up waiting is recognised.

#include "framework/db/Database.h"
#include "framework/db/SQLiteDatabase.h"

namespace fw {

class ServerDatabase;

// Whether the failure of a statement of the database says that another connection or program holds
// what it needed: SQLite's busy or locked result, PostgreSQL's SQLSTATE 55P03, MariaDB's error 1205.
// False for a database of any other class.
bool InUseElsewhere(const Database* database, const DatabaseException& error);

// For its lifetime, the statements of the database wait at most `milliseconds` for a lock held
// elsewhere, never longer than they waited before: on SQLite as SQLiteBusyWait does, on a server
// through its session's lock timeout (MariaDB counts whole seconds, so at least one). When it ends the
// wait before is set back, before any other statement runs, whether or not the statements failed. A
// server that cannot take the change keeps its wait (the statement that follows then fails as it
// would have), and no failure leaves it.
class LockWaitLimit {
 public:
  // The wait of a read the user waits for: choosing a row, Edit, Undo, a search.
  static constexpr int ReadMilliseconds = SQLiteDatabase::SearchBusyTimeoutMs;

  LockWaitLimit(Database* database, int milliseconds);
  ~LockWaitLimit();
  LockWaitLimit(const LockWaitLimit&) = delete;
  LockWaitLimit& operator=(const LockWaitLimit&) = delete;

 private:
  SQLiteBusyWait sqlite_;
  ServerDatabase* server_ = nullptr;  // set while its wait is to be set back
  int previous_ = 0;
};

}  // namespace fw
