#include "framework/db/PostgreSQLDatabase.h"

#include <libpq-fe.h>

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "framework/core/Decimal.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"
#include "framework/db/ServerSupport.h"

namespace fw {

namespace {

// Type OIDs of the built-in types the layer reads specially.
enum : Oid {
  kBool = 16,
  kBytea = 17,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kMoney = 790,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kTimestamptz = 1184,
  kNumeric = 1700
};

// The declared type a column of that type maps through (DatabaseTypes.h gives its code).
QString DeclaredTypeOf(Oid type) {
  switch (type) {
    case kInt2: return QStringLiteral("SMALLINT");
    case kInt4: return QStringLiteral("INTEGER");
    case kInt8: return QStringLiteral("BIGINT");
    case kBpchar: return QStringLiteral("CHAR");
    case kVarchar: return QStringLiteral("VARCHAR");
    case kText: return QStringLiteral("TEXT");
    case kFloat4: return QStringLiteral("FLOAT");
    case kFloat8: return QStringLiteral("DOUBLE");
    case kNumeric: return QStringLiteral("NUMERIC");
    case kMoney: return QStringLiteral("MONEY");
    case kBool: return QStringLiteral("BOOLEAN");
    case kDate: return QStringLiteral("DATE");
    case kTime: return QStringLiteral("TIME");
    case kTimestamp:
    case kTimestamptz: return QStringLiteral("TIMESTAMP");
    case kBytea: return QStringLiteral("BLOB");
    default: return QStringLiteral("OTHER");
  }
}

// The same mapping by the catalog's type name, for TableColumns.
int TypeCodeOfName(const QString& typeName) {
  static const QHash<QString, Oid> oids = {{QStringLiteral("int2"), kInt2},
                                           {QStringLiteral("int4"), kInt4},
                                           {QStringLiteral("int8"), kInt8},
                                           {QStringLiteral("bpchar"), kBpchar},
                                           {QStringLiteral("varchar"), kVarchar},
                                           {QStringLiteral("text"), kText},
                                           {QStringLiteral("float4"), kFloat4},
                                           {QStringLiteral("float8"), kFloat8},
                                           {QStringLiteral("numeric"), kNumeric},
                                           {QStringLiteral("money"), kMoney},
                                           {QStringLiteral("bool"), kBool},
                                           {QStringLiteral("date"), kDate},
                                           {QStringLiteral("time"), kTime},
                                           {QStringLiteral("timestamp"), kTimestamp},
                                           {QStringLiteral("timestamptz"), kTimestamptz},
                                           {QStringLiteral("bytea"), kBytea}};
  return ColumnTypeCode(DeclaredTypeOf(oids.value(typeName, 0)));
}

// A floating or numeric value in the server's text form; the server writes NaN and the infinities as
// "NaN", "Infinity" and "-Infinity".
double ServerDouble(const QByteArray& text) {
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<double>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
  return text.toDouble();
}

// A cell in the server's text form, as a Variant of the matching kind.
Variant ReadCell(const PGresult* r, int row, int column) {
  if (PQgetisnull(r, row, column)) return Variant();
  const char* raw = PQgetvalue(r, row, column);
  const int length = PQgetlength(r, row, column);
  switch (PQftype(r, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return Variant(static_cast<qint64>(QByteArray(raw, length).toLongLong()));
    case kFloat4:
    case kFloat8: return Variant(ServerDouble(QByteArray(raw, length)));
    case kNumeric: {
      // Exact: the digits as they are stored (see Decimal.h); NaN and the infinities as doubles.
      const QByteArray text(raw, length);
      if (const std::optional<QString> digits = Decimal::Canonical(QString::fromLatin1(text))) return Variant(*digits);
      return Variant(ServerDouble(text));
    }
    case kMoney: {
      // The server writes money in the session's lc_monetary. SelectSQL and prepared statements read
      // a money column as numeric (MoneyAsNumeric), so this text comes only from a statement that
      // cannot be wrapped (one that begins with WITH, a FETCH, ...): its digits, point and sign are
      // kept, which is exact where the locale writes "$1,234.56" or "-$3.00" (C, en_US).
      QString digits;
      for (QChar c : QString::fromUtf8(raw, length))
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')) digits += c;
      return Variant(Decimal::Canonical(digits).value_or(QStringLiteral("0")));
    }
    case kBool: return Variant(qint64(raw[0] == 't' ? 1 : 0));
    case kBytea: {
      size_t size = 0;
      unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &size);
      if (!data) throw DatabaseException(QStringLiteral("A bytea value could not be read."));
      QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
      PQfreemem(data);
      return Variant(bytes.isNull() ? QByteArray("") : bytes);
    }
    default: return Variant(Text::FromStoredUtf8(raw, length));
  }
}

// The positions of a result's money columns (a domain over money is described as money).
std::vector<int> MoneyColumnsOf(const PGresult* r) {
  std::vector<int> money;
  for (int c = 0; r && c < PQnfields(r); ++c)
    if (PQftype(r, c) == kMoney) money.push_back(c);
  return money;
}

// The statement `text`, described by `described`, with every money column read as column::numeric:
// the server writes a money value in the session's lc_monetary ("1.234,56 €" under de_DE, with a
// grouping blank under fr_FR) and numeric in one form everywhere, with money's own scale (which
// follows lc_monetary; the setting is never changed here). The statement runs unchanged inside the
// WITH; only its columns are renamed (c1, c2, ...) so that equal names cannot clash. Empty when the
// result holds no money or the statement cannot stand in a WITH: only a query (SELECT, VALUES,
// TABLE, a parenthesised query) or an INSERT, UPDATE or DELETE with RETURNING is wrapped; a
// statement that begins with WITH may hold a data-modifying part, which cannot be nested.
QByteArray MoneyAsNumeric(const QByteArray& text, const PGresult* described) {
  const std::vector<int> money = MoneyColumnsOf(described);
  if (money.empty()) return {};
  // The first word, past blanks and comments.
  qsizetype at = 0;
  while (at < text.size()) {
    if (QChar::isSpace(static_cast<uchar>(text.at(at)))) {
      ++at;
    } else if (text.mid(at, 2) == "--") {
      const qsizetype end = text.indexOf('\n', at);
      at = end < 0 ? text.size() : end + 1;
    } else if (text.mid(at, 2) == "/*") {
      // Block comments nest.
      int depth = 0;
      do {
        if (text.mid(at, 2) == "/*") {
          ++depth;
          at += 2;
        } else if (text.mid(at, 2) == "*/") {
          --depth;
          at += 2;
        } else {
          ++at;
        }
      } while (depth > 0 && at < text.size());
    } else {
      break;
    }
  }
  qsizetype end = at;
  while (end < text.size() && std::isalpha(static_cast<unsigned char>(text.at(end)))) ++end;
  const QByteArray word = text.mid(at, end - at).toUpper();
  static const QList<QByteArray> wrapped = {"SELECT", "VALUES", "TABLE", "INSERT", "UPDATE", "DELETE"};
  if (!wrapped.contains(word) && !(word.isEmpty() && text.mid(at, 1) == "(")) return {};
  // A closing ";" would end the statement inside the WITH.
  QByteArray inner = text;
  while (!inner.isEmpty() && (inner.endsWith(';') || QChar::isSpace(static_cast<uchar>(inner.back())))) inner.chop(1);
  QByteArray names, select;
  for (int c = 0; c < PQnfields(described); ++c) {
    const QByteArray name = "c" + QByteArray::number(c + 1);
    names += (c ? ", " : "") + name;
    select += (c ? ", " : "") + name;
    if (std::find(money.begin(), money.end(), c) != money.end()) select += "::numeric";
  }
  // The line end closes a comment the statement may end with.
  return "WITH fw_cells (" + names + ") AS (\n" + inner + "\n) SELECT " + select + " FROM fw_cells";
}

// Whether a value goes to a money column as a number: an integer, a double or a decimal text. Such a
// value is written as numeric, which the server casts to money, for the server would read its text
// as money in the session's lc_monetary (where "99.5" is 995 under de_DE and no amount under fr_FR).
bool WrittenAsNumeric(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Int64:
    case Variant::Type::Double:
    case Variant::Type::Boolean: return true;
    case Variant::Type::String: return Decimal::Canonical(value.StringValue()).has_value();
    default: return false;
  }
}

RowSetPtr EmptyRows() { return std::make_shared<RowSet>(std::vector<detail::ResultColumn>{}, std::vector<Variant>{}); }

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// PostgreSQL's number for a character its text cannot hold (character_not_in_repertoire).
constexpr qint64 kCharacterNotInRepertoire = 22021;

// Values in the form libpq sends them: text for everything, bytes in binary form as bytea. A text
// holding the NUL character is refused (PostgreSQL text cannot hold it, and libpq would cut the value
// there), naming the value's column when there is one, else its position.
struct Parameters {
  std::vector<QByteArray> data;
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  std::vector<int> formats;
  std::vector<Oid> types;

