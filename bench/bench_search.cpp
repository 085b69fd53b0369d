// The search road, measured beside the bare SQLite query of the same SQL.
//
//   bench_search [--entries=100000,1000000] [google benchmark flags]
//
// For each size a sample database is made with make-sample-db (built beside this benchmark) and kept
// in the temporary folder for later runs (named for the schema with the NOCASE date index). A window holds a table
// connection, a result list with the main window's columns and a search field over "DateTime,Reading", as the program
// has them. Cases: an empty text (every row), a year prefix (about a tenth of the rows) and a text that matches
// nothing.
//   first   what a keystroke costs: the search up to the first chunk listed and its first row loaded
//   search  the whole fill: the search and every chunk after it, through the event loop
//   bare    the same statement prepared and bound with libsqlite3, every column of every row read
//           into a QString (the index answers the prefix)
//   lower   the statement the search sent before, LOWER(DateTime) LIKE LOWER(?), read the same way
// Before the benchmarks the largest size is listed whole once and the peak memory (VmHWM) printed;
// the ratios are printed at the end.
//
// Then, for each size named by --entries (without it: the smallest size), every prefix a user types when looking for a
// year (the broad "2", "20" and "201", and "2025", whose matches all sit at the end of the sample log, which is in date
// order and ends in 2025) and the three cases above, each typed once into the window:
//   key ms        the keystroke: the text change up to TextChanged (search, first chunk, first row)
//   rows ms       from the key until the list shows its first row
//   turn ms       the longest the window's thread was busy without answering input: the keystroke or one
//                 turn of the event loop during the fill
//   fill ms       from the key until the last row is listed
//   step ms       the longest single sqlite3_step of the statements the search ran, replayed on a bare
//                 connection step by step (the road as chosen, every window, the look-up and the count)
//   before ms     the first sqlite3_step of the key-list statement every search on SQLite ran before:
//                 what the window stood frozen for
// on the sample log of that size and on one whose keys lie 40,000 apart (--key-gap of make-sample-db),
// with "1_99" (a wildcard: one match, no index to find it) besides. Last, on both logs, what the user does
// with a big list: a row selected, Edit pressed and a heading clicked during a broad fill ("2"), a heading
// clicked on the whole list (the sort) and the key typed next, and clearing the list; for each the
// action's own time and the longest turn of the event loop after it until the fill is done.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchClause.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/SearchPlan.h"
#include "framework/core/ScriptedServices.h"
#include "framework/core/Services.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/ListBoxView.h"

#include "bench/PeakMemory.h"

namespace {

struct TextCase {
  const char* label;
  const char* text;
};
const TextCase kTexts[] = {{"all", ""}, {"tenth", "2021"}, {"none", "1999"}};

using bench::SampleDatabase;

class SearchWindow : public fw::DesktopWindow {
 public:
  VURov::TableConnection* connection = nullptr;
  VURov::QueryRowsListBox* list = nullptr;
  VURov::SearchField* field = nullptr;

