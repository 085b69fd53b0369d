#pragma once
// The workbook writer: .xlsx workbooks with worksheets, column widths, cell formats and text cells,
// on libxlsxwriter.
//
// A workbook is written in constant-memory mode: each row goes to a temporary file as soon as a
// later row is begun, so a worksheet's rows must be written top to bottom, and within a row any
// column order works; a cell in a row above the one being written raises. Text cells are stored as
// inline strings. Nothing reaches the destination file before Close, which writes it whole.
//
// Every failure of the library raises ExcelWriterException with the library's message, e.g.
// "String exceeds Excel's limit of 32,767 characters." for a longer text. After Close (successful
// or not) the workbook, its worksheets and its formats refuse every further use. A workbook dropped
// without Close writes nothing to its destination.

#include <QString>
#include <cstdint>
#include <memory>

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
  // format's own escapes are stored so that a reader gets the text back unchanged.
  void SetCellText(std::uint32_t column, std::uint32_t row, const ExcelWriterFormatPtr& formatting,
                   const QString& text);

 private:
  friend class ExcelWriterWorkbook;
  ExcelWriterWorksheet(std::shared_ptr<detail::ExcelBook> book, void* sheet) : book_(std::move(book)), sheet_(sheet) {}
  void* Native() const;

  std::shared_ptr<detail::ExcelBook> book_;
  void* sheet_;  // lxw_worksheet, owned by the library's workbook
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

 private:
  explicit ExcelWriterWorkbook(std::shared_ptr<detail::ExcelBook> book) : book_(std::move(book)) {}
  std::shared_ptr<detail::ExcelBook> book_;
};

}  // namespace fw