  explicit Parameters(const std::vector<Variant>& values, const QStringList& columns = {}) {
    data.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const Variant stored = StorageValue(values[i]);
      if (stored.IsNil()) {
        data.emplace_back();
        pointers.push_back(nullptr);
        lengths.push_back(0);
        formats.push_back(0);
        types.push_back(0);
        continue;
      }
      const bool bytes = stored.type() == Variant::Type::Bytes;
      data.push_back(bytes ? stored.BytesValue() : stored.StringValue().toUtf8());
      if (!bytes && data.back().contains('\0')) {
        const qsizetype index = static_cast<qsizetype>(i);
        const QString which = index < columns.size() ? QStringLiteral("column %1").arg(columns[index])
                                                     : QStringLiteral("the value at bind index %1").arg(index);
        throw DatabaseException(
            QStringLiteral("A PostgreSQL text cannot hold the NUL character (%1); nothing was written.").arg(which),
            kCharacterNotInRepertoire);
      }
      pointers.push_back(data.back().constData());
      lengths.push_back(static_cast<int>(data.back().size()));
      formats.push_back(bytes ? 1 : 0);
      types.push_back(bytes ? Oid(kBytea) : Oid(0));
    }
  }
  int Count() const { return static_cast<int>(pointers.size()); }
};