 protected:
  void CreateControls() override {
    connection = new VURov::TableConnection();
    AddObject(connection, QStringLiteral("TrackingConnection"));
    connection->Table = QStringLiteral("Tracking");
    list = AddControl<VURov::QueryRowsListBox>(QStringLiteral("SearchResults"));
    list->SetBounds(9, 34, 373, 567);
    list->Table = QStringLiteral("Tracking");
    list->Columns = QStringLiteral("DateTime,Amount,MeasureType");
    list->SetColumnCount(3);
    field = AddControl<VURov::SearchField>(QStringLiteral("SearchTracking"));
    field->SetBounds(9, 7, 373, 22);
    field->Table = QStringLiteral("Tracking");
    field->Columns = QStringLiteral("DateTime,Reading");
  }
};

// One open database per size (and key gap), shared by the cases of that size.
struct Fixture {
  QString path;
  SearchWindow* window = nullptr;
  sqlite3* bare = nullptr;
};
std::map<std::pair<long long, long long>, Fixture> fixtures;

// The sparse sample's keys lie this far apart (a log thinned by mass deletions, or keyed by time).
constexpr long long kSparseGap = 40000;

Fixture& FixtureFor(long long entries, long long keyGap = 1) {
  Fixture& f = fixtures[{entries, keyGap}];
  if (f.window) return f;
  f.path = SampleDatabase(entries, keyGap);
  f.window = fw::DesktopWindow::Create<SearchWindow>();
  f.window->connection->Connection = std::make_shared<fw::SQLiteDatabase>(f.path);
  f.window->connection->BindAllControls(f.window);
  sqlite3_open_v2(f.path.toUtf8().constData(), &f.bare, SQLITE_OPEN_READONLY, nullptr);
  return f;
}

// The statement the search runs for a text, built as the search field builds it.
// `lower`: the form the search sent before, LOWER(col) LIKE LOWER(?) without ORDER BY.
VURov::SearchStatement StatementFor(Fixture& f, const QString& text, bool lower = false) {
  const QString table = f.window->field->Table;
  if (text.isEmpty())
    return {QStringLiteral("SELECT * FROM ") + VURov::QuoteSearchTable(table, VURov::SearchServer::SQLite), {}};
  const QStringList columns = VURov::SearchColumnList(f.window->field->Columns);
  QList<int> types;
  for (const QString& c : columns) types.append(c.isEmpty() ? 0 : f.window->connection->TableColumnType(c));
  if (lower) {
    // PostgreSQL's form with SQLite's placeholders and quotes.
    VURov::SearchStatement st = VURov::BuildSearchStatement(table, columns, types, text, VURov::SearchServer::SQLite);
    st.sql.replace(QStringLiteral("\"DateTime\" LIKE ?"), QStringLiteral("LOWER(\"DateTime\") LIKE LOWER(?)"));
    return st;
  }
  return VURov::BuildSearchStatement(table, columns, types, text, VURov::SearchServer::SQLite,
                                     f.window->connection->PrimaryKeyColumn());
}

void UntilFilled(VURov::QueryRowsListBox& list) {
  while (list.IsFilling()) QCoreApplication::processEvents();
}

// A keystroke, `whole` false: the search runs at once up to its first chunk and the first row's load.
// `whole` true: the search and the whole fill after it, chunk by chunk through the event loop.
void SearchRoad(benchmark::State& state, long long entries, TextCase tc, bool whole) {
  Fixture& f = FixtureFor(entries);
  VURov::SearchField& field = *f.window->field;
  VURov::QueryRowsListBox& list = *f.window->list;
  field.SetText(QString::fromUtf8(tc.text));
  UntilFilled(list);
  for (auto _ : state) {
    field.Search();
    if (whole) UntilFilled(list);
    benchmark::DoNotOptimize(list.RowCount());
    // (Pausing costs microseconds of its own: only when there is a fill to drop.)
    if (list.IsFilling()) {
      state.PauseTiming();
      list.CancelFill();
      state.ResumeTiming();
    }
  }
  state.counters["rows"] = list.RowCount();
}

void BareQuery(benchmark::State& state, long long entries, TextCase tc, bool lower) {
  Fixture& f = FixtureFor(entries);
  const VURov::SearchStatement st = StatementFor(f, QString::fromUtf8(tc.text), lower);
  const QByteArray sql = st.sql.toUtf8();
  long long rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    if (!st.IsEmpty()) {
      sqlite3_prepare_v2(f.bare, sql.constData(), -1, &stmt, nullptr);
      for (int i = 0; i < st.values.size(); ++i) {
        const QByteArray v = st.values[i].value.StringValue().toUtf8();
        sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
      }
    }
    std::vector<QString> cells;
    rows = 0;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      const int n = sqlite3_column_count(stmt);
      for (int c = 0; c < n; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        cells.push_back(QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)));
      }
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["rows"] = double(rows);
}

using bench::RatioReporter;

const TextCase kTyped[] = {{"all", ""},      {"2", "2"},        {"20", "20"},     {"201", "201"},
                           {"2025", "2025"}, {"tenth", "2021"}, {"none", "1999"}, {"1_99", "1_99"}};

