/*
 * Implements the MySQL server database on the MariaDB/MySQL C client library. The public
 * MySQLCommunityServer and MySQLPreparedStatement classes forward to one shared
 * detail::MySQLConnection, which owns the MYSQL handle. Every query goes through
 * MySQLConnection::Run: a text with no values takes the text protocol, and any other goes through
 * a server-side prepared statement. Both paths turn each cell into a Variant with ReadCell and
 * record affected rows and generated ids with Noted. An error answer carries no server status, so
 * it marks the status stale, and the next transaction check fetches the status again before it
 * reads SERVER_STATUS_IN_TRANS.
 */
#include "framework/db/MySQLCommunityServer.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "framework/core/Decimal.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"
#include "framework/db/InsertedKey.h"
#include "framework/db/ServerSupport.h"

namespace fw {

namespace {

// Columns whose charset number equals this are treated as bytes rather than text.
constexpr unsigned kBinaryCharset = 63;

bool IsBinary(const MYSQL_FIELD& f) { return f.charsetnr == kBinaryCharset; }

// The declared type a result column maps through (DatabaseTypes.h gives its code).
QString DeclaredTypeOf(const MYSQL_FIELD& f) {
  // Text-like types split on the charset. A VARBINARY column, for one, arrives as
  // MYSQL_TYPE_VAR_STRING with the binary charset and maps to BLOB.
  switch (f.type) {
    case MYSQL_TYPE_TINY: return QStringLiteral("TINYINT");
    case MYSQL_TYPE_SHORT: return QStringLiteral("SMALLINT");
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return QStringLiteral("INTEGER");
    case MYSQL_TYPE_LONGLONG: return QStringLiteral("BIGINT");
    case MYSQL_TYPE_FLOAT: return QStringLiteral("FLOAT");
    case MYSQL_TYPE_DOUBLE: return QStringLiteral("DOUBLE");
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return QStringLiteral("DECIMAL");
    case MYSQL_TYPE_DATE: return QStringLiteral("DATE");
    case MYSQL_TYPE_TIME: return QStringLiteral("TIME");
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case MYSQL_TYPE_STRING: return IsBinary(f) ? QStringLiteral("BLOB") : QStringLiteral("CHAR");
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR: return IsBinary(f) ? QStringLiteral("BLOB") : QStringLiteral("VARCHAR");
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return IsBinary(f) ? QStringLiteral("BLOB") : QStringLiteral("TEXT");
    default: return QStringLiteral("OTHER");
  }
}

// The declared data type of information_schema, as the common mapping reads it.
int TypeCodeOfDataType(const QString& dataType) {
  // The match is case-insensitive. "MEDIUMBLOB" becomes "mediumblob", which ends with "blob" and
  // gives Blob, and "LONGTEXT" gives String. Every other name goes to the common ColumnTypeCode.
  const QString t = dataType.toLower();
  if (t == QLatin1String("tinytext") || t == QLatin1String("mediumtext") || t == QLatin1String("longtext") ||
      t == QLatin1String("text"))
    return ColumnTypes::String;
  if (t.endsWith(QLatin1String("blob")) || t == QLatin1String("binary") || t == QLatin1String("varbinary"))
    return ColumnTypes::Blob;
  return ColumnTypeCode(t);
}

// A cell read as text (the text protocol, or the binary one fetched into text), as a Variant of
// the column's kind.
Variant ReadCell(const MYSQL_FIELD& f, const char* data, unsigned long length) {
  // A null pointer is SQL NULL in both protocols and becomes a nil Variant.
  if (!data) return Variant();
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
      // Exact: an unsigned value above the signed 64-bit range is kept as its digits (a Variant holds no
      // unsigned integer), never wrapped to a negative number or read as 0.
      const QByteArray digits(data, static_cast<qsizetype>(length));
      bool ok = false;
      const qint64 number = digits.toLongLong(&ok);
      if (ok) return Variant(number);
      return Variant(QString::fromLatin1(digits));
    }
    case MYSQL_TYPE_FLOAT:
    // Floating-point columns arrive as their decimal text, such as "1.5e3", and are parsed back
    // into a double.
    case MYSQL_TYPE_DOUBLE: return Variant(QByteArray(data, static_cast<qsizetype>(length)).toDouble());
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: {
      // Exact: the digits as they are stored (see Decimal.h).
      const QString text = QString::fromLatin1(data, static_cast<qsizetype>(length));
      // A text that Canonical rejects is still returned, as the nearest double.
      if (const std::optional<QString> digits = Decimal::Canonical(text)) return Variant(*digits);
      return Variant(text.toDouble());
    }
    default: break;
  }
  // Any column not handled above is either bytes or UTF-8 text, and DeclaredTypeOf decides which.
  if (DeclaredTypeOf(f) == QLatin1String("BLOB")) {
    const QByteArray bytes(data, static_cast<qsizetype>(length));
    // An empty BLOB gives a null QByteArray here; swapping in a non-null empty one keeps it
    // distinct from SQL NULL.
    return Variant(bytes.isNull() ? QByteArray("") : bytes);
  }
  return Variant(Text::FromStoredUtf8(data, static_cast<qsizetype>(length)));
}

