#include "bound_controls/SearchPlan.h"

#include <QElapsedTimer>
#include <algorithm>
#include <limits>
#include <optional>

#include "framework/core/Exceptions.h"
#include "framework/db/Database.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"

namespace VURov {

namespace {

constexpr qint64 kLastKey = std::numeric_limits<qint64>::max();

QString Key(const SearchCondition& search) { return QuoteSearchIdentifier(search.key, SearchServer::SQLite); }
QString Table(const SearchCondition& search) { return QuoteSearchTable(search.table, SearchServer::SQLite); }

// A statement with the condition's values bound by their codes, then the given keys as integers.
// Binds the condition's values, then the whole numbers given (key bounds, an offset), in that order.
void BindSearch(fw::PreparedStatement& statement, const SearchCondition& search, std::initializer_list<qint64> keys) {
  int index = 0;
  for (const SearchValue& v : search.values) {
    statement.BindType(index, v.bindType);
    statement.Bind(index++, v.value);
  }
  for (qint64 key : keys) {
    statement.BindType(index, fw::SQLitePreparedStatement::TypeInt64);
    statement.Bind(index++, fw::Variant(static_cast<long long>(key)));
  }
}

fw::PreparedStatementPtr Prepared(fw::Database& database, const QString& sql, const SearchCondition& search,
                                  std::initializer_list<qint64> keys = {}) {
  fw::PreparedStatementPtr statement = database.Prepare(sql);
  BindSearch(*statement, search, keys);
  return statement;
}

// The lines of the plan SQLite would run the statement by.
QStringList PlanOf(fw::Database& database, const QString& sql, const SearchCondition& search,
                   std::initializer_list<qint64> keys) {
  fw::RowSourcePtr rows = fw::SelectRows(Prepared(database, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, search, keys));
  QStringList lines;
  const int detail = rows->ColumnCount() - 1;
  while (rows->NextRow()) lines << rows->StringAt(detail);
  return lines;
}

// The rows come straight off the table's integer key, in its order, within the bounds given.
bool ReadsKeyRange(const QStringList& plan) {
  bool keyRange = false;
  for (const QString& line : plan) {
    if (line.contains(QLatin1String("TEMP B-TREE"))) return false;
    if (line.contains(QLatin1String("USING INTEGER PRIMARY KEY"))) keyRange = true;
  }
  return keyRange;
}

// Every table is searched through an index; none is scanned whole.
bool SearchesIndexOnly(const QStringList& plan) {
  bool searched = false;
  for (const QString& line : plan) {
    if (line.startsWith(QLatin1String("SCAN ")) && !line.startsWith(QLatin1String("SCAN ("))) return false;
    if (line.startsWith(QLatin1String("SEARCH "))) searched = true;
  }
  return searched;
}

// The key of the row `offset` rows after the first at or after `from`, if the table has one.
std::optional<qint64> KeyFrom(fw::PreparedStatement& seek, qint64 from, qint64 offset) {
  seek.BindType(0, fw::SQLitePreparedStatement::TypeInt64);
  seek.Bind(0, fw::Variant(static_cast<long long>(from)));
  seek.BindType(1, fw::SQLitePreparedStatement::TypeInt64);
  seek.Bind(1, fw::Variant(static_cast<long long>(offset)));
  const fw::RowSetPtr rows = seek.SelectSQL(std::vector<fw::Variant>{});
  if (rows->AfterLastRow()) return std::nullopt;
  return rows->ColumnAt(0).Value().Int64Value();
}

// The table's rows in key order, read by runs of one statement over a range of keys, so that no read
// stays open between the list's portions: ReleaseRead resets the run, and the next NextRow goes on
// after the last key read.
//
// Windows (windowRows > 0): each range holds at most windowRows rows of the table, however far apart
// their keys lie; the range's last key is looked up first (one step reading that many keys). Each
// NextRow does at most one portion of work: the window's steps up to its next row, the look-up of the
// next window and its first step, or, while no row was found, a share of the look-up of the matching
// keys. Otherwise one range covers every key (the key list: its statement reads through the index).
class KeyRangeRows : public PortionedRowSource {
 public:
  KeyRangeRows(fw::Database& database, const SearchCondition& search, const QString& sql, qint64 windowRows, bool probe)
      : search_(search), windowRows_(windowRows) {
    range_ = Prepared(database, sql, search, {0, 0});
    if (probe) {
      lookingUp_ = true;
      lookupStatement_ = database.Prepare(ProbeStatement(search) + QStringLiteral(" LIMIT -1 OFFSET ?"));
      changes_ = database.Prepare(QStringLiteral("SELECT total_changes(), data_version FROM pragma_data_version()"));
    }
    if (windowRows_ > 0)
      seek_ = database.Prepare(QStringLiteral("SELECT ") + Key(search) + QStringLiteral(" FROM ") + Table(search) +
                               QStringLiteral(" NOT INDEXED WHERE ") + Key(search) + QStringLiteral(" >= ? ORDER BY ") +
                               Key(search) + QStringLiteral(" LIMIT 1 OFFSET ?"));
    // The column names, before any row is read.
    fw::RowSourcePtr names = fw::SelectRows(range_);
    for (int c = 0; c < names->ColumnCount(); ++c) names_.push_back(names->ColumnName(c));
    names->Close();
    keyColumn_ = ColumnIndex(search.key);
  }
  ~KeyRangeRows() override { Close(); }

