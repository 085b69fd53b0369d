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
  return PdfTextBox(pdf, page, text, from);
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

namespace vantrel::test {
namespace {

// Texts as users leave them: line breaks from the Comments box, TABs, a comment of half a million
// characters, emoji, Arabic, a name of a million characters. Each prints on one line inside its
// cell, cut with an ellipsis where it cannot fit, and every character it keeps is drawn.
TEST_F(PDFReport, OddTextsPrintOnOneLineInsideTheirCellsAndNoCharacterVanishes) {
  const QString longComment = QStringLiteral("Start of a long one ") + QString(500'000, QLatin1Char('x'));
  const QString arabic = QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627");
  Open({{"2025-04-07 06:00:00", 1, "Kilo\r\nmetres", "Running", "Low", "felt good\nknee hurt\r\nslept\rwell"},
        {"2025-04-07 07:00:00", 2, "Minutes", "Walking", "Low", longComment},
        {"2025-04-07 08:00:00", 3, "Minutes", "Walking", "Low", QString::fromUtf8("emoji \U0001F3C3\U0001F4AA done")},
        {"2025-04-07 09:00:00", 4, "Minutes", "Walking", "Low", arabic},
        {"2025-04-07 10:00:00", 5, "Minutes", "Walking", "Low", QString::fromUtf8("new \U0001F972 face")},
        {"2025-04-07 11:00:00", 6, "Minutes", "Walk\t\tfast", "Low\tish", "tabbed"}});
  w().txtName().SetText(QStringLiteral("Ada ") + QString(1'000'000, QLatin1Char('L')));
  const QString file = Out() + QStringLiteral("/odd.pdf");
  services().QueueSaveFileAnswer(file);
  w().btnReportToPDF_Pressed();
  ASSERT_EQ(services().Messages(), QStringList());
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
  ASSERT_EQ(pdf.pageCount(), 1);
  const QString all = pdf.getAllText(0).text();

  // Each row between its lines, each text between its column's lines.
  const double columns[] = {0.74 * 72, 1.9 * 72, 2.79 * 72, 3.9 * 72, 5 * 72, 5.8 * 72, 7.25 * 72};
  const double firstRow = 0.76 * 72, rowHeight = 0.23 * 72;
  const qsizetype longStart = all.indexOf(QStringLiteral("Start of a long one"));
  const qsizetype longEnd = all.indexOf(QChar(0x2026), longStart);
  ASSERT_GE(longStart, 0);
  ASSERT_GT(longEnd, longStart);
  EXPECT_LT(longEnd - longStart, 400);
  const struct {
    QString text;
    int row, column;
  } cells[] = {
      {"Kilo metres", 0, 2},
      {"felt good knee hurt slept well", 0, 5},
      {all.mid(longStart, longEnd - longStart + 1), 1, 5},  // cut, with its ellipsis
      {"emoji", 2, 5},
      {"done", 2, 5},
      {arabic, 3, 5},
      // A character that only a colour font has prints as the replacement character.
      {QString::fromUtf8("new \uFFFD face"), 4, 5},
      // A TAB prints as a blank, not out to a tab stop in the next cell.
      {"fast", 5, 3},
      {"ish", 5, 4},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.text.left(40).toStdString());
    const QRectF box = TextBox(pdf, 0, c.text);
    ASSERT_FALSE(box.isEmpty()) << all.left(2000).toStdString();
    EXPECT_GE(box.left(), columns[c.column]);
    EXPECT_LE(box.right(), columns[c.column + 1]);
    EXPECT_GE(box.top(), firstRow + c.row * rowHeight);
    EXPECT_LE(box.bottom(), firstRow + (c.row + 1) * rowHeight);
  }
  // The name is cut within the grid.
  const qsizetype name = all.indexOf(QStringLiteral("Ada LLL"));
  ASSERT_GE(name, 0);
  const qsizetype nameEnd = all.indexOf(QChar(0x2026), name);
  ASSERT_GT(nameEnd, name);
  EXPECT_LE(TextBox(pdf, 0, all.mid(name, nameEnd - name + 1)).right(), columns[6]);

  // The emoji are drawn between "emoji" and "done". (The PDF's text layer cannot name characters
  // beyond the first 65,536, so they are looked for on the rendered page.)
  const double dpi = 288, zoom = dpi / 72;
  const QImage page = pdf.render(0, (pdf.pagePointSize(0) * zoom).toSize());
  const QRectF before = TextBox(pdf, 0, QStringLiteral("emoji")), after = TextBox(pdf, 0, QStringLiteral("done"));
  const QRectF between(QPointF(before.right() + 3, before.top()), QPointF(after.left() - 3, before.bottom()));
  ASSERT_GT(between.width(), 8) << "room for two emoji";
  int ink = 0;
  for (int y = int(between.top() * zoom); y < int(between.bottom() * zoom); ++y)
    for (int x = int(between.left() * zoom); x < int(between.right() * zoom); ++x)
      if (page.pixelColor(x, y).lightness() < 128) ++ink;
  EXPECT_GT(ink, 200) << "dark pixels between the words";
}

}  // namespace
}  // namespace vantrel::test
