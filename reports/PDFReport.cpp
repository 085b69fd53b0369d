#include "reports/PDFReport.h"

#include "app/DataFiles.h"
#include "app/FileTypes.h"
#include "app/window_PDFView.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/SaveFileDialog.h"
#include "framework/report/PDFDocument.h"
#include "reports/ReportRoad.h"
#include "reports/ReportVantrel.h"

namespace vantrel {

void ReportToPDF(Window1& window, bool filtered) {
  ReportCommand command;
  command.output = [](fw::RowSet& rows) { WritePDFReport(rows); };
  RunReportRoad(window, filtered, command);
}

void WritePDFReport(fw::RowSet& rows) {
  const fw::FileTypePtr pdfType = FileTypeGroup1::MyPDF();
  const fw::FolderItem file =
      fw::ShowSaveFileDialog(pdfType ? pdfType->ToString() : QString(), QStringLiteral("Vantrel"));
  if (!file) return;
  SavePDFReport(rows, file);
  window_PDFView& preview = window_PDFView::Instance();
  preview.LoadPDF(file);
  preview.Show();
}

void SavePDFReport(fw::RowSet& rows, const fw::FolderItem& file) {
  RefuseDataFileAsTarget(file);
  ReportVantrel report;
  fw::PDFDocument document(ReportVantrel::kPageWidth, ReportVantrel::kPageHeight);
  document.SetTitle(QStringLiteral("Vantrel PDF Report"));
  document.SetAuthor(QStringLiteral("Vantrel"));
  fw::Graphics* g = document.Graphics();
  if (!g) throw fw::IOException(QStringLiteral("The PDF document has no page to draw on."));
  if (!report.Run(rows, document)) {
    throw fw::RuntimeException(QStringLiteral("The report could not be made: ") + report.ErrorMessage());
  }
  if (!report.Document()) throw fw::RuntimeException(QStringLiteral("The report made no document."));
  report.Document()->Print(*g);
  document.Save(file);
}

}  // namespace vantrel
