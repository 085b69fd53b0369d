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

 protected:
  explicit ServerDatabase(int defaultPort) : Port(defaultPort) {}
};

}  // namespace fw
