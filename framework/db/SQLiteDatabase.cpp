#include "framework/db/SQLiteDatabase.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <optional>

#include "framework/core/Exceptions.h"
#include "framework/core/Text.h"
#include "framework/db/DatabaseTypes.h"
#include "framework/db/InsertedKey.h"
#include "framework/db/SQLiteSaveFile.h"
#include "framework/db/ServerSupport.h"

namespace fw {

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// True when the rest of a statement text holds no further statement: only white space, ";" and
// comments, as SQLite's own tokenizer reads them (preparing has no effect on the database). Text that
// does not prepare, or that prepares to a statement, is a further statement.
bool NothingMore(sqlite3* db, const char* p, const char* end) {
  while (p < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &raw, &tail);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK || statement) return false;
    // A NUL character ends SQLite's reading: what follows it would be cut off unseen.
    if (!tail || tail <= p) return false;
    p = tail;
  }
  return true;
}

DatabaseException MoreThanOneStatement() {
  return DatabaseException(
      QStringLiteral("The statement text holds more than one statement; a text runs exactly one statement."),
      SQLITE_ERROR);
}

DatabaseException CountMismatch(qint64 placeholders, qint64 values) {
  return DatabaseException(
      QStringLiteral("The statement has %1 placeholder(s) but %2 value(s) were given.").arg(placeholders).arg(values),
      SQLITE_RANGE);
}

Variant ReadCell(sqlite3_stmt* s, int c) {
  switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: return Variant(static_cast<qint64>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, c));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return Variant(Text::FromStoredUtf8(text, sqlite3_column_bytes(s, c)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(s, c));
      const int size = sqlite3_column_bytes(s, c);
      return Variant(size > 0 ? QByteArray(data, size) : QByteArray(""));
    }
    default: return Variant();
  }
}

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

DatabaseException CannotOpen(const QString& reason, const QString& path) {
  QString message =
      QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)) + QStringLiteral(" (") + reason + QLatin1Char(')');
  if (!path.isEmpty()) message += QStringLiteral(": ") + path;
  return DatabaseException(message, SQLITE_CANTOPEN);
}

RowSetPtr EmptyRowSet() {
  return std::make_shared<RowSet>(std::vector<detail::ResultColumn>{}, std::vector<Variant>{});
}

// The value converted as a bind-type code asks (0: as it is stored), ready to bind.
Variant BindableValue(const Variant& value, int typeCode) {
  if (value.IsNil()) return value;
  switch (typeCode) {
    case SQLitePreparedStatement::TypeInteger:
    case SQLitePreparedStatement::TypeInt64: return Variant(value.Int64Value());
    case SQLitePreparedStatement::TypeDouble: return Variant(value.DoubleValue());
    case SQLitePreparedStatement::TypeText: return Variant(value.StringValue());
    default: return StorageValue(value);
  }
}

}  // namespace

namespace detail {

// The open SQLite handle, shared by the database object, its prepared statements and the row sets
// it gave (which save edited rows through it).
class SQLiteConnection : public RowWriter, public std::enable_shared_from_this<SQLiteConnection> {
 public:
  ~SQLiteConnection() override { Close(); }

  bool IsOpen() const { return db_ != nullptr; }
  const QString& OpenPath() const { return path_; }
  sqlite3* Raw() const { return db_; }
  // How long statements wait for a lock held elsewhere; kept over a reopening of the file.
  int BusyWait() const { return busyWaitMs_; }
  void SetBusyWait(int milliseconds) {
    busyWaitMs_ = milliseconds;
    if (db_) sqlite3_busy_timeout(db_, milliseconds);
  }

  // The time, in microseconds, that the statements still may spend waiting for locks held elsewhere
  // in all (none: each statement waits up to BusyWait). Every call that may wait takes its time from
  // it, so a run of statements waits no longer in all than the budget however many they are.
  std::optional<qint64> BusyBudget() const { return budgetUs_; }
  void SetBusyBudget(std::optional<qint64> microseconds) {
    budgetUs_ = microseconds;
    if (budgetUs_ && *budgetUs_ < 0) budgetUs_ = 0;
    if (!budgetUs_ && db_ && !timing_) sqlite3_busy_timeout(db_, busyWaitMs_);
  }

