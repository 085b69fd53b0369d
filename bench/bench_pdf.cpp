// The PDF report, measured beside a bare QPdfWriter loop drawing the same texts and lines.
//
//   bench_pdf [--entries=10000] [google benchmark flags]
//
// The entries come from a sample database (see BenchSupport.h), selected once, as the report command
// selects them. "report" times the layout's run over the rows onto a 578 x 758 pt PDF document, the
// drawing of its pages and the finished document's bytes (no disk). "bare" draws the same pages with
// QPdfWriter and QPainter alone: per page the title line, the six captions and the caption row's
// lines, per entry its eleven lines and six texts at the designed sizes, the page number, with no
// fitting and no page records. The ratio report / bare is printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "BenchSupport.h"
#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/report/PDFDocument.h"
#include "reports/ReportVantrel.h"

namespace {

constexpr double kWidth = vantrel::ReportVantrel::kPageWidth, kHeight = vantrel::ReportVantrel::kPageHeight;

fw::RowSetPtr SelectAll(long long entries) {
  static std::map<long long, fw::RowSetPtr> selected;
  fw::RowSetPtr& rows = selected[entries];
  if (!rows) {
    fw::SQLiteDatabase db(bench::SampleDatabase(entries));
    rows = db.SelectSQL(QStringLiteral("SELECT * FROM Tracking ORDER BY DateTime"));
    db.Close();
  }
  rows->MoveToFirstRow();
  return rows;
}

void Report(benchmark::State& state, long long entries) {
  const fw::RowSetPtr rows = SelectAll(entries);
  qsizetype bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    rows->MoveToFirstRow();
    vantrel::ReportVantrel report;
    report.lblName->BeforePrinting.Disconnect();  // no application object here
    report.lblName->Text = QStringLiteral("Ada Lovelace");
    fw::PDFDocument document(kWidth, kHeight);
    document.SetTitle(QStringLiteral("Vantrel PDF Report"));
    document.SetAuthor(QStringLiteral("Vantrel"));
    fw::Graphics* g = document.Graphics();
    if (!g || !report.Run(*rows, document)) {
      state.SkipWithError("the report did not run");
      break;
    }
    report.Document()->Print(*g);
    bytes = document.Bytes().size();
    pages = document.PageCount();
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = double(bytes);
}

void Bare(benchmark::State& state, long long entries) {
  const fw::RowSetPtr rows = SelectAll(entries);
  const double in = 1200.0;  // device units per inch of the writer
  const QFont title = fw::MakePointFont(QStringLiteral("Helvetica"), 16, true);
  const QFont caption = fw::MakePointFont(QStringLiteral("Helvetica"), 12, true);
  const QFont body = fw::MakePointFont(QStringLiteral("Helvetica"), 12);
  const double columns[] = {0.74, 1.9, 2.79, 3.9, 5, 5.8, 7.25};
  const double texts[] = {0.82, 1.94, 2.9, 4, 5.1, 5.9};
  const char* names[] = {"DateTime", "Amount", "MeasureType", "Activity", "Intensity", "Comment"};
  qsizetype bytes = 0;
  for (auto _ : state) {
    rows->MoveToFirstRow();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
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
    for (; !rows->AfterLastRow(); rows->MoveToNextRow()) {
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
        p.drawText(QPointF(texts[c] * in, (y + 0.17) * in), rows->Column(QString::fromLatin1(names[c])).StringValue());
      }
      y += 0.23;
    }
    footer();
    p.end();
    bytes = buffer.data().size();
  }
  state.counters["bytes"] = double(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
  return 0;
}
