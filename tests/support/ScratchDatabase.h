#pragma once
// A fresh, empty database of one kind for one test: an SQLite file in a temporary folder, a schema
// of its own on the PostgreSQL test server, or a database of its own on the MariaDB test server.
// The servers are the ones scripts/test-servers starts; their addresses come from the environment
// (VANTREL_PG_* and VANTREL_MYSQL_*). A server that is not up makes the test skip, and fail when
// the environment says CI.

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <tuple>

#include "framework/db/Database.h"
#include "framework/db/ServerDatabase.h"

enum class DbKind { SQLite, PostgreSQL, MySQL };

std::string DbKindName(DbKind kind);
inline void PrintTo(DbKind kind, std::ostream* out) { *out << DbKindName(kind); }
// For parameterised suites: the name of the parameter in the test's name.
struct DbKindPrinter {
  std::string operator()(const ::testing::TestParamInfo<DbKind>& info) const { return DbKindName(info.param); }
};

// Names a case of a table run on each engine: "<the case's name>_<engine>".
struct CaseAndDbKindPrinter {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, DbKind>>& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + DbKindName(std::get<1>(info.param));
  }
};

class ScratchDatabase {
 public:
  explicit ScratchDatabase(DbKind kind);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  DbKind kind;
  // Nil when the server is not up (see unavailable).
  fw::DatabasePtr db;
  // Why there is no database; empty when there is one.
  QString unavailable;

  // The column definition of an auto-numbered integer key, a blob and a floating column.
  QString AutoKey() const;
  QString BlobType() const;
  QString DoubleType() const;
  // A new connection to the same database (another session).
  fw::DatabasePtr OtherSession() const;
  // A server only: ends the session of `session` from another one, as an administrator would, and
  // waits until it is gone; False when it did not end.
  bool EndSession(fw::Database& session) const;
  // The table Tracking with two entries, "first" (10 Laps of Swimming) and "second" (20 Steps of
  // Walking).
  void CreateTwoEntryTracking() const;

 private:
  QTemporaryDir dir_;
  QString scope_;  // the schema or database made for the test
};

// PostgreSQL: sets the session's lc_monetary (how the server writes and reads money text) to the
// locale, as a server made under that locale has it by default. Empty when it is set, else why not:
// the server can take only a locale its system has (scripts/install-deps.sh --tests makes them).
QString SetMonetaryLocale(fw::Database& session, const QString& locale);

// Skips the test when the database is not available (fails in CI).
#define SKIP_UNLESS_AVAILABLE(scratch)                                                    \
  do {                                                                                    \
    if (!(scratch).unavailable.isEmpty()) {                                               \
      if (qEnvironmentVariableIsSet("CI")) FAIL() << (scratch).unavailable.toStdString(); \
      GTEST_SKIP() << (scratch).unavailable.toStdString();                                \
    }                                                                                     \
  } while (false)

// Shortens the lock wait of the server sessions opened while it lives (production waits about 5 s).
class ShortLockWait {
 public:
  explicit ShortLockWait(int seconds = 1) : previous_(fw::ServerDatabase::LockWaitSeconds) {
    fw::ServerDatabase::LockWaitSeconds = seconds;
  }
  ~ShortLockWait() { fw::ServerDatabase::LockWaitSeconds = previous_; }
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;

 private:
  int previous_;
};
