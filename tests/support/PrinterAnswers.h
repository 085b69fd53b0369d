#pragma once
// Answers for the scripted printer dialog that print into a PDF file, so a test can read what was
// printed: the printer is switched to PDF output into the file, on the paper given.

#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <functional>

#include "framework/core/ScriptedServices.h"

namespace testsupport {

inline fw::ScriptedServices::PrinterDialogAnswer PrintToPdf(const QString& pdfPath,
                                                            QPageSize::PageSizeId paper = QPageSize::Letter,
                                                            std::function<void(QPrinter&)> more = {}) {
  return [=](QPrinter* printer) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    printer->setPageSize(QPageSize(paper));
    if (more) more(*printer);
    return true;
  };
}

}  // namespace testsupport
