// Filling a DesktopListBox with three-column rows, beside a bare loop that builds the same strings and
// keeps them. Time comes from Google Benchmark; memory (heap bytes held after the fill, from the C
// library's allocator statistics) is reported per row as counters and in a summary at the end.
//
//   bench_listbox                       # 100,000 and 1,000,000 rows
//   bench_listbox --benchmark_filter=100000
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "framework/desktop/DesktopListBox.h"

#include "bench/PeakMemory.h"

namespace {

const QStringList kMeasureTypes = {"Calories Burned",
                                   "Distance Feet",
                                   "Distance Kilometers",
                                   "Distance Meters",
                                   "Distance Miles",
                                   "Duration Hours",
                                   "Duration Minutes",
                                   "Duration Seconds",
                                   "Flights of Stairs",
                                   "Holes Played",
                                   "Laps",
                                   "Power Output (Watts)",
                                   "Repetitions",
                                   "Rounds",
                                   "Sets",
                                   "Stair Steps",
                                   "Steps",
                                   "Stroke Count"};

// The three texts of row i, built the way a result list gets them from a query.
inline QString DateTimeText(int i) {
  return QStringLiteral("20%1-%2-%3 %4:%5:00")
      .arg(10 + i % 15, 2, 10, QLatin1Char('0'))
      .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
      .arg(i % 24, 2, 10, QLatin1Char('0'))
      .arg(i % 60, 2, 10, QLatin1Char('0'));
}
inline QString AmountText(int i) { return QString::number(i % 5000); }
// A fresh string, not a shared copy of the list entry, as a database read gives.
inline QString MeasureText(int i) {
  return QString(kMeasureTypes[i % kMeasureTypes.size()].constData(), kMeasureTypes[i % kMeasureTypes.size()].size());
}

size_t HeapInUse() {
  malloc_trim(0);
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

struct Memory {
  double bare = 0, listAddRow = 0, listBulk = 0, listChunks = 0;  // bytes per row
};
std::map<int, Memory> g_memory;

void SetMemory(benchmark::State& state, double bytesPerRow) {
  state.counters["bytes_per_row"] = bytesPerRow;
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The baseline: build the same strings and keep them.
void BM_BareStrings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double perRow = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    std::vector<std::array<QString, 3>> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) rows.push_back({DateTimeText(i), AmountText(i), MeasureText(i)});
    state.PauseTiming();
    perRow = static_cast<double>(HeapInUse() - before) / n;
    state.ResumeTiming();
    benchmark::DoNotOptimize(rows.data());
  }
  g_memory[n].bare = perRow;
  SetMemory(state, perRow);
}

// Fills a fresh three-column list with n rows through fill(list, n), lets it relayout once, and returns
// the heap it holds per row. Only the fill and the relayout are timed.
template <typename Fill>
double MeasureListFill(benchmark::State& state, Fill fill) {
  const int n = static_cast<int>(state.range(0));
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* list = new fw::DesktopListBox;
    list->SetColumnCount(3);
    list->resize(400, 600);
    const size_t before = HeapInUse();
    state.ResumeTiming();
    fill(*list, n);
    QApplication::processEvents();  // the one relayout after the fill
    state.PauseTiming();
    perRow = static_cast<double>(HeapInUse() - before) / n;
    delete list;
    state.ResumeTiming();
  }
  return perRow;
}

// The result list's own path: a row with an empty first cell, then each cell set, then the row tag.
void BM_ListBoxAddRowCells(benchmark::State& state) {
  const double perRow = MeasureListFill(state, [](fw::DesktopListBox& list, int n) {
    for (int i = 0; i < n; ++i) {
      list.AddRow(QString());
      const int r = list.LastAddedRowIndex();
      list.SetCellTextAt(r, 0, DateTimeText(i));
      list.SetCellTextAt(r, 1, AmountText(i));
      list.SetCellTextAt(r, 2, MeasureText(i));
      list.SetRowTagAt(r, i + 1);
    }
  });
  g_memory[static_cast<int>(state.range(0))].listAddRow = perRow;
  SetMemory(state, perRow);
}

// The bulk path: one call per row with all cells and the tag.
void BM_ListBoxBulk(benchmark::State& state) {
  const double perRow = MeasureListFill(state, [](fw::DesktopListBox& list, int n) {
    list.ReserveRows(n);
    for (int i = 0; i < n; ++i) list.AddRow(QStringList{DateTimeText(i), AmountText(i), MeasureText(i)}, i + 1);
  });
  g_memory[static_cast<int>(state.range(0))].listBulk = perRow;
  SetMemory(state, perRow);
}

// The result list's chunk path: rows built a batch at a time and handed over in one call.
void FillInChunks(fw::DesktopListBox& list, int n) {
  constexpr int kBatch = 4096;
  std::vector<QString> cells;
  std::vector<fw::Variant> tags;
  for (int i = 0; i < n;) {
    cells.clear();
    tags.clear();
    for (int b = 0; b < kBatch && i < n; ++b, ++i) {
      cells.push_back(DateTimeText(i));
      cells.push_back(AmountText(i));
      cells.push_back(MeasureText(i));
      tags.emplace_back(static_cast<qint64>(i + 1));
    }
    list.AddRows(cells, 3, tags);
  }
}

void BM_ListBoxChunks(benchmark::State& state) {
  const double perRow = MeasureListFill(state, [](fw::DesktopListBox& list, int n) { FillInChunks(list, n); });
  g_memory[static_cast<int>(state.range(0))].listChunks = perRow;
  SetMemory(state, perRow);
}

// A header click on a filled list: the rows sorted by one column (0 the date and time, 1 the amount,
// 2 the measurement type). The list is filled again, untimed, before each sort.
void BM_ListBoxSort(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<fw::DesktopListBox>();
    list->SetColumnCount(3);
    FillInChunks(*list, n);
    list->SetHeadingIndex(column);
    state.ResumeTiming();
    list->Sort();
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_BareStrings)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxAddRowCells)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxBulk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxChunks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxSort)
    ->ArgNames({"column", "rows"})
    ->ArgsProduct({{0, 1, 2}, {1000000}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // A million rows listed through the chunk path, before anything else has used memory.
    const double before = PeakMegabytes();
    fw::DesktopListBox list;
    list.SetColumnCount(3);
    FillInChunks(list, 1000000);
    QApplication::processEvents();
    std::printf("peak memory (VmHWM) with %d rows listed: %.0f MB (%.0f MB before; aim: at most 300)\n\n",
                list.RowCount(), PeakMegabytes(), before);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nHeap held per row (bytes), list beside the bare strings:\n");
  std::printf("%10s %10s %14s %8s %12s %8s %12s %8s\n", "rows", "bare", "list AddRow", "ratio", "list bulk", "ratio",
              "list chunks", "ratio");
  for (const auto& [rows, m] : g_memory) {
    auto ratio = [&](double v) { return m.bare > 0 && v > 0 ? v / m.bare : 0.0; };
    std::printf("%10d %10.1f %14.1f %8.2f %12.1f %8.2f %12.1f %8.2f\n", rows, m.bare, m.listAddRow, ratio(m.listAddRow),
                m.listBulk, ratio(m.listBulk), m.listChunks, ratio(m.listChunks));
  }
  return 0;
}
