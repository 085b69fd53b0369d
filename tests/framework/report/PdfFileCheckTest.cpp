// A PDF replaces a file only when it was written to its end: Qt's PDF output does not report failed
// writes (a full disk), so the finished file is checked before it takes the target's place.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/report/PDFDocument.h"
#include "framework/report/PdfFileCheck.h"
#include "framework/report/PrinterSetup.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

namespace fw {
namespace {

using testsupport::TempFolder;

QByteArray SmallPdf() {
  PDFDocument document(300, 300);
  document.SetAuthor(QStringLiteral("Vantrel"));
  Graphics* g = document.Graphics();
  if (g) g->DrawText(QStringLiteral("A page with a line of text"), 20, 40);
  return document.Bytes();
}

// The PDF with an update whose information object is `object` ("<< ... >>\nendobj\n" when whole),
// found through a cross-reference section and trailer of its own, as an information update writes it.
QByteArray WithInformation(const QByteArray& whole, const QByteArray& object) {
  QBuffer buffer;
  buffer.setData(whole);
  buffer.open(QIODevice::ReadOnly);
  const pdf::Structure structure(buffer, [] { ADD_FAILURE() << "read failed"; });
  const auto trailer = structure.LastTrailer();
  if (!trailer) {
    ADD_FAILURE() << "no trailer";
    return whole;
  }
  const QByteArray info = QByteArray::number(trailer->Reference("Info"));
  QByteArray out = whole;
  if (!out.endsWith('\n')) out += '\n';
  const qint64 objectAt = out.size();
  out += info + " 0 obj\n" + object;
  const qint64 xrefAt = out.size();
  out += "xref\n" + info + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') +
         " 00000 n \ntrailer\n<< /Size " + QByteArray::number(trailer->Number("Size")) + " /Info " + info +
         " 0 R /Root " + QByteArray::number(trailer->Reference("Root")) + " 0 R /Prev " +
         QByteArray::number(trailer->startxref) + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

QStringList EntriesOf(const TempFolder& tmp) {
  return QDir(tmp.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A whole PDF passes; one cut anywhere, or with a piece missing from its middle, does not.
TEST(RequireCompletePdf, OnlyAWholeDocumentPasses) {
  const QByteArray whole = SmallPdf();
  ASSERT_TRUE(whole.startsWith("%PDF-"));
  ASSERT_GT(whole.size(), 400);
  const struct {
    const char* what;
    QByteArray bytes;
    bool whole;
  } cases[] = {
      {"whole", whole, true},
      {"whole with a blank line after it", whole + "\r\n", true},
      {"cut inside its end mark", whole.left(whole.lastIndexOf("%%EOF") + 4), false},
      {"cut before its end", whole.left(whole.size() - 40), false},
      {"cut in half", whole.left(whole.size() / 2), false},
      {"a piece missing in the middle", whole.left(200) + whole.mid(300), false},
      {"empty", QByteArray(), false},
      {"no PDF", QByteArray("startxref\n1\n%%EOF\n"), false},
      // The document information, written again by an update, must be a whole dictionary.
      {"information updated whole",
       WithInformation(whole, "<<\n/Title (a \\) (b) endobj)\n/Author <FEFF0041>\n>>\nendobj\n"), true},
      // A copy cut at the first "endobj", which a title's UTF-16 bytes spelled ("\xFE\xFFendobj").
      {"information cut inside a string", WithInformation(whole, "<<\n/Author <FEFF0041>\n/Title (\xFE\xFF\nendobj\n"),
       false},
      {"information without its end", WithInformation(whole, "<<\n/Author <FEFF0041>\nendobj\n"), false},
      {"information that is no dictionary", WithInformation(whole, "(Vantrel)\nendobj\n"), false},
  };
  TempFolder tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = tmp.WriteFile(QStringLiteral("check.pdf"), c.bytes);
    if (c.whole) {
      EXPECT_NO_THROW(RequireCompletePdf(path, QStringLiteral("report.pdf")));
    } else {
      try {
        RequireCompletePdf(path, QStringLiteral("report.pdf"));
        ADD_FAILURE() << "passed";
      } catch (const IOException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Could not write \"report.pdf\": ")))
            << e.Message().toStdString();
      }
    }
  }
}

// What a program prints, and its exit code (-1 when it did not run to its end).
std::pair<QString, int> RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {QString(), -1};
  return {QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()), process.exitCode()};
}