// The number a server error carries: its SQLSTATE when that is all digits, else 1.
qint64 ErrorNumberOf(const PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  bool ok = false;
  const qint64 number = state ? QByteArray(state).toLongLong(&ok) : 0;
  return ok && number != 0 ? number : 1;
}

// A failure the server reported, with its SQLSTATE as the server gave it (letters included, which the
// error number cannot hold).
class ServerStateException : public DatabaseException {
 public:
  ServerStateException(const QString& message, qint64 number, QString state)
      : DatabaseException(message, number), state_(std::move(state)) {}
  const QString& State() const { return state_; }

 private:
  QString state_;
};

// SQLSTATE lock_not_available: a lock was not granted within lock_timeout.
const QLatin1String kLockNotAvailable("55P03");

}  // namespace

namespace detail {

// The open server connection, shared by the database object, its statements and the row sets it
// gave (which save edited rows through it).
class PGConnection : public RowWriter, public std::enable_shared_from_this<PGConnection> {
 public:
  ~PGConnection() override { Close(); }

  bool IsOpen() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }
  quint64 Generation() const { return generation_; }
  // A transaction is open as the server last told libpq (every result carries it): a COMMIT the
  // server refused has ended it, and so has a lost connection.
  bool InTransaction() const {
    if (!IsOpen()) return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
  }
  // Whether the server still holds the session: an empty query goes there and back (it runs nothing
  // and is answered even inside a failed transaction). A connection found lost stays lost.
  bool Alive() {
    if (!IsOpen()) return false;
    ResultPtr result(PQexec(conn_, ""));
    return result && PQresultStatus(result.get()) == PGRES_EMPTY_QUERY && PQstatus(conn_) == CONNECTION_OK;
  }
  qint64 lastKey = 0;