  bool NextRow() override {
    paused_ = false;
    current_ = false;
    if (closed_) return false;
    if (!rows_) {
      if (lookingUp_ && lookupTurn_) {
        // A portion of its own: the look-up's share of time.
        lookupTurn_ = false;
        LookUpShare();
        if (!next_) {
          Close();
          return false;
        }
        paused_ = true;
        return false;
      }
      OpenRange();
    }
    bool row = false;
    try {
      row = rows_->NextRow();
    } catch (...) {
      // (A busy log fails the first step of a run, before it gave a row.) The next NextRow opens the run
      // again where this one was to start.
      rows_.reset();
      throw;
    }
    if (row) {
      current_ = true;
      EndLookUp();  // the windows have reached the first matches themselves
      return true;
    }
    rows_.reset();
    resumeInRange_ = false;
    lastWindowMs_ = windowClock_.elapsed();
    next_ = last_ == kLastKey ? std::nullopt : std::optional<qint64>(last_ + 1);
    if (next_ && end_ && *next_ > *end_) next_.reset();  // past the last match
    if (!next_) {
      Close();
      return false;
    }
    lookupTurn_ = lookingUp_;
    paused_ = true;
    return false;
  }

  void ReleaseRead() override {
    if (lookup_) {
      lookup_->Close();
      lookup_.reset();
    }
    if (!rows_) return;
    if (current_) {
      // The run goes on after this row, within the same range.
      const qint64 key = rows_->ValueAt(keyColumn_).Int64Value();
      next_ = key == kLastKey ? std::nullopt : std::optional<qint64>(key + 1);
      resumeInRange_ = true;
    }
    rows_->Close();
    rows_.reset();
    current_ = false;
    if (!next_ || *next_ > last_) {
      // The range was read to its end: what follows it comes next.
      resumeInRange_ = false;
      next_ = last_ == kLastKey ? std::nullopt : std::optional<qint64>(last_ + 1);
      if (next_ && end_ && *next_ > *end_) next_.reset();
      if (!next_) Close();
    }
  }

  fw::Variant ValueAt(int index) const override {
    if (!rows_) throw fw::DatabaseException(QStringLiteral("The row source is closed."));
    return rows_->ValueAt(index);
  }
  QString StringAt(int index) const override {
    if (!rows_) throw fw::DatabaseException(QStringLiteral("The row source is closed."));
    return rows_->StringAt(index);
  }
  void Close() override {
    closed_ = true;
    next_.reset();
    if (rows_) rows_->Close();
    rows_.reset();
    EndLookUp();
  }

 private:
  // Opens the run from next_. A failure (a busy log) changes nothing the next try depends on: it
  // opens the same run again.
  void OpenRange() {
    const qint64 first = *next_;
    if (!resumeInRange_) {
      qint64 last = kLastKey;
      if (windowRows_ > 0) {
        // The window ends at the key windowRows rows on (or at the end of the table).
        if (const std::optional<qint64> key = KeyFrom(*seek_, first, windowRows_ - 1)) last = *key;
      }
      if (end_ && *end_ < last) last = *end_;
      last_ = last;
      resumeInRange_ = true;  // the range is known: a run opened again keeps it
    }
    BindSearch(*range_, search_, {first, last_});
    windowClock_.start();
    rows_ = fw::SelectRows(range_);
  }

