// The "Report To PDF" commands as a user meets them: the save dialog, the file written, what the PDF
// holds page by page, and the preview window.
#include <gtest/gtest.h>
#include <QPdfView>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include "ReportsFixture.h"
#include "app/App.h"
#include "app/window_PDFView.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "framework/plugins/DesktopWinPreviewControl.h"

namespace vantrel::test {
namespace {

class PDFReport : public ReportsTest {};

TEST_F(PDFReport, HundredEntriesMakeThreePagesWithHeaderAndFooterOnEach) {
  Open(DailyEntries(100));
  w().txtName().SetText(QStringLiteral("Ada Lovelace"));
  w().rgDays().SetSelectedIndex(5);  // All
  const QString file = Out() + QStringLiteral("/Vantrel.pdf");
  services().QueueSaveFileAnswer(file);
  ClickControl(w().btnReportToPDF());

  ASSERT_EQ(services().Messages(), QStringList());
  ASSERT_EQ(services().SaveFileDialogs().size(), 1u);
  EXPECT_EQ(services().SaveFileDialogs()[0].suggestedName, QStringLiteral("Vantrel"));
  EXPECT_EQ(services().SaveFileDialogs()[0].defaultSuffix, QStringLiteral("pdf"));
  EXPECT_FALSE(OverlayShown());

  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
  ASSERT_EQ(pdf.pageCount(), 3);
  for (int page = 0; page < 3; ++page) {
    EXPECT_NEAR(pdf.pagePointSize(page).width(), 578, 0.01);
    EXPECT_NEAR(pdf.pagePointSize(page).height(), 758, 0.01);
  }
  const QStringList pages = PdfPageTexts(file);
  // Page rows: 39, 39, 22, in date order.
  const int firstOnPage[] = {1, 40, 79, 101};
  for (int page = 0; page < 3; ++page) {
    const QString& text = pages[page];
    SCOPED_TRACE(page);
    for (const char* caption : {"Vantrel Report:", "Name:", "Ada Lovelace", "4/7/25", "Date and Time", "Amount",
                                "Measurement Type", "Activity", "Intensity", "Comment", "Page #"}) {
      EXPECT_TRUE(text.contains(QString::fromLatin1(caption))) << caption;
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page #\\s*%1").arg(page + 1))));
    qsizetype last = -1;
    for (int entry = firstOnPage[page]; entry < firstOnPage[page + 1]; ++entry) {
      const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("Entry %1\\b").arg(entry)));
      EXPECT_GT(at, last) << "Entry " << entry;
      last = at;
    }
    EXPECT_EQ(text.count(QStringLiteral("Entry ")), firstOnPage[page + 1] - firstOnPage[page]);
  }

  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(info.waitForFinished(10000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Title:\\s+Vantrel PDF Report\\n")))) << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Author:\\s+Vantrel\\n")))) << out.toStdString();
  EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Vantrel PDF Report"));
  EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("Vantrel"));

  // Shown in the preview window.
  window_PDFView& preview = window_PDFView::Instance();
  EXPECT_TRUE(preview.Visible());
  EXPECT_EQ(preview.Title(), QStringLiteral("PDF View"));
  EXPECT_EQ(preview.PDFViewer().File().NativePath(), file);
  EXPECT_EQ(preview.PDFViewer().PageCount(), 3);
  EXPECT_EQ(preview.focusWidget(), static_cast<QWidget*>(preview.PDFViewer().View()));  // keys scroll
}

// A time span without entries still gives a page with the header and the footer, saved and shown.
TEST_F(PDFReport, AnEmptySelectionGivesOnePageWithHeaderAndFooter) {
  Open(DailyEntries(100));  // the last 30 days hold entries, the filter below matches none
  w().cmbActivityFilter().SetText(QStringLiteral("Rowing"));
  const QString file = Out() + QStringLiteral("/empty.pdf");
  services().QueueSaveFileAnswer(file);
  w().btnReportToPDFFilter_Pressed();
  ASSERT_EQ(services().Messages(), QStringList());
  const QStringList pages = PdfPageTexts(file);
  ASSERT_EQ(pages.size(), 1);
  for (const char* text : {"Vantrel Report:", "Name:", "Measurement Type", "Comment", "Page #"}) {
    EXPECT_TRUE(pages[0].contains(QString::fromLatin1(text))) << text;
  }
  EXPECT_FALSE(pages[0].contains(QStringLiteral("Walking")));
  EXPECT_EQ(window_PDFView::Instance().PDFViewer().PageCount(), 1);
}

// The filter command reports only the entries of the chosen activity and measurement type within
// the time span; its twin reports them all.
TEST_F(PDFReport, TheFilterCommandReportsOnlyMatchingEntries) {
  std::vector<Entry> entries = DailyEntries(3);
  entries.push_back({"2025-04-06 09:00:00", 7, "Laps", "Swimming", "High", "swim"});
  entries.push_back({"2025-04-06 10:00:00", 8, "Laps", "Runner's loop", "High", "loop"});
  Open(entries);
  w().cmbActivityFilter().SetText(QStringLiteral("Swimming"));
  w().cmbMeasureTypeFilter().SetText(QStringLiteral("Laps"));
  const QString filtered = Out() + QStringLiteral("/filtered.pdf"), all = Out() + QStringLiteral("/all.pdf");
  services().QueueSaveFileAnswer(filtered);
  w().btnReportToPDFFilter_Pressed();
  services().QueueSaveFileAnswer(all);
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages(), QStringList());
  const QString f = PdfPageTexts(filtered).join(""), a = PdfPageTexts(all).join("");
  EXPECT_TRUE(f.contains("swim"));
  EXPECT_FALSE(f.contains("loop"));
  EXPECT_FALSE(f.contains("Entry"));
  for (const char* text : {"swim", "loop", "Entry 1", "Entry 2", "Entry 3"}) EXPECT_TRUE(a.contains(text)) << text;
}

