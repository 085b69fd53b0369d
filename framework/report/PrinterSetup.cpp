/*
 * Keeps one QPrinter and moves its setup to and from a settings text of "key=value" lines
 * (printer, paper, orientation, copies, duplex, color), which a file among the resources can
 * supply. Page sizes are reported in points derived from millimetres. PrintPages draws the chosen
 * pages through a Graphics on a QPainter, calling back once per page. When the printer writes a
 * PDF file, the pages go into a temporary file that replaces the chosen one only after
 * RequireCompletePdf finds it whole. The printer's output name is put back either way.
 */
#include "framework/report/PrinterSetup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/core/ReplacementFile.h"
#include "framework/core/Services.h"
#include "framework/core/Text.h"
#include "framework/desktop/DesktopServices.h"
#include "framework/report/PdfFileCheck.h"

namespace fw {

namespace {

// Custom is skipped because it has no standard size; the first id whose key matches by
// Text::SameName wins.
std::optional<QPageSize::PageSizeId> PageSizeByKey(const QString& key) {
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
    if (sizeId != QPageSize::Custom && Text::SameName(QPageSize::key(sizeId), key)) return sizeId;
  }
  return std::nullopt;
}

// Tries an exact name first, then one matched by Text::SameName; the result is the installed
// printer's own spelling.
std::optional<QString> KnownPrinter(const QString& name) {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.contains(name)) return name;
  for (const QString& known : names)
    if (Text::SameName(known, name)) return known;
  return std::nullopt;
}

// The settings text's keys and values, the last line of a key winning.
QHash<QString, QString> ParseSettings(QString text) {
  // A leading byte-order mark would otherwise become part of the first key.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QHash<QString, QString> values;
  for (QString line : text.split(u'\n')) {
    // Chopping the CR makes CRLF and LF line ends read alike.
    if (line.endsWith(u'\r')) line.chop(1);
    const qsizetype equals = line.indexOf(u'=');
    // Lines without '=' or starting with it are skipped; "Paper = A4" gives the key "paper" and
    // the value "A4".
    if (equals <= 0) continue;
    const QString key = line.left(equals).trimmed().toLower();
    if (!key.isEmpty()) values.insert(key, line.mid(equals + 1).trimmed());
  }
  return values;
}

// A printer with the default settings whose drawing starts at the sheet's top-left corner.
std::unique_ptr<QPrinter> NewPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Drawing coordinates then start at the sheet's corner rather than at the printable area's.
  printer->setFullPage(true);
  return printer;
}

}  // namespace

PrinterSetup::PrinterSetup() : printer_(NewPrinter()) {}

PrinterSetup::~PrinterSetup() = default;

