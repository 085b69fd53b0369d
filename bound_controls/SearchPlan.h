#pragma once
// How a search with text reads its rows on SQLite, chosen by what its statement would cost before the
// first row.
//
// The key-list statement of the search ("key IN (SELECT key ... WHERE condition) ORDER BY key") gathers
// every matching key before its first row: quick for some thousands of matches, seconds for a broad
// prefix of a large log. So the matches are first counted through an index, up to a bound (the count
// reads at most that many index entries):
//   - fewer than the bound: the key list, which then costs about as little as the count did;
//   - the bound or more: the table read in key order (NOT INDEXED, or the planner takes the index and
//     sorts), one statement per window of rows. A window covers the keys of at most `windowRows` rows
//     of the table, however far apart the keys lie (its last key is looked up first, reading that many
//     keys), so no single step of the database reads more, and the result list asks for the windows
//     between turns of the event loop.
// The count is only taken where it is bounded: an index answers the condition (the plan searches an
// index, it scans no table) and every entry of the range it reads matches (no wildcard typed). Anywhere
// else the search goes by windows at once, without a count. A table whose rows are not stored in the
// order of an integer key cannot be read in windows; it keeps the key list.
//
// When the matches sit late in the table (a log in date order, the last year typed), the windows would
// read most of it before their first row. Where the index answers the condition and the first window
// finds nothing, the smallest and the largest matching key are looked up as well, one match per step,
// taking turns with the windows; once they are known, the windows go on from the first and end after
// the last.
//
// Every road that reads in key order (the windows, the key list, every row of the table) lets go of its
// read between the result list's portions (PortionedRowSource::ReleaseRead) and goes on after the last
// key read, so another program's write waits one portion at most. A table whose rows are not stored in
// the order of an integer key runs its statement as it is.

#include <QList>
#include <QString>
#include <QStringList>

#include "bound_controls/PortionedRowSource.h"
#include "bound_controls/SearchClause.h"
#include "framework/db/PreparedStatement.h"

namespace fw {
class Database;
}

namespace VURov {

// The bounds of the plan; small values let a test take every road with a few hundred rows.
struct SearchPlanLimits {
  // Matches counted through an index before a search counts as broad.
  int countBound = 10000;
  // Rows of the table one window of the scan in key order covers (so the rows one step reads at most).
  qint64 windowRows = 32768;
};

enum class SearchRoad {
  KeyList,     // the matching keys gathered first, then the rows by key
  KeyWindows,  // the table read in key order, window by window
};

struct SearchPlanChoice {
  SearchRoad road = SearchRoad::KeyList;
  // Windows only: the smallest matching key is looked up through the index meanwhile.
  bool probe = false;
  // The matches counted (at most the bound); -1 when no count was taken.
  int counted = -1;
};

// The search's condition on SQLite: what follows WHERE, with its values in order.
struct SearchCondition {
  QString table;
  QString key;
  QString condition;  // empty: no searched column yields a condition
  QList<SearchValue> values;
  // Every index entry within the range the condition reads matches it: no LIKE wildcard was typed.
  bool exactRange = false;

  bool IsEmpty() const { return condition.isEmpty(); }
};

// The condition BuildSearchStatement writes for SQLite, taken apart for the plan.
SearchCondition SQLiteSearchCondition(const QString& table, const QStringList& columns, const QList<int>& types,
                                      const QString& text, const QString& keyColumn);

// The statements of each road (values of the condition first, then the key bounds where named).
// An empty condition: every row of the table.
QString WindowStatement(const SearchCondition& search);   // + first key, last key of the window
QString KeyListStatement(const SearchCondition& search);  // + first key, last key
QString CountStatement(const SearchCondition& search);    // + the bound
QString ProbeStatement(const SearchCondition& search);    // the matching keys in index order

// Chooses the road for a search on an SQLite database; it runs the plan look-ups and the bounded
// count. Raises DatabaseException only where the key-list statement would fail as well.
SearchPlanChoice ChooseSearchRoad(fw::Database& database, const SearchCondition& search,
                                  const SearchPlanLimits& limits = {});

// The rows of a search through the windows, in key order; read it through the result list.
std::unique_ptr<PortionedRowSource> WindowedSearchRows(fw::Database& database, const SearchCondition& search,
                                                       const SearchPlanLimits& limits, bool probe);
// The rows of a search by the road ChooseSearchRoad takes; nullptr where the rows cannot be read in key
// order (the search's own statement then runs as it is).
std::unique_ptr<PortionedRowSource> SQLiteSearchRows(fw::Database& database, const SearchCondition& search,
                                                     const SearchPlanLimits& limits);
// Every row of the table in key order, in windows; nullptr where its rows are not stored in the order of
// an integer key (or no key is known).
std::unique_ptr<PortionedRowSource> SQLiteTableRows(fw::Database& database, const QString& table, const QString& key,
                                                    const SearchPlanLimits& limits);

}  // namespace VURov