  // Runs a call that may wait for a lock (preparing or stepping a statement). Under a budget the call
  // waits at most what is left of it, and its time is taken from it; a call made inside another is
  // counted with the outer one.
  template <typename F>
  decltype(auto) Waiting(F&& call) {
    if (!budgetUs_ || timing_ || !db_) return call();
    timing_ = true;
    const qint64 leftMs = (*budgetUs_ + 999) / 1000;
    sqlite3_busy_timeout(db_, static_cast<int>(std::min<qint64>(busyWaitMs_, leftMs)));
    struct Taken {
      SQLiteConnection& c;
      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
      ~Taken() {
        const auto spent =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        if (c.budgetUs_) c.budgetUs_ = std::max<qint64>(0, *c.budgetUs_ - spent);
        c.timing_ = false;
        if (c.db_) sqlite3_busy_timeout(c.db_, c.busyWaitMs_);
      }
    } taken{*this};
    return call();
  }

  void Open(const QString& path) {
    Close();
    // The file must exist: SQLite would create a missing one. These refusals carry the number and
    // message the engine gives when it cannot open a file, and the reason.
    const QFileInfo info(path);
    if (path.isEmpty()) throw CannotOpen(QStringLiteral("no database file was given"), path);
    if (!info.exists()) throw CannotOpen(QStringLiteral("the file does not exist"), path);
    if (info.isDir()) throw CannotOpen(QStringLiteral("it is a folder"), path);
    sqlite3* db = nullptr;
    // Opened by its absolute path, so a name that starts with "file:" is the file checked above and
    // never read as a URI naming another one.
    const int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &db,
                                   readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
      const QString message = db ? Utf8(sqlite3_errmsg(db)) : Utf8(sqlite3_errstr(rc));
      sqlite3_close_v2(db);
      throw DatabaseException(QStringLiteral("%1: %2").arg(message, path), rc);
    }
    db_ = db;
    path_ = path;
    sqlite3_busy_timeout(db_, busyWaitMs_);
    try {
      // A file that is no database fails here rather than on the first query; like every failure
      // of opening, the message names the file.
      Run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (const DatabaseException& e) {
      Close();
      throw DatabaseException(QStringLiteral("%1: %2").arg(e.Message(), path), e.ErrorNumber());
    } catch (...) {
      Close();
      throw;
    }
  }

  void Close() {
    if (db_) sqlite3_close_v2(db_);  // statements still prepared finish it when they are finalized
    db_ = nullptr;
    path_.clear();
    addedKey.reset();
    addedRowid = 0;
  }

  sqlite3* Handle() const {
    if (!db_) throw DatabaseException(QStringLiteral("The database is not connected."), SQLITE_MISUSE);
    return db_;
  }