  void EndLookUp() {
    lookingUp_ = false;
    if (lookup_) lookup_->Close();
    lookup_.reset();
  }

  // Steps the look-up of the smallest and the largest matching key for about twice as long as the last
  // window took (matches of a year lie in a tenth of a log or less, while the windows may have most of
  // it to read before them). A look-up let go of between portions goes on after the matches it has
  // read, unless the log was written meanwhile (by this connection or another): then it starts over.
  // Once it is complete, the windows skip to the smallest key and end after the largest: no row
  // outside them matches.
  void LookUpShare() {
    QElapsedTimer clock;
    clock.start();
    const qint64 share = std::clamp<qint64>(2 * lastWindowMs_, 2, 20);
    if (!lookup_) {
      const fw::RowSetPtr version = changes_->SelectSQL(std::vector<fw::Variant>{});
      const QString written =
          version->ColumnAt(0).StringValue() + QLatin1Char('/') + version->ColumnAt(1).StringValue();
      if (written != written_) {
        written_ = written;
        lookedUp_ = 0;
        smallest_.reset();
        largest_.reset();
      }
      BindSearch(*lookupStatement_, search_, {lookedUp_});
      lookup_ = fw::SelectRows(lookupStatement_);
    }
    try {
      for (int n = 1; lookup_->NextRow(); ++n) {
        ++lookedUp_;
        const qint64 key = lookup_->ValueAt(0).Int64Value();
        if (!smallest_ || key < *smallest_) smallest_ = key;
        if (!largest_ || key > *largest_) largest_ = key;
        if (n % 128 == 0 && clock.elapsed() >= share) return;
      }
    } catch (...) {
      // A failed step (a busy log) is no end of the matches: the next share goes on after those read.
      lookup_.reset();
      throw;
    }
    EndLookUp();
    end_ = largest_;
    if (!smallest_) {
      next_.reset();  // nothing matches any longer
    } else if (next_ && *smallest_ > *next_) {
      next_ = smallest_;
    }
  }

