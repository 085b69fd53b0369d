// The search road, measured beside the bare SQLite query of the same SQL.
//
//   bench_search [--entries=100000,1000000] [google benchmark flags]
//
// For each size a sample database is made with make-sample-db (built beside this benchmark) and kept
// in the temporary folder for later runs. A window holds a table connection, a result list with the
// main window's columns and a search field over "DateTime,Reading", as the program has them. Each
// case times the search the field runs when its text is set (emptying the list, one query, one fill,
// the first row loaded) for an empty text (every row), a year prefix (about a tenth of the rows) and a
// text that matches nothing. Beside it: the framework's query of the same statement alone, and the
// bare library, the same statement prepared and bound with libsqlite3 and every column of every row
// read into a QString. The ratios of the search to the bare library are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "binding/TableConnection.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchClause.h"
#include "bound_controls/SearchField.h"
#include "framework/core/ScriptedServices.h"
#include "framework/core/Services.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopWindow.h"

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
VURov::SearchStatement StatementFor(Fixture& f, const QString& text) {
  const QString table = f.window->field->Table;
  if (text.isEmpty()) return {QStringLiteral("SELECT * FROM ") + VURov::QuoteSearchTable(table, VURov::SearchServer::SQLite), {}};
  const QStringList columns = VURov::SearchColumnList(f.window->field->Columns);
  QList<int> types;
  for (const QString& c : columns) types.append(c.isEmpty() ? 0 : f.window->connection->TableColumnType(c));
  return VURov::BuildSearchStatement(table, columns, types, text, VURov::SearchServer::SQLite);
}

void SearchRoad(benchmark::State& state, long long entries, TextCase tc) {
  Fixture& f = FixtureFor(entries);
  VURov::SearchField& field = *f.window->field;
  field.SetText(QString::fromUtf8(tc.text));  // the text change runs one search
  for (auto _ : state) {
    field.Search();
    benchmark::DoNotOptimize(f.window->list->RowCount());
  }
  state.counters["rows"] = f.window->list->RowCount();
}

void BareQuery(benchmark::State& state, long long entries, TextCase tc) {
  Fixture& f = FixtureFor(entries);
  const VURov::SearchStatement st = StatementFor(f, QString::fromUtf8(tc.text));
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

// The framework's own query of the same statement, without the list: shows how much of the road is
// the database layer's buffering and how much the list's fill.
void FrameworkQuery(benchmark::State& state, long long entries, TextCase tc) {
  Fixture& f = FixtureFor(entries);
  const VURov::SearchStatement st = StatementFor(f, QString::fromUtf8(tc.text));
  fw::Database& db = *f.window->connection->Connection;
  int rows = 0;
  for (auto _ : state) {
    if (st.IsEmpty()) continue;
    fw::PreparedStatementPtr ps = db.Prepare(st.sql);
    for (int i = 0; i < st.values.size(); ++i) ps->Bind(i, st.values[i].value, st.values[i].bindType);
    fw::RowSetPtr result = ps->SelectSQL();
    rows = result->RowCount();
    benchmark::DoNotOptimize(result.get());
  }
  state.counters["rows"] = rows;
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
      benchmark::RegisterBenchmark(("search" + suffix).c_str(), SearchRoad, n, tc)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("bare" + suffix).c_str(), BareQuery, n, tc)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("dbquery" + suffix).c_str(), FrameworkQuery, n, tc)->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&restCount, rest.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nsearch road / bare query (aim: at most 1.5)\n");
  for (long long n : sizes) {
    for (const TextCase& tc : kTexts) {
      const std::string suffix = std::string("/") + tc.label + "/" + std::to_string(n);
      const auto s = reporter.times.find("search" + suffix);
      const auto b = reporter.times.find("bare" + suffix);
      if (s == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
      const auto q = reporter.times.find("dbquery" + suffix);
      std::printf("  %-8s %9lld entries: %6.2f", tc.label, n, s->second / b->second);
      if (q != reporter.times.end()) std::printf("   (framework query alone: %.2f)", q->second / b->second);
      std::printf("\n");
    }
  }
  benchmark::Shutdown();
  for (auto& [n, f] : fixtures)
    if (f.bare) sqlite3_close(f.bare);
  return 0;
}