  [[noreturn]] void Raise(int rc) const {
    throw DatabaseException(db_ ? Utf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc)), rc);
  }

  // Binds one value at a 1-based position, converted by a bind-type code (0: as it is).
  void BindValue(sqlite3_stmt* s, int position, const Variant& value, int typeCode) const {
    const Variant stored = BindableValue(value, typeCode);
    int rc = SQLITE_OK;
    switch (stored.type()) {
      case Variant::Type::Int64: rc = sqlite3_bind_int64(s, position, stored.Int64Value()); break;
      case Variant::Type::Double: rc = sqlite3_bind_double(s, position, stored.DoubleValue()); break;
      case Variant::Type::String: {
        const QByteArray text = stored.StringValue().toUtf8();
        rc = sqlite3_bind_text64(s, position, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
      case Variant::Type::Bytes: {
        const QByteArray data = stored.BytesValue();
        rc = sqlite3_bind_blob64(s, position, data.constData(), static_cast<sqlite3_uint64>(data.size()),
                                 SQLITE_TRANSIENT);
        break;
      }
      default: rc = sqlite3_bind_null(s, position); break;
    }
    if (rc != SQLITE_OK) Raise(rc);
  }

  // Steps a bound statement to its end; the rows it gave, or nullptr when it gives no columns.
  RowSetPtr Step(sqlite3_stmt* s) {
    return Waiting([&] { return StepNow(s); });
  }
  RowSetPtr StepNow(sqlite3_stmt* s) {
    const int n = sqlite3_column_count(s);
    std::vector<Variant> cells;
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) cells.push_back(ReadCell(s, c));
      } else if (rc == SQLITE_DONE) {
        break;
      } else {
        Raise(rc);
      }
    }
    if (n == 0) return nullptr;
    std::vector<ResultColumn> columns;
    columns.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      columns.push_back(ResultColumn{Utf8(sqlite3_column_name(s, c)), Utf8(sqlite3_column_decltype(s, c)),
                                     Utf8(sqlite3_column_database_name(s, c)), Utf8(sqlite3_column_table_name(s, c)),
                                     Utf8(sqlite3_column_origin_name(s, c))});
    }
    return std::make_shared<RowSet>(std::move(columns), std::move(cells), shared_from_this());
  }

  // Runs the text's one statement (a trailing ";" may follow it) with the values bound in order; the
  // rows it gave (an empty row set when it gives no columns). A text holding a further statement is
  // refused before anything runs.
  RowSetPtr Run(const QString& sql, const std::vector<Variant>& values) {
    return Waiting([&] { return RunNow(sql, values); });
  }
  RowSetPtr RunNow(const QString& sql, const std::vector<Variant>& values) {
    sqlite3* db = Handle();
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, &tail);
    if (rc != SQLITE_OK) Raise(rc);
    StatementPtr statement(raw);
    if (!NothingMore(db, tail, end)) throw MoreThanOneStatement();
    const size_t count = statement ? static_cast<size_t>(sqlite3_bind_parameter_count(raw)) : 0;
    if (count != values.size()) throw CountMismatch(static_cast<qint64>(count), static_cast<qint64>(values.size()));
    if (!statement) return EmptyRowSet();  // only comments
    for (size_t i = 0; i < count; ++i) BindValue(raw, static_cast<int>(i + 1), values[i], 0);
    RowSetPtr rows = Step(raw);
    return rows ? rows : EmptyRowSet();
  }

  // "schema.table" when the text before the first "." names an attached schema, else the whole
  // name as a table of any schema (schema empty).
  std::pair<QString, QString> SplitSchema(const QString& table) {
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0) {
      const QString schema = table.left(dot);
      if (Text::SameName(schema, QStringLiteral("temp")) ||
          Run(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE"), {schema})
                  ->RowCount() > 0)
        return {schema, table.mid(dot + 1)};
    }
    return {QString(), table};
  }

  static QString QualifiedName(const QString& schema, const QString& table) {
    return schema.isEmpty() ? QuoteIdentifier(table)
                            : QuoteIdentifier(schema) + QLatin1Char('.') + QuoteIdentifier(table);
  }

  // cid, name, type, notnull and pk of each column, in table order.
  RowSetPtr TableInfo(const QString& schema, const QString& table) {
    if (schema.isEmpty())
      return Run(QStringLiteral("SELECT cid, name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid"),
                 {table});
    return Run(QStringLiteral("SELECT cid, name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2) ORDER BY cid"),
               {table, schema});
  }

  // RowWriter
  std::vector<QString> PrimaryKey(const QString& schema, const QString& table) override {
    std::vector<std::pair<qint64, QString>> keys;  // (position in the key, name)
    const RowSetPtr info = TableInfo(schema, table);
    for (RowSet& column : *info) {
      const qint64 position = column.Column(QStringLiteral("pk")).Int64Value();
      if (position > 0) keys.emplace_back(position, column.Column(QStringLiteral("name")).StringValue());
    }
    std::sort(keys.begin(), keys.end());
    std::vector<QString> names;
    for (const auto& key : keys) names.push_back(key.second);
    return names;
  }

  qint64 UpdateRow(const QString& schema, const QString& table,
                   const std::vector<std::pair<QString, Variant>>& assignments,
                   const std::vector<std::pair<QString, Variant>>& key) override {
    std::vector<Variant> values;
    QStringList conditions;
    for (const auto& [name, value] : key) conditions << QuoteIdentifier(name) + QStringLiteral(" = ?");
    if (assignments.empty()) {
      for (const auto& k : key) values.push_back(k.second);
      RowSetPtr count = Run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                .arg(QualifiedName(schema, table), conditions.join(QStringLiteral(" AND "))),
                            values);
      return count->ColumnAt(0).Int64Value();
    }
    QStringList sets;
    for (const auto& [name, value] : assignments) {
      sets << QuoteIdentifier(name) + QStringLiteral(" = ?");
      values.push_back(value);
    }
    for (const auto& k : key) values.push_back(k.second);
    Run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(QualifiedName(schema, table), sets.join(QStringLiteral(", ")),
                 conditions.join(QStringLiteral(" AND "))),
        values);
    return sqlite3_changes(Handle());
  }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }

  // The key of the row AddRow inserted and the engine's row id of that row. The key holds while the
  // engine's last row id is still that one: an insert of a statement's own moves it on.
  std::optional<qint64> addedKey;
  qint64 addedRowid = 0;

 private:
  sqlite3* db_ = nullptr;
  QString path_;
  bool readOnly_ = false;  // how the next Open opens the file
  int busyWaitMs_ = SQLiteDatabase::BusyTimeoutMs;
  std::optional<qint64> budgetUs_;
  bool timing_ = false;  // a call is being timed against the budget
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// SQLiteDatabase