// Two reports in a row show in the same preview window; after it was closed a new one opens.
TEST_F(PDFReport, ThePreviewWindowIsReusedWhileOpen) {
  Open(DailyEntries(50));
  w().rgDays().SetSelectedIndex(5);
  const QString first = Out() + QStringLiteral("/first.pdf"), second = Out() + QStringLiteral("/second.pdf");
  services().QueueSaveFileAnswer(first);
  w().btnReportToPDF_Pressed();
  QPointer<window_PDFView> preview = &window_PDFView::Instance();
  EXPECT_EQ(preview->PDFViewer().PageCount(), 2);

  w().rgDays().SetSelectedIndex(0);
  services().QueueSaveFileAnswer(second);
  w().btnReportToPDF_Pressed();
  EXPECT_EQ(&window_PDFView::Instance(), preview.data());
  EXPECT_EQ(preview->PDFViewer().File().NativePath(), second);
  EXPECT_EQ(preview->PDFViewer().PageCount(), 1);

  preview->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(preview.isNull());
  services().QueueSaveFileAnswer(first);
  w().btnReportToPDF_Pressed();
  window_PDFView& reopened = window_PDFView::Instance();
  EXPECT_TRUE(reopened.Visible());
  EXPECT_EQ(reopened.PDFViewer().File().NativePath(), first);
  EXPECT_EQ(reopened.PDFViewer().PageCount(), 1);  // replaced by the 30-day report
}

// Where a text stands on a page, in points; an empty box when it is not there.
QRectF TextBox(QPdfDocument& pdf, int page, const QString& text, qsizetype from = 0) {
  const QString all = pdf.getAllText(page).text();
  const qsizetype at = all.indexOf(text, from);
  if (at < 0) return {};
  return pdf.getSelectionAtIndex(page, static_cast<int>(at), static_cast<int>(text.size())).boundingRectangle();
}

// Texts wider than their boxes at the designed sizes shrink into their cells instead of running into
// their neighbours; what cannot fit even at the smallest size is cut with an ellipsis.
TEST_F(PDFReport, EveryTextStaysInsideItsCell) {
  Open({{"2025-04-07 08:00:00", 123456789, "Kilometres and more", "Cross-country skiing", "Very high",
         "A long comment that goes on and on, far beyond anything its cell could ever hold"}});
  w().txtName().SetText(QStringLiteral("Maximilian Alexander Fitzgerald-Worthington"));
  const QString file = Out() + QStringLiteral("/fit.pdf");
  services().QueueSaveFileAnswer(file);
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages(), QStringList());
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
  const QString all = pdf.getAllText(0).text();

  // Column lines of the grid, in points.
  const double lines[] = {0.74 * 72, 1.9 * 72, 2.79 * 72, 3.9 * 72, 5 * 72, 5.8 * 72, 7.25 * 72};
  const struct {
    const char* text;
    int column;
  } cells[] = {
      {"Date and Time", 0},       {"Amount", 1},
      {"Measurement Type", 2},    {"Activity", 3},
      {"Intensity", 4},           {"Comment", 5},
      {"2025-04-07 08:00:00", 0}, {"123456789", 1},
      {"Kilometres and more", 2}, {"Cross-country skiing", 3},
      {"Very high", 4},           {"A long comment", 5},
  };
  for (const auto& c : cells) {
    const QRectF box = TextBox(pdf, 0, QString::fromLatin1(c.text));
    ASSERT_FALSE(box.isEmpty()) << c.text;
    EXPECT_GE(box.left(), lines[c.column]) << c.text;
    EXPECT_LE(box.right(), lines[c.column + 1]) << c.text;
  }
  // The captions share one size: their capitals stand equally high.
  const double capital = TextBox(pdf, 0, QStringLiteral("C"), all.indexOf("Comment")).height();
  for (const char* caption : {"Date and Time", "Amount", "Measurement Type", "Activity", "Intensity"}) {
    EXPECT_NEAR(TextBox(pdf, 0, QString(QLatin1Char(caption[0])), all.indexOf(caption)).height(), capital, 0.2)
        << caption;
  }
  // The comment is cut, the other values are whole.
  EXPECT_FALSE(all.contains(QStringLiteral("could ever hold")));
  EXPECT_TRUE(all.contains(QChar(0x2026)));

  // The title line: four texts one after the other, none over its neighbour, within the grid.
  const QRectF title = TextBox(pdf, 0, QStringLiteral("Vantrel Report:"));
  const QRectF date = TextBox(pdf, 0, QStringLiteral("4/7/25"));
  const QRectF nameCaption = TextBox(pdf, 0, QStringLiteral("Name:"));
  const QRectF name = TextBox(pdf, 0, QStringLiteral("Maximilian"));
  for (const QRectF& box : {title, date, nameCaption, name}) ASSERT_FALSE(box.isEmpty());
  EXPECT_GE(title.left(), lines[0]);
  EXPECT_LE(title.right(), date.left());
  EXPECT_LE(date.right(), nameCaption.left());
  EXPECT_LE(nameCaption.right(), name.left());
  EXPECT_LE(TextBox(pdf, 0, QStringLiteral("Worthington")).right(), lines[6]);
  // "Page #" and the number do not run into each other either.
  EXPECT_LE(TextBox(pdf, 0, QStringLiteral("Page #")).right(),
            TextBox(pdf, 0, QStringLiteral("1"), all.indexOf("Page #")).left());
}

}  // namespace
}  // namespace vantrel::test
