// The workbook writer, checked by unzipping what it writes and reading the XML.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "framework/core/Exceptions.h"
#include "framework/plugins/ExcelWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorkbookReader.h"

using fw::ExcelWriterFormat;
using fw::ExcelWriterWorkbook;

namespace {

// Each test gets its own temporary folder; `temp` is declared before `path` because the
// initializer of `path` calls temp.Path.
class ExcelWriterTest : public ::testing::Test {
 protected:
  // Uses `path` as it stands when called, so a test can point it elsewhere before calling.
  fw::ExcelWriterWorkbookPtr NewWorkbook() {
    return ExcelWriterWorkbook::Create(fw::FolderItem(path), fw::ZStream::GetZipEngineHandle());
  }
  testsupport::TempFolder temp;
  QString path = temp.Path(QStringLiteral("book.xlsx"));
};

// Returns the message of an ExcelWriterException, or a fixed text when the action throws nothing;
// any other exception passes through.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const fw::ExcelWriterException& e) {
    return e.Message();
  }
  return QStringLiteral("(no ExcelWriterException)");
}

TEST_F(ExcelWriterTest, WritesSheetWidthsFormatsAndTextCells) {
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Tracking"));
  // The arguments are the first column, the last column and a width; the file reads back each
  // width 0.7109375 higher, so 22 comes back as 22.7109375.
  sheet->SetColumnWidth(0, 0, 22.0);
  sheet->SetColumnWidth(1, 1, 8.0);
  sheet->SetColumnWidth(6, 6, 5.0);
  auto header = book->AddFormat();
  header->SetBorder(ExcelWriterFormat::All, ExcelWriterFormat::Thick);
  header->SetBold(true);
  auto data = book->AddFormat();
  // Raw numbers for side and style; the B2 and C2 checks expect them to read back as thin on all
  // four sides.
  data->SetBorder(15, 1);
  auto leftOnly = book->AddFormat();
  leftOnly->SetBorder(ExcelWriterFormat::Left, ExcelWriterFormat::Thin);

  sheet->SetCellText(0, 0, header, QStringLiteral("Date/Time"));
  sheet->SetCellText(7, 0, header, QStringLiteral("Name: "));
  // Within one row, columns may come in any order: H1 is written before B1.
  sheet->SetCellText(1, 0, header, QStringLiteral("Amount"));  // any column order within a row
  sheet->SetCellText(0, 1, data, QStringLiteral("2025-03-08 00:00:00"));
  sheet->SetCellText(1, 1, data, QStringLiteral("-12"));
  // An empty text with a format still makes a cell, one with no type but with its borders.
  sheet->SetCellText(2, 1, data, QString());  // an empty text: a blank cell that keeps its border
  sheet->SetCellText(3, 1, leftOnly, QStringLiteral("  Zürich  "));
  // With no format the cell has no borders; E2 accepts either no border entry or four empty ones.
  sheet->SetCellText(4, 1, nullptr, QStringLiteral("plain"));
  // Everything is held until Close; the file does not exist before then.
  EXPECT_FALSE(QFile::exists(path)) << "nothing reaches the file before Close";
  book->Close();
  EXPECT_TRUE(book->IsClosed());

  const auto wb = testsupport::ReadWorkbook(path);
  ASSERT_TRUE(wb.valid);
  EXPECT_EQ(wb.sheetNames, QStringList{QStringLiteral("Tracking")});
  EXPECT_DOUBLE_EQ(wb.columnWidths.value(0), 22.7109375);
  EXPECT_DOUBLE_EQ(wb.columnWidths.value(1), 8.7109375);
  EXPECT_DOUBLE_EQ(wb.columnWidths.value(6), 5.7109375);
  // Column 2 was never given a width, so the file has no entry for it.
  EXPECT_FALSE(wb.columnWidths.contains(2));

  const QStringList thick{"thick", "thick", "thick", "thick"};
  const QStringList thin{"thin", "thin", "thin", "thin"};
  for (const char* ref : {"A1", "B1", "H1"}) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(wb.At(ref).type, QStringLiteral("inlineStr"));
    EXPECT_TRUE(wb.At(ref).bold);
    EXPECT_EQ(wb.At(ref).borders, thick);
  }
  EXPECT_EQ(wb.At("H1").text, QStringLiteral("Name: "));
  EXPECT_EQ(wb.At("A2").text, QStringLiteral("2025-03-08 00:00:00"));
  EXPECT_EQ(wb.At("B2").text, QStringLiteral("-12"));
  EXPECT_EQ(wb.At("B2").type, QStringLiteral("inlineStr"));
  EXPECT_FALSE(wb.At("B2").bold);
  EXPECT_EQ(wb.At("B2").borders, thin);
  EXPECT_TRUE(wb.Has("C2"));
  EXPECT_EQ(wb.At("C2").type, QString());
  EXPECT_EQ(wb.At("C2").borders, thin);
  EXPECT_EQ(wb.At("D2").text, QStringLiteral("  Zürich  "));
  // Borders are listed left side first: the left-only format gives "thin" followed by three empty
  // sides.
  EXPECT_EQ(wb.At("D2").borders, (QStringList{"thin", "", "", ""}));
  EXPECT_EQ(wb.At("E2").text, QStringLiteral("plain"));
  EXPECT_TRUE(wb.At("E2").borders.isEmpty() || wb.At("E2").borders == (QStringList{"", "", "", ""}));
  // The file must also pass a second reader that is independent of WorkbookReader, with no
  // complaint.
  EXPECT_TRUE(testsupport::ComplaintOfIndependentReader(path).isEmpty());
}