SQLiteDatabase::SQLiteDatabase() : connection_(std::make_shared<detail::SQLiteConnection>()) {}

SQLiteDatabase::SQLiteDatabase(const QString& databaseFile) : SQLiteDatabase() { file_ = databaseFile; }

SQLiteDatabase::~SQLiteDatabase() { connection_->Close(); }

void SQLiteDatabase::SetDatabaseFile(const QString& databaseFile) { file_ = databaseFile; }

detail::SQLiteConnection& SQLiteDatabase::Ready() {
  if (!connection_->IsOpen()) {
    if (closed_) throw DatabaseException(QStringLiteral("The database is closed."), SQLITE_MISUSE);
    connection_->Open(file_);
  }
  return *connection_;
}

void SQLiteDatabase::Connect() {
  Guarded([&] {
    if (connection_->IsOpen() && connection_->OpenPath() == file_) return;
    connection_->Open(file_);
    closed_ = false;
  });
}

bool SQLiteDatabase::IsConnected() const { return connection_->IsOpen(); }

void SQLiteDatabase::Close() {
  connection_->Close();
  closed_ = true;
}

RowSetPtr SQLiteDatabase::DoSelectSQL(const QString& sql, const std::vector<Variant>& values) {
  return Guarded([&] { return Ready().Run(sql, values); });
}

void SQLiteDatabase::DoExecuteSQL(const QString& sql, const std::vector<Variant>& values) {
  Guarded([&] { Ready().Run(sql, values); });
}

PreparedStatementPtr SQLiteDatabase::Prepare(const QString& sql) {
  return Guarded([&]() -> PreparedStatementPtr {
    detail::SQLiteConnection& c = Ready();
    return c.Waiting([&]() -> PreparedStatementPtr {
      const QByteArray text = sql.toUtf8();
      sqlite3_stmt* raw = nullptr;
      const char* tail = nullptr;
      const int rc = sqlite3_prepare_v2(c.Raw(), text.constData(), static_cast<int>(text.size()), &raw, &tail);
      if (rc != SQLITE_OK) c.Raise(rc);
      StatementPtr statement(raw);
      if (!statement) throw DatabaseException(QStringLiteral("The statement to prepare is empty."), SQLITE_ERROR);
      if (!NothingMore(c.Raw(), tail, text.constData() + text.size())) throw MoreThanOneStatement();
      return std::make_shared<SQLitePreparedStatement>(connection_, statement.release());
    });
  });
}