  SearchCondition search_;
  const qint64 windowRows_;  // 0: one range over every key
  fw::PreparedStatementPtr range_;
  fw::PreparedStatementPtr seek_;
  fw::PreparedStatementPtr lookupStatement_;
  fw::PreparedStatementPtr changes_;  // what was written to the log, as this connection sees it
  QString written_;
  fw::RowSourcePtr rows_;    // the open run of the range
  fw::RowSourcePtr lookup_;  // the look-up of the matching keys, while it steps
  int keyColumn_ = -1;
  std::optional<qint64> next_ = std::numeric_limits<qint64>::min();  // where the next run starts
  std::optional<qint64> smallest_;
  std::optional<qint64> largest_;
  std::optional<qint64> end_;  // the largest matching key, once the look-up is complete
  qint64 last_ = 0;            // the last key of the current range
  qint64 lookedUp_ = 0;        // matching keys the look-up has read
  qint64 lastWindowMs_ = 0;
  QElapsedTimer windowClock_;
  bool current_ = false;        // the run stands on a row
  bool resumeInRange_ = false;  // the next run goes on within the current range
  bool lookingUp_ = false;      // the look-up has more to read, and no row was found yet
  bool lookupTurn_ = false;     // the look-up's share of time comes before the next window
  bool closed_ = false;
};

}  // namespace

SearchCondition SQLiteSearchCondition(const QString& table, const QStringList& columns, const QList<int>& types,
                                      const QString& text, const QString& keyColumn) {
  SearchCondition search;
  search.table = table;
  search.key = keyColumn;
  const SearchStatement plain = BuildSearchStatement(table, columns, types, text, SearchServer::SQLite);
  const QString prefix = QStringLiteral("SELECT * FROM ") + Table(search) + QStringLiteral(" WHERE ");
  if (plain.IsEmpty() || !plain.sql.startsWith(prefix)) return search;
  search.condition = plain.sql.mid(prefix.size());
  search.values = plain.values;
  search.exactRange = !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_'));
  return search;
}

QString WindowStatement(const SearchCondition& search) {
  const QString condition =
      search.IsEmpty() ? QString() : QStringLiteral("(") + search.condition + QStringLiteral(") AND ");
  return QStringLiteral("SELECT * FROM ") + Table(search) + QStringLiteral(" NOT INDEXED WHERE ") + condition +
         Key(search) + QStringLiteral(" >= ? AND ") + Key(search) + QStringLiteral(" <= ? ORDER BY ") + Key(search);
}

QString KeyListStatement(const SearchCondition& search) {
  // (The unary plus keeps the key bounds from steering the inner statement off the condition's index.)
  return QStringLiteral("SELECT * FROM ") + Table(search) + QStringLiteral(" WHERE ") + Key(search) +
         QStringLiteral(" IN (SELECT ") + Key(search) + QStringLiteral(" FROM ") + Table(search) +
         QStringLiteral(" WHERE (") + search.condition + QStringLiteral(") AND +") + Key(search) +
         QStringLiteral(" >= ? AND +") + Key(search) + QStringLiteral(" <= ?) ORDER BY ") + Key(search);
}

QString CountStatement(const SearchCondition& search) {
  return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + Table(search) + QStringLiteral(" WHERE ") +
         search.condition + QStringLiteral(" LIMIT ?)");
}

QString ProbeStatement(const SearchCondition& search) {
  return QStringLiteral("SELECT ") + Key(search) + QStringLiteral(" FROM ") + Table(search) +
         QStringLiteral(" WHERE ") + search.condition;
}

SearchPlanChoice ChooseSearchRoad(fw::Database& database, const SearchCondition& search,
                                  const SearchPlanLimits& limits) {
  SearchPlanChoice choice;
  if (search.IsEmpty() || search.key.isEmpty()) return choice;
  try {
    // Rows that do not come in the order of an integer key cannot be read in windows.
    if (!ReadsKeyRange(PlanOf(database, WindowStatement(search), search, {0, 0}))) return choice;
  } catch (const fw::DatabaseException&) {
    return choice;  // the key list reports what is wrong
  }
  choice.road = SearchRoad::KeyWindows;
  if (!search.exactRange || !SearchesIndexOnly(PlanOf(database, CountStatement(search), search, {1})))
    return choice;  // a count could read the whole table: the windows bound every step instead
  const int bound = std::max(1, limits.countBound);
  fw::RowSourcePtr count = fw::SelectRows(Prepared(database, CountStatement(search), search, {bound}));
  choice.counted = count->NextRow() ? static_cast<int>(count->ValueAt(0).Int64Value()) : 0;
  count->Close();
  if (choice.counted < bound) {
    choice.road = SearchRoad::KeyList;
  } else {
    choice.probe = true;
  }
  return choice;
}

std::unique_ptr<PortionedRowSource> WindowedSearchRows(fw::Database& database, const SearchCondition& search,
                                                       const SearchPlanLimits& limits, bool probe) {
  return std::make_unique<KeyRangeRows>(database, search, WindowStatement(search),
                                        std::max<qint64>(1, limits.windowRows), probe);
}

std::unique_ptr<PortionedRowSource> SQLiteSearchRows(fw::Database& database, const SearchCondition& search,
                                                     const SearchPlanLimits& limits) {
  const SearchPlanChoice choice = ChooseSearchRoad(database, search, limits);
  if (choice.road == SearchRoad::KeyWindows) return WindowedSearchRows(database, search, limits, choice.probe);
  // A count was only taken where the rows can be read in key order.
  if (choice.counted < 0) return nullptr;
  return std::make_unique<KeyRangeRows>(database, search, KeyListStatement(search), 0, false);
}

std::unique_ptr<PortionedRowSource> SQLiteTableRows(fw::Database& database, const QString& table, const QString& key,
                                                    const SearchPlanLimits& limits) {
  if (key.isEmpty()) return nullptr;
  SearchCondition every;
  every.table = table;
  every.key = key;
  try {
    if (!ReadsKeyRange(PlanOf(database, WindowStatement(every), every, {0, 0}))) return nullptr;
  } catch (const fw::DatabaseException&) {
    return nullptr;  // the plain statement reports what is wrong
  }
  return WindowedSearchRows(database, every, limits, false);
}

}  // namespace VURov