TEST_F(ExcelWriterTest, AnyTextComesBackUnchangedFromAWorkbookThatOpens) {
  // Control characters, a NUL, texts shaped like the format's _xHHHH_ escapes, non-characters, a
  // surrogate pair and XML specials all have to survive the round trip.
  const QString texts[] = {
      QStringLiteral("tab\tand\nline and \r return"),
      QString::fromUtf8("bell\x07 escape\x1b unit\x1f start\x01"),
      QString(QChar(0)) + QStringLiteral("after a NUL"),
      QStringLiteral("looks escaped: _x0041_ and _X0041_ and _x00G1_"),
      QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral(" non-characters"),
      QString::fromUtf8("replacement \xEF\xBF\xBD, emoji \xF0\x9F\x8F\x83, <&> \"quotes\""),
  };
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Sheet"));
  std::uint32_t row = 0;
  // SetCellText takes 0-based rows; the post-increment puts the first text in row 0.
  for (const QString& text : texts) sheet->SetCellText(0, row++, nullptr, text);
  book->Close();

  EXPECT_EQ(testsupport::ComplaintOfIndependentReader(path), QString());
  const auto wb = testsupport::ReadWorkbook(path);
  ASSERT_TRUE(wb.valid);
  // Cell references are 1-based, so row 0 is read back as A1.
  row = 1;
  for (const QString& text : texts) {
    const QString ref = QStringLiteral("A%1").arg(row++);
    EXPECT_EQ(testsupport::Unescaped(wb.At(ref).text), text) << ref.toStdString();
  }
}

TEST_F(ExcelWriterTest, LibraryFailuresRaiseWithTheLibrarysMessage) {
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Tracking"));
  // This second workbook only provides a format that belongs to a workbook other than `book`.
  auto other = ExcelWriterWorkbook::Create(fw::FolderItem(temp.Path(QStringLiteral("other.xlsx"))),
                                           fw::ZStream::GetZipEngineHandle());
  const auto foreign = other->AddFormat();
  // Row 5 is written first, so any later write to row 4 lies above the row being written.
  sheet->SetCellText(0, 5, nullptr, QStringLiteral("row 6"));

  struct Case {
    const char* what;
    std::function<void()> action;
    QString message;
  };
  const Case cases[] = {
      {"a row above the one being written", [&] { sheet->SetCellText(0, 4, nullptr, QStringLiteral("late")); },
       QStringLiteral("Worksheet row or column index out of range.")},
      {"a column beyond the sheet, even one that would wrap to 0", [&] { sheet->SetCellText(65536, 5, nullptr, "x"); },
       QStringLiteral("Worksheet row or column index out of range.")},
      {"a sheet name used already", [&] { book->AddWorksheet(QStringLiteral("tracking")); },
       QStringLiteral("Worksheet name is already in use.")},
      {"a sheet name with a bracket", [&] { book->AddWorksheet(QStringLiteral("a[b]")); },
       QStringLiteral("Worksheet name cannot contain invalid characters: '[ ] : * ? / \\'")},
      {"a border style out of range", [&] { foreign->SetBorder(15, 14); },
       QStringLiteral("Function parameter validation error.")},
      {"a format of another workbook", [&] { sheet->SetCellText(1, 5, foreign, "x"); },
       QStringLiteral("The format belongs to another workbook.")},
  };
  // Each failure carries the library's message, and `book` stays usable for the next case.
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.action), c.message) << c.what;

  // The rejected calls leave nothing behind that spoils the file `book` writes.
  book->Close();
  EXPECT_TRUE(testsupport::ComplaintOfIndependentReader(path).isEmpty());
}