  void Open(const PostgreSQLDatabase& settings) {
    Close();
    const QByteArray host = settings.Host.toUtf8(), port = QByteArray::number(settings.Port),
                     name = settings.DatabaseName.toUtf8(), user = settings.UserName.toUtf8(),
                     password = settings.Password.toUtf8(),
                     timeout = QByteArray::number(PostgreSQLDatabase::ConnectTimeoutSeconds);
    std::vector<const char*> keys{"port", "connect_timeout", "client_encoding", "sslmode", "application_name"};
    std::vector<const char*> values{port.constData(), timeout.constData(), "UTF8", "prefer", "Vantrel"};
    auto add = [&](const char* key, const QByteArray& value) {
      if (value.isEmpty()) return;
      keys.push_back(key);
      values.push_back(value.constData());
    };
    add("host", host);
    add("dbname", name);
    add("user", user);
    add("password", password);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    // Notices ("drop cascades to ...") are for a console, not for the program's output.
    if (conn)
      PQsetNoticeProcessor(
          conn, [](void*, const char*) {}, nullptr);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
      // libpq's message names the server, the user and the reason, never the password.
      const QString message = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed()
                                   : QStringLiteral("The connection could not be allocated.");
      if (conn) PQfinish(conn);
      throw DatabaseException(QStringLiteral("Could not connect to the PostgreSQL server: ") + message, 1);
    }
    conn_ = conn;
    ++generation_;
    // A lock another session holds is waited for LockWaitSeconds at most (the server's default waits
    // for ever). Set by a statement, which a connection pooler passes on, unlike a start-up option.
    try {
      lockWaitMs_ = 0;
      SetLockWait(std::max(1, PostgreSQLDatabase::LockWaitSeconds) * 1000);
    } catch (const DatabaseException&) {
      Close();
      throw;
    }
  }

  // The session's lock_timeout in milliseconds, as last set.
  int LockWait() const { return lockWaitMs_; }
  void SetLockWait(int milliseconds) {
    milliseconds = std::max(1, milliseconds);  // 0 would wait for ever
    if (milliseconds == lockWaitMs_) return;
    Command(("SET lock_timeout = " + QByteArray::number(milliseconds)).constData());
    lockWaitMs_ = milliseconds;
    // A SET is undone with the transaction it ran in: End sets it again once the transaction is over.
    if (InTransaction()) lockWaitInTransaction_ = true;
  }

  void Close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    inSavepoint_ = false;
    lockWaitInTransaction_ = false;
    sources_.clear();
  }

  PGconn* Handle() const {
    if (!IsOpen()) throw DatabaseException(QStringLiteral("The database is not connected."), 1);
    return conn_;
  }

  [[noreturn]] void Raise(const PGresult* r) const {
    const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    throw ServerStateException(message.isEmpty() ? QStringLiteral("The statement failed.") : message, ErrorNumberOf(r),
                               QString::fromLatin1(state ? state : ""));
  }

  // Checks a result; the rows it gave, or nullptr for a result without columns. A result of a
  // statement that MoneyAsNumeric wrapped takes its columns' names, types and sources from the
  // description of the statement as written.
  RowSetPtr Take(ResultPtr result, const PGresult* described = nullptr) {
    if (!result) Raise(nullptr);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) Raise(result.get());
    if (status != PGRES_TUPLES_OK) return nullptr;
    return Rows(result.get(), described);
  }

  // The statement text as libpq takes it; a NUL character would cut it short unseen, so it is refused.
  static QByteArray StatementText(const QString& sql) {
    QByteArray text = sql.toUtf8();
    if (text.contains('\0'))
      throw DatabaseException(QStringLiteral("A statement text cannot hold the NUL character."),
                              kCharacterNotInRepertoire);
    return text;
  }

  // One statement, inside a savepoint while a transaction is open. It always goes by the extended
  // protocol, values or none, so the server refuses a text of more than one statement.
  RowSetPtr Run(const QString& sql, const std::vector<Variant>& values, const QStringList& columns = {}) {
    const QByteArray text = StatementText(sql);
    const Parameters p(values, columns);
    return Protected([&] {
      RowSetPtr rows = Take(ResultPtr(PQexecParams(Handle(), text.constData(), p.Count(), p.types.data(),
                                                   p.pointers.data(), p.lengths.data(), p.formats.data(), 0)));
      return rows ? rows : EmptyRows();
    });
  }

  // A statement whose rows are read (SelectSQL): as Run, with its money columns read as numeric
  // (MoneyAsNumeric). It is described before it runs, as the unnamed statement.
  RowSetPtr Select(const QString& sql, const std::vector<Variant>& values) {
    const QByteArray text = StatementText(sql);
    const Parameters p(values);
    return Protected([&] {
      Take(ResultPtr(PQprepare(Handle(), "", text.constData(), p.Count(), p.types.data())));
      ResultPtr described(PQdescribePrepared(Handle(), ""));
      if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK) Raise(described.get());
      const bool wrapped = PrepareMoneyAsNumeric("", text, described.get());
      RowSetPtr rows = Take(
          ResultPtr(PQexecPrepared(Handle(), "", p.Count(), p.pointers.data(), p.lengths.data(), p.formats.data(), 0)),
          wrapped ? described.get() : nullptr);
      return rows ? rows : EmptyRows();
    });
  }

  // Prepares the statement of that name again with its money columns read as numeric, when it has
  // any and can be wrapped (MoneyAsNumeric); whether it did. `described` is the statement's
  // description as written, which stays the description of its rows.
  bool PrepareMoneyAsNumeric(const QByteArray& name, const QByteArray& text, const PGresult* described) {
    const QByteArray wrapped = MoneyAsNumeric(text, described);
    if (wrapped.isEmpty()) return false;
    // The values keep the types the server gave them in the statement as written.
    std::vector<Oid> types(static_cast<size_t>(PQnparams(described)));
    for (int i = 0; i < PQnparams(described); ++i) types[static_cast<size_t>(i)] = PQparamtype(described, i);
    if (!name.isEmpty()) Command(("DEALLOCATE " + name).constData());
    Take(ResultPtr(
        PQprepare(Handle(), name.constData(), wrapped.constData(), static_cast<int>(types.size()), types.data())));
    return true;
  }

  // The descriptions of the prepared statements that PrepareMoneyAsNumeric wrapped, by name.
  QHash<QByteArray, std::shared_ptr<PGresult>> moneyStatements;

  RowSetPtr RunPrepared(const QByteArray& name, const std::vector<Variant>& values) {
    const Parameters p(values);
    const std::shared_ptr<PGresult> described = moneyStatements.value(name);
    return Protected([&] {
      return Take(ResultPtr(PQexecPrepared(Handle(), name.constData(), p.Count(), p.pointers.data(), p.lengths.data(),
                                           p.formats.data(), 0)),
                  described.get());
    });
  }

  // A command of the connection itself (transactions, savepoints), never inside a savepoint.
  void Command(const char* sql) { Take(ResultPtr(PQexec(Handle(), sql))); }

  void Begin() {
    if (InTransaction()) throw DatabaseException(QStringLiteral("A transaction is already open."), 1);
    Command("BEGIN");
  }
  // Whatever the outcome, the server has ended the transaction. A COMMIT of a transaction that had
  // failed rolls it back, and says so only by its tag: that is refused too.
  void End(bool commit) {
    // A connection found lost took its transaction with it: libpq's error says why, where "no
    // transaction" or "not connected" would hide it.
    if (conn_ && PQstatus(conn_) != CONNECTION_OK) {
      const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
      throw DatabaseException(
          message.isEmpty() ? QStringLiteral("The connection to the PostgreSQL server was lost.") : message, 1);
    }
    Handle();  // never connected, or closed
    if (!InTransaction()) throw DatabaseException(QStringLiteral("No transaction is open."), 1);
    ResultPtr result(PQexec(Handle(), commit ? "COMMIT" : "ROLLBACK"));
    const bool rolledBack = commit && result && PQresultStatus(result.get()) == PGRES_COMMAND_OK &&
                            QByteArray(PQcmdStatus(result.get())) == "ROLLBACK";
    KeepLockWait();
    Take(std::move(result));
    if (rolledBack)
      throw DatabaseException(
          QStringLiteral("The transaction had failed and was rolled back; nothing of it was stored."), 40000);
  }

  QByteArray NextStatementName() { return "fw_statement_" + QByteArray::number(++statements_); }

  // The table's oid, schema and name: "schema.table" or a table on the search path, its exact name
  // first, else the name as an unquoted one folds (lower case). 0 when there is none.
  struct TableRef {
    Oid oid = 0;
    QString schema, name;
  };
  TableRef Resolve(const QString& table) {
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QString schema = dot > 0 ? table.left(dot) : QString();
    const QString name = dot > 0 ? table.mid(dot + 1) : table;
    RowSetPtr r =
        Run(QStringLiteral(
                "SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                " WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND (c.relname = $1 OR c.relname = lower($1))"
                " AND (($2 = '' AND pg_table_is_visible(c.oid)) OR n.nspname = $2 OR n.nspname = lower($2))"
                " ORDER BY c.relname = $1 DESC, n.nspname = $2 DESC,"
                " array_position(current_schemas(true), n.nspname::text) LIMIT 1"),
            {name, schema});
    if (r->RowCount() == 0) return {};
    return {static_cast<Oid>(r->ColumnAt(0).Int64Value()), r->ColumnAt(1).StringValue(), r->ColumnAt(2).StringValue()};
  }

  // name, type name, not null, primary, type modifier of each column, in table order.
  RowSetPtr Columns(Oid table) {
    return Run(QStringLiteral("SELECT a.attname, t.typname, a.attnotnull,"
                              " EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary"
                              " AND a.attnum = ANY (i.indkey)), a.atttypmod,"
                              " 'money'::regtype IN (t.oid, t.typbasetype)"
                              " FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid"
                              " WHERE a.attrelid = $1 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
               {qint64(table)});
  }

  static QString Qualified(const QString& schema, const QString& table) {
    return QuoteIdentifier(schema) + QLatin1Char('.') + QuoteIdentifier(table);
  }

  // RowWriter
  std::vector<QString> PrimaryKey(const QString& schema, const QString& table) override {
    RowSetPtr r =
        Run(QStringLiteral("SELECT a.attname FROM pg_index i"
                           " JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
                           " CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, position)"
                           " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum"
                           " WHERE i.indisprimary AND n.nspname = $1 AND c.relname = $2 ORDER BY k.position"),
            {schema, table});
    std::vector<QString> names;
    for (RowSet& row : *r) names.push_back(row.ColumnAt(0).StringValue());
    return names;
  }

  // Which of the values, given for the columns named beside them, go as numeric (WrittenAsNumeric):
  // the numbers given for one of the money columns (or domains over money) `moneyColumns` names.
  static std::vector<bool> NumericForMoney(const QStringList& moneyColumns,
                                           const std::vector<std::pair<QString, Variant>>& values) {
    std::vector<bool> numeric(values.size(), false);
    for (size_t i = 0; i < values.size(); ++i)
      numeric[i] = moneyColumns.contains(values[i].first) && WrittenAsNumeric(values[i].second);
    return numeric;
  }

  // The money columns (or domains over money) of schema.table; asked only when one of the values is
  // a number, which a money column would take as numeric.
  QStringList MoneyColumnsFor(const QString& schema, const QString& table,
                              const std::vector<std::pair<QString, Variant>>& values) {
    QStringList names;
    if (std::none_of(values.begin(), values.end(), [](const auto& v) { return WrittenAsNumeric(v.second); }))
      return names;
    const RowSetPtr money =
        Run(QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                           " JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type t ON t.oid = a.atttypid"
                           " WHERE n.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped"
                           " AND 'money'::regtype IN (t.oid, t.typbasetype)"),
            {schema, table});
    for (RowSet& column : *money) names << column.ColumnAt(0).StringValue();
    return names;
  }

  // "$n", cast to numeric where the value goes as numeric.
  static QString Placeholder(int index, const std::vector<bool>& numeric) {
    const bool cast = index < static_cast<int>(numeric.size()) && numeric[static_cast<size_t>(index)];
    return QStringLiteral("$%1").arg(index + 1) + (cast ? QStringLiteral("::numeric") : QString());
  }

  qint64 UpdateRow(const QString& schema, const QString& table,
                   const std::vector<std::pair<QString, Variant>>& assignments,
                   const std::vector<std::pair<QString, Variant>>& key) override {
    // The assignments' values come first, in their order.
    const std::vector<bool> numeric = NumericForMoney(MoneyColumnsFor(schema, table, assignments), assignments);
    const UpdateStatement u = BuildUpdate(Qualified(schema, table), assignments, key, QuoteIdentifier,
                                          [&](int i) { return Placeholder(i, numeric); });
    QStringList columns;
    for (const auto& assignment : assignments) columns << assignment.first;
    for (const auto& part : key) columns << part.first;
    const Parameters p(u.values, columns);
    return Protected([&]() -> qint64 {
      ResultPtr result(PQexecParams(Handle(), u.sql.toUtf8().constData(), p.Count(), p.types.data(), p.pointers.data(),
                                    p.lengths.data(), p.formats.data(), 0));
      // The count is copied out: Take frees the result, and the text PQcmdTuples gives with it.
      const QByteArray affected(result ? PQcmdTuples(result.get()) : "");
      const bool counted = result && PQresultStatus(result.get()) == PGRES_TUPLES_OK;
      RowSetPtr rows = Take(std::move(result));
      if (counted) return rows->ColumnAt(0).Int64Value();
      return affected.toLongLong();
    });
  }

  // The source schema, table and column of each column of a result (empty for an expression).
  struct Source {
    QString schema, table, column;
  };

  // Runs the work; while a transaction is open, inside a savepoint that a failure rolls back to.
  template <typename F>
  auto Protected(F&& work) -> decltype(work()) {
    if (!InTransaction() || inSavepoint_) return work();
    Command("SAVEPOINT fw_statement");
    inSavepoint_ = true;
    try {
      auto result = work();
      inSavepoint_ = false;
      Command("RELEASE SAVEPOINT fw_statement");
      return result;
    } catch (...) {
      inSavepoint_ = false;
      try {
        Command("ROLLBACK TO SAVEPOINT fw_statement");
        Command("RELEASE SAVEPOINT fw_statement");
      } catch (const DatabaseException&) {
        // The connection itself failed; the first error is the one to tell.
      }
      throw;
    }
  }

 private:
  // The rows of a result; its columns as `columnsOf` describes them (the result itself by default).
  RowSetPtr Rows(const PGresult* r, const PGresult* columnsOf = nullptr) {
    const PGresult* d = columnsOf ? columnsOf : r;
    const int columns = PQnfields(r);
    const int rows = PQntuples(r);
    std::vector<ResultColumn> described;
    described.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const Source source = SourceOf(PQftable(d, c), PQftablecol(d, c));
      described.push_back(ResultColumn{QString::fromUtf8(PQfname(d, c)), DeclaredTypeOf(PQftype(d, c)), source.schema,
                                       source.table, source.column});
    }
    std::vector<Variant> cells;
    cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
      for (int c = 0; c < columns; ++c) cells.push_back(ReadCell(r, row, c));
    return std::make_shared<RowSet>(std::move(described), std::move(cells), shared_from_this());
  }

  Source SourceOf(Oid table, int column) {
    if (table == InvalidOid || column <= 0) return {};
    if (!sources_.contains(table)) {
      QHash<int, Source>& names = sources_[table];
      // Read with a plain statement so no savepoint and no row set of ours is involved.
      const QByteArray sql =
          "SELECT a.attnum, n.nspname, c.relname, a.attname FROM pg_attribute a"
          " JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
          " WHERE a.attrelid = " +
          QByteArray::number(table) + " AND a.attnum > 0";
      ResultPtr result(PQexec(Handle(), sql.constData()));
      if (result && PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result.get()); ++row)
          names.insert(QByteArray(PQgetvalue(result.get(), row, 0)).toInt(),
                       Source{QString::fromUtf8(PQgetvalue(result.get(), row, 1)),
                              QString::fromUtf8(PQgetvalue(result.get(), row, 2)),
                              QString::fromUtf8(PQgetvalue(result.get(), row, 3))});
      }
    }
    return sources_.value(table).value(column);
  }

  // After a transaction that changed the lock wait has ended, whichever way: the session's wait is the
  // one last set, not the one the transaction began with. A session that cannot take it has failed,
  // which its next statement tells.
  void KeepLockWait() {
    if (!std::exchange(lockWaitInTransaction_, false) || InTransaction()) return;
    ResultPtr result(PQexec(conn_, ("SET lock_timeout = " + QByteArray::number(lockWaitMs_)).constData()));
  }

  PGconn* conn_ = nullptr;
  int lockWaitMs_ = 0;
  bool lockWaitInTransaction_ = false;
  quint64 generation_ = 0;
  quint64 statements_ = 0;
  bool inSavepoint_ = false;
  QHash<Oid, QHash<int, Source>> sources_;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// PostgreSQLDatabase

