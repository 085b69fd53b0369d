#include "reports/PrintReport.h"

#include <optional>

#include "app/DataFiles.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/RowSet.h"
#include "framework/report/PrinterSetup.h"
#include "framework/report/Report.h"
#include "reports/ReportRoad.h"
#include "reports/ReportVantrel.h"

namespace vantrel {

void PrintReport(Window1& window, bool filtered) {
  ReportCommand command;
  command.output = [](ReportRows& rows) { PrintRows(rows); };
  RunReportRoad(window, filtered, command);
}

void PrintRows(ReportRows& rows) {
  fw::PrinterSetup setup;
  if (rows.Empty()) {
    fw::SystemServices::Current().ShowMessageBox(QString::fromLatin1(kNoTrackingMessage));
    return;
  }
  bool chosen = false;
  rows.WithoutReading([&] {
    setup.ApplySettingsFile();
    chosen = setup.ShowPrinterDialog();
  });
  if (!chosen) return;
  // The entries as they are after the dialog: all of them deleted meanwhile is told as none matching.
  fw::RowSource& entries = rows.NextPass();
  if (rows.Empty()) {
    fw::SystemServices::Current().ShowMessageBox(QString::fromLatin1(kNoTrackingMessage));
    return;
  }
  // Printing into a file never replaces the log.
  if (const fw::FolderItem file = setup.OutputFile()) RefuseDataFileAsTarget(file);

  // The whole report is laid out before the printer starts: a run that fails prints nothing. The
  // first pass keeps only where each page begins; the second lays the pages out again as the
  // printer takes them and draws each.
  ReportVantrel report;
  const double width = setup.PageWidth(), height = setup.PageHeight();
  if (!report.Layout(entries, width, height)) {
    throw fw::RuntimeException(QStringLiteral("The report could not be made: ") + report.ErrorMessage());
  }
  const fw::ReportPageStarts starts = report.PageStarts();
  // Pages chosen past the report's end would print nothing without a word.
  const int pageCount = starts.PageCount();
  if (setup.PagesToPrint(pageCount).empty()) {
    throw fw::RuntimeException((pageCount == 1 ? QStringLiteral("The report has 1 page")
                                               : QStringLiteral("The report has %1 pages").arg(pageCount)) +
                               QStringLiteral(" and none of the pages chosen is among them: nothing was printed."));
  }
  fw::ReportPager pager(report, rows.NextPass(), width, height, starts.runDate);
  std::optional<fw::ReportPainter> painter;
  int laidOut = 0;
  setup.PrintPages(pageCount, [&](fw::Graphics& graphics, int pageIndex) {
    // Pages come in order; those outside a page range chosen are laid out but not drawn.
    while (laidOut <= pageIndex) {
      if (!pager.NextPage() || pager.FirstRow() != starts.firstRow[static_cast<size_t>(laidOut)])
        throw fw::RuntimeException(kPagesChangedMessage);
      ++laidOut;
    }
    // The last page ends where the first pass ended.
    if (laidOut == pageCount && (pager.NextPage() || pager.RowCount() != starts.rowCount))
      throw fw::RuntimeException(kPagesChangedMessage);
    if (!painter) painter.emplace(report, graphics, width, height);
    painter->Draw(pager.Page());
  });
}

}  // namespace vantrel