// A row set with no columns and no cells, which Run returns in place of a null pointer.
RowSetPtr EmptyRows() { return std::make_shared<RowSet>(std::vector<detail::ResultColumn>{}, std::vector<Variant>{}); }

// The value converted as a bind-type code asks (0: as it is stored).
Variant BindableValue(const Variant& value, int typeCode) {
  // Nil passes through unchanged, whatever the type code, and binds as SQL NULL.
  if (value.IsNil()) return value;
  switch (typeCode) {
    case MySQLPreparedStatement::TypeTiny:
    case MySQLPreparedStatement::TypeShort:
    case MySQLPreparedStatement::TypeLong:
    case MySQLPreparedStatement::TypeLongLong: return Variant(value.Int64Value());
    case MySQLPreparedStatement::TypeFloat:
    case MySQLPreparedStatement::TypeDouble: return Variant(value.DoubleValue());
    case MySQLPreparedStatement::TypeNewDecimal: {
      // The exact digits; a text that is no number goes as it is, for the server to refuse.
      const QString text = value.type() == Variant::Type::Double ? Text::DoubleToString(value.DoubleValue())
                                                                 : StorageValue(value).StringValue();
      return Variant(Decimal::FromNumberText(text).value_or(text));
    }
    case MySQLPreparedStatement::TypeString:
    case MySQLPreparedStatement::TypeVarString:
    case MySQLPreparedStatement::TypeBlob: {
      const Variant stored = StorageValue(value);
      // Bytes stay bytes; every other stored kind is sent as its text.
      return stored.type() == Variant::Type::Bytes ? stored : Variant(stored.StringValue());
    }
    default: return StorageValue(value);
  }
}

// The ten codes that MySQLPreparedStatement declares. Code 0, the default for "as stored", is not
// among them, so BindType cannot set it.
bool IsKnownBindType(int code) {
  switch (code) {
    case MySQLPreparedStatement::TypeTiny:
    case MySQLPreparedStatement::TypeShort:
    case MySQLPreparedStatement::TypeLong:
    case MySQLPreparedStatement::TypeFloat:
    case MySQLPreparedStatement::TypeDouble:
    case MySQLPreparedStatement::TypeLongLong:
    case MySQLPreparedStatement::TypeNewDecimal:
    case MySQLPreparedStatement::TypeBlob:
    case MySQLPreparedStatement::TypeVarString:
    case MySQLPreparedStatement::TypeString: return true;
    default: return false;
  }
}

// Doubles each backtick inside the name, so a`b becomes `a``b`.
QString BacktickQuoted(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + inner + QLatin1Char('`');
}

// The placeholder ignores its index: every value is bound positionally to a plain "?".
QString QuestionMark(int) { return QStringLiteral("?"); }

// An integer data type of information_schema.
bool IsIntegerDataType(const QString& dataType) {
  // Only the SmallInt, Integer and Int64 codes count, so DECIMAL and floating-point keys never
  // qualify.
  const int code = TypeCodeOfDataType(dataType);
  return code == ColumnTypes::SmallInt || code == ColumnTypes::Integer || code == ColumnTypes::Int64;
}

}  // namespace

namespace detail {

// One client session, shared through shared_ptr by the server object, its prepared statements and
// the row sets it returns, which get it as their RowWriter. Close leaves the object in place, so a
// later call through it raises "not connected" rather than touching a freed handle.
class MySQLConnection : public RowWriter, public std::enable_shared_from_this<MySQLConnection> {
 public:
  // Destruction closes the handle, so the session ends when its last owner lets go.
  ~MySQLConnection() override { Close(); }

  bool IsOpen() const { return mysql_ != nullptr; }
  // The key of the row inserted last (see LastInsertedKey).
  qint64 lastKey = 0;

