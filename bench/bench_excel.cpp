// The Excel export, measured beside bare libsqlite3 and libxlsxwriter doing the same work.
//
//   bench_excel [--entries=100000] [google benchmark flags]
//
// For each size a sample log is made with make-sample-db (built beside this benchmark) and kept in
// the temporary folder for later runs. Two pairs of cases, each writing the same workbook (the sheet
// "Tracking", eight column widths, a bold thick-bordered header row with the name in H1 and one
// thin-bordered row of six text cells per entry) in constant-memory mode:
//   export / bare:        the whole output of the command, from the query of every entry ordered by
//                         date to the closed workbook file; the bare side prepares the statement with
//                         libsqlite3 and writes each column's text straight to libxlsxwriter;
//   writer / barewriter:  the workbook alone from entries read before the timing, to show what the
//                         framework's writer adds to the library.
// The ratios are printed at the end.
//
// Each case reports the process's peak memory (VmHWM) when it ends ("peakMB"). The peak is the
// whole process's, so it is a case's own only when the case runs alone, one case per process:
//   bench_excel --entries=1000000 --benchmark_filter=^export/
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "framework/core/ScriptedServices.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/RowSet.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "reports/ExcelExport.h"

namespace {

const char* kSelectAll = "SELECT * FROM Tracking ORDER BY DateTime";
const char* kUserName = "Ada Lovelace";

QString Output(const char* label) { return QDir::temp().filePath(QStringLiteral("vantrel-bench-%1.xlsx").arg(label)); }

// ---- The bare libraries -------------------------------------------------------------------------------

// A workbook as the export makes it, with the header row written; rows follow from row 1.
struct BareBook {
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* data = nullptr;

  explicit BareBook(const QByteArray& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book = workbook_new_opt(path.constData(), &options);
    sheet = workbook_add_worksheet(book, "Tracking");
    const double widths[] = {22, 8, 22, 22, 20, 30, 5, 40};
    for (lxw_col_t c = 0; c < 8; ++c) worksheet_set_column(sheet, c, c, widths[c], nullptr);
    lxw_format* header = workbook_add_format(book);
    format_set_border(header, LXW_BORDER_THICK);
    format_set_bold(header);
    const char* captions[] = {"Date/Time", "Amount", "Measurement Type", "Activity", "Intensity", "Comment"};
    for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, captions[c], header);
    worksheet_write_string(sheet, 0, 7, (std::string("Name: ") + kUserName).c_str(), header);
    data = workbook_add_format(book);
    format_set_border(data, LXW_BORDER_THIN);
  }
  void Close() {
    if (workbook_close(book) != LXW_NO_ERROR) std::fprintf(stderr, "bench_excel: the bare workbook failed\n");
  }
};

// The columns of "Tracking" in the sheet's order (SELECT * gives ID first).
const int kSourceColumns[] = {1, 2, 3, 4, 5, 6};

void BareExport(benchmark::State& state, long long entries) {
  const QByteArray log = bench::SampleDatabase(entries).toUtf8();
  const QByteArray out = Output("bare").toUtf8();
  sqlite3* db = nullptr;
  sqlite3_open_v2(log.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  lxw_row_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    BareBook book(out);
    rows = 1;
    char amount[32];
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (lxw_col_t c = 0; c < 6; ++c) {
        const int source = kSourceColumns[c];
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, source));
        if (c == 1) {
          std::snprintf(amount, sizeof amount, "%" PRId64, static_cast<int64_t>(sqlite3_column_int64(stmt, source)));
          text = amount;
        }
        worksheet_write_string(book.sheet, rows, c, text ? text : "", book.data);
      }
      ++rows;
    }
    sqlite3_finalize(stmt);
    book.Close();
  }
  sqlite3_close(db);
  state.counters["rows"] = double(rows - 1);
  state.counters["peakMB"] = PeakMegabytes();
}

void BareWriter(benchmark::State& state, long long entries) {
  // Every cell's text, read once before the timing.
  std::vector<std::string> cells;
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::SampleDatabase(entries).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int source : kSourceColumns) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, source));
        cells.emplace_back(text ? text : "");
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  const QByteArray out = Output("barewriter").toUtf8();
  for (auto _ : state) {
    BareBook book(out);
    for (size_t i = 0; i < cells.size(); ++i) {
      worksheet_write_string(book.sheet, static_cast<lxw_row_t>(1 + i / 6), static_cast<lxw_col_t>(i % 6),
                             cells[i].c_str(), book.data);
    }
    book.Close();
  }
  state.counters["rows"] = double(cells.size() / 6);
  state.counters["peakMB"] = PeakMegabytes();
}

// ---- The program's export -----------------------------------------------------------------------------

void Export(benchmark::State& state, long long entries) {
  fw::SQLiteDatabase db(bench::SampleDatabase(entries));
  const fw::FolderItem out(Output("export"));
  for (auto _ : state) {
    // As the command reads them: forward, one row at a time.
    const fw::RowSourcePtr rows = fw::SelectRows(db.Prepare(QString::fromLatin1(kSelectAll)));
    vantrel::WriteWorkbook(*rows, out, QString::fromLatin1(kUserName));
  }
  db.Close();
  state.counters["rows"] = double(entries);
  state.counters["peakMB"] = PeakMegabytes();
}

void Writer(benchmark::State& state, long long entries) {
  fw::SQLiteDatabase db(bench::SampleDatabase(entries));
  const fw::RowSetPtr selection = db.SelectSQL(QString::fromLatin1(kSelectAll));
  const fw::FolderItem out(Output("writer"));
  for (auto _ : state) {
    const fw::RowSourcePtr rows = fw::RowsOf(selection);
    vantrel::WriteWorkbook(*rows, out, QString::fromLatin1(kUserName));
  }
  state.counters["rows"] = selection->RowCount();
  state.counters["peakMB"] = PeakMegabytes();
  db.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  fw::SystemServices::Install(std::make_shared<fw::ScriptedServices>());

  std::vector<char*> rest;
  const std::vector<long long> sizes = bench::EntriesOption(argc, argv, {100000}, rest);
  int restCount = static_cast<int>(rest.size());

  using Case = void (*)(benchmark::State&, long long);
  const std::pair<const char*, Case> cases[] = {
      {"export", Export}, {"bare", BareExport}, {"writer", Writer}, {"barewriter", BareWriter}};
  for (long long n : sizes) {
    for (const auto& [name, run] : cases) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(n)).c_str(), run, n)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&restCount, rest.data());
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nExcel export / bare libraries (aim: at most 1.2)\n");
  for (long long n : sizes) {
    const std::string size = "/" + std::to_string(n);
    std::printf("  %9lld entries: export %.2f   writer alone %.2f\n", n, reporter.Ratio("export" + size, "bare" + size),
                reporter.Ratio("writer" + size, "barewriter" + size));
  }
  benchmark::Shutdown();
  for (const char* label : {"export", "bare", "writer", "barewriter"}) QFile::remove(Output(label));
  return 0;
}