// Runs a bare statement with the search's values (and any keys after them), timing every sqlite3_step.
struct StepTimes {
  double longest = 0;
  double first = 0;
  long long rows = 0;
};
StepTimes TimeSteps(sqlite3* db, const QString& sql, const QList<VURov::SearchValue>& values,
                    std::initializer_list<long long> keys = {}, std::vector<long long>* firstColumn = nullptr) {
  StepTimes t;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot prepare %s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
    return t;
  }
  int index = 1;
  for (const VURov::SearchValue& v : values) {
    if (v.value.IsString()) {
      const QByteArray text = v.value.StringValue().toUtf8();
      sqlite3_bind_text(stmt, index++, text.constData(), text.size(), SQLITE_TRANSIENT);
    } else if (v.bindType == 2) {
      sqlite3_bind_double(stmt, index++, v.value.DoubleValue());
    } else {
      sqlite3_bind_int64(stmt, index++, v.value.Int64Value());
    }
  }
  for (long long k : keys) sqlite3_bind_int64(stmt, index++, k);
  for (;;) {
    QElapsedTimer clock;
    clock.start();
    const int rc = sqlite3_step(stmt);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (t.rows == 0) t.first = ms;
    t.longest = std::max(t.longest, ms);
    if (rc != SQLITE_ROW) break;
    if (firstColumn) firstColumn->push_back(sqlite3_column_int64(stmt, 0));
    ++t.rows;
  }
  sqlite3_finalize(stmt);
  return t;
}

struct Typed {
  double key = 0, rows = -1, turn = 0, fill = 0, step = 0, before = 0;
  int listed = 0;
  const char* road = "";
};

// The longest step of the windows of a search (or, with an empty condition, of every row) as the
// search reads them: the look-up of each window's last key, then the window.
double ReplayWindows(Fixture& f, const VURov::SearchCondition& search) {
  const VURov::SearchField& field = *f.window->field;
  const QString key = VURov::QuoteSearchIdentifier(search.key, VURov::SearchServer::SQLite);
  const QString seek = QStringLiteral("SELECT %1 FROM %2 NOT INDEXED WHERE %1 >= ? ORDER BY %1 LIMIT 1 OFFSET ?")
                           .arg(key, VURov::QuoteSearchTable(search.table, VURov::SearchServer::SQLite));
  const long long rows = field.PlanLimits.windowRows;
  double longest = 0;
  for (long long from = std::numeric_limits<long long>::min();;) {
    std::vector<long long> last;
    longest = std::max(longest, TimeSteps(f.bare, seek, {}, {from, rows - 1}, &last).longest);
    const long long to = last.empty() ? std::numeric_limits<long long>::max() : last.front();
    longest = std::max(longest, TimeSteps(f.bare, VURov::WindowStatement(search), search.values, {from, to}).longest);
    if (last.empty()) break;
    from = to + 1;
  }
  return longest;
}

// The longest single step of the statements the search runs for the text, replayed on the bare
// connection, and the first step of the key-list statement of before.
void ReplaySteps(Fixture& f, const QString& text, Typed& out) {
  const VURov::SearchField& field = *f.window->field;
  const QString keyColumn = f.window->connection->PrimaryKeyColumn();
  if (text.isEmpty()) {
    out.road = "table";
    VURov::SearchCondition every;
    every.table = field.Table;
    every.key = keyColumn;
    out.step = ReplayWindows(f, every);
    out.before = 0;
    return;
  }
  const VURov::SearchStatement keyList = StatementFor(f, text);
  out.before = TimeSteps(f.bare, keyList.sql, keyList.values).first;
  const QStringList columns = VURov::SearchColumnList(field.Columns);
  QList<int> types;
  for (const QString& c : columns) types.append(c.isEmpty() ? 0 : f.window->connection->TableColumnType(c));
  const VURov::SearchCondition search = VURov::SQLiteSearchCondition(field.Table, columns, types, text, keyColumn);
  const VURov::SearchPlanChoice choice =
      VURov::ChooseSearchRoad(*f.window->connection->Connection, search, field.PlanLimits);
  double longest = 0;
  if (choice.counted >= 0)
    longest = TimeSteps(f.bare, VURov::CountStatement(search), search.values, {field.PlanLimits.countBound}).longest;
  if (choice.road == VURov::SearchRoad::KeyList) {
    out.road = "key list";
    out.step =
        std::max(longest, TimeSteps(f.bare, VURov::KeyListStatement(search), search.values,
                                    {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()})
                              .longest);
    return;
  }
  out.road = choice.probe ? "windows + look-up" : "windows";
  if (choice.probe)
    longest = std::max(longest, TimeSteps(f.bare, VURov::ProbeStatement(search), search.values).longest);
  out.step = std::max(longest, ReplayWindows(f, search));
}

