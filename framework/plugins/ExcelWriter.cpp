#include "framework/plugins/ExcelWriter.h"

#include <xlsxwriter.h>
#include <zlib.h>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/FileErrors.h"
#include "framework/core/ReplacementFile.h"

namespace fw {

namespace detail {

struct ExcelSheet {
  lxw_worksheet* sheet = nullptr;
  std::uint32_t rows = 0;     // rows that hold a cell
  std::int64_t lastRow = -1;  // the last of them
};

// The library's workbook, shared by the workbook object, its worksheets and its formats, so none of
// them outlives it. Null once the workbook is closed.
struct ExcelBook {
  lxw_workbook* workbook = nullptr;
  QByteArray temporaryFolder;  // the library's temporary files go here
  std::vector<ExcelSheet> sheets;
  ~ExcelBook() { Free(); }
  // Drops an unclosed workbook.
  void Free() {
    if (!workbook) return;
    // Freeing an unclosed workbook leaves the rows' temporary files of constant-memory mode open.
    for (ExcelSheet& s : sheets) {
      if (s.sheet->optimize_tmpfile) std::fclose(s.sheet->optimize_tmpfile);
      s.sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(workbook);
    workbook = nullptr;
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

// `code` is the system's error number right after the failed write, 0 when it is not known.
ExcelWriterException TemporaryWriteFailed(const detail::ExcelBook& book, int code) {
  return ExcelWriterException(QStringLiteral("Could not write the workbook's temporary file in %1: %2")
                                  .arg(files::Quoted(QFile::decodeName(book.temporaryFolder)),
                                       code ? files::SystemReason(code) : QStringLiteral("the write failed")),
                              code);
}

// The library writes a sheet's rows to its temporary file without looking at the outcome, and
// reads them back as they are: a write that failed there (a full disk) raises here.
void RequireRowsWritten(const detail::ExcelBook& book, lxw_worksheet* sheet, int code) {
  if (sheet->optimize_tmpfile && ferror_unlocked(sheet->optimize_tmpfile)) throw TemporaryWriteFailed(book, code);
}

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The text as the library takes it, cut to what a cell holds. The library writes control
// characters as the file format's escape _xHHHH_; what it cannot take, or would let a reader
// misread, is escaped here: a NUL (it would end the C string), U+FFFE and U+FFFF (not allowed in
// XML), and an underscore that starts a text of the escape's form, which is written as _x005F_ so
// that the text comes back as it was. A reader counts the text's UTF-16 units, the library the
// characters of the escaped form: the cut keeps both within the limit.
QByteArray CellBytes(const QString& text) {
  constexpr qsizetype limit = ExcelWriterWorksheet::kCellTextLimit;
  const auto needsEscape = [](QChar c) { return c == u'_' || c.unicode() == 0 || c.unicode() >= 0xFFFE; };
  if (text.size() <= limit && std::none_of(text.begin(), text.end(), needsEscape)) return text.toUtf8();
  QString escaped;
  escaped.reserve(std::min(text.size(), limit) + 16);
  qsizetype counted = 0;  // characters of the escaped form
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool looksEscaped = c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && IsHexDigit(text[i + 2]) &&
                              IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) &&
                              text[i + 6] == u'_';
    const bool escape = looksEscaped || c.unicode() == 0 || c.unicode() >= 0xFFFE;
    const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const qsizetype characters = escape ? 7 : 1;
    if (i + units > limit || counted + characters > limit) break;
    if (escape)
      escaped += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
    else
      escaped += QStringView(text).mid(i, units);
    counted += characters;
    i += units - 1;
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
  return book_->sheets[index_].sheet;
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
  errno = 0;
  const lxw_error error = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), bytes.constData(), format);
  RequireRowsWritten(*book_, sheet, errno);
  Check(error);
  detail::ExcelSheet& written = book_->sheets[index_];
  if ((!bytes.isEmpty() || format) && written.lastRow != row) {
    written.lastRow = row;
    ++written.rows;
  }
}

// --- ExcelWriterWorkbook ------------------------------------------------------------------------------

ExcelWriterWorkbookPtr ExcelWriterWorkbook::Create(const FolderItem& destination, const ZipEngineHandle&) {
  destination.Require();
  auto book = std::make_shared<detail::ExcelBook>();
  book->temporaryFolder = QFile::encodeName(QFileInfo(destination.NativePath()).absolutePath());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = book->temporaryFolder.data();
  // The library opens the file by name as it closes the workbook: the temporary file of a save is
  // named so that it leads to the save's own file, whatever its name holds by then.
  const QByteArray path = QFile::encodeName(ReplacementFile::HeldPath(destination.NativePath()));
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
  book_->sheets.push_back({sheet});
  return ExcelWriterWorksheetPtr(new ExcelWriterWorksheet(book_, book_->sheets.size() - 1));
}

ExcelWriterFormatPtr ExcelWriterWorkbook::AddFormat() {
  lxw_format* format = workbook_add_format(Open(book_));
  if (!format) Raise(LXW_ERROR_MEMORY_MALLOC_FAILED);
  return ExcelWriterFormatPtr(new ExcelWriterFormat(book_, format));
}

void ExcelWriterWorkbook::Close() {
  lxw_workbook* workbook = Open(book_);
  // The rows still in the temporary files' buffers are written out and checked before the library
  // reads the files back.
  for (const detail::ExcelSheet& s : book_->sheets) {
    errno = 0;
    FILE* rows = s.sheet->optimize_tmpfile;
    if (rows && (std::fflush(rows) != 0 || ferror_unlocked(rows))) {
      const int code = errno;
      book_->Free();  // closed also when writing failed
      throw TemporaryWriteFailed(*book_, code);
    }
  }
  book_->workbook = nullptr;  // the library frees the workbook whatever the outcome
  Check(workbook_close(workbook));
}

bool ExcelWriterWorkbook::IsClosed() const { return !book_->workbook; }

std::vector<std::uint32_t> ExcelWriterWorkbook::RowCounts() const {
  std::vector<std::uint32_t> counts;
  for (const detail::ExcelSheet& s : book_->sheets) counts.push_back(s.rows);
  return counts;
}

// --- The check of a finished workbook -----------------------------------------------------------------

namespace {

// An entry of a zip archive's central directory.
struct ZipPart {
  QByteArray name;
  quint16 method = 0;
  quint32 crc = 0;
  quint32 packedSize = 0;
  quint32 size = 0;
  quint32 headerOffset = 0;
};

quint16 Le16(const char* p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 Le32(const char* p) { return quint32(Le16(p)) | quint32(Le16(p + 2)) << 16; }

// The parts the archive's central directory lists; none when it cannot be read whole.
std::optional<std::vector<ZipPart>> ZipParts(QFile& file) {
  constexpr qint64 kEndRecord = 22, kLongestComment = 0xFFFF, kDirectoryEntry = 46;
  const qint64 size = file.size();
  if (size < kEndRecord || !file.seek(std::max<qint64>(0, size - kEndRecord - kLongestComment))) return std::nullopt;
  const QByteArray tail = file.read(kEndRecord + kLongestComment);
  const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
  if (end < 0 || tail.size() - end < kEndRecord) return std::nullopt;
  const char* record = tail.constData() + end;
  const quint32 directorySize = Le32(record + 12), directoryOffset = Le32(record + 16);
  if (qint64(directoryOffset) + directorySize > size || !file.seek(directoryOffset)) return std::nullopt;
  const QByteArray directory = file.read(directorySize);
  if (directory.size() != qsizetype(directorySize)) return std::nullopt;
  std::vector<ZipPart> parts;
  for (qsizetype at = 0; at < directory.size();) {
    const char* entry = directory.constData() + at;
    if (directory.size() - at < kDirectoryEntry || Le32(entry) != 0x02014b50) return std::nullopt;
    const qsizetype nameLength = Le16(entry + 28);
    const qsizetype next = at + kDirectoryEntry + nameLength + Le16(entry + 30) + Le16(entry + 32);
    if (next > directory.size()) return std::nullopt;
    parts.push_back({QByteArray(entry + kDirectoryEntry, nameLength), Le16(entry + 10), Le32(entry + 16),
                     Le32(entry + 20), Le32(entry + 24), Le32(entry + 42)});
    at = next;
  }
  return parts;
}

// A row's tag; a text that holds it is escaped ("&lt;row "), so every one found begins a row.
constexpr std::string_view rowTag = "<row ";

// The row tags that begin in [from, end) and end there. Found by their rarer 'w' first: much
// quicker than searching for the whole tag in the many '<' of the XML.
quint64 TagsIn(const char* from, const char* end) {
  quint64 found = 0;
  for (const char* at = from + 3; at + 1 < end;) {
    const char* w = static_cast<const char*>(std::memchr(at, 'w', size_t(end - 1 - at)));
    if (!w) break;
    if (std::string_view(w - 3, rowTag.size()) == rowTag) ++found;
    at = w + 1;
  }
  return found;
}

QString NotWrittenToItsEnd() { return QStringLiteral("the workbook was not written to its end (is the disk full?)"); }

// Unpacks a worksheet part (the writer packs every part with deflate): empty when it is whole (its
// stated size and checksum, its XML closed) and holds `rows` rows, else what is wrong with it. The
// part is read in pieces, never whole.
QString WorksheetProblem(QFile& file, const ZipPart& part, quint32 rows) {
  constexpr qint64 kLocalHeader = 30;
  if (part.method != Z_DEFLATED || !file.seek(part.headerOffset)) return NotWrittenToItsEnd();
  const QByteArray header = file.read(kLocalHeader);
  if (header.size() != kLocalHeader || Le32(header.constData()) != 0x04034b50 ||
      !file.seek(part.headerOffset + kLocalHeader + Le16(header.constData() + 26) + Le16(header.constData() + 28)))
    return NotWrittenToItsEnd();

  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return NotWrittenToItsEnd();
  const auto endStream = qScopeGuard([&stream] { inflateEnd(&stream); });
  // The last bytes of each piece go before the next, so that a row's tag across two pieces is
  // found (one that begins in them, not within their last four, was counted before), and the very
  // last ones tell how the part ends.
  constexpr qsizetype kKept = 32;
  std::vector<char> packed(1 << 16), unpacked(kKept + (1 << 18));
  qsizetype kept = 0;
  quint64 found = 0, unpackedSize = 0;
  uLong crc = crc32(0, nullptr, 0);
  qint64 left = part.packedSize;
  for (int result = Z_OK; result != Z_STREAM_END;) {
    if (stream.avail_in == 0) {
      const qint64 read = left > 0 ? file.read(packed.data(), std::min<qint64>(left, qint64(packed.size()))) : 0;
      if (read <= 0) return NotWrittenToItsEnd();  // the packed data ends before the part does
      left -= read;
      stream.next_in = reinterpret_cast<Bytef*>(packed.data());
      stream.avail_in = uInt(read);
    }
    stream.next_out = reinterpret_cast<Bytef*>(unpacked.data() + kept);
    stream.avail_out = uInt(unpacked.size() - kept);
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && stream.avail_in == 0))
      return NotWrittenToItsEnd();
    const qsizetype produced = qsizetype(unpacked.size() - kept - stream.avail_out);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(unpacked.data() + kept), uInt(produced));
    unpackedSize += quint64(produced);
    found += TagsIn(unpacked.data() + kept - std::min<qsizetype>(kept, rowTag.size() - 1),
                    unpacked.data() + kept + produced);
    const qsizetype total = kept + produced;
    kept = std::min(total, kKept);
    std::memmove(unpacked.data(), unpacked.data() + total - kept, size_t(kept));
  }
  if (unpackedSize != part.size || crc != part.crc ||
      !QByteArray(unpacked.data(), kept).trimmed().endsWith("</worksheet>"))
    return NotWrittenToItsEnd();
  if (found != rows)
    return QStringLiteral("the worksheet holds %1 of the %2 rows written (is the disk full?)").arg(found).arg(rows);
  return {};
}

}  // namespace

void RequireCompleteWorkbook(const QString& path, const QString& target, const std::vector<std::uint32_t>& rowCounts) {
  const auto incomplete = [&](const QString& why) {
    return IOException(QStringLiteral("Could not write %1: %2").arg(files::Quoted(target), why));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw incomplete(file.errorString());
  const std::optional<std::vector<ZipPart>> parts = ZipParts(file);
  if (!parts) throw incomplete(NotWrittenToItsEnd());
  for (std::size_t sheet = 0; sheet < rowCounts.size(); ++sheet) {
    const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(qulonglong(sheet + 1)) + ".xml";
    const auto part = std::find_if(parts->begin(), parts->end(), [&](const ZipPart& p) { return p.name == name; });
    const QString problem =
        part == parts->end() ? NotWrittenToItsEnd() : WorksheetProblem(file, *part, rowCounts[sheet]);
    if (!problem.isEmpty()) throw incomplete(problem);
  }
}

}  // namespace fw