PostgreSQLDatabase::PostgreSQLDatabase()
    : ServerDatabase(DefaultPort), connection_(std::make_shared<detail::PGConnection>()) {}

PostgreSQLDatabase::~PostgreSQLDatabase() { connection_->Close(); }

detail::PGConnection& PostgreSQLDatabase::Ready() {
  connection_->Handle();
  return *connection_;
}

void PostgreSQLDatabase::Connect() {
  Guarded([&] { connection_->Open(*this); });
}

bool PostgreSQLDatabase::IsConnected() const { return connection_->Alive(); }

void PostgreSQLDatabase::Close() { connection_->Close(); }

int PostgreSQLDatabase::LockWait() const { return connection_->LockWait(); }

void PostgreSQLDatabase::SetLockWait(int milliseconds) {
  Guarded([&] { Ready().SetLockWait(milliseconds); });
}

bool PostgreSQLDatabase::IsLockTimeout(const DatabaseException& error) const {
  return SQLState(error) == kLockNotAvailable;
}

QString PostgreSQLDatabase::SQLState(const DatabaseException& error) {
  const auto* reported = dynamic_cast<const ServerStateException*>(&error);
  return reported ? reported->State() : QString();
}

QString PostgreSQLDatabase::Placeholder(int index) const { return QStringLiteral("$%1").arg(index + 1); }