// Types the text into the window once, from a text that finds nothing, and follows the fill through
// the event loop to its end.
Typed TypeOnce(Fixture& f, const TextCase& tc) {
  VURov::SearchField& field = *f.window->field;
  VURov::QueryRowsListBox& list = *f.window->list;
  const QString text = QString::fromUtf8(tc.text);
  field.SetText(QStringLiteral("x"));
  UntilFilled(list);
  Typed out;
  QElapsedTimer since;
  since.start();
  field.SetText(text);
  out.key = since.nsecsElapsed() / 1e6;
  out.turn = out.key;
  if (list.RowCount() > 0) out.rows = out.key;
  while (list.IsFilling()) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents();
    out.turn = std::max(out.turn, turn.nsecsElapsed() / 1e6);
    if (out.rows < 0 && list.RowCount() > 0) out.rows = since.nsecsElapsed() / 1e6;
  }
  out.fill = since.nsecsElapsed() / 1e6;
  out.listed = list.RowCount();
  ReplaySteps(f, text, out);
  return out;
}

// The sample logs of a size: keys one after the other, then keys kSparseGap apart.
const long long kGaps[] = {1, kSparseGap};

void PrintTyped(const std::vector<long long>& sizes) {
  std::printf(
      "\nevery prefix typed once (aims: the window answers within 100 ms at every moment, first rows within 100 "
      "ms)\n");
  std::printf("  %-6s %9s %6s %9s %9s %9s %9s %9s %9s %10s  %s\n", "text", "entries", "gap", "rows", "key ms",
              "rows ms", "turn ms", "fill ms", "step ms", "before ms", "road");
  for (long long n : sizes) {
    for (long long gap : kGaps) {
      Fixture& f = FixtureFor(n, gap);
      for (const TextCase& tc : kTyped) {
        const Typed t = TypeOnce(f, tc);
        std::printf("  %-6s %9lld %6lld %9d %9.1f %9.1f %9.1f %9.1f %9.1f %10.1f  %s\n", tc.label, n, gap, t.listed,
                    t.key, t.rows, t.turn, t.fill, t.step, t.before, t.road);
      }
      // (The list is left empty for whatever runs after.)
      f.window->list->RemoveAllRows();
    }
  }
}

// Turns the event loop until the list has no rows left to come and nothing is left to do; the
// longest turn.
double LongestTurnUntilSettled(VURov::QueryRowsListBox& list) {
  double longest = 0;
  for (int quiet = 0; quiet < 3;) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents();
    longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    quiet = list.IsFilling() ? 0 : quiet + 1;
  }
  return longest;
}

// Milliseconds a call takes.
template <typename Action>
double Timed(Action&& action) {
  QElapsedTimer clock;
  clock.start();
  action();
  return clock.nsecsElapsed() / 1e6;
}

// A click on a heading of the list, as the user makes it.
void ClickHeading(VURov::QueryRowsListBox& list, int column) {
  QWidget* header = list.findChild<fw::ListBoxHeader*>();
  int x = 0;
  for (int c = 0; c < column; ++c) x += list.ColumnWidthAt(c);
  const QPointF at(x + list.ColumnWidthAt(column) / 2, header->height() / 2);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, header->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &event);
  }
}

