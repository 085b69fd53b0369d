#include "reports/PrintReport.h"

#include "app/DataFiles.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/db/RowSet.h"
#include "framework/report/PrinterSetup.h"
#include "reports/ReportRoad.h"
#include "reports/ReportVantrel.h"

namespace vantrel {

void PrintReport(Window1& window, bool filtered) {
  ReportCommand command;
  command.output = [](fw::RowSet& rows) { PrintRows(rows); };
  RunReportRoad(window, filtered, command);
}

void PrintRows(fw::RowSet& rows) {
  fw::PrinterSetup setup;
  if (rows.AfterLastRow()) {
    fw::SystemServices::Current().ShowMessageBox(QString::fromLatin1(kNoTrackingMessage));
    return;
  }
  setup.ApplySettingsFile();
  if (!setup.ShowPrinterDialog()) return;
  // Printing into a file never replaces the log.
  if (const fw::FolderItem file = setup.OutputFile()) RefuseDataFileAsTarget(file);

  // The whole report is laid out before the printer starts: a run that fails prints nothing.
  ReportVantrel report;
  if (!report.Run(rows, setup)) {
    throw fw::RuntimeException(QStringLiteral("The report could not be made: ") + report.ErrorMessage());
  }
  const fw::ReportDocumentPtr document = report.Document();
  // Pages chosen past the report's end would print nothing without a word.
  const int pageCount = document->PageCount();
  if (setup.PagesToPrint(pageCount).empty()) {
    throw fw::RuntimeException((pageCount == 1 ? QStringLiteral("The report has 1 page")
                                               : QStringLiteral("The report has %1 pages").arg(pageCount)) +
                               QStringLiteral(" and none of the pages chosen is among them: nothing was printed."));
  }
  setup.PrintPages(document->PageCount(),
                   [&document](fw::Graphics& graphics, int pageIndex) { document->PrintPage(graphics, pageIndex); });
}

}  // namespace vantrel