  void Open(const MySQLCommunityServer& settings) {
    // Any earlier session is closed first, so calling Open again replaces the connection instead
    // of leaking it.
    Close();
    MYSQL* m = mysql_init(nullptr);
    // mysql_init returns null only when it cannot allocate the handle.
    if (!m) throw DatabaseException(QStringLiteral("The connection could not be allocated."), CR_OUT_OF_MEMORY);
    // Each option in the type the library reads it as: LOCAL INFILE an unsigned int, reconnecting a
    // my_bool.
    const unsigned int timeout = MySQLCommunityServer::ConnectTimeoutSeconds;
    const unsigned int noLocalFiles = 0;
    const my_bool noReconnect = 0;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    // With reconnecting off, a dropped session stays dropped. Its transaction state can then never
    // be silently replaced by a fresh session's.
    mysql_options(m, MYSQL_OPT_RECONNECT, &noReconnect);
    // Row locks (InnoDB) and table locks (metadata) are waited for LockWaitSeconds at most.
    const QByteArray lockWait = QByteArray::number(std::max(1, ServerDatabase::LockWaitSeconds));
    const QByteArray initCommand =
        "SET SESSION innodb_lock_wait_timeout = " + lockWait + ", lock_wait_timeout = " + lockWait;
    mysql_options(m, MYSQL_INIT_COMMAND, initCommand.constData());
    const QByteArray host = settings.Host.toUtf8(), user = settings.UserName.toUtf8(),
                     password = settings.Password.toUtf8(), name = settings.DatabaseName.toUtf8();
    // Without CLIENT_MULTI_STATEMENTS the server runs one statement of a text and refuses more.
    if (!mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user.constData(), password.constData(),
                            name.isEmpty() ? nullptr : name.constData(), static_cast<unsigned int>(settings.Port),
                            nullptr, CLIENT_FOUND_ROWS)) {
      // The library's message names the server, the user and whether a password was used, never the password.
      const QString message = QString::fromUtf8(mysql_error(m));
      const unsigned int number = mysql_errno(m);
      // The handle is freed before the throw. mysql_ is still null from Close, so IsOpen stays
      // false.
      mysql_close(m);
      throw DatabaseException(QStringLiteral("Could not connect to the MySQL server: ") + message, number);
    }
    mysql_ = m;
    statusStale_ = false;
    // This mirrors the value that the init command set, so SetLockWait can skip the query when
    // nothing changes.
    lockWaitSeconds_ = std::max(1, ServerDatabase::LockWaitSeconds);
  }

  // The session's lock_wait_timeout (the wait for a table's metadata lock), in milliseconds.
  int LockWait() const { return lockWaitSeconds_ * 1000; }
  void SetLockWait(int milliseconds) {
    // Rounds up to whole seconds, with one second at least: 1500 ms gives 2, 1000 gives 1, and 0
    // or a negative value gives 1.
    const int seconds = static_cast<int>(std::max<qint64>(1, (qint64(milliseconds) + 999) / 1000));
    if (seconds == lockWaitSeconds_) return;
    const QByteArray sql = "SET SESSION lock_wait_timeout = " + QByteArray::number(seconds);
    if (mysql_real_query(Handle(), sql.constData(), static_cast<unsigned long>(sql.size())) != 0) Raise();
    // Updated only after the server accepted the SET, because a failed query throws above.
    lockWaitSeconds_ = seconds;
  }

  void Close() {
    if (mysql_) mysql_close(mysql_);
    // Closing twice is harmless, since the pointer is cleared.
    mysql_ = nullptr;
  }

  // Whether the server still holds the session: a ping, which never reconnects.
  bool Alive() { return mysql_ != nullptr && mysql_ping(mysql_) == 0; }

  // SERVER_STATUS_IN_TRANS of the server status. Every answer but an error carries the status; after
  // an error (a deadlock rolls the transaction back, say) a statement that does nothing fetches it.
  bool InTransaction() {
    if (!mysql_) return false;
    if (statusStale_) {
      // "DO 0" is four bytes long. Its successful answer refreshes server_status.
      if (mysql_real_query(mysql_, "DO 0", 4) != 0) return false;  // the session is gone, and its transaction
      statusStale_ = false;
    }
    // The flag is read from the status that the last successful answer carried.
    return (mysql_->server_status & SERVER_STATUS_IN_TRANS) != 0;
  }

  // InTransaction for ending a transaction: when the status must be fetched and the session is gone,
  // the library's error is raised, where "no transaction is open" would hide the lost connection.
  bool InTransactionOrRaise() {
    if (statusStale_) {
      if (mysql_real_query(Handle(), "DO 0", 4) != 0) Raise();
      statusStale_ = false;
    }
    return (Handle()->server_status & SERVER_STATUS_IN_TRANS) != 0;
  }

  MYSQL* Handle() const {
    // Every server call goes through this check, so an unconnected object raises a
    // DatabaseException rather than passing a null handle to the library.
    if (!mysql_) throw DatabaseException(QStringLiteral("The database is not connected."), CR_SERVER_GONE_ERROR);
    return mysql_;
  }

  [[noreturn]] void Raise() {
    // Both overloads mark the status stale before throwing, so the next InTransaction check asks
    // the server again.
    statusStale_ = true;
    throw DatabaseException(QString::fromUtf8(mysql_error(mysql_)), mysql_errno(mysql_));
  }
  [[noreturn]] void Raise(MYSQL_STMT* s) {
    statusStale_ = true;
    throw DatabaseException(QString::fromUtf8(mysql_stmt_error(s)), mysql_stmt_errno(s));
  }

  RowSetPtr Run(const QString& sql, const std::vector<Variant>& values, const std::vector<int>& types = {}) {
    const bool insert = IsInsertStatement(sql);
    // A call with no values always takes the text protocol. Any call with values is prepared on
    // the server, even when it repeats a statement.
    RowSetPtr rows = values.empty() ? RunText(sql, insert) : RunPrepared(sql, values, types, insert);
    return rows ? rows : EmptyRows();
  }