// What the user does with a big list, each once: during a broad fill ("2", every row) a row selected,
// Edit pressed and a heading clicked, measured from the moment the list shows its third chunk; then
// on the whole list a heading clicked (the sort itself) and the next key typed after it. For each,
// the longest the window does not answer: the action itself or a turn of the event loop after it
// until the fill is done.
void PrintBusyList(const std::vector<long long>& sizes) {
  std::printf(
      "\nduring a broad fill and on a whole list (aims: the window answers within 200 ms; a sort of a million rows "
      "within 1 s; the next key within 100 ms)\n");
  std::printf("  %-28s %9s %6s %9s %12s %9s\n", "action", "entries", "gap", "rows", "action ms", "turn ms");
  for (long long n : sizes) {
    for (long long gap : kGaps) {
      Fixture& f = FixtureFor(n, gap);
      VURov::SearchField& field = *f.window->field;
      VURov::QueryRowsListBox& list = *f.window->list;
      VURov::TableConnection& connection = *f.window->connection;
      auto print = [&](const char* what, double action, double turn) {
        std::printf("  %-28s %9lld %6lld %9d %12.1f %9.1f\n", what, n, gap, list.RowCount(), action, turn);
      };
      // A broad fill, three chunks into it.
      auto broadFill = [&] {
        field.SetText(QStringLiteral("x"));
        LongestTurnUntilSettled(list);
        list.SetHeadingIndex(-1);
        field.SetText(QStringLiteral("2"));
        for (int chunk = 0; chunk < 3 && list.IsFilling(); ++chunk) QCoreApplication::processEvents();
      };
      broadFill();
      double action = Timed([&] { list.SetSelectedRowIndex(3); });
      print("select a row during a fill", action, LongestTurnUntilSettled(list));
      broadFill();
      action = Timed([&] { connection.EditRow(); });
      const double editTurn = LongestTurnUntilSettled(list);
      print("Edit during a fill", action, editTurn);
      connection.UndoRowChanges();
      broadFill();
      action = Timed([&] { ClickHeading(list, 0); });
      print("heading during a fill", action, LongestTurnUntilSettled(list));

      // The whole list: the sort itself, then the next key.
      field.SetText(QStringLiteral("2"));
      LongestTurnUntilSettled(list);
      list.SetHeadingIndex(-1);
      list.SetColumnSortDirectionAt(0, fw::DesktopListBox::SortNone);
      action = Timed([&] { ClickHeading(list, 0); });
      print("heading on the whole list", action, LongestTurnUntilSettled(list));
      action = Timed([&] { field.SetText(QStringLiteral("20")); });
      print("next key after the sort", action, LongestTurnUntilSettled(list));
      action = Timed([&] { list.RemoveAllRows(); });
      print("clearing the list", action, LongestTurnUntilSettled(list));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  fw::SystemServices::Install(std::make_shared<fw::ScriptedServices>());

  std::vector<char*> rest;
  const std::vector<long long> sizes = bench::EntriesOption(argc, argv, {100000, 1000000}, rest);
  int restCount = static_cast<int>(rest.size());

  for (long long n : sizes) {
    for (const TextCase& tc : kTexts) {
      const std::string suffix = std::string("/") + tc.label + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("first" + suffix).c_str(), SearchRoad, n, tc, false)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("search" + suffix).c_str(), SearchRoad, n, tc, true)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("bare" + suffix).c_str(), BareQuery, n, tc, false)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("lower" + suffix).c_str(), BareQuery, n, tc, true)->Unit(benchmark::kMillisecond);
    }
  }
  // Every row of the largest log listed, before anything else has used memory.
  if (!sizes.empty()) {
    const long long largest = *std::max_element(sizes.begin(), sizes.end());
    Fixture& f = FixtureFor(largest);
    const double before = PeakMegabytes();
    f.window->field->SetText(QString());
    f.window->field->Search();
    UntilFilled(*f.window->list);
    std::printf("peak memory (VmHWM) with %d rows listed: %.0f MB (%.0f MB before the search; aim: at most 300)\n\n",
                f.window->list->RowCount(), PeakMegabytes(), before);
    f.window->list->RemoveAllRows();
  }

  benchmark::Initialize(&restCount, rest.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf(
      "\nagainst the bare query of the same statement (aims: first chunk at most 100 ms; whole fill at most\n"
      "1.3 x the bare read of every row, 1.2 x for a tenth and none)\n");
  std::printf("  %-6s %9s %12s %12s %12s %8s %14s\n", "case", "entries", "first ms", "search ms", "bare ms", "ratio",
              "LOWER form ms");
  for (long long n : sizes) {
    for (const TextCase& tc : kTexts) {
      const std::string suffix = std::string("/") + tc.label + "/" + std::to_string(n);
      auto time = [&](const char* what) {
        const auto t = reporter.times.find(what + suffix);
        return t == reporter.times.end() ? 0.0 : t->second;
      };
      const double bare = time("bare");
      std::printf("  %-6s %9lld %12.1f %12.1f %12.1f %8.2f %14.1f\n", tc.label, n, time("first"), time("search"), bare,
                  bare > 0 ? time("search") / bare : 0.0, time("lower"));
    }
  }
  // Every prefix typed once: at each size named by --entries, else at the smallest size only, so the
  // default run stays short.
  const bool named =
      std::any_of(argv, argv + argc, [](const char* a) { return std::string(a).rfind("--entries=", 0) == 0; });
  const std::vector<long long> typedSizes =
      named || sizes.empty() ? sizes : std::vector<long long>{*std::min_element(sizes.begin(), sizes.end())};
  PrintTyped(typedSizes);
  PrintBusyList(typedSizes);
  benchmark::Shutdown();
  for (auto& [size, f] : fixtures)
    if (f.bare) sqlite3_close(f.bare);
  return 0;
}
