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

 protected:
  explicit ServerDatabase(int defaultPort) : Port(defaultPort) {}
};

}  // namespace fw