  // The id the server generated for the last statement (0 when it generated none).
  qint64 InsertId() const { return insertId_; }

  // Prepares the statement once to check it; its number of placeholders.
  int ParameterCount(const QString& sql) {
    // The check prepares the statement on the server and closes it again when s goes out of scope;
    // each run prepares it anew.
    Statement s(Handle());
    s.Prepare(*this, sql);
    return static_cast<int>(mysql_stmt_param_count(s.raw));
  }

  // RowWriter
  std::vector<QString> PrimaryKey(const QString& schema, const QString& table) override {
    // An empty schema falls back to the current database through NULLIF and COALESCE. Composite
    // keys come back in key order.
    RowSetPtr r =
        Run(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE"
                           " WHERE CONSTRAINT_NAME = 'PRIMARY' AND TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE())"
                           " AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
            {schema, table});
    std::vector<QString> names;
    for (RowSet& row : *r) names.push_back(row.ColumnAt(0).StringValue());
    return names;
  }

  qint64 UpdateRow(const QString& schema, const QString& table,
                   const std::vector<std::pair<QString, Variant>>& assignments,
                   const std::vector<std::pair<QString, Variant>>& key) override {
    const UpdateStatement u = BuildUpdate(Qualified(schema, table), assignments, key, BacktickQuoted, QuestionMark);
    RowSetPtr rows = Run(u.sql, u.values);
    // With no assignments, the result is read from the first cell of the returned rows instead of
    // the affected-row count.
    if (assignments.empty()) return rows->ColumnAt(0).Int64Value();
    // Because CLIENT_FOUND_ROWS is set, this counts the rows the key matched, even those left
    // unchanged.
    return affected_;
  }

  static QString Qualified(const QString& schema, const QString& table) {
    // ("shop", "orders") gives `shop`.`orders`; an empty schema gives `orders` alone, which
    // resolves in the current database.
    return schema.isEmpty() ? BacktickQuoted(table) : BacktickQuoted(schema) + QLatin1Char('.') + BacktickQuoted(table);
  }

 private:
  // Owns one statement handle and closes it on every exit, including a throw from Prepare or later
  // steps.
  struct Statement {
    MYSQL_STMT* raw;
    explicit Statement(MYSQL* m) : raw(mysql_stmt_init(m)) {}
    ~Statement() {
      if (raw) mysql_stmt_close(raw);
    }
    void Prepare(MySQLConnection& c, const QString& sql) {
      // A null handle means mysql_stmt_init failed, so the connection's own error is raised.
      if (!raw) c.Raise();
      const QByteArray text = sql.toUtf8();
      if (mysql_stmt_prepare(raw, text.constData(), static_cast<unsigned long>(text.size())) != 0) c.Raise(raw);
    }
  };

  // Each field becomes a ResultColumn of alias, declared type, schema, origin table and origin
  // column.
  RowSetPtr Columns(MYSQL_FIELD* fields, unsigned int count, std::vector<Variant> cells) {
    std::vector<ResultColumn> described;
    for (unsigned int i = 0; i < count; ++i) {
      const MYSQL_FIELD& f = fields[i];
      const QString origin = QString::fromUtf8(f.org_name, static_cast<qsizetype>(f.org_name_length));
      described.push_back(
          ResultColumn{QString::fromUtf8(f.name, static_cast<qsizetype>(f.name_length)), DeclaredTypeOf(f),
                       origin.isEmpty() ? QString() : QString::fromUtf8(f.db, static_cast<qsizetype>(f.db_length)),
                       QString::fromUtf8(f.org_table, static_cast<qsizetype>(f.org_table_length)), origin});
    }
    // shared_from_this requires this connection to be owned by a shared_ptr, which the
    // MySQLCommunityServer constructor ensures.
    return std::make_shared<RowSet>(std::move(described), std::move(cells), shared_from_this());
  }

