#include "framework/plugins/ExcelWriter.h"

#include <xlsxwriter.h>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/core/Exceptions.h"

namespace fw {

namespace detail {

// The library's workbook, shared by the workbook object, its worksheets and its formats, so none of
// them outlives it. Null once the workbook is closed.
struct ExcelBook {
  lxw_workbook* workbook = nullptr;
  std::vector<lxw_worksheet*> sheets;
  ~ExcelBook() {
    if (!workbook) return;
    // Freeing an unclosed workbook leaves the rows' temporary files of constant-memory mode open.
    for (lxw_worksheet* sheet : sheets) {
      if (sheet->optimize_tmpfile) std::fclose(sheet->optimize_tmpfile);
      sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(workbook);
  }
};

}  // namespace detail

namespace {

[[noreturn]] void Raise(lxw_error error) { throw ExcelWriterException(QString::fromUtf8(lxw_strerror(error)), error); }

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) Raise(error);
}

lxw_workbook* Open(const std::shared_ptr<detail::ExcelBook>& book) {
  if (!book || !book->workbook) throw ExcelWriterException(QStringLiteral("The workbook is closed."));
  return book->workbook;
}

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The text as the library takes it. The library writes control characters as the file format's
// escape _xHHHH_; what it cannot take, or would let a reader misread, is escaped here: a NUL (it
// would end the C string), U+FFFE and U+FFFF (not allowed in XML), and an underscore that starts a
// text of the escape's form, which is written as _x005F_ so that the text comes back as it was.
QByteArray CellBytes(const QString& text) {
  const auto needsEscape = [](QChar c) { return c == u'_' || c.unicode() == 0 || c.unicode() >= 0xFFFE; };
  if (std::none_of(text.begin(), text.end(), needsEscape)) return text.toUtf8();
  QString escaped;
  escaped.reserve(text.size() + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool looksEscaped = c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && IsHexDigit(text[i + 2]) &&
                              IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) &&
                              text[i + 6] == u'_';
    if (looksEscaped || c.unicode() == 0 || c.unicode() >= 0xFFFE) {
      escaped += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
    } else {
      escaped += c;
    }
  }
  return escaped.toUtf8();
}

}  // namespace

// --- ExcelWriterFormat --------------------------------------------------------------------------------

void* ExcelWriterFormat::Native() const {
  Open(book_);
  return format_;
}

void ExcelWriterFormat::SetBorder(int sides, int style) {
  auto* format = static_cast<lxw_format*>(Native());
  if (sides < 0 || sides > All || style < None || style > SlantDashDot) Raise(LXW_ERROR_PARAMETER_VALIDATION);
  const auto border = static_cast<uint8_t>(style);
  if (sides & Left) format_set_left(format, border);
  if (sides & Right) format_set_right(format, border);
  if (sides & Top) format_set_top(format, border);
  if (sides & Bottom) format_set_bottom(format, border);
}

void ExcelWriterFormat::SetBold(bool bold) {
  auto* format = static_cast<lxw_format*>(Native());
  // The library only switches bold on; off is the font's weight back at normal.
  if (bold)
    format_set_bold(format);
  else
    format->bold = LXW_FALSE;
  bold_ = bold;
}

// --- ExcelWriterWorksheet -----------------------------------------------------------------------------

void* ExcelWriterWorksheet::Native() const {
  Open(book_);
  return sheet_;
}

void ExcelWriterWorksheet::SetColumnWidth(std::uint16_t firstColumn, std::uint16_t lastColumn, double width) {
  auto* sheet = static_cast<lxw_worksheet*>(Native());
  Check(worksheet_set_column(sheet, firstColumn, lastColumn, width, nullptr));
}

void ExcelWriterWorksheet::SetCellText(std::uint32_t column, std::uint32_t row, const ExcelWriterFormatPtr& formatting,
                                       const QString& text) {
  auto* sheet = static_cast<lxw_worksheet*>(Native());
  lxw_format* format = nullptr;
  if (formatting) {
    if (formatting->book_ != book_) {
      throw ExcelWriterException(QStringLiteral("The format belongs to another workbook."));
    }
    format = static_cast<lxw_format*>(formatting->Native());
  }
  // The library's column numbers are 16 bits wide: a larger one must not wrap round to a small one.
  if (column >= LXW_COL_MAX) Raise(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
  const QByteArray bytes = CellBytes(text);
  Check(worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), bytes.constData(), format));
}

// --- ExcelWriterWorkbook ------------------------------------------------------------------------------

ExcelWriterWorkbookPtr ExcelWriterWorkbook::Create(const FolderItem& destination, const ZipEngineHandle&) {
  destination.Require();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const QByteArray path = QFile::encodeName(destination.NativePath());
  auto book = std::make_shared<detail::ExcelBook>();
  book->workbook = workbook_new_opt(path.constData(), &options);
  // The library makes nothing but memory here; the file is created by Close.
  if (!book->workbook) Raise(LXW_ERROR_MEMORY_MALLOC_FAILED);
  return ExcelWriterWorkbookPtr(new ExcelWriterWorkbook(std::move(book)));
}

ExcelWriterWorkbook::~ExcelWriterWorkbook() = default;

ExcelWriterWorksheetPtr ExcelWriterWorkbook::AddWorksheet(const QString& sheetName) {
  lxw_workbook* workbook = Open(book_);
  const QByteArray name = sheetName.toUtf8();
  Check(workbook_validate_sheet_name(workbook, name.constData()));
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
  // With a valid name, the only failure left is the temporary file of constant-memory mode.
  if (!sheet) Raise(LXW_ERROR_CREATING_TMPFILE);
  book_->sheets.push_back(sheet);
  return ExcelWriterWorksheetPtr(new ExcelWriterWorksheet(book_, sheet));
}

ExcelWriterFormatPtr ExcelWriterWorkbook::AddFormat() {
  lxw_format* format = workbook_add_format(Open(book_));
  if (!format) Raise(LXW_ERROR_MEMORY_MALLOC_FAILED);
  return ExcelWriterFormatPtr(new ExcelWriterFormat(book_, format));
}

void ExcelWriterWorkbook::Close() {
  lxw_workbook* workbook = Open(book_);
  book_->workbook = nullptr;  // the library frees the workbook whatever the outcome
  Check(workbook_close(workbook));
}

bool ExcelWriterWorkbook::IsClosed() const { return !book_->workbook; }

}  // namespace fw
