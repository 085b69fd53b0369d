#pragma once
// A MySQL or MariaDB server connection, on libmariadb.
//
// Set Host, Port, DatabaseName, UserName and Password, then Connect; until then every query raises.
// The connection has a connect timeout, the utf8mb4 character set, LOCAL INFILE turned off (a LOAD
// DATA LOCAL INFILE is refused), reconnecting off and multi-statements off; the password is never put
// into a message. An update counts the rows it found, changed or not.
//
// Values are bound to "?" placeholders through the server's prepared statements; a text runs one
// statement, and the server refuses a text of more as a syntax error. Names are quoted with backticks.
//
// Row sets are buffered; columns read from one table are editable. Type codes follow the declared
// data type: TINYINT and SMALLINT 2, INT and MEDIUMINT 3, BIGINT 19, CHAR 4, VARCHAR 5, the TEXT
// types 18, FLOAT 6, DOUBLE 7, DECIMAL 13, DATE 8, TIME 9, DATETIME and TIMESTAMP 10, the BLOB and
// BINARY types 15. An unsigned BIGINT above the signed 64-bit range is read exactly, as its digits (a
// text). A session waits ServerDatabase::LockWaitSeconds for a row or table lock (InnoDB's lock wait
// and the metadata lock wait, set when it connects). LastInsertedKey is the key of the last insert on
// this connection: the id the server generated for that insert, else (for AddRow) the value the row
// wrote into the table's single integer key column, else 0 (also for an id above the signed 64-bit
// range). IsConnected pings the server; InTransaction reads SERVER_STATUS_IN_TRANS of the server status.

#include <QString>
#include <memory>
#include <vector>

#include "framework/db/ServerDatabase.h"

namespace fw {

namespace detail {
class MySQLConnection;
}

class MySQLCommunityServer : public ServerDatabase {
 public:
  static constexpr int DefaultPort = 3306;
  static constexpr int ConnectTimeoutSeconds = 10;

  MySQLCommunityServer();
  ~MySQLCommunityServer() override;

  void Connect() override;
  bool IsConnected() const override;
  void Close() override;

  // The session's lock_wait_timeout, the wait for a table another session holds (LOCK TABLES, a
  // change of the table); whole seconds, at least one. A row lock is waited for LockWaitSeconds.
  int LockWait() const override;
  void SetLockWait(int milliseconds) override;
  // Error 1205 (ER_LOCK_WAIT_TIMEOUT), of a table's lock or a row's.
  bool IsLockTimeout(const DatabaseException& error) const override;

  PreparedStatementPtr Prepare(const QString& sql) override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override;
  void AddRow(const QString& table, const DatabaseRow& row) override;
  RowSetPtr TableColumns(const QString& table) override;
  qint64 LastInsertedKey() override;

  QString QuoteIdentifier(const QString& name) const override;

 protected:
  RowSetPtr DoSelectSQL(const QString& sql, const std::vector<Variant>& values) override;
  void DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) override;

 private:
  detail::MySQLConnection& Ready();

  std::shared_ptr<detail::MySQLConnection> connection_;
};

// A statement prepared on a MySQL server. Bind-type codes are the client library's field types:
// TypeTiny (1), TypeShort (2), TypeLong (3), TypeLongLong (8) bind an integer, TypeFloat (4) a
// single-precision number (a FLOAT column compares with it at its own precision), TypeDouble (5) a
// double, TypeNewDecimal (246) the value's exact digits as a decimal (compared exactly with integer
// and decimal columns, unsigned ones above the signed 64-bit range too), TypeString (254),
// TypeVarString (253) and TypeBlob (252) the value's text (bytes stay bytes).
class MySQLPreparedStatement : public PreparedStatement {
 public:
  static constexpr int TypeTiny = 1;
  static constexpr int TypeShort = 2;
  static constexpr int TypeLong = 3;
  static constexpr int TypeFloat = 4;
  static constexpr int TypeDouble = 5;
  static constexpr int TypeLongLong = 8;
  static constexpr int TypeNewDecimal = 246;
  static constexpr int TypeBlob = 252;
  static constexpr int TypeVarString = 253;
  static constexpr int TypeString = 254;

  MySQLPreparedStatement(std::shared_ptr<detail::MySQLConnection> connection, QString sql, int parameters);

  void BindType(int index, int typeCode) override;
  void Bind(int index, const Variant& value) override;
  using PreparedStatement::Bind;
  int ParameterCount() const override { return static_cast<int>(values_.size()); }

 protected:
  RowSetPtr DoSelectSQL(const std::vector<Variant>& values) override;
  void DoExecuteSQL(const std::vector<Variant>& values) override;

 private:
  void CheckIndex(int index) const;
  RowSetPtr Run(const std::vector<Variant>& values);

  std::shared_ptr<detail::MySQLConnection> connection_;
  QString sql_;
  std::vector<Variant> values_;
  std::vector<int> types_;
  std::vector<bool> bound_;
};

}  // namespace fw