// A cell holds the first 32,767 characters of a longer text: never half a surrogate pair, and with
// the file format's escapes still within what the library takes.
TEST_F(ExcelWriterTest, ATextLongerThanACellHoldsIsCutToItsFirstCharacters) {
  // One character outside the Basic Multilingual Plane, stored as two UTF-16 units.
  const QString runner = QString::fromUtf8("\xF0\x9F\x8F\x83");  // a surrogate pair
  const QString looksEscaped = QStringLiteral("_x0041_");
  struct Case {
    const char* what;
    QString text;
    QString kept;
  };
  const Case cases[] = {
      {"at the limit", QString(32767, u'a'), QString(32767, u'a')},
      {"one over", QString(32768, u'b'), QString(32767, u'b')},
      {"far over", QString(100000, u'c'), QString(32767, u'c')},
      {"a pair across the limit", QString(32766, u'd') + runner + u'e', QString(32766, u'd')},
      {"a pair at the limit's end", QString(32765, u'f') + runner + u'g', QString(32765, u'f') + runner},
      {"escapes on the way", looksEscaped.repeated(5000), looksEscaped.repeated(2521).left(17641)},
      {"a NUL at the limit's end", QString(32766, u'h') + QChar(0) + u'i', QString(32766, u'h')},
  };
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Sheet"));
  std::uint32_t row = 0;
  // No case may throw; an over-long text is cut instead of rejected.
  for (const Case& c : cases) EXPECT_NO_THROW(sheet->SetCellText(0, row++, nullptr, c.text)) << c.what;
  book->Close();

  EXPECT_EQ(testsupport::ComplaintOfIndependentReader(path), QString());
  const auto wb = testsupport::ReadWorkbook(path);
  ASSERT_TRUE(wb.valid);
  row = 1;
  for (const Case& c : cases) {
    const QString kept = testsupport::Unescaped(wb.At(QStringLiteral("A%1").arg(row++)).text);
    // The length is compared on its own first; the EXPECT_TRUE below prints neither long text when
    // it fails.
    EXPECT_EQ(kept.size(), c.kept.size()) << c.what;
    EXPECT_TRUE(kept == c.kept) << c.what;
  }
}