// The document information is written as entries, whatever characters a title holds: one whose
// UTF-16 bytes spell "endobj" (U+656E U+646F U+626A), or with the string's delimiters and escapes,
// keeps Title and Author, and the file passes an independent check. Either way of making a PDF.
TEST(PDFDocumentInformation, AnyTitleKeepsTitleAndAuthor) {
  const QString titles[] = {
      QString::fromUtf8("\u656E\u646F\u626A"),
      QStringLiteral("Report (1) \\ endobj >> trailer"),
      QString::fromUtf8("Woche \u00FC \U0001F3C3 (fast"),
  };
  TempFolder tmp;
  for (const QString& title : titles) {
    for (const bool drawnIntoTheFile : {false, true}) {
      SCOPED_TRACE(title.toStdString() + (drawnIntoTheFile ? " (drawn into the file)" : " (saved)"));
      const QString path = tmp.Path(QStringLiteral("info.pdf"));
      PDFDocument document(300, 300);
      document.SetTitle(title);
      document.SetAuthor(QStringLiteral("Vantrel"));
      const auto draw = [](Graphics& g) { g.DrawText(QStringLiteral("A page"), 20, 40); };
      if (drawnIntoTheFile) {
        document.SaveDrawing(FolderItem(path), draw);
      } else {
        draw(*document.Graphics());
        document.Save(FolderItem(path));
      }
      const auto [check, checkCode] = RunProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
      EXPECT_EQ(checkCode, 0) << check.toStdString();
      const auto [info, infoCode] =
          RunProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
      EXPECT_EQ(infoCode, 0) << info.toStdString();
      EXPECT_TRUE(info.contains(
          QRegularExpression(QStringLiteral("Title:\\s+") + QRegularExpression::escape(title) + QStringLiteral("\\n"))))
          << info.toStdString();
      EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Vantrel\\n")))) << info.toStdString();
      EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Vantrel\\n")))) << info.toStdString();
      QPdfDocument pdf;
      ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
      EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), title);
      EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("Vantrel"));
    }
  }
}

// On a full disk the save fails with a reason; the old file stays whole and nothing is left beside it.
TEST(PDFDocumentSave, AFullDiskKeepsTheOldFile) {
  TempFolder tmp;
  const QByteArray old(300, 'o');
  const QString target = tmp.WriteFile(QStringLiteral("report.pdf"), old);
  const QByteArray pdf = SmallPdf();
  ASSERT_GT(pdf.size(), 1024);
  const QString answer = testsupport::RunWithFileSizeLimit(1024, [&] {
    try {
      PDFDocument document(300, 300);
      if (Graphics* g = document.Graphics()) g->DrawText(QStringLiteral("A page with a line of text"), 20, 40);
      document.Save(FolderItem(target));
      return QStringLiteral("saved");
    } catch (const IOException& e) {
      return e.Message();
    }
  });
  EXPECT_TRUE(answer.startsWith(QStringLiteral("Could not write"))) << answer.toStdString();
  EXPECT_TRUE(answer.contains(QStringLiteral("report.pdf"))) << answer.toStdString();
  EXPECT_EQ(TempFolder::ReadFile(target), old);
  EXPECT_EQ(EntriesOf(tmp), QStringList{QStringLiteral("report.pdf")});
}

// Printing into a file: Qt's PDF printer says nothing of a failed write, so only the check stands
// between a full disk and a cut file over the old one.
TEST(PrinterSetupPrintToFile, AFullDiskKeepsTheOldFile) {
  TempFolder tmp;
  const QByteArray old(300, 'o');
  const QString target = tmp.WriteFile(QStringLiteral("printed.pdf"), old);
  const auto print = [&] {
    PrinterSetup setup;
    setup.Printer().setOutputFormat(QPrinter::PdfFormat);
    setup.Printer().setOutputFileName(target);
    setup.PrintPages(3, [](Graphics& g, int page) {
      g.DrawText(QStringLiteral("Page %1 of a printed report").arg(page + 1), 100, 100);
    });
  };
  const QString answer = testsupport::RunWithFileSizeLimit(2048, [&] {
    try {
      print();
      return QStringLiteral("printed");
    } catch (const IOException& e) {
      return e.Message();
    }
  });
  EXPECT_TRUE(answer.startsWith(QStringLiteral("Could not write"))) << answer.toStdString();
  EXPECT_TRUE(answer.contains(QStringLiteral("printed.pdf"))) << answer.toStdString();
  EXPECT_EQ(TempFolder::ReadFile(target), old);
  EXPECT_EQ(EntriesOf(tmp), QStringList{QStringLiteral("printed.pdf")});

  // With room, the same print replaces the old file with a whole PDF.
  print();
  EXPECT_NO_THROW(RequireCompletePdf(target, target));
  EXPECT_EQ(EntriesOf(tmp), QStringList{QStringLiteral("printed.pdf")});
}

}  // namespace
}  // namespace fw
