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
#include <memory>
#include <optional>

#include "framework/core/FolderItem.h"

class QPrinter;

namespace fw {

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

  // The printer itself, for the report layer that prints on it.
  QPrinter& Printer() const { return *printer_; }

  // Makes the production services show Qt's printer dialog (called once at start-up).
  static void InstallPrinterDialog();

 private:
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace fw