RowSetPtr PostgreSQLDatabase::DoSelectSQL(const QString& sql, const std::vector<Variant>& values) {
  return Guarded([&] { return Ready().Select(sql, values); });
}

void PostgreSQLDatabase::DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) {
  Guarded([&] { Ready().Run(sql, values); });
}

PreparedStatementPtr PostgreSQLDatabase::Prepare(const QString& sql) {
  return Guarded([&]() -> PreparedStatementPtr {
    detail::PGConnection& c = Ready();
    const QByteArray name = c.NextStatementName();
    const QByteArray text = detail::PGConnection::StatementText(sql);
    const int parameters = c.Protected([&] {
      c.Take(ResultPtr(PQprepare(c.Handle(), name.constData(), text.constData(), 0, nullptr)));
      ResultPtr described(PQdescribePrepared(c.Handle(), name.constData()));
      if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK) c.Raise(described.get());
      const int count = PQnparams(described.get());
      if (c.PrepareMoneyAsNumeric(name, text, described.get()))
        c.moneyStatements.insert(name, std::shared_ptr<PGresult>(described.release(), ResultDeleter()));
      return count;
    });
    return std::make_shared<PostgreSQLPreparedStatement>(connection_, name, parameters, c.Generation());
  });
}

void PostgreSQLDatabase::BeginTransaction() {
  Guarded([&] { Ready().Begin(); });
}