QString PrinterSetup::Settings() const {
  const QPageLayout layout = printer_->pageLayout();
  // DuplexAuto is written as "long", so reading the text back gives DuplexLongSide.
  QString duplex = QStringLiteral("none");
  if (printer_->duplex() == QPrinter::DuplexLongSide || printer_->duplex() == QPrinter::DuplexAuto)
    duplex = QStringLiteral("long");
  else if (printer_->duplex() == QPrinter::DuplexShortSide)
    duplex = QStringLiteral("short");
  // Writes one line per key in the form ParseSettings reads, for example "paper=A4" and
  // "orientation=portrait".
  return QStringList{
      QStringLiteral("printer=") + printer_->printerName(),
      QStringLiteral("paper=") + layout.pageSize().key(),
      QStringLiteral("orientation=") +
          (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")),
      QStringLiteral("copies=") + QString::number(printer_->copyCount()),
      QStringLiteral("duplex=") + duplex,
      QStringLiteral("color=") +
          (printer_->colorMode() == QPrinter::Color ? QStringLiteral("yes") : QStringLiteral("no")),
  }
      .join(u'\n');
}

void PrinterSetup::SetSettings(const QString& settings) {
  // Starts from a fresh printer, so any key that is missing or unreadable in the text takes the
  // default, not the earlier setting.
  printer_ = NewPrinter();
  const QHash<QString, QString> values = ParseSettings(settings);
  const auto value = [&](const char* key) { return values.value(QString::fromLatin1(key)); };
  const auto is = [&](const char* key, const char* named) {
    return Text::SameName(value(key), QString::fromLatin1(named));
  };

  // The printer first: choosing one brings its own defaults, which the other keys then change.
  if (const auto name = KnownPrinter(value("printer"))) printer_->setPrinterName(*name);
  // An unknown or empty value leaves that setting as it is.
  if (const auto paper = PageSizeByKey(value("paper"))) printer_->setPageSize(QPageSize(*paper));
  if (is("orientation", "portrait")) printer_->setPageOrientation(QPageLayout::Portrait);
  if (is("orientation", "landscape")) printer_->setPageOrientation(QPageLayout::Landscape);
  bool ok = false;
  const int copies = value("copies").toInt(&ok);
  // A copy count that is not a number, or lies outside 1 to 99, is ignored.
  if (ok && copies >= 1 && copies <= 99) printer_->setCopyCount(copies);
  if (is("duplex", "none")) printer_->setDuplex(QPrinter::DuplexNone);
  if (is("duplex", "long")) printer_->setDuplex(QPrinter::DuplexLongSide);
  if (is("duplex", "short")) printer_->setDuplex(QPrinter::DuplexShortSide);
  if (is("color", "yes")) printer_->setColorMode(QPrinter::Color);
  if (is("color", "no")) printer_->setColorMode(QPrinter::GrayScale);
}

std::optional<QString> PrinterSetup::ReadSettingsFile(const FolderItem& file) {
  if (!file.IsValid()) return std::nullopt;
  QFile in(file.NativePath());
  if (!QFileInfo(in).isFile() || !in.open(QIODevice::ReadOnly)) return std::nullopt;
  // Read one byte past the limit rather than trusting the size: the file may change meanwhile.
  const QByteArray bytes = in.read(kSettingsFileLimit + 1);
  // A file over the limit gives nothing rather than a truncated text.
  if (in.error() != QFileDevice::NoError || bytes.size() > kSettingsFileLimit) return std::nullopt;
  return QString::fromUtf8(bytes);
}

bool PrinterSetup::ApplySettingsFile() {
  const auto text = ReadSettingsFile(SpecialFolder::Resources().Child(QString::fromLatin1(kSettingsFileName)));
  if (text) SetSettings(*text);
  // Returns true whenever the file was read, even when none of its keys applied.
  return text.has_value();
}

// Through millimetres: Qt's point sizes of the standard papers are rounded to whole points.
double PrinterSetup::PageWidth() const {
  // A4's 210 mm gives 595.28 points, where Qt's rounded size says 595.
  return printer_->pageLayout().fullRect(QPageLayout::Millimeter).width() * 72 / 25.4;
}
double PrinterSetup::PageHeight() const {
  return printer_->pageLayout().fullRect(QPageLayout::Millimeter).height() * 72 / 25.4;
}
bool PrinterSetup::Landscape() const { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }
int PrinterSetup::Resolution() const { return printer_->resolution(); }

FolderItem PrinterSetup::OutputFile() const {
  // Only a PDF printer with a file name has an output file; otherwise the empty FolderItem tells
  // PrintPages to print to a real printer.
  if (printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty()) return {};
  return FolderItem(printer_->outputFileName());
}

void PrinterSetup::PrintPages(int pageCount, const std::function<void(Graphics&, int)>& drawPage) {
  QPrinter& printer = *printer_;
  // The pages to print, by their numbers in the whole document.
  const std::vector<int> pages = PagesToPrint(pageCount);
  // With nothing to print, no job starts and no file is touched.
  if (pages.empty()) return;
  // Set again before each job so that drawing starts at the sheet's corner.
  printer.setFullPage(true);
  // The printer as the user knows it: its name, or the file it prints into.
  const QString name = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();

  const auto print = [&] {
    QPainter painter;
    if (!painter.begin(&printer)) {
      throw IOException(name.isEmpty() ? QStringLiteral("The printer could not start printing.")
                                       : QStringLiteral("The printer \"%1\" could not start printing.").arg(name));
    }
    Graphics graphics(&painter, printer.width(), printer.height(), Graphics::FontUnits::Points);
    // Graphics::NextPage goes through this handler, which reports whether QPrinter could start the
    // page.
    graphics.SetNextPageHandler([&printer] { return printer.newPage(); });
    try {
      for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !graphics.NextPage()) throw IOException(QStringLiteral("The printer could not start a new page."));
        // drawPage gets the page's index counted from 0, so printing page 3 calls it with 2.
        drawPage(graphics, pages[i] - 1);
      }
    } catch (...) {
      printer.abort();
      painter.end();
      throw;
    }
    painter.end();
  };

  const FolderItem file = OutputFile();
  if (!file) {
    print();
    return;
  }
  // The pages go into a temporary file that takes the chosen file's place only when complete.
  const QString chosen = printer.outputFileName();
  try {
    SaveThroughTemporary(
        file,
        [&](const QString& temporaryPath) {
          printer.setOutputFileName(ReplacementFile::HeldPath(temporaryPath));  // the save's own file
          print();
        },
        // Qt's PDF output reports no failed write: the file must be whole before it counts.
        [&](const QString& temporaryPath) { RequireCompletePdf(temporaryPath, chosen); });
  } catch (...) {
    // The printer points at the chosen file again, whether the save succeeded or failed.
    printer.setOutputFileName(chosen);
    throw;
  }
  printer.setOutputFileName(chosen);
}

std::vector<int> PrinterSetup::PagesToPrint(int pageCount) const {
  // Ranges apply only when the printer's print range is a page range; with pageCount 5 and the
  // range "2-3", the result is {2, 3}.
  const QPageRanges ranges = printer_->printRange() == QPrinter::PageRange ? printer_->pageRanges() : QPageRanges();
  std::vector<int> pages;
  for (int page = 1; page <= pageCount; ++page)
    if (ranges.isEmpty() || ranges.contains(page)) pages.push_back(page);
  return pages;
}

bool PrinterSetup::ShowPrinterDialog() { return SystemServices::Current().ShowPrinterDialog(printer_.get()); }

void PrinterSetup::InstallPrinterDialog() {
  // The provider shows Qt's print dialog over the active window and reports whether it was
  // accepted.
  DesktopServices::SetPrinterDialogProvider([](QPrinter* printer) {
    QPrintDialog dialog(printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace fw
