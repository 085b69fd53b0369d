/*
 * Runs the report road with a PDF output step. The save dialog waits while no read is open on the
 * log. The rows' next pass is then laid out by ReportVantrel and drawn page by page into the
 * chosen file, which the PDF view window then loads and shows.
 */
#include "reports/PDFReport.h"

#include "app/DataFiles.h"
#include "app/FileTypes.h"
#include "app/window_PDFView.h"
#include "framework/core/Exceptions.h"
#include "framework/db/RowSource.h"
#include "framework/desktop/SaveFileDialog.h"
#include "framework/report/PDFDocument.h"
#include "reports/ReportRoad.h"
#include "reports/ReportVantrel.h"

namespace vantrel {

void ReportToPDF(Window1& window, bool filtered) {
  ReportCommand command;
  command.output = [](ReportRows& rows) { WritePDFReport(rows); };
  RunReportRoad(window, filtered, command);
}

namespace {

fw::FolderItem AskForPDFFile() {
  const fw::FileTypePtr pdfType = FileTypeGroup1::MyPDF();
  return fw::ShowSaveFileDialog(pdfType ? pdfType->ToString() : QString(), QStringLiteral("Vantrel"));
}

void SaveAndShowPDFReport(fw::RowSource& rows, const fw::FolderItem& file) {
  SavePDFReport(rows, file);
  window_PDFView& preview = window_PDFView::Instance();
  // Reached only when saving returned without raising, so a failed file is never previewed.
  preview.LoadPDF(file);
  preview.Show();
}

}  // namespace

void WritePDFReport(ReportRows& rows) {
  fw::FolderItem file;
  rows.WithoutReading([&file] { file = AskForPDFFile(); });
  // A cancelled dialog leaves the item empty, so nothing is written or previewed.
  if (file) SaveAndShowPDFReport(rows.NextPass(), file);
}

void SavePDFReport(fw::RowSource& rows, const fw::FolderItem& file) {
  RefuseDataFileAsTarget(file);
  ReportVantrel report;
  fw::PDFDocument document(ReportVantrel::kPageWidth, ReportVantrel::kPageHeight);
  document.SetTitle(QStringLiteral("Vantrel PDF Report"));
  document.SetAuthor(QStringLiteral("Vantrel"));
  // Each page is laid out and drawn into the file as the rows are read.
  document.SaveDrawing(file, [&](fw::Graphics& g) {
    // Print signals failure by returning false; raising here carries the report's own message out
    // of SaveDrawing.
    if (!report.Print(rows, g, document.PageWidth(), document.PageHeight())) {
      throw fw::RuntimeException(QStringLiteral("The report could not be made: ") + report.ErrorMessage());
    }
  });
}

}  // namespace vantrel