void PostgreSQLDatabase::CommitTransaction() {
  Guarded([&] { connection_->End(true); });
}

void PostgreSQLDatabase::RollbackTransaction() {
  Guarded([&] { connection_->End(false); });
}

bool PostgreSQLDatabase::InTransaction() { return connection_->InTransaction(); }

void PostgreSQLDatabase::AddRow(const QString& table, const DatabaseRow& row) {
  Guarded([&] {
    detail::PGConnection& c = Ready();
    const detail::PGConnection::TableRef ref = c.Resolve(table);
    if (ref.oid == 0) throw DatabaseException(QStringLiteral("no such table: %1").arg(table), 1);
    QStringList tableColumns;
    QStringList moneyColumns;  // the table's columns already say which are money
    const RowSetPtr described = c.Columns(ref.oid);
    for (RowSet& column : *described) {
      tableColumns << column.ColumnAt(0).StringValue();
      if (column.ColumnAt(5).BooleanValue()) moneyColumns << column.ColumnAt(0).StringValue();
    }
    // A number for a money column goes as numeric (WrittenAsNumeric); the values are in the row's order.
    std::vector<std::pair<QString, Variant>> named;
    for (const auto& [name, value] : row.Columns()) {
      QString match;
      for (const QString& tableColumn : tableColumns)
        if (Text::SameName(tableColumn, name)) match = tableColumn;
      named.emplace_back(match, value);
    }
    const std::vector<bool> numeric = detail::PGConnection::NumericForMoney(moneyColumns, named);
    const detail::InsertStatement insert =
        detail::MatchInsert(table, tableColumns, row, fw::QuoteIdentifier,
                            [&](int i) { return detail::PGConnection::Placeholder(i, numeric); });
    QStringList columns;
    for (const auto& column : row.Columns()) columns << column.first;
    const std::vector<QString> key = c.PrimaryKey(ref.schema, ref.name);
    const QString target = detail::PGConnection::Qualified(ref.schema, ref.name);
    QString sql = insert.columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(target, insert.columns.join(QStringLiteral(", ")),
                                                      insert.placeholders.join(QStringLiteral(", ")));
    // The new key comes back with the insert itself; another session's inserts cannot interfere.
    if (key.size() == 1) sql += QStringLiteral(" RETURNING ") + QuoteIdentifier(key.front());
    RowSetPtr returned = c.Run(sql, insert.values, columns);
    // A key that is no integer (or no single key column) is unknown: 0, never an earlier insert's.
    c.lastKey = 0;
    if (key.size() == 1 && returned->RowCount() == 1) {
      const Variant value = returned->ColumnAt(0).Value();
      if (value.type() == Variant::Type::Int64) c.lastKey = value.Int64Value();
    }
  });
}

