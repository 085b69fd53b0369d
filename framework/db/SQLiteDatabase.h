#pragma once
// An SQLite database file, on the SQLite C library.
//
// The file is opened read-write and never created: a missing file is a DatabaseException. A
// database constructed with a file (or given one through SetDatabaseFile) opens it on first use,
// so it answers queries without Connect; Connect opens it at once and raises, TryConnect answers
// False with Error and ErrorMessage set. The connection waits up to BusyTimeoutMs for a lock held
// elsewhere and keeps SQLite's default rollback journal.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/FolderItem.h"
#include "framework/db/Database.h"
#include "framework/db/RowSource.h"

struct sqlite3_stmt;

namespace fw {

namespace detail {
class SQLiteConnection;
}

class SQLiteDatabase : public Database {
 public:
  static constexpr int BusyTimeoutMs = 5000;
  // The wait of a search: a search over a log another program keeps locked gives up soon and says so.
  static constexpr int SearchBusyTimeoutMs = 500;
  // Whether the error says the file is in use by another connection (SQLite's busy or locked result,
  // extended codes included).
  static bool IsBusyError(const DatabaseException& error);

  SQLiteDatabase();
  explicit SQLiteDatabase(const QString& databaseFile);
  explicit SQLiteDatabase(const FolderItem& databaseFile) : SQLiteDatabase(databaseFile.NativePath()) {}
  ~SQLiteDatabase() override;

  // The database file's native path. Another file takes effect at the next Connect, which then
  // closes the file open before.
  QString DatabaseFile() const { return file_; }
  void SetDatabaseFile(const QString& databaseFile);
  void SetDatabaseFile(const FolderItem& databaseFile) { SetDatabaseFile(databaseFile.NativePath()); }

  void Connect() override;
  bool IsConnected() const override;
  void Close() override;

  PreparedStatementPtr Prepare(const QString& sql) override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  // SQLite's own answer: the connection is out of autocommit mode (False while the file is not open).
  bool InTransaction() override;
  void AddRow(const QString& table, const DatabaseRow& row) override;
  // Adds "cid", SQLite's column number.
  RowSetPtr TableColumns(const QString& table) override;

  // Runs the statement on this connection without waiting for a lock held elsewhere: a busy or
  // locked file raises at once instead of after BusyTimeoutMs.
  void ExecuteSQLWithoutWaiting(const QString& sql);

  // How long a statement of this connection waits for a lock held elsewhere (BusyTimeoutMs unless
  // changed); a change holds for the file opened again too.
  int BusyWait() const;
  void SetBusyWait(int milliseconds);
  // The time, in microseconds, that the statements of this connection may still spend in all while
  // locks are held elsewhere (none unless set: then each statement waits up to BusyWait). Each
  // statement waits at most what is left, and the time it takes is taken from it. SQLiteBusyBudget
  // sets it for a run of statements.
  std::optional<qint64> BusyBudget() const;
  void SetBusyBudget(std::optional<qint64> microseconds);

  // Whether the transaction open on this connection has written to the file (it holds the write
  // lock); False outside a transaction and while the file is not open.
  bool HasWrittenInTransaction();

  // The row id of the last row inserted on this connection (0 before any).
  qint64 LastRowID();
  // After AddRow, the new row's key: its row id where the table's key is the row id (an INTEGER
  // PRIMARY KEY, or no key declared), else the whole number written into its single integer key
  // column, else 0 (a text or composite key). After an insert by a statement, LastRowID.
  qint64 LastInsertedKey() override;

  // Read-only: the file is opened for reading only, so nothing run on this database can change it
  // (a statement that would write fails with a DatabaseException). Takes effect when the file is
  // next opened: set it before the first use.
  bool ReadOnly() const;
  void SetReadOnly(bool on);

