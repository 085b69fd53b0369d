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
fw::PreparedStatementPtr Prepared(fw::Database& database, const QString& sql, const SearchCondition& search,
                                  std::initializer_list<qint64> keys = {}) {
  fw::PreparedStatementPtr statement = database.Prepare(sql);
  int index = 0;
  for (const SearchValue& v : search.values) {
    statement->BindType(index, v.bindType);
    statement->Bind(index++, v.value);
  }
  for (qint64 key : keys) {
    statement->BindType(index, fw::SQLitePreparedStatement::TypeInt64);
    statement->Bind(index++, fw::Variant(static_cast<long long>(key)));
  }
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

// The first key at or after `from`, if any.
std::optional<qint64> FirstKeyFrom(fw::PreparedStatement& seek, qint64 from) {
  seek.BindType(0, fw::SQLitePreparedStatement::TypeInt64);
  seek.Bind(0, fw::Variant(static_cast<long long>(from)));
  const fw::Variant first = seek.SelectSQL(std::vector<fw::Variant>{})->ColumnAt(0).Value();
  if (first.IsNil()) return std::nullopt;
  return first.Int64Value();
}

// The table read in key order, one window of keys per statement run. Each NextRow does at most one
// portion of work: the window's steps up to its next row, the first step of the next window (reading
// at most windowKeys rows), or, while no row was found, a share of the look-up of the matching keys.
class WindowedRows : public PortionedRowSource {
 public:
  WindowedRows(fw::Database& database, const SearchCondition& search, const SearchPlanLimits& limits, bool probe)
      : search_(search), windowKeys_(std::max<qint64>(1, limits.windowKeys)) {
    window_ = Prepared(database, WindowStatement(search), search, {0, 0});
    // The look-up takes its turns after the first window: where that window finds rows, it ends.
    if (probe) lookup_ = fw::SelectRows(Prepared(database, ProbeStatement(search), search));
    seek_ = database.Prepare(QStringLiteral("SELECT min(") + Key(search) + QStringLiteral(") FROM ") + Table(search) +
                             QStringLiteral(" NOT INDEXED WHERE ") + Key(search) + QStringLiteral(" >= ?"));
    // The column names, before any row is read.
    fw::RowSourcePtr names = fw::SelectRows(window_);
    for (int c = 0; c < names->ColumnCount(); ++c) names_.push_back(names->ColumnName(c));
    names->Close();
    next_ = FirstKeyFrom(*seek_, std::numeric_limits<qint64>::min());
  }
  ~WindowedRows() override { Close(); }

  bool NextRow() override {
    paused_ = false;
    if (closed_) return false;
    if (!rows_) {
      if (lookup_ && lookupTurn_) {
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
      if (!next_) {  // no key at all: an empty table
        Close();
        return false;
      }
      OpenWindow();
    }
    if (rows_->NextRow()) {
      lookup_.reset();  // the windows have reached the first matches themselves
      return true;
    }
    rows_.reset();
    lastWindowMs_ = windowClock_.elapsed();
    next_ = last_ == kLastKey ? std::nullopt : FirstKeyFrom(*seek_, last_ + 1);
    if (next_ && end_ && *next_ > *end_) next_.reset();  // past the last match
    if (!next_) {
      Close();
      return false;
    }
    lookupTurn_ = lookup_ != nullptr;
    paused_ = true;
    return false;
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
    if (lookup_) lookup_->Close();
    rows_.reset();
    lookup_.reset();
  }

 private:
  void OpenWindow() {
    const qint64 first = *next_;
    last_ = first > kLastKey - (windowKeys_ - 1) ? kLastKey : first + (windowKeys_ - 1);
    if (end_ && *end_ < last_) last_ = *end_;
    const int bounds = static_cast<int>(search_.values.size());
    window_->BindType(bounds, fw::SQLitePreparedStatement::TypeInt64);
    window_->Bind(bounds, fw::Variant(static_cast<long long>(first)));
    window_->BindType(bounds + 1, fw::SQLitePreparedStatement::TypeInt64);
    window_->Bind(bounds + 1, fw::Variant(static_cast<long long>(last_)));
    windowClock_.start();
    rows_ = fw::SelectRows(window_);
  }

  // Steps the look-up of the smallest and the largest matching key for about twice as long as the last
  // window took (matches of a year lie in a tenth of a log or less, while the windows may have most of
  // it to read before them). Once it is complete, the windows skip to the smallest key and end after
  // the largest: no row outside them matches.
  void LookUpShare() {
    QElapsedTimer clock;
    clock.start();
    const qint64 share = std::clamp<qint64>(2 * lastWindowMs_, 2, 20);
    for (int n = 1; lookup_->NextRow(); ++n) {
      const qint64 key = lookup_->ValueAt(0).Int64Value();
      if (!smallest_ || key < *smallest_) smallest_ = key;
      if (!largest_ || key > *largest_) largest_ = key;
      if (n % 128 == 0 && clock.elapsed() >= share) return;
    }
    lookup_.reset();
    end_ = largest_;
    if (!smallest_) {
      next_.reset();  // nothing matches any longer
    } else if (next_ && *smallest_ > *next_) {
      next_ = smallest_;
    }
  }

  SearchCondition search_;
  const qint64 windowKeys_;
  fw::PreparedStatementPtr window_;
  fw::PreparedStatementPtr seek_;
  fw::RowSourcePtr rows_;    // the open window
  fw::RowSourcePtr lookup_;  // the look-up of the smallest matching key, while it runs
  std::optional<qint64> next_;
  std::optional<qint64> smallest_;
  std::optional<qint64> largest_;
  std::optional<qint64> end_;  // the largest matching key, once the look-up is complete
  qint64 last_ = 0;
  qint64 lastWindowMs_ = 0;
  QElapsedTimer windowClock_;
  bool lookupTurn_ = false;  // the look-up's share of time comes before the next window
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
  return QStringLiteral("SELECT * FROM ") + Table(search) + QStringLiteral(" NOT INDEXED WHERE (") + search.condition +
         QStringLiteral(") AND ") + Key(search) + QStringLiteral(" >= ? AND ") + Key(search) +
         QStringLiteral(" <= ? ORDER BY ") + Key(search);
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
  return std::make_unique<WindowedRows>(database, search, limits, probe);
}

}  // namespace VURov