RowSetPtr PostgreSQLDatabase::TableColumns(const QString& table) {
  return Guarded([&] {
    detail::PGConnection& c = Ready();
    const detail::PGConnection::TableRef ref = c.Resolve(table);
    std::vector<Variant> cells;
    if (ref.oid != 0) {
      const RowSetPtr described = c.Columns(ref.oid);
      for (RowSet& column : *described) {
        const QString type = column.ColumnAt(1).StringValue();
        const int modifier = column.ColumnAt(4).IntegerValue();
        cells.emplace_back(column.ColumnAt(0).StringValue());
        cells.emplace_back(TypeCodeOfName(type));
        cells.emplace_back(column.ColumnAt(3).BooleanValue() ? 1 : 0);
        cells.emplace_back(column.ColumnAt(2).BooleanValue() ? 1 : 0);
        // Character types keep their length plus 4 in the modifier.
        cells.emplace_back(
            (type == QLatin1String("varchar") || type == QLatin1String("bpchar")) && modifier > 4 ? modifier - 4 : 0);
        // "WithTimeZone": timestamps with and without a time zone share one type code.
        cells.emplace_back(type == QLatin1String("timestamptz") ? 1 : 0);
      }
    }
    return detail::TableColumnsRows(std::move(cells), "WithTimeZone", "BOOLEAN");
  });
}

QString PostgreSQLDatabase::CatalogTableName(const QString& table, bool* found) {
  return Guarded([&] {
    const detail::PGConnection::TableRef ref = Ready().Resolve(table);
    const bool qualified = table.indexOf(QLatin1Char('.')) > 0;
    if (found) *found = ref.oid != 0;
    if (ref.oid == 0) return table.toLower();
    return qualified ? ref.schema + QLatin1Char('.') + ref.name : ref.name;
  });
}

qint64 PostgreSQLDatabase::LastInsertedKey() {
  return Guarded([&] { return Ready().lastKey; });
}

// ---------------------------------------------------------------------------------------------
// PostgreSQLPreparedStatement

PostgreSQLPreparedStatement::PostgreSQLPreparedStatement(std::shared_ptr<detail::PGConnection> connection,
                                                         QByteArray name, int parameters, quint64 generation)
    : connection_(std::move(connection)), name_(std::move(name)), generation_(generation) {
  values_.resize(static_cast<size_t>(parameters));
  bound_.assign(static_cast<size_t>(parameters), false);
}

PostgreSQLPreparedStatement::~PostgreSQLPreparedStatement() {
  connection_->moneyStatements.remove(name_);
  if (!connection_->IsOpen() || connection_->Generation() != generation_) return;
  try {
    connection_->Command(("DEALLOCATE " + name_).constData());
  } catch (const DatabaseException&) {
    // Inside a failed transaction the statement goes with the session.
  }
}

void PostgreSQLPreparedStatement::CheckIndex(int index) const {
  if (index < 0 || index >= ParameterCount())
    throw DatabaseException(QStringLiteral("Bind index %1 is out of range: the statement has %2 placeholder(s).")
                                .arg(index)
                                .arg(ParameterCount()));
}

void PostgreSQLPreparedStatement::BindType(int index, int) { CheckIndex(index); }

void PostgreSQLPreparedStatement::Bind(int index, const Variant& value) {
  CheckIndex(index);
  values_[static_cast<size_t>(index)] = StorageValue(value);
  bound_[static_cast<size_t>(index)] = true;
}

RowSetPtr PostgreSQLPreparedStatement::Run(const std::vector<Variant>& values) {
  if (values.size() > values_.size())
    throw DatabaseException(QStringLiteral("The statement has %1 placeholder(s) but %2 value(s) were given.")
                                .arg(values_.size())
                                .arg(values.size()));
  for (size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i), values[i]);
  for (size_t i = 0; i < bound_.size(); ++i)
    if (!bound_[i]) throw DatabaseException(QStringLiteral("The value at bind index %1 was never bound.").arg(i));
  if (!connection_->IsOpen() || connection_->Generation() != generation_)
    throw DatabaseException(QStringLiteral("The database of this statement is closed."));
  RowSetPtr rows = connection_->RunPrepared(name_, values_);
  return rows ? rows : EmptyRows();
}

RowSetPtr PostgreSQLPreparedStatement::DoSelectSQL(const std::vector<Variant>& values) { return Run(values); }

void PostgreSQLPreparedStatement::DoExecuteSQL(const std::vector<Variant>& values) { Run(values); }

}  // namespace fw