void SQLiteDatabase::BeginTransaction() {
  Guarded([&] { Ready().Run(QStringLiteral("BEGIN TRANSACTION"), {}); });
}

void SQLiteDatabase::CommitTransaction() {
  Guarded([&] { Ready().Run(QStringLiteral("COMMIT TRANSACTION"), {}); });
}

void SQLiteDatabase::RollbackTransaction() {
  Guarded([&] { Ready().Run(QStringLiteral("ROLLBACK TRANSACTION"), {}); });
}

bool SQLiteDatabase::InTransaction() {
  return connection_->IsOpen() && sqlite3_get_autocommit(connection_->Raw()) == 0;
}

void SQLiteDatabase::AddRow(const QString& table, const DatabaseRow& row) {
  Guarded([&] {
    detail::SQLiteConnection& c = Ready();
    const auto [schema, name] = c.SplitSchema(table);
    const RowSetPtr info = c.TableInfo(schema, name);
    QStringList tableColumns;
    for (RowSet& column : *info) tableColumns << column.Column(QStringLiteral("name")).StringValue();
    if (tableColumns.isEmpty()) throw DatabaseException(QStringLiteral("no such table: %1").arg(table), SQLITE_ERROR);
    QStringList names;
    QStringList placeholders;
    std::vector<Variant> values;
    for (const auto& [columnName, value] : row.Columns()) {
      const auto match = std::find_if(tableColumns.cbegin(), tableColumns.cend(), [&](const QString& tableColumn) {
        return Text::SameName(tableColumn, columnName);
      });
      if (match == tableColumns.cend())
        throw DatabaseException(QStringLiteral("table %1 has no column named %2").arg(table, columnName), SQLITE_ERROR);
      names << QuoteIdentifier(*match);
      placeholders << QStringLiteral("?");
      values.push_back(value);
    }
    const QString target = detail::SQLiteConnection::QualifiedName(schema, name);
    if (names.isEmpty())
      c.Run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target), {});
    else
      c.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(target, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
            values);
    // The new row's key: its row id where the key is the row id (an INTEGER PRIMARY KEY, or no key
    // declared), else the whole number the row wrote into a single integer key column, else unknown
    // (0). A text key is never confused with a row id.
    QStringList keyColumns;
    QString keyType;
    for (RowSet& column : *info) {
      if (column.Column(QStringLiteral("pk")).Int64Value() == 0) continue;
      keyColumns << column.Column(QStringLiteral("name")).StringValue();
      keyType = column.Column(QStringLiteral("type")).StringValue().trimmed();
    }
    const qint64 rowid = static_cast<qint64>(sqlite3_last_insert_rowid(c.Raw()));
    qint64 key = 0;
    if (keyColumns.isEmpty()) {
      key = rowid;
    } else if (keyColumns.size() == 1) {
      Variant written;
      for (const auto& [columnName, value] : row.Columns())
        if (Text::SameName(columnName, keyColumns.front())) written = value;
      if (written.IsNil())
        key = keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ? rowid : 0;
      else if (keyType.contains(QLatin1String("INT"), Qt::CaseInsensitive))
        key = detail::WholeNumber(written).value_or(0);
    }
    c.addedKey = key;
    c.addedRowid = rowid;
  });
}

