#include "framework/db/LockWait.h"

#include "framework/db/ServerDatabase.h"

namespace fw {

bool InUseElsewhere(const Database* database, const DatabaseException& error) {
  if (dynamic_cast<const SQLiteDatabase*>(database)) return SQLiteDatabase::IsBusyError(error);
  if (const auto* server = dynamic_cast<const ServerDatabase*>(database)) return server->IsLockTimeout(error);
  return false;
}

LockWaitLimit::LockWaitLimit(Database* database, int milliseconds) : sqlite_(database, milliseconds) {
  auto* server = dynamic_cast<ServerDatabase*>(database);
  if (!server) return;
  previous_ = server->LockWait();
  if (milliseconds >= previous_) return;
  try {
    server->SetLockWait(milliseconds);
    server_ = server;
  } catch (const DatabaseException&) {
    // The wait stays as it was.
  }
}

LockWaitLimit::~LockWaitLimit() {
  if (!server_) return;
  try {
    server_->SetLockWait(previous_);
  } catch (const DatabaseException&) {
    // The session has failed (its next statement says so); a new one starts with the usual wait.
  }
}

}  // namespace fw