  // The statement of the text; its rows (the last result's, should a procedure give several).
  RowSetPtr RunText(const QString& sql, bool insert) {
    MYSQL* m = Handle();
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m, text.constData(), static_cast<unsigned long>(text.size())) != 0) Raise();
    // Each new result set replaces the one before, so only the last is returned; earlier sets are
    // freed as soon as they are read.
    RowSetPtr last;
    for (;;) {
      if (MYSQL_RES* result = mysql_store_result(m)) {
        const unsigned int count = mysql_num_fields(result);
        MYSQL_FIELD* fields = mysql_fetch_fields(result);
        std::vector<Variant> cells;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
          const unsigned long* lengths = mysql_fetch_lengths(result);
          // Cells go into one flat vector, row after row, count cells per row.
          for (unsigned int i = 0; i < count; ++i) cells.push_back(ReadCell(fields[i], row[i], lengths[i]));
        }
        last = Columns(fields, count, std::move(cells));
        mysql_free_result(result);
      } else if (mysql_field_count(m) != 0) {
        Raise();
      } else {
        // With several rowless results, the last call to Noted wins.
        Noted(mysql_affected_rows(m), mysql_insert_id(m), insert);
      }
      const int next = mysql_next_result(m);
      // mysql_next_result gives 0 when another result follows, -1 when none is left, and a
      // positive number on error.
      if (next > 0) Raise();
      if (next < 0) break;
    }
    return last;
  }

  RowSetPtr RunPrepared(const QString& sql, const std::vector<Variant>& values, const std::vector<int>& types,
                        bool insert) {
    Statement s(Handle());
    s.Prepare(*this, sql);
    // The placeholder count is checked against the values before anything is bound.
    const unsigned long count = mysql_stmt_param_count(s.raw);
    if (count != values.size())
      throw DatabaseException(QStringLiteral("The statement has %1 placeholder(s) but %2 value(s) were given.")
                                  .arg(count)
                                  .arg(values.size()),
                              CR_PARAMS_NOT_BOUND);
    // These vectors are sized once and never resized, so the pointers stored in binds stay valid
    // until execute has read them.
    std::vector<MYSQL_BIND> binds(count);
    std::vector<Variant> stored(count);
    std::vector<QByteArray> buffers(count);
    std::vector<long long> integers(count);
    std::vector<double> doubles(count);
    std::vector<float> singles(count);
    for (unsigned long i = 0; i < count; ++i) {
      MYSQL_BIND& b = binds[i];
      std::memset(&b, 0, sizeof b);
      // Missing type codes count as 0, so each value is bound in its stored form.
      const int type = i < types.size() ? types[i] : 0;
      stored[i] = BindableValue(values[i], type);
      switch (stored[i].type()) {
        case Variant::Type::Int64:
          integers[i] = stored[i].Int64Value();
          b.buffer_type = MYSQL_TYPE_LONGLONG;
          b.buffer = &integers[i];
          break;
        case Variant::Type::Double:
          // A number a float holds goes as one; anything larger stays a double (which no float equals).
          if (type == MySQLPreparedStatement::TypeFloat &&
              std::fabs(stored[i].DoubleValue()) <= std::numeric_limits<float>::max()) {
            singles[i] = static_cast<float>(stored[i].DoubleValue());
            b.buffer_type = MYSQL_TYPE_FLOAT;
            b.buffer = &singles[i];
            break;
          }
          doubles[i] = stored[i].DoubleValue();
          b.buffer_type = MYSQL_TYPE_DOUBLE;
          b.buffer = &doubles[i];
          break;
        case Variant::Type::String:
        case Variant::Type::Bytes: {
          const bool bytes = stored[i].type() == Variant::Type::Bytes;
          buffers[i] = bytes ? stored[i].BytesValue() : stored[i].StringValue().toUtf8();
          b.buffer_type = bytes                                            ? MYSQL_TYPE_BLOB
                          : type == MySQLPreparedStatement::TypeNewDecimal ? MYSQL_TYPE_NEWDECIMAL
                                                                           : MYSQL_TYPE_STRING;
          b.buffer = buffers[i].data();
          b.buffer_length = static_cast<unsigned long>(buffers[i].size());
          break;
        }
        // Nil, and any other kind the stored value has, binds as SQL NULL.
        default: b.buffer_type = MYSQL_TYPE_NULL; break;
      }
    }
    // The bind call is skipped for a statement without placeholders.
    if (count > 0 && mysql_stmt_bind_param(s.raw, binds.data())) Raise(s.raw);
    const my_bool updateMaxLength = 1;
    // With this attribute, mysql_stmt_store_result fills each field's max_length, which sizes the
    // output buffers below.
    mysql_stmt_attr_set(s.raw, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    if (mysql_stmt_execute(s.raw) != 0) Raise(s.raw);
    MYSQL_RES* meta = mysql_stmt_result_metadata(s.raw);
    if (!meta) {
      Noted(mysql_stmt_affected_rows(s.raw), mysql_stmt_insert_id(s.raw), insert);
      return nullptr;
    }
    // Frees the metadata on every exit from here on, including every throw from Raise.
    struct MetaFree {
      MYSQL_RES* r;
      ~MetaFree() { mysql_free_result(r); }
    } metaFree{meta};
    // All rows are buffered on the client, so mysql_stmt_fetch reads no more from the network.
    if (mysql_stmt_store_result(s.raw) != 0) Raise(s.raw);
    const unsigned int columns = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    // Every column is fetched as text (bytes for binary ones) into a buffer as long as its longest value.
    std::vector<MYSQL_BIND> out(columns);
    std::vector<QByteArray> data(columns);
    std::vector<unsigned long> lengths(columns);
    std::vector<my_bool> nulls(columns);
    for (unsigned int c = 0; c < columns; ++c) {
      MYSQL_BIND& b = out[c];
      std::memset(&b, 0, sizeof b);
      // The buffer holds the longest value, 64 bytes at least, plus one. A max_length of 10 gives
      // 65 bytes; one of 200 gives 201.
      data[c].resize(static_cast<qsizetype>(std::max<unsigned long>(fields[c].max_length, 64) + 1));
      // Binary columns are fetched as raw bytes, and all others as text, which ReadCell then
      // parses by the column's type.
      b.buffer_type = DeclaredTypeOf(fields[c]) == QLatin1String("BLOB") ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
      b.buffer = data[c].data();
      b.buffer_length = static_cast<unsigned long>(data[c].size());
      b.length = &lengths[c];
      b.is_null = &nulls[c];
    }
    if (mysql_stmt_bind_result(s.raw, out.data())) Raise(s.raw);
    std::vector<Variant> cells;
    for (;;) {
      const int rc = mysql_stmt_fetch(s.raw);
      if (rc == MYSQL_NO_DATA) break;
      // MYSQL_DATA_TRUNCATED is not an error here: the length check below fetches any column that
      // was cut.
      if (rc == 1) Raise(s.raw);
      for (unsigned int c = 0; c < columns; ++c) {
        if (nulls[c]) {
          cells.emplace_back();
          continue;
        }
        if (lengths[c] >= static_cast<unsigned long>(data[c].size())) {  // longer than the buffer: fetch it whole
          QByteArray whole(static_cast<qsizetype>(lengths[c]), '\0');
          // The copy keeps the original bind's type and its length and null pointers; only the
          // target buffer changes.
          MYSQL_BIND one = out[c];
          one.buffer = whole.data();
          one.buffer_length = lengths[c];
          // Offset 0 reads the column from its first byte into the buffer sized to its full
          // length.
          if (mysql_stmt_fetch_column(s.raw, &one, c, 0)) Raise(s.raw);
          cells.push_back(ReadCell(fields[c], whole.constData(), lengths[c]));
        } else {
          cells.push_back(ReadCell(fields[c], data[c].constData(), lengths[c]));
        }
      }
    }
    return Columns(fields, columns, std::move(cells));
  }

  // The outcome of a statement without rows. An insert's new key is the id the server generated for
  // that very statement, or 0 (unknown) when it generated none; other statements leave it.
  // An id above the signed 64-bit range (an unsigned key at the top of its range) cannot be told as
  // a key: it is unknown (0), never a negative number that names no row or another one.
  void Noted(my_ulonglong affected, my_ulonglong insertId, bool insert) {
    // The library reports (my_ulonglong)-1 when the count is unknown, and that is stored as 0.
    affected_ = affected == static_cast<my_ulonglong>(-1) ? 0 : static_cast<qint64>(affected);
    // An id of 2^63 or more becomes 0; 9223372036854775807 is still kept.
    insertId_ =
        insertId > static_cast<my_ulonglong>(std::numeric_limits<qint64>::max()) ? 0 : static_cast<qint64>(insertId);
    // Only inserts move lastKey, so an UPDATE or DELETE run afterwards keeps the earlier insert's
    // key.
    if (insert) lastKey = insertId_;
  }

  // Null whenever no session is open; Handle raises on it.
  MYSQL* mysql_ = nullptr;
  // Rows affected by the last rowless statement; UpdateRow returns it.
  qint64 affected_ = 0;
  qint64 insertId_ = 0;
  int lockWaitSeconds_ = 0;
  bool statusStale_ = false;  // the last answer was an error, which carries no server status
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// MySQLCommunityServer

MySQLCommunityServer::MySQLCommunityServer()
    : ServerDatabase(DefaultPort), connection_(std::make_shared<detail::MySQLConnection>()) {}

// The connection may outlive this object through prepared statements or row sets, but from here on
// it holds no session.
MySQLCommunityServer::~MySQLCommunityServer() { connection_->Close(); }

detail::MySQLConnection& MySQLCommunityServer::Ready() {
  // Handle is called only for its check: an unconnected object raises here, before any statement
  // is built.
  connection_->Handle();
  return *connection_;
}

void MySQLCommunityServer::Connect() {
  // Open replaces any earlier session.
  Guarded([&] { connection_->Open(*this); });
}

// Alive returns false when no session is open, without contacting the server.
bool MySQLCommunityServer::IsConnected() const { return connection_->Alive(); }

void MySQLCommunityServer::Close() { connection_->Close(); }

int MySQLCommunityServer::LockWait() const { return connection_->LockWait(); }

void MySQLCommunityServer::SetLockWait(int milliseconds) {
  // A failing SET keeps the old timeout, because lockWaitSeconds_ changes only after success.
  Guarded([&] { Ready().SetLockWait(milliseconds); });
}

bool MySQLCommunityServer::IsLockTimeout(const DatabaseException& error) const {
  // The number is the same for a row lock's timeout and a table's.
  return error.ErrorNumber() == ER_LOCK_WAIT_TIMEOUT;
}

QString MySQLCommunityServer::QuoteIdentifier(const QString& name) const { return BacktickQuoted(name); }

RowSetPtr MySQLCommunityServer::DoSelectSQL(const QString& sql, const std::vector<Variant>& values) {
  return Guarded([&] { return Ready().Run(sql, values); });
}

void MySQLCommunityServer::DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) {
  Guarded([&] { Ready().Run(sql, values); });
}

