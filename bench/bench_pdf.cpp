// The PDF report, measured beside a bare QPdfWriter loop drawing the same texts and lines.
//
//   bench_pdf [--entries=10000] [google benchmark flags]
//
// The entries come from a sample database (see BenchSupport.h). Both cases time the whole job from
// the selection of every entry ordered by date to the finished file on disk. "report" is the
// command's own road: the statement's rows read forward, each page laid out and drawn onto a
// 578 x 758 pt PDF document written into a temporary file beside the target, the Author added, the
// file put in place. "bare" reads the same rows with libsqlite3 and draws the same pages with
// QPdfWriter and QPainter alone into a file: per page the title line, the six captions and the
// caption row's lines, per entry its eleven lines and six texts at the designed sizes, the page
// number, with no fitting and no page records. The ratio report / bare is printed at the end.
//
// Each case reports the process's peak memory (VmHWM) when it ends ("peakMB"). The peak is the
// whole process's, so it is a case's own only when the case runs alone, one case per process:
//   bench_pdf --entries=1000000 --benchmark_filter=^report/
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "app/App.h"
#include "framework/core/Fonts.h"
#include "framework/core/ScriptedServices.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/RowSource.h"
#include "framework/db/SQLiteDatabase.h"
#include "reports/PDFReport.h"
#include "reports/ReportVantrel.h"

namespace {

constexpr double kWidth = vantrel::ReportVantrel::kPageWidth, kHeight = vantrel::ReportVantrel::kPageHeight;

const char* kSelectAll = "SELECT * FROM Tracking ORDER BY DateTime";

QString Output(const char* label) { return QDir::temp().filePath(QStringLiteral("vantrel-bench-%1.pdf").arg(label)); }

void Report(benchmark::State& state, long long entries) {
  const QString log = bench::SampleDatabase(entries);
  const fw::FolderItem out(Output("report"));
  for (auto _ : state) {
    fw::SQLiteDatabase db(log);
    fw::RowSourcePtr rows = fw::SelectRows(db.Prepare(QString::fromLatin1(kSelectAll)));
    vantrel::SavePDFReport(*rows, out);
    rows.reset();
    db.Close();
  }
  state.counters["bytes"] = double(QFile(out.NativePath()).size());
  state.counters["peakMB"] = PeakMegabytes();
}

void Bare(benchmark::State& state, long long entries) {
  const QByteArray log = bench::SampleDatabase(entries).toUtf8();
  const QString out = Output("bare");
  const double in = 1200.0;  // device units per inch of the writer
  const QFont title = fw::MakePointFont(QStringLiteral("Helvetica"), 16, true);
  const QFont caption = fw::MakePointFont(QStringLiteral("Helvetica"), 12, true);
  const QFont body = fw::MakePointFont(QStringLiteral("Helvetica"), 12);
  const double columns[] = {0.74, 1.9, 2.79, 3.9, 5, 5.8, 7.25};
  const double texts[] = {0.82, 1.94, 2.9, 4, 5.1, 5.9};
  const int sources[] = {1, 2, 3, 4, 5, 6};  // DateTime to Comment: SELECT * gives ID first
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(log.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    QPdfWriter pdf(out);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Point), QPageLayout::Portrait,
                                  QMarginsF(), QPageLayout::Point));
    pdf.setTitle(QStringLiteral("Vantrel PDF Report"));
    QPainter p(&pdf);
    p.setPen(QPen(Qt::black, in / 144));
    int page = 0;
    double y = 0;
    const double rowsEnd = kHeight / 72 - 0.6;
    auto header = [&] {
      ++page;
      p.setFont(title);
      p.drawText(QPointF(0.8 * in, 0.42 * in), QStringLiteral("Vantrel Report:"));
      p.drawText(QPointF(1.93 * in, 0.42 * in), QStringLiteral("4/7/25"));
      p.drawText(QPointF(2.83 * in, 0.42 * in), QStringLiteral("Name:"));
      p.drawText(QPointF(3.42 * in, 0.42 * in), QStringLiteral("Ada Lovelace"));
      p.setFont(caption);
      const char* captions[] = {"Date and Time", "Amount", "Measurement Type", "Activity", "Intensity", "Comment"};
      for (int c = 0; c < 6; ++c) p.drawText(QPointF(texts[c] * in, 0.7 * in), QString::fromLatin1(captions[c]));
      for (double x : columns) p.drawLine(QPointF(x * in, 0.56 * in), QPointF(x * in, 0.76 * in));
      p.drawLine(QPointF(0.74 * in, 0.56 * in), QPointF(7.25 * in, 0.56 * in));
      y = 0.76;
    };
    auto footer = [&] {
      p.setFont(body);
      p.drawText(QPointF(5.99 * in, (rowsEnd + 0.2) * in), QStringLiteral("Page #"));
      p.drawText(QPointF(6.43 * in, (rowsEnd + 0.2) * in), QString::number(page));
    };
    header();
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (y + 0.23 > rowsEnd) {
        footer();
        pdf.newPage();
        header();
      }
      for (double dy : {0.0, -0.01, 0.23})
        p.drawLine(QPointF(0.75 * in, (y + dy) * in), QPointF(7.25 * in, (y + dy) * in));
      p.drawLine(QPointF(0.74 * in, (y + 0.01) * in), QPointF(0.75 * in, (y + 0.24) * in));
      for (double x : columns) p.drawLine(QPointF(x * in, (y + 0.01) * in), QPointF(x * in, (y + 0.25) * in));
      p.setFont(body);
      for (int c = 0; c < 6; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, sources[c]));
        p.drawText(QPointF(texts[c] * in, (y + 0.17) * in),
                   QString::fromUtf8(text, sqlite3_column_bytes(stmt, sources[c])));
      }
      y += 0.23;
    }
    footer();
    p.end();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  state.counters["bytes"] = double(QFile(out).size());
  state.counters["peakMB"] = PeakMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object carries the name the report's header prints.
  QApplication qt(argc, argv);
  vantrel::App app;
  app.myName = QStringLiteral("Ada Lovelace");
  fw::SystemServices::Install(std::make_shared<fw::ScriptedServices>());
  std::vector<char*> rest;
  const std::vector<long long> sizes = bench::EntriesOption(argc, argv, {10000}, rest);
  int restCount = static_cast<int>(rest.size());
  for (long long n : sizes) {
    benchmark::RegisterBenchmark(("report/" + std::to_string(n)).c_str(), Report, n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("bare/" + std::to_string(n)).c_str(), Bare, n)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&restCount, rest.data());
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPDF report / bare QPdfWriter loop (aim: at most 1.5)\n");
  for (long long n : sizes) {
    const std::string suffix = "/" + std::to_string(n);
    std::printf("  %9lld entries: %6.2f\n", n, reporter.Ratio("report" + suffix, "bare" + suffix));
  }
  benchmark::Shutdown();
  for (const char* label : {"report", "bare"}) QFile::remove(Output(label));
  return 0;
}
