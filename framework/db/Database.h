#pragma once
// A database connection. Every failure raises DatabaseException with the engine's error number and
// message (a refusal of the framework's own, such as a missing file or a wrong number of values,
// carries the engine's number for that kind of failure); the same error is also kept in Error,
// ErrorCode and ErrorMessage until the next call. Rows, columns and row sets raise DatabaseException
// with number 0 for what they find themselves, without asking the engine (a closed row set, an
// unknown column, no row in edit mode, a vanished row, a value no database can store).
//
// Values are always bound to placeholders, never written into SQL: "?" for most servers, "$1",
// "$2"... for those that number them (Placeholder tells which). Table and column names that a
// database class writes into SQL itself are quoted as identifiers.

#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/Variant.h"
#include "framework/db/DatabaseRow.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/RowSet.h"

namespace fw {

class Database;
using DatabasePtr = std::shared_ptr<Database>;

class Database {
 public:
  Database() = default;
  virtual ~Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the connection; raises DatabaseException on failure.
  virtual void Connect() = 0;
  // The Boolean form of Connect: False on failure, with Error and ErrorMessage set.
  bool TryConnect();
  // Whether the connection is open and usable: a server is asked whether it still holds the session.
  // Nothing reconnects by itself.
  virtual bool IsConnected() const = 0;
  // Closes the connection; later use raises until Connect is called again.
  virtual void Close() = 0;

  // A statement text holds exactly one statement, which a ";" may end; a text holding more is
  // refused with DatabaseException before anything of it runs.
  //
  // A query with values bound in order, to a buffered RowSet on its first row. A statement that
  // gives no rows gives an empty RowSet.
  template <typename... Values>
  requires(std::is_constructible_v<Variant, const Values&>&&...) RowSetPtr
      SelectSQL(const QString& sql, const Values&... values) {
    return SelectSQL(sql, std::vector<Variant>{Variant(values)...});
  }
  RowSetPtr SelectSQL(const QString& sql, const std::vector<Variant>& values) { return DoSelectSQL(sql, values); }

  // One statement with values bound in order.
  template <typename... Values>
  requires(std::is_constructible_v<Variant, const Values&>&&...) void ExecuteSQL(const QString& sql,
                                                                                 const Values&... values) {
    ExecuteSQL(sql, std::vector<Variant>{Variant(values)...});
  }
  void ExecuteSQL(const QString& sql, const std::vector<Variant>& values) { DoExecuteSQL(sql, values); }

  virtual PreparedStatementPtr Prepare(const QString& sql) = 0;

  // A begin inside an open transaction raises; so do a commit or rollback with none open.
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;
  virtual void RollbackTransaction() = 0;
  // Whether a transaction is open on this connection, as the engine itself tells it (not as the
  // calls above were made): a failed statement or commit may have ended it on the engine's side. False
  // while not connected; never raises.
  virtual bool InTransaction() = 0;
  void Commit() { CommitTransaction(); }
  void Rollback() { RollbackTransaction(); }

  // Inserts the row's assigned columns, matching their names to the table's ignoring case.
  // The table may be written "schema.table".
  virtual void AddRow(const QString& table, const DatabaseRow& row) = 0;

  // One row per column of the table, in table order, with the columns "ColumnName" (text),
  // "FieldType" (type code), "IsPrimary", "NotNull" (0 or 1) and "Length" (0 when none), and
  // whatever the server adds. The table may be written "schema.table"; a missing table gives an
  // empty row set.
  virtual RowSetPtr TableColumns(const QString& table) = 0;

  // The key of the row inserted last on this connection: the key the server gave that insert, else
  // the key value the row was written with; 0 when it is unknown (a key that is not an integer, say).
  virtual qint64 LastInsertedKey() = 0;

  // The placeholder of the value at a 0-based position in a statement.
  virtual QString Placeholder(int index) const;
  // A table or column name as it is written into SQL.
  virtual QString QuoteIdentifier(const QString& name) const;
  // The longest pattern the server's LIKE accepts, in bytes of UTF-8; 0 when it sets no limit.
  virtual qsizetype MaximumLikePatternBytes() const { return 0; }

  bool Error() const { return errorCode_ != 0 || !errorMessage_.isEmpty(); }
  qint64 ErrorCode() const { return errorCode_; }
  QString ErrorMessage() const { return errorMessage_; }

 protected:
  virtual RowSetPtr DoSelectSQL(const QString& sql, const std::vector<Variant>& values) = 0;
  virtual void DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) = 0;

  void ClearError() {
    errorCode_ = 0;
    errorMessage_.clear();
  }
  // Runs the work with the error cleared first and recorded when it raises DatabaseException.
  template <typename F>
  auto Guarded(F&& work) -> decltype(work()) {
    ClearError();
    try {
      return work();
    } catch (const DatabaseException& e) {
      RecordError(e.ErrorNumber(), e.Message());
      throw;
    }
  }
  void RecordError(qint64 code, const QString& message) {
    errorCode_ = code;
    errorMessage_ = message;
  }

 private:
  qint64 errorCode_ = 0;
  QString errorMessage_;
};

}  // namespace fw