PreparedStatementPtr MySQLCommunityServer::Prepare(const QString& sql) {
  return Guarded([&]() -> PreparedStatementPtr {
    const int parameters = Ready().ParameterCount(sql);
    // Preparing once here makes a bad statement or a closed connection fail now. The count then
    // fixes the size of the statement's bind vectors.
    return std::make_shared<MySQLPreparedStatement>(connection_, sql, parameters);
  });
}

void MySQLCommunityServer::BeginTransaction() {
  Guarded([&] {
    detail::MySQLConnection& c = Ready();
    // The status is checked first, so a second START TRANSACTION cannot implicitly commit the open
    // transaction.
    if (c.InTransaction())
      throw DatabaseException(QStringLiteral("A transaction is already open."), CR_COMMANDS_OUT_OF_SYNC);
    c.Run(QStringLiteral("START TRANSACTION"), {});
  });
}

void MySQLCommunityServer::CommitTransaction() {
  Guarded([&] {
    detail::MySQLConnection& c = Ready();
    // The raising check lets a lost connection surface as the library's own error instead of "no
    // transaction is open".
    if (!c.InTransactionOrRaise())
      throw DatabaseException(QStringLiteral("No transaction is open."), CR_COMMANDS_OUT_OF_SYNC);
    c.Run(QStringLiteral("COMMIT"), {});
  });
}