// The check of a finished workbook passes only a whole file whose worksheet holds every row written.
TEST_F(ExcelWriterTest, TheCheckPassesOnlyAWholeWorkbookWithEveryRow) {
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Tracking"));
  auto format = book->AddFormat();
  // A blank cell that has a format makes row 0 a row.
  sheet->SetCellText(0, 0, format, QString());  // a blank cell with a format is a row
  for (std::uint32_t row = 1; row < 3000; ++row) {
    // Rows 1 to 2999 carry texts that contain row-like markup, so the row count depends on the
    // real rows, not on that markup.
    sheet->SetCellText(0, row, nullptr, QStringLiteral("<row r=\"%1\"> in a text").arg(row));
    sheet->SetCellText(1, row, format, QStringLiteral("second"));
  }
  // An empty text with no format makes no cell, so row 3000 is not a row and rows 0 to 2999 give
  // 3000.
  sheet->SetCellText(0, 3000, nullptr, QString());  // an empty text without a format is no cell
  book->Close();
  // RowCounts holds one entry per worksheet.
  ASSERT_EQ(book->RowCounts(), std::vector<std::uint32_t>{3000});
  ASSERT_EQ(testsupport::ReadWorkbook(path).rows.size(), 3000u);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();
  QByteArray damaged = whole;
  // 24 is the length of the part's name, so this lands 200 bytes past the name; XOR with 0x55
  // changes that byte.
  const qsizetype sheetData = whole.indexOf("xl/worksheets/sheet1.xml") + 24 + 200;
  damaged[sheetData] = char(damaged[sheetData] ^ 0x55);
  // A sheet whose XML was cut before it was packed, in an archive that is itself whole.
  const QString repacked = temp.Path(QStringLiteral("repacked.xlsx"));
  // The sheet part is cut and then repacked into an archive that is itself intact.
  ASSERT_TRUE(testsupport::RepackWithPartCut(path, repacked, QStringLiteral("xl/worksheets/sheet1.xml")));
  QFile repackedFile(repacked);
  ASSERT_TRUE(repackedFile.open(QIODevice::ReadOnly));

  const QString cut = QStringLiteral("the workbook was not written to its end (is the disk full?)");
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<std::uint32_t> rows;
    QString problem;  // empty: passes
  };
  const Case cases[] = {
      {"whole", whole, {3000}, {}},
      {"a row short",
       whole,
       {3001},
       QStringLiteral("the worksheet holds 3000 of the 3001 rows written (is the disk full?)")},
      {"a worksheet missing", whole, {3000, 1}, cut},
      {"cut in half", whole.left(whole.size() / 2), {3000}, cut},
      {"the sheet's data damaged", damaged, {3000}, cut},
      {"the sheet's XML cut before packing", repackedFile.readAll(), {3000}, cut},
      {"no workbook at all", QByteArray("old workbook"), {3000}, cut},
  };
  // Each case is written to disk and checked against the row counts it expects per worksheet.
  // {3001} asks for one row more than the sheet holds; {3000, 1} asks for a second worksheet that
  // does not exist.
  for (const Case& c : cases) {
    const QString checked = temp.WriteFile(QStringLiteral("checked.xlsx"), c.bytes);
    QString message;
    try {
      fw::RequireCompleteWorkbook(checked, QStringLiteral("book.xlsx"), c.rows);
    } catch (const fw::IOException& e) {
      message = e.Message();
    }
    // A failing check puts the display name, quoted, in front of the problem.
    EXPECT_EQ(message, c.problem.isEmpty() ? QString() : QStringLiteral("Could not write \"book.xlsx\": ") + c.problem)
        << c.what;
  }
}

TEST_F(ExcelWriterTest, CloseThatCannotWriteRaisesAndTheWorkbookIsClosedAfterwards) {
  // The folder does not exist, so Close cannot create the file.
  path = temp.Path(QStringLiteral("no such folder/book.xlsx"));
  auto book = NewWorkbook();
  auto sheet = book->AddWorksheet(QStringLiteral("Tracking"));
  auto format = book->AddFormat();
  sheet->SetCellText(0, 0, format, QStringLiteral("x"));
  EXPECT_EQ(MessageOf([&] { book->Close(); }),
            QStringLiteral("Error creating output xlsx file. Usually a permissions error."));
  // The failed Close still leaves the workbook closed, and after that every use raises the same
  // closed message, a second Close included.
  EXPECT_TRUE(book->IsClosed());
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { book->Close(); }, [&] { book->AddFormat(); }, [&] { sheet->SetCellText(0, 1, nullptr, "y"); },
           [&] { sheet->SetColumnWidth(0, 0, 3); }, [&] { format->SetBold(true); }}) {
    EXPECT_EQ(MessageOf(use), QStringLiteral("The workbook is closed."));
  }
}

TEST_F(ExcelWriterTest, AWorkbookDroppedWithoutCloseWritesNothingAndKeepsNoFileOpen) {
  const auto openFiles = [] {
    // Counts the entries in /proc/self/fd, the process's open file descriptors.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
  };
  const auto before = openFiles();
  // Each workbook is dropped at the end of its pass without Close.
  for (int i = 0; i < 3; ++i) {
    auto book = NewWorkbook();
    auto sheet = book->AddWorksheet(QStringLiteral("Tracking"));
    sheet->SetCellText(0, 0, nullptr, QStringLiteral("x"));
    sheet->SetCellText(0, 1, nullptr, QStringLiteral("y"));
  }
  // A workbook dropped without Close writes no file and leaves no descriptor open.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(openFiles(), before);
  // A workbook cannot be created for an empty FolderItem; that throws NilObjectException.
  EXPECT_THROW(ExcelWriterWorkbook::Create(fw::FolderItem(), fw::ZStream::GetZipEngineHandle()),
               fw::NilObjectException);
}

}  // namespace
