#pragma once
// The workbook writer: .xlsx workbooks with worksheets, column widths, cell formats and text cells,
// on libxlsxwriter.
//
// A workbook is written in constant-memory mode: each row goes to a temporary file as soon as a
// later row is begun, so a worksheet's rows must be written top to bottom, and within a row any
// column order works; a cell in a row above the one being written raises. Text cells are stored as
// inline strings. Nothing reaches the destination file before Close, which writes it whole.
//
// The library's temporary files are made in the destination's folder (nameless: removed as soon as
// they are made), so they take their room where the workbook goes; only where no file can be made
// there does the library fall back to the system's temporary folder. The library does not check its
// writes to them: the writer does, and a failed one raises. What the library then packs into the
// destination is still not to be trusted: RequireCompleteWorkbook looks at the finished file.
//
// Every failure of the library raises ExcelWriterException with the library's message, e.g.
// "Worksheet row or column index out of range.". After Close (successful or not) the workbook, its
// worksheets and its formats refuse every further use. A workbook dropped without Close writes
// nothing to its destination.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/FolderItem.h"
#include "framework/plugins/ZStream.h"

namespace fw {

namespace detail {
struct ExcelBook;
}

class ExcelWriterFormat;
class ExcelWriterWorksheet;
class ExcelWriterWorkbook;
using ExcelWriterFormatPtr = std::shared_ptr<ExcelWriterFormat>;
using ExcelWriterWorksheetPtr = std::shared_ptr<ExcelWriterWorksheet>;
using ExcelWriterWorkbookPtr = std::shared_ptr<ExcelWriterWorkbook>;

// A cell format of one workbook; cells of that workbook name it.
class ExcelWriterFormat {
 public:
  // The sides of a cell's border, to be combined: All is 15.
  enum SideValues : int { Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
  enum BorderStyleValues : int {
    None = 0,
    Thin = 1,
    Medium = 2,
    Dashed = 3,
    Dotted = 4,
    Thick = 5,
    Double = 6,
    Hair = 7,
    MediumDashed = 8,
    DashDot = 9,
    MediumDashDot = 10,
    DashDotDot = 11,
    MediumDashDotDot = 12,
    SlantDashDot = 13
  };

  // Gives the named sides the style and leaves the others as they are. A side mask outside 0 to 15
  // or a style outside None to SlantDashDot raises.
  void SetBorder(int sides, int style);
  bool Bold() const { return bold_; }
  void SetBold(bool bold);

 private:
  friend class ExcelWriterWorkbook;
  friend class ExcelWriterWorksheet;
  ExcelWriterFormat(std::shared_ptr<detail::ExcelBook> book, void* format) : book_(std::move(book)), format_(format) {}
  void* Native() const;

  std::shared_ptr<detail::ExcelBook> book_;
  void* format_;  // lxw_format, owned by the library's workbook
  bool bold_ = false;
};

class ExcelWriterWorksheet {
 public:
  // The width of the columns firstColumn to lastColumn, in the writer's character units.
  void SetColumnWidth(std::uint16_t firstColumn, std::uint16_t lastColumn, double width);
  // Writes a text cell; formatting may be null for the default format and must otherwise belong to
  // this worksheet's workbook. An empty text leaves a blank cell that keeps the format (or no cell
  // without one). Any text is accepted: control characters and a text that looks like the file
  // format's own escapes are stored so that a reader gets the text back unchanged. A cell holds at
  // most kCellTextLimit characters (UTF-16 units, as a spreadsheet counts them): a longer text is
  // cut to its first ones, never between the two halves of a surrogate pair (and, where the text
  // needs the file format's escapes, a few characters earlier, so that the escaped form fits).
  void SetCellText(std::uint32_t column, std::uint32_t row, const ExcelWriterFormatPtr& formatting,
                   const QString& text);

  // The most characters a cell holds.
  static constexpr qsizetype kCellTextLimit = 32767;
  // The most rows a worksheet holds (a header row and this less one below it).
  static constexpr std::uint32_t kRowLimit = 1048576;

 private:
  friend class ExcelWriterWorkbook;
  ExcelWriterWorksheet(std::shared_ptr<detail::ExcelBook> book, std::size_t index)
      : book_(std::move(book)), index_(index) {}
  void* Native() const;

  std::shared_ptr<detail::ExcelBook> book_;
  std::size_t index_;  // of the sheet in the workbook
};

class ExcelWriterWorkbook {
 public:
  // A new workbook that Close writes to the destination; a Nil destination raises
  // NilObjectException. The destination is not touched before Close.
  static ExcelWriterWorkbookPtr Create(const FolderItem& destination, const ZipEngineHandle& compressor);
  ~ExcelWriterWorkbook();
  ExcelWriterWorkbook(const ExcelWriterWorkbook&) = delete;
  ExcelWriterWorkbook& operator=(const ExcelWriterWorkbook&) = delete;

  // A sheet name the writer refuses (empty, too long, with [ ] : * ? / \, used already) raises.
  ExcelWriterWorksheetPtr AddWorksheet(const QString& sheetName);
  ExcelWriterFormatPtr AddFormat();
  // Writes the workbook to its destination. The workbook is closed afterwards, also when writing
  // failed.
  void Close();
  bool IsClosed() const;
  // For each worksheet, in the order they were added: the number of rows that hold a cell (a blank
  // cell with a format counts; an empty text without one makes no cell).
  std::vector<std::uint32_t> RowCounts() const;

 private:
  explicit ExcelWriterWorkbook(std::shared_ptr<detail::ExcelBook> book) : book_(std::move(book)) {}
  std::shared_ptr<detail::ExcelBook> book_;
};

// Raises IOException unless the workbook file at `path` is a whole zip archive that holds one
// worksheet part per entry of `rowCounts`, each unpacked to its stated size and checksum, its XML
// ending with its closing tag and holding that many rows. `target` names the file in the message.
void RequireCompleteWorkbook(const QString& path, const QString& target, const std::vector<std::uint32_t>& rowCounts);

}  // namespace fw
