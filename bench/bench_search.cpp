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
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchClause.h"
#include "bound_controls/SearchField.h"
#include "framework/core/ScriptedServices.h"
#include "framework/core/Services.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopWindow.h"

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

// One open database per size, shared by the cases of that size.
struct Fixture {
  QString path;
  SearchWindow* window = nullptr;
  sqlite3* bare = nullptr;
};
std::map<long long, Fixture> fixtures;

Fixture& FixtureFor(long long entries) {
  Fixture& f = fixtures[entries];
  if (f.window) return f;
  f.path = SampleDatabase(entries);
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
  benchmark::Shutdown();
  for (auto& [n, f] : fixtures)
    if (f.bare) sqlite3_close(f.bare);
  return 0;
}
