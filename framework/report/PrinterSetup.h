#pragma once
// A printer and its settings, for one print: which printer, the paper, the orientation, copies,
// two-sided printing and colour. It starts from the default printer's defaults; the printer
// dialog (through the system services) lets the user change them before printing.
//
// Settings is the setup as text: UTF-8 lines "key=value" (a CR before the line end is dropped;
// blanks around key and value are ignored; keys and named values are compared without regard to
// case):
//   printer=<name>               a printer by its name; an unknown name keeps the default printer
//   paper=<size>                 a page size by its key, e.g. A4, Letter, Legal, A5
//   orientation=portrait|landscape
//   copies=<1 to 99>
//   duplex=none|long|short       two-sided printing, bound on the long or the short edge
//   color=yes|no
// Assigning Settings starts again from the defaults and applies the keys it names, whatever their
// order; unknown keys, malformed lines and values out of range are ignored. Reading Settings gives
// every key with its value in force.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/core/FolderItem.h"

class QPrinter;

namespace fw {

class Graphics;

class PrinterSetup {
 public:
  // The name of the optional settings file in the resources folder, and the most of it that is read.
  static constexpr const char* kSettingsFileName = "PrinterSetup.txt";
  static constexpr qint64 kSettingsFileLimit = 64 * 1024;

  PrinterSetup();
  ~PrinterSetup();
  PrinterSetup(const PrinterSetup&) = delete;
  PrinterSetup& operator=(const PrinterSetup&) = delete;

  QString Settings() const;
  void SetSettings(const QString& settings);

  // The whole text of a settings file, when it is a readable file of at most kSettingsFileLimit
  // bytes; nothing otherwise (a missing, unreadable or larger file counts as absent).
  static std::optional<QString> ReadSettingsFile(const FolderItem& file);
  // Applies "PrinterSetup.txt" of the resources folder when ReadSettingsFile gives its text;
  // answers whether it did.
  bool ApplySettingsFile();

  // The whole sheet of paper in the orientation in force, in points (1/72 inch).
  double PageWidth() const;
  double PageHeight() const;
  bool Landscape() const;
  // Dots per inch of the printer's pages.
  int Resolution() const;

  // Shows the system's printer dialog for this setup; True when the user chose to print (the setup
  // then holds the choices), False when cancelled.
  bool ShowPrinterDialog();

  // The file the pages go to when the printer prints into a file (PDF output); Nil otherwise.
  FolderItem OutputFile() const;

  // Prints pages 1 to pageCount, or those of them in the page ranges chosen in the printer dialog
  // (page numbers count from the document's first page, whatever the range), drawing each with
  // drawPage(graphics, pageIndex), 0-based. The graphics covers the whole sheet from its top-left
  // corner in the printer's dots (Width and Height), with font sizes in points; pages follow one
  // another through its NextPage. Raises IOException when the printer cannot start; when drawing
  // raises, the job is abandoned and the exception passes on. Output into a file goes through a
  // temporary file beside it, so a failed print leaves an existing file as it was.
  void PrintPages(int pageCount, const std::function<void(Graphics& graphics, int pageIndex)>& drawPage);

  // The page numbers (1 to pageCount) that PrintPages prints: all of them, or those in the page
  // ranges chosen in the printer dialog. Empty when the ranges lie past the document's end.
  std::vector<int> PagesToPrint(int pageCount) const;

  // The printer itself (Qt's), for what the dialog and tests configure; a new one after
  // SetSettings.
  QPrinter& Printer() const { return *printer_; }

  // Makes the production services show Qt's printer dialog (called once at start-up).
  static void InstallPrinterDialog();

 private:
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace fw
