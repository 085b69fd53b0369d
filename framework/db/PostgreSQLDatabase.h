#pragma once
// A PostgreSQL server connection, on libpq.
//
// Set Host, Port, DatabaseName, UserName and Password, then Connect; until then every query raises.
// The connection is made with parameter arrays (no connection string is ever parsed), a connect
// timeout, the UTF8 client encoding, sslmode "prefer" and a lock_timeout of
// ServerDatabase::LockWaitSeconds (a statement waits that long for a lock another session holds, then
// fails with the server's reason, SQLSTATE 55P03). The password is never put into a message. A failure
// the server reports keeps its SQLSTATE (SQLState); its error number is the SQLSTATE when that is all
// digits, else 1.
//
// Values are bound to the numbered placeholders "$1", "$2"... and sent as text (bytes as bytea),
// so the server types them from where they stand. PostgreSQL text cannot hold the NUL character: a
// text value holding it is refused with DatabaseException (naming its column where it has one) and
// nothing is sent. Every statement goes by the extended protocol, values or none, so the server runs
// exactly one statement of a text and refuses a text of more.
//
// Money: the server writes and reads money text in the session's lc_monetary ("1.234,56 €" under
// de_DE), which this layer never changes. SelectSQL and prepared statements read a money column as
// column::numeric (a statement whose result holds money runs inside a WITH that casts it), so its
// cell is the exact amount in Decimal's canonical digits and its column stays money (11); only a
// statement that cannot stand in a WITH (one beginning with WITH, a FETCH, ...) gives the locale's
// text, read for its digits, point and sign. A number (integer, double or decimal text) that AddRow
// or an edited row set writes to a money column goes as numeric, which the server casts to money.
// Money's scale follows lc_monetary (ja_JP has no decimals), so the server rounds to it. A value
// bound in a statement of the caller's own is sent as text, which the server reads as money in the
// locale: such a statement writes $n::numeric::money.
//
// While a transaction is open every statement runs inside a savepoint of its own, so one failing
// statement leaves the transaction usable and everything before it in place.
//
// Row sets are buffered; columns read from one table are editable. Type codes follow the column's
// type: int2 2, int4 3, int8 19, bpchar 4, varchar 5, text 18, float4 6, float8 7, numeric 13,
// money 11, bool 12, date 8, time 9, timestamp 10, bytea 15, anything else 255.
// LastInsertedKey is the key AddRow's INSERT ... RETURNING gave: 0 before any, and 0 for a table
// whose key is not a single integer column. InTransaction is libpq's transaction status; IsConnected
// sends the server an empty query.

#include <QString>
#include <memory>
#include <vector>

#include "framework/db/ServerDatabase.h"

namespace fw {

namespace detail {
class PGConnection;
}

class PostgreSQLDatabase : public ServerDatabase {
 public:
  static constexpr int DefaultPort = 5432;
  static constexpr int ConnectTimeoutSeconds = 10;

  PostgreSQLDatabase();
  ~PostgreSQLDatabase() override;

  void Connect() override;
  bool IsConnected() const override;
  void Close() override;

  // The session's lock_timeout (SET lock_timeout; a transaction that ends does not take it back).
  int LockWait() const override;
  void SetLockWait(int milliseconds) override;
  // SQLSTATE 55P03.
  bool IsLockTimeout(const DatabaseException& error) const override;
  // The SQLSTATE of a failure the server reported ("55P03": a lock not granted within lock_timeout);
  // empty for a failure of any other source.
  static QString SQLState(const DatabaseException& error);

  PreparedStatementPtr Prepare(const QString& sql) override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  void RollbackTransaction() override;
  bool InTransaction() override;
  void AddRow(const QString& table, const DatabaseRow& row) override;
  // Adds the column "WithTimeZone": 1 for a column that holds instants (timestamptz), else 0.
  RowSetPtr TableColumns(const QString& table) override;
  qint64 LastInsertedKey() override;
  // The table as the catalog holds it, by the rule TableColumns applies: "schema.table" or a table on
  // the search path, its exact name first, else the name folded to lower case. The schema part comes
  // back only when one was given. When the catalog holds no such table, the given name folded to
  // lower case, and `found` (when given) is set False.
  QString CatalogTableName(const QString& table, bool* found = nullptr);

  QString Placeholder(int index) const override;

 protected:
  RowSetPtr DoSelectSQL(const QString& sql, const std::vector<Variant>& values) override;
  void DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) override;

 private:
  detail::PGConnection& Ready();

  std::shared_ptr<detail::PGConnection> connection_;
};

// A statement prepared on a PostgreSQL server. Every value is sent as text (bytes as bytea) and the
// server gives it the type its place asks for, so any bind-type code is accepted and changes nothing.
class PostgreSQLPreparedStatement : public PreparedStatement {
 public:
  PostgreSQLPreparedStatement(std::shared_ptr<detail::PGConnection> connection, QByteArray name, int parameters,
                              quint64 generation);
  ~PostgreSQLPreparedStatement() override;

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

  std::shared_ptr<detail::PGConnection> connection_;
  QByteArray name_;
  quint64 generation_;  // the connection it was prepared on; a reconnect makes it stale
  std::vector<Variant> values_;
  std::vector<bool> bound_;
};

}  // namespace fw
