#pragma once
// The program's file types, made once at start-up: an SQLite database, an Excel workbook and a PDF
// document. The save dialogs of the backup, the PDF report and the Excel export take them as filters.

#include "framework/desktop/FileType.h"

namespace vantrel {

class FileTypeGroup1 {
 public:
  // Makes the three types in the order SQLite, Excel, MyPDF and registers each with the framework.
  // Runs once; later calls do nothing.
  static void Initialize();

  // The shared types; Nil before Initialize has run. A call makes nothing.
  static fw::FileTypePtr SQLite();
  static fw::FileTypePtr Excel();
  static fw::FileTypePtr MyPDF();
};

}  // namespace vantrel