  // Copies the whole database into the SQLite file `destinationFile` (created when missing, its
  // content replaced) with SQLite's online backup, as one consistent database. Inside a transaction
  // of this database the copy is the snapshot that transaction reads, so what the transaction
  // counted is what the copy holds; otherwise the source is read-locked for the whole copy. Raises
  // DatabaseException when the copy cannot be made to its end; the destination then holds no
  // usable copy and the caller discards it.
  void BackUpTo(const QString& destinationFile);

  // SQLite's limit on the length of a LIKE pattern.
  qsizetype MaximumLikePatternBytes() const override { return 50000; }

 protected:
  RowSetPtr DoSelectSQL(const QString& sql, const std::vector<Variant>& values) override;
  void DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) override;

 private:
  detail::SQLiteConnection& Ready();

  QString file_;
  bool closed_ = false;  // closed by Close; opened again only by Connect
  std::shared_ptr<detail::SQLiteConnection> connection_;
};

// For its lifetime, statements of an SQLite database wait at most `milliseconds` for a lock held
// elsewhere (never longer than they waited before); any other database is left as it is.
class SQLiteBusyWait {
 public:
  SQLiteBusyWait(Database* database, int milliseconds);
  SQLiteBusyWait(SQLiteDatabase& database, int milliseconds) : SQLiteBusyWait(&database, milliseconds) {}
  ~SQLiteBusyWait();
  SQLiteBusyWait(const SQLiteBusyWait&) = delete;
  SQLiteBusyWait& operator=(const SQLiteBusyWait&) = delete;

 private:
  SQLiteDatabase* database_ = nullptr;
  int previous_ = 0;
};

// For its lifetime, the statements of an SQLite database wait at most `milliseconds` in all for locks
// held elsewhere, however many they are (never longer than an enclosing budget leaves); any other
// database is left as it is. An operation that runs several statements, each of which could wait
// the connection's whole BusyWait, waits no longer in all than one of them would.
class SQLiteBusyBudget {
 public:
  SQLiteBusyBudget(Database* database, int milliseconds);
  ~SQLiteBusyBudget();
  SQLiteBusyBudget(const SQLiteBusyBudget&) = delete;
  SQLiteBusyBudget& operator=(const SQLiteBusyBudget&) = delete;

 private:
  SQLiteDatabase* database_ = nullptr;
  std::optional<qint64> previous_;
  qint64 start_ = 0;
};

// A statement prepared on an SQLite database. Bind-type codes: TypeInteger (1), TypeDouble (2),
// TypeText (3), TypeInt64 (101); both integer codes bind the value as a 64-bit integer.
class SQLitePreparedStatement : public PreparedStatement {
 public:
  static constexpr int TypeInteger = 1;
  static constexpr int TypeDouble = 2;
  static constexpr int TypeText = 3;
  static constexpr int TypeInt64 = 101;

  SQLitePreparedStatement(std::shared_ptr<detail::SQLiteConnection> connection, sqlite3_stmt* statement);
  ~SQLitePreparedStatement() override;

  void BindType(int index, int typeCode) override;
  void Bind(int index, const Variant& value) override;
  using PreparedStatement::Bind;
  int ParameterCount() const override;

  // The statement's rows with the values bound before, stepped from the engine one at a time. The
  // source keeps the statement; running it again, or another source of it, ends the earlier one.
  static RowSourcePtr SelectRows(const std::shared_ptr<SQLitePreparedStatement>& statement);

 protected:
  RowSetPtr DoSelectSQL(const std::vector<Variant>& values) override;
  void DoExecuteSQL(const std::vector<Variant>& values) override;

 private:
  void CheckIndex(int index) const;
  void CheckOpen() const;
  void Apply(int index);
  RowSetPtr Run(const std::vector<Variant>& values);

  std::shared_ptr<detail::SQLiteConnection> connection_;
  sqlite3_stmt* statement_;
  struct Parameter {
    bool bound = false;
    int typeCode = 0;
    Variant value;
  };
  std::vector<Parameter> parameters_;
  // Counts the runs of the statement, so a row source knows when another run has taken it over.
  quint64 runs_ = 0;
};

}  // namespace fw