void MySQLCommunityServer::RollbackTransaction() {
  Guarded([&] {
    detail::MySQLConnection& c = Ready();
    if (!c.InTransactionOrRaise())
      throw DatabaseException(QStringLiteral("No transaction is open."), CR_COMMANDS_OUT_OF_SYNC);
    c.Run(QStringLiteral("ROLLBACK"), {});
  });
}

// This reads the status without Ready, so an unconnected server simply answers false instead of
// raising.
bool MySQLCommunityServer::InTransaction() { return connection_->InTransaction(); }

namespace {
// "schema.table" or a table of the current database.
std::pair<QString, QString> SplitTable(const QString& table) {
  // "shop.orders" gives ("shop", "orders"), and "a.b.c" gives ("a", "b.c"). A name with no dot, or
  // with a dot only at position 0, stays whole in the current database.
  const qsizetype dot = table.indexOf(QLatin1Char('.'));
  if (dot > 0) return {table.left(dot), table.mid(dot + 1)};
  return {QString(), table};
}

// Columns, in table order: name, data type, primary-key flag, not-nullable flag, and maximum
// character length (0 when the type has none).
const char* const kColumnsQuery =
    "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_KEY = 'PRI', IS_NULLABLE = 'NO', COALESCE(CHARACTER_MAXIMUM_LENGTH, 0)"
    " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = COALESCE(NULLIF(?, ''), DATABASE()) AND TABLE_NAME = ?"
    " ORDER BY ORDINAL_POSITION";
}  // namespace

void MySQLCommunityServer::AddRow(const QString& table, const DatabaseRow& row) {
  Guarded([&] {
    detail::MySQLConnection& c = Ready();
    const auto [schema, name] = SplitTable(table);
    QStringList tableColumns;
    QStringList keyColumns;
    QString keyType;
    const RowSetPtr described = c.Run(QString::fromLatin1(kColumnsQuery), {schema, name});
    for (RowSet& column : *described) {
      tableColumns << column.ColumnAt(0).StringValue();
      // With a composite key, keyType holds the last key column's type, but it is used only when
      // exactly one key column exists.
      if (column.ColumnAt(2).IntegerValue() != 0) {
        keyColumns << column.ColumnAt(0).StringValue();
        keyType = column.ColumnAt(1).StringValue();
      }
    }
    // An empty description covers a table that does not exist as well as one whose columns cannot
    // be seen.
    if (tableColumns.isEmpty())
      throw DatabaseException(QStringLiteral("no such table: %1").arg(table), ER_NO_SUCH_TABLE);
    // MatchInsert pairs the row's values with the table's columns, quoting names with backticks
    // and using "?" for every value.
    const detail::InsertStatement insert = detail::MatchInsert(table, tableColumns, row, BacktickQuoted, QuestionMark);
    const QString target = detail::MySQLConnection::Qualified(schema, name);
    c.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(target, insert.columns.join(QStringLiteral(", ")), insert.placeholders.join(QStringLiteral(", "))),
          insert.values);
    // The new row's key: the id the server generated for this insert, else the value the row wrote
    // into its single integer key column, else unknown (0). Never an earlier insert's.
    qint64 key = c.InsertId();
    // Falls back to the row's own key value only when the server generated no id and the table has
    // exactly one key column of integer type.
    if (key == 0 && keyColumns.size() == 1 && IsIntegerDataType(keyType)) {
      // Names are matched through Text::SameName. A value that is not a whole number leaves the
      // key at 0.
      for (const auto& [columnName, value] : row.Columns())
        if (Text::SameName(columnName, keyColumns.front())) key = detail::WholeNumber(value).value_or(0);
    }
    // This overrides the lastKey that Noted set during the insert, so the row's own key value is
    // kept when the server generated no id.
    c.lastKey = key;
  });
}