RowSetPtr SQLiteDatabase::TableColumns(const QString& table) {
  return Guarded([&] {
    detail::SQLiteConnection& c = Ready();
    const auto [schema, name] = c.SplitSchema(table);
    RowSetPtr info = c.TableInfo(schema, name);
    std::vector<Variant> cells;
    for (RowSet& column : *info) {
      const QString type = column.Column(QStringLiteral("type")).StringValue();
      cells.emplace_back(column.Column(QStringLiteral("name")).StringValue());
      cells.emplace_back(ColumnTypeCode(type));
      cells.emplace_back(column.Column(QStringLiteral("pk")).Int64Value() > 0 ? 1 : 0);
      cells.emplace_back(column.Column(QStringLiteral("notnull")).Int64Value() != 0 ? 1 : 0);
      cells.emplace_back(DeclaredTypeLength(type));
      cells.emplace_back(column.Column(QStringLiteral("cid")).Int64Value());
    }
    return detail::TableColumnsRows(std::move(cells), "cid", "INTEGER");
  });
}

void SQLiteDatabase::ExecuteSQLWithoutWaiting(const QString& sql) {
  Guarded([&] {
    detail::SQLiteConnection& c = Ready();
    const SQLiteBusyWait noWait(*this, 0);
    c.Run(sql, {});
  });
}

bool SQLiteDatabase::IsBusyError(const DatabaseException& error) {
  const qint64 primary = error.ErrorNumber() & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int SQLiteDatabase::BusyWait() const { return connection_->BusyWait(); }

void SQLiteDatabase::SetBusyWait(int milliseconds) { connection_->SetBusyWait(milliseconds); }

std::optional<qint64> SQLiteDatabase::BusyBudget() const { return connection_->BusyBudget(); }

void SQLiteDatabase::SetBusyBudget(std::optional<qint64> microseconds) { connection_->SetBusyBudget(microseconds); }

bool SQLiteDatabase::HasWrittenInTransaction() {
  return connection_->IsOpen() && sqlite3_txn_state(connection_->Raw(), "main") == SQLITE_TXN_WRITE;
}

SQLiteBusyWait::SQLiteBusyWait(Database* database, int milliseconds)
    : database_(dynamic_cast<SQLiteDatabase*>(database)) {
  if (!database_) return;
  previous_ = database_->BusyWait();
  database_->SetBusyWait(std::min(previous_, milliseconds));
}

SQLiteBusyWait::~SQLiteBusyWait() {
  if (database_) database_->SetBusyWait(previous_);
}

SQLiteBusyBudget::SQLiteBusyBudget(Database* database, int milliseconds)
    : database_(dynamic_cast<SQLiteDatabase*>(database)) {
  if (!database_) return;
  previous_ = database_->BusyBudget();
  const qint64 mine = qint64(std::max(0, milliseconds)) * 1000;
  start_ = previous_ ? std::min(*previous_, mine) : mine;
  database_->SetBusyBudget(start_);
}

SQLiteBusyBudget::~SQLiteBusyBudget() {
  if (!database_) return;
  // What was spent here is spent of an outer budget as well.
  const qint64 spent = start_ - database_->BusyBudget().value_or(0);
  database_->SetBusyBudget(previous_ ? std::optional<qint64>(std::max<qint64>(0, *previous_ - spent)) : std::nullopt);
}

qint64 SQLiteDatabase::LastInsertedKey() {
  return Guarded([&] {
    detail::SQLiteConnection& c = Ready();
    const qint64 rowid = static_cast<qint64>(sqlite3_last_insert_rowid(c.Handle()));
    return c.addedKey && rowid == c.addedRowid ? *c.addedKey : rowid;
  });
}

qint64 SQLiteDatabase::LastRowID() {
  return Guarded([&] { return static_cast<qint64>(sqlite3_last_insert_rowid(Ready().Handle())); });
}

bool SQLiteDatabase::ReadOnly() const { return connection_->ReadOnly(); }

void SQLiteDatabase::SetReadOnly(bool on) { connection_->SetReadOnly(on); }

void SQLiteDatabase::BackUpTo(const QString& destinationFile) {
  Guarded([&] {
    detail::SQLiteConnection& source = Ready();
    if (destinationFile.isEmpty()) throw CannotOpen(QStringLiteral("no backup file was given"), destinationFile);
    // Opened by its absolute path, as the database's own file is, so "file:" names are plain names.
    const QByteArray path = QFile::encodeName(QFileInfo(destinationFile).absoluteFilePath());
    sqlite3* raw = nullptr;
    // A save's temporary file is written through the save's own descriptor.
    const int opened = detail::OpenBackupFile(path.constData(), &raw);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> destination(raw, sqlite3_close_v2);
    if (opened != SQLITE_OK) {
      const QString message = raw ? Utf8(sqlite3_errmsg(raw)) : Utf8(sqlite3_errstr(opened));
      throw DatabaseException(QStringLiteral("%1: %2").arg(message, destinationFile), opened);
    }
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source.Handle(), "main");
    if (!backup) throw DatabaseException(Utf8(sqlite3_errmsg(raw)), sqlite3_errcode(raw));
    // All pages in one step: the source stays read-locked (or in its transaction's snapshot) from
    // the first page to the last, so no change made elsewhere can mix into the copy.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
      const int rc = stepped == SQLITE_OK ? SQLITE_ERROR : stepped;
      throw DatabaseException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    }
    if (finished != SQLITE_OK) throw DatabaseException(Utf8(sqlite3_errmsg(raw)), finished);
  });
}

