#pragma once
// What the server database classes share: where the server is and who logs in. Set them, then
// Connect. The password is handed to the server only; no message of the framework ever holds it.

#include <QString>

#include "framework/db/Database.h"

namespace fw {

class ServerDatabase : public Database {
 public:
  QString Host;
  int Port = 0;
  QString DatabaseName;
  QString UserName;
  QString Password;

  // How long a statement waits for a row or table another session holds, set for the session when
  // it connects (about SQLite's busy wait); past it the statement fails with the server's reason.
  // Tests shorten it.
  static inline int LockWaitSeconds = 5;

  // How long the session's statements wait for a lock another session holds, in milliseconds, as
  // the server has it: LockWaitSeconds from Connect on, until SetLockWait changes it.
  virtual int LockWait() const = 0;
  // Sets that wait for the session's later statements, as the server takes it (MariaDB counts whole
  // seconds, at least one); nothing is sent when the server's wait would stay as it is. The end of a
  // transaction it was set in does not take it back. Raises DatabaseException when it cannot be set.
  virtual void SetLockWait(int milliseconds) = 0;
  // Whether the failure is a statement that gave up waiting for a lock another session holds
  // (PostgreSQL's SQLSTATE 55P03, MariaDB's error 1205).
  virtual bool IsLockTimeout(const DatabaseException& error) const = 0;

 protected:
  explicit ServerDatabase(int defaultPort) : Port(defaultPort) {}
};

}  // namespace fw
