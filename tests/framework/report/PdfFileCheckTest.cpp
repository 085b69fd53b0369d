// A PDF replaces a file only when it was written to its end: Qt's PDF output does not report failed
// writes (a full disk), so the finished file is checked before it takes the target's place.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPrinter>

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