// ---------------------------------------------------------------------------------------------
// SQLitePreparedStatement

SQLitePreparedStatement::SQLitePreparedStatement(std::shared_ptr<detail::SQLiteConnection> connection,
                                                 sqlite3_stmt* statement)
    : connection_(std::move(connection)), statement_(statement) {
  parameters_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(statement_)));
}

SQLitePreparedStatement::~SQLitePreparedStatement() { sqlite3_finalize(statement_); }

int SQLitePreparedStatement::ParameterCount() const { return static_cast<int>(parameters_.size()); }

void SQLitePreparedStatement::CheckIndex(int index) const {
  if (index < 0 || index >= ParameterCount())
    throw DatabaseException(QStringLiteral("Bind index %1 is out of range: the statement has %2 placeholder(s).")
                                .arg(index)
                                .arg(ParameterCount()),
                            SQLITE_RANGE);
}

void SQLitePreparedStatement::CheckOpen() const {
  // A statement outlives neither a Close of its database nor a new connection.
  if (!connection_->IsOpen() || sqlite3_db_handle(statement_) != connection_->Raw())
    throw DatabaseException(QStringLiteral("The database of this statement is closed."), SQLITE_MISUSE);
}

void SQLitePreparedStatement::Apply(int index) {
  CheckOpen();
  ++runs_;  // a source still reading the statement ends
  const Parameter& p = parameters_[static_cast<size_t>(index)];
  sqlite3_reset(statement_);
  connection_->BindValue(statement_, index + 1, p.value, p.typeCode);
}

void SQLitePreparedStatement::BindType(int index, int typeCode) {
  CheckIndex(index);
  if (typeCode != TypeInteger && typeCode != TypeDouble && typeCode != TypeText && typeCode != TypeInt64)
    throw DatabaseException(QStringLiteral("Unknown bind type code %1.").arg(typeCode), SQLITE_MISMATCH);
  Parameter& p = parameters_[static_cast<size_t>(index)];
  p.typeCode = typeCode;
  if (p.bound) Apply(index);
}

void SQLitePreparedStatement::Bind(int index, const Variant& value) {
  CheckIndex(index);
  Parameter& p = parameters_[static_cast<size_t>(index)];
  p.value = value;
  p.bound = true;
  Apply(index);
}