RowSetPtr MySQLCommunityServer::TableColumns(const QString& table) {
  return Guarded([&] {
    const auto [schema, name] = SplitTable(table);
    std::vector<Variant> cells;
    // The same column query as AddRow, reshaped into five cells per column.
    const RowSetPtr described = Ready().Run(QString::fromLatin1(kColumnsQuery), {schema, name});
    for (RowSet& column : *described) {
      cells.emplace_back(column.ColumnAt(0).StringValue());
      // The information_schema type name is turned into this framework's type code, as in
      // TypeCodeOfDataType.
      cells.emplace_back(TypeCodeOfDataType(column.ColumnAt(1).StringValue()));
      cells.emplace_back(column.ColumnAt(2).IntegerValue() != 0 ? 1 : 0);
      cells.emplace_back(column.ColumnAt(3).IntegerValue() != 0 ? 1 : 0);
      // Lengths beyond the int range become 0. A LONGTEXT, whose maximum length is 4294967295,
      // reports 0.
      cells.emplace_back(column.ColumnAt(4).Int64Value() > 0x7fffffff ? 0 : column.ColumnAt(4).IntegerValue());
    }
    return detail::TableColumnsRows(std::move(cells));
  });
}

qint64 MySQLCommunityServer::LastInsertedKey() {
  // Going through Ready makes an unconnected server raise instead of returning a stale key.
  return Guarded([&] { return Ready().lastKey; });
}

// ---------------------------------------------------------------------------------------------
// MySQLPreparedStatement

MySQLPreparedStatement::MySQLPreparedStatement(std::shared_ptr<detail::MySQLConnection> connection, QString sql,
                                               int parameters)
    : connection_(std::move(connection)), sql_(std::move(sql)) {
  // The size of values_ is the statement's ParameterCount. Type code 0 binds each value in its
  // stored form.
  values_.resize(static_cast<size_t>(parameters));
  types_.assign(static_cast<size_t>(parameters), 0);
  bound_.assign(static_cast<size_t>(parameters), false);
}

void MySQLPreparedStatement::CheckIndex(int index) const {
  // Indexes are zero-based: a statement with 3 placeholders accepts 0 to 2.
  if (index < 0 || index >= ParameterCount())
    throw DatabaseException(QStringLiteral("Bind index %1 is out of range: the statement has %2 placeholder(s).")
                                .arg(index)
                                .arg(ParameterCount()),
                            CR_INVALID_PARAMETER_NO);
}

void MySQLPreparedStatement::BindType(int index, int typeCode) {
  CheckIndex(index);
  if (!IsKnownBindType(typeCode))
    throw DatabaseException(QStringLiteral("Unknown bind type code %1.").arg(typeCode), CR_UNSUPPORTED_PARAM_TYPE);
  // The code is applied only at run time, when BindableValue converts the value.
  types_[static_cast<size_t>(index)] = typeCode;
}

void MySQLPreparedStatement::Bind(int index, const Variant& value) {
  CheckIndex(index);
  // The value is kept in storage form; the conversion to its bind type waits until Run.
  values_[static_cast<size_t>(index)] = StorageValue(value);
  bound_[static_cast<size_t>(index)] = true;
}

RowSetPtr MySQLPreparedStatement::Run(const std::vector<Variant>& values) {
  // Fewer values than placeholders are allowed. They fill the leading indexes, and the rest keep
  // values bound before, which persist between runs.
  if (values.size() > values_.size())
    throw DatabaseException(QStringLiteral("The statement has %1 placeholder(s) but %2 value(s) were given.")
                                .arg(values_.size())
                                .arg(values.size()),
                            CR_PARAMS_NOT_BOUND);
  for (size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i), values[i]);
  // With 3 placeholders, Bind(2, x) followed by Run({a, b}) passes; Run({a, b}) alone raises for
  // index 2.
  for (size_t i = 0; i < bound_.size(); ++i)
    if (!bound_[i])
      throw DatabaseException(QStringLiteral("The value at bind index %1 was never bound.").arg(i),
                              CR_PARAMS_NOT_BOUND);
  // Each run prepares the statement again on the connection. A statement without placeholders has
  // empty values_, so it runs through the text protocol.
  return connection_->Run(sql_, values_, types_);
}

RowSetPtr MySQLPreparedStatement::DoSelectSQL(const std::vector<Variant>& values) { return Run(values); }

void MySQLPreparedStatement::DoExecuteSQL(const std::vector<Variant>& values) { Run(values); }

}  // namespace fw