RowSetPtr SQLitePreparedStatement::Run(const std::vector<Variant>& values) {
  ++runs_;
  if (values.size() > parameters_.size())
    throw CountMismatch(static_cast<qint64>(parameters_.size()), static_cast<qint64>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i), values[i]);
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (!parameters_[i].bound)
      throw DatabaseException(QStringLiteral("The value at bind index %1 was never bound.").arg(i), SQLITE_RANGE);
  CheckOpen();
  sqlite3_reset(statement_);
  struct ResetAfter {
    sqlite3_stmt* s;
    ~ResetAfter() { sqlite3_reset(s); }  // releases the statement's read lock at once
  } resetAfter{statement_};
  RowSetPtr rows = connection_->Step(statement_);
  return rows ? rows : EmptyRowSet();
}

namespace {

class SQLiteRowSource : public RowSource {
 public:
  SQLiteRowSource(std::shared_ptr<SQLitePreparedStatement> owner, std::shared_ptr<detail::SQLiteConnection> connection,
                  sqlite3_stmt* statement, const quint64& runs)
      : owner_(std::move(owner)), connection_(std::move(connection)), statement_(statement), runs_(runs), run_(runs) {
    const int n = sqlite3_column_count(statement_);
    names_.reserve(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) names_.push_back(Utf8(sqlite3_column_name(statement_, c)));
  }
  ~SQLiteRowSource() override { Close(); }

  bool NextRow() override {
    if (!owner_) return false;
    if (runs_ != run_ || !connection_->IsOpen() || sqlite3_db_handle(statement_) != connection_->Raw()) {
      Close();
      throw DatabaseException(QStringLiteral("The statement of these rows was closed or run again."), SQLITE_MISUSE);
    }
    const int rc = connection_->Waiting([&] { return sqlite3_step(statement_); });
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      Close();
      return false;
    }
    const DatabaseException error(Utf8(sqlite3_errmsg(connection_->Raw())), rc);
    Close();
    throw error;
  }

  Variant ValueAt(int index) const override {
    CheckColumn(index);
    return ReadCell(statement_, index);
  }

  QString StringAt(int index) const override {
    CheckColumn(index);
    switch (sqlite3_column_type(statement_, index)) {
      case SQLITE_TEXT:
        return Text::FromStoredUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, index)),
                                    sqlite3_column_bytes(statement_, index));
      case SQLITE_INTEGER: return QString::number(static_cast<qint64>(sqlite3_column_int64(statement_, index)));
      case SQLITE_NULL: return QString();
      default: return ReadCell(statement_, index).StringValue();
    }
  }

  void Close() override {
    if (!owner_) return;
    if (runs_ == run_) sqlite3_reset(statement_);  // releases the read lock at once
    owner_.reset();
  }

 private:
  void CheckColumn(int index) const {
    if (!owner_) throw DatabaseException(QStringLiteral("The row source is closed."));
    if (index < 0 || index >= ColumnCount())
      throw DatabaseException(QStringLiteral("The row set has no column at index %1.").arg(index));
  }

  std::shared_ptr<SQLitePreparedStatement> owner_;
  std::shared_ptr<detail::SQLiteConnection> connection_;
  sqlite3_stmt* statement_;
  const quint64& runs_;  // the statement's run counter, alive as long as owner_
  quint64 run_;
};

}  // namespace

RowSourcePtr SQLitePreparedStatement::SelectRows(const std::shared_ptr<SQLitePreparedStatement>& statement) {
  SQLitePreparedStatement& s = Checked(statement, "statement");
  for (size_t i = 0; i < s.parameters_.size(); ++i)
    if (!s.parameters_[i].bound)
      throw DatabaseException(QStringLiteral("The value at bind index %1 was never bound.").arg(i), SQLITE_RANGE);
  s.CheckOpen();
  ++s.runs_;
  sqlite3_reset(s.statement_);
  return std::make_unique<SQLiteRowSource>(statement, s.connection_, s.statement_, s.runs_);
}

RowSetPtr SQLitePreparedStatement::DoSelectSQL(const std::vector<Variant>& values) { return Run(values); }

void SQLitePreparedStatement::DoExecuteSQL(const std::vector<Variant>& values) { Run(values); }

}  // namespace fw
