// The "Print Report" commands as a user meets them, printed for real through a PDF-format printer:
// the pages and their texts, the paper, the page range, the optional settings file, cancel, an
// empty selection, failures, and the program's real printer dialog.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QPageRanges>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>

#include "ReportsFixture.h"
#include "framework/core/Exceptions.h"
#include "framework/db/PreparedStatement.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopServices.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "reports/PrintReport.h"
#include "reports/ReportRoad.h"
#include "tests/support/PrinterAnswers.h"

namespace vantrel::test {
namespace {

class PrintReport : public ReportsTest {
 protected:
  QString Printed() const { return Out() + QStringLiteral("/printed.pdf"); }
  // Settings of the printer as the dialog finds it.
  struct Seen {
    QPageSize::PageSizeId paper = QPageSize::Custom;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 0;
  };
  // The dialog notes what it finds; when it prints, the user also turns the paper and asks for 7
  // copies, which the next print must not keep.
  void QueueDialogThatLooks(Seen& seen, bool print = false) {
    services().QueuePrinterDialogAnswer([&seen, print, this](QPrinter* printer) {
      seen = {printer->pageLayout().pageSize().id(), printer->pageLayout().orientation(), printer->copyCount()};
      if (!print) return false;
      printer->setPageOrientation(QPageLayout::Landscape);
      printer->setCopyCount(7);
      return testsupport::PrintToPdf(Printed())(printer);
    });
  }
  void UseResources(const QByteArray* settingsFile) {
    resources_ = std::make_unique<QTemporaryDir>();
    if (settingsFile) {
      QFile f(resources_->filePath(QStringLiteral("PrinterSetup.txt")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*settingsFile);
    }
    folders_.UseResources(resources_->path());
  }
  std::unique_ptr<QTemporaryDir> resources_;
};

// The entries printed on each page, by their comments "Entry N", in order.
std::vector<std::pair<int, int>> EntryRanges(const QStringList& pages) {
  std::vector<std::pair<int, int>> ranges;
  for (const QString& page : pages) {
    std::vector<int> numbers;
    for (const auto& m : QRegularExpression(QStringLiteral("Entry (\\d+)")).globalMatch(page)) {
      numbers.push_back(m.captured(1).toInt());
    }
    ranges.emplace_back(numbers.empty() ? 0 : numbers.front(), numbers.empty() ? 0 : numbers.back());
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
  }
  return ranges;
}

TEST_F(PrintReport, HundredEntriesFillThePaperPageByPage) {
  Open(DailyEntries(100));
  w().txtName().SetText(QStringLiteral("Ada Lovelace"));
  w().rgDays().SetSelectedIndex(5);  // All
  const struct {
    QPageSize::PageSizeId paper;
    QSizeF points;
    std::vector<std::pair<int, int>> pages;
  } papers[] = {
      {QPageSize::Letter, {612, 792}, {{1, 41}, {42, 82}, {83, 100}}},
      {QPageSize::A4, {595.28, 841.89}, {{1, 44}, {45, 88}, {89, 100}}},
  };
  for (const auto& paper : papers) {
    SCOPED_TRACE(QPageSize::key(paper.paper).toStdString());
    services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed(), paper.paper));
    ClickControl(w().btnPrintReport());
    ASSERT_EQ(services().Messages(), QStringList());
    EXPECT_FALSE(OverlayShown());

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(Printed()), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 3);
    const QStringList pages = PdfPageTexts(Printed());
    EXPECT_EQ(EntryRanges(pages), paper.pages);
    for (int page = 0; page < 3; ++page) {
      EXPECT_NEAR(pdf.pagePointSize(page).width(), paper.points.width(), 0.5);
      EXPECT_NEAR(pdf.pagePointSize(page).height(), paper.points.height(), 0.5);
      for (const char* caption : {"Vantrel Report:", "4/7/25", "Name:", "Ada Lovelace", "Date and Time",
                                  "Measurement Type", "Comment", "Walking"}) {
        EXPECT_TRUE(pages[page].contains(QString::fromLatin1(caption))) << caption << " on page " << page + 1;
      }
      EXPECT_TRUE(pages[page].contains(QRegularExpression(QStringLiteral("Page #\\s*%1").arg(page + 1))));
    }
    // The same inch positions as the PDF report, from the sheet's top-left corner.
    const QString all = pdf.getAllText(0).text();
    const QRectF title = pdf.getSelectionAtIndex(0, int(all.indexOf("Vantrel Report:")), 15).boundingRectangle();
    EXPECT_NEAR(title.left(), 0.8 * 72, 3);
    EXPECT_NEAR(title.center().y(), 0.37 * 72, 4);
  }
  EXPECT_EQ(services().PrinterDialogCount(), 2);
}

TEST_F(PrintReport, APageRangeKeepsThePagesNumbersOfTheWholeReport) {
  Open(DailyEntries(100));
  w().rgDays().SetSelectedIndex(5);
  services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed(), QPageSize::Letter, [](QPrinter& printer) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("1,3")));
  }));
  w().btnPrintReport_Pressed();
  ASSERT_EQ(services().Messages(), QStringList());
  const QStringList pages = PdfPageTexts(Printed());
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(EntryRanges(pages), (std::vector<std::pair<int, int>>{{1, 41}, {83, 100}}));
  EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Page #\\s*1"))));
  EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page #\\s*3"))));
}

// Pages chosen past the report's end print nothing, and the user is told how many pages there are.
TEST_F(PrintReport, APageRangePastTheEndIsToldAndPrintsNothing) {
  Open(DailyEntries(100));
  const struct {
    int days;  // the time span's choice: 0 one page of entries, 5 all of them
    const char* range;
    const char* message;
  } cases[] = {
      {0, "5-6", "Error: The report has 1 page and none of the pages chosen is among them: nothing was printed."},
      {5, "4-9", "Error: The report has 3 pages and none of the pages chosen is among them: nothing was printed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    services().Clear();
    w().rgDays().SetSelectedIndex(c.days);
    const QString range = QString::fromLatin1(c.range);
    services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed(), QPageSize::Letter, [range](QPrinter& p) {
      p.setPrintRange(QPrinter::PageRange);
      p.setPageRanges(QPageRanges::fromString(range));
    }));
    ClickControl(w().btnPrintReport());
    EXPECT_EQ(services().Messages(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(QDir(Out()).isEmpty());
  }
}

// Each paper shows the design where it belongs: Letter and A4 at its own size, as always; A5, too
// narrow for the grid, scaled down uniformly so the whole grid and the page number are on the sheet
// with equal margins, its rows per page following from the scaled height.
TEST_F(PrintReport, EachPaperShowsTheWholeDesignAtItsScale) {
  Open(DailyEntries(100));
  w().txtName().SetText(QStringLiteral("Ada Lovelace"));
  w().rgDays().SetSelectedIndex(5);
  const double a5Scale = (148.0 / 25.4 * 72) / (8 * 72);  // the sheet over the design with equal margins
  const struct {
    QPageSize::PageSizeId paper;
    double scale;
    std::vector<std::pair<int, int>> pages;
  } papers[] = {
      {QPageSize::Letter, 1, {{1, 41}, {42, 82}, {83, 100}}},
      {QPageSize::A4, 1, {{1, 44}, {45, 88}, {89, 100}}},
      {QPageSize::A5, a5Scale, {{1, 43}, {44, 86}, {87, 100}}},
  };
  // Where texts stand in the design, in inches: the left edge of left-aligned texts, the right edge
  // of right-aligned ones, the centre of centred ones; and the middle of their box's height, from the
  // page's top (or, in the footer, from the footer's top).
  enum Edge { Left, Right, Centre };
  const struct {
    const char* text;
    Edge edge;
    double x, y;
    bool inFooter;
  } anchors[] = {
      {"Vantrel Report:", Left, 0.8, 0.37, false}, {"Date and Time", Left, 0.78, 0.66, false},
      {"Comment", Centre, 6.525, 0.66, false},     {"Entry 1", Left, 5.9, 0.88, false},
      {"Page #", Right, 6.4, 0.17, true},
  };
  for (const auto& paper : papers) {
    SCOPED_TRACE(QPageSize::key(paper.paper).toStdString());
    services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed(), paper.paper));
    w().btnPrintReport_Pressed();
    ASSERT_EQ(services().Messages(), QStringList());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(Printed()), QPdfDocument::Error::None);
    EXPECT_EQ(EntryRanges(PdfPageTexts(Printed())), paper.pages);
    const QSizeF sheet = pdf.pagePointSize(0);
    const double footerTop = sheet.height() / paper.scale - 0.6 * 72;
    for (const auto& a : anchors) {
      SCOPED_TRACE(a.text);
      const QRectF box = PdfTextBox(pdf, 0, QString::fromLatin1(a.text));
      ASSERT_FALSE(box.isEmpty());
      const double x = a.edge == Left ? box.left() : a.edge == Right ? box.right() : box.center().x();
      EXPECT_NEAR(x, a.x * 72 * paper.scale, 1.5);
      EXPECT_NEAR(box.center().y(), (a.y * 72 + (a.inFooter ? footerTop : 0)) * paper.scale, 2);
    }
    // Everything printed is on the sheet, the grid with equal margins.
    for (int page = 0; page < pdf.pageCount(); ++page) {
      const QRectF printed = pdf.getAllText(page).boundingRectangle();
      EXPECT_GE(printed.left(), 0);
      EXPECT_LE(printed.right(), sheet.width() - 0.74 * 72 * paper.scale);
      EXPECT_LE(printed.bottom(), sheet.height());
      const QString text = pdf.getAllText(page).text();
      EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page #\\s*%1").arg(page + 1)))) << page;
      EXPECT_TRUE(text.contains(QStringLiteral("Comment"))) << page;
    }
  }
}

TEST_F(PrintReport, TheSettingsFileIsAppliedBeforeTheDialogOnEveryPrint) {
  Open(DailyEntries(3));
  const QByteArray oversized = "paper=A5\n" + QByteArray(64 * 1024, '#');
  const struct {
    const char* what;
    std::optional<QByteArray> file;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    int copies;
  } cases[] = {
      {"no file", std::nullopt, QPrinter().pageLayout().pageSize().id(), QPageLayout::Portrait, 1},
      {"letter, landscape, 2 copies", "paper=Letter\r\norientation=landscape\r\ncopies=2\r\n", QPageSize::Letter,
       QPageLayout::Landscape, 2},
      {"a4 with noise", "# my printer\npaper = a4\nnonsense\ncopies=500\nfoo=bar\n", QPageSize::A4,
       QPageLayout::Portrait, 1},
      {"oversized file ignored whole", oversized, QPrinter().pageLayout().pageSize().id(), QPageLayout::Portrait, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseResources(c.file ? &*c.file : nullptr);
    // Each print starts again from the file: what the dialog chose the time before is gone.
    for (bool print : {true, false}) {
      Seen seen;
      QueueDialogThatLooks(seen, print);
      w().btnPrintReport_Pressed();
      EXPECT_EQ(seen.paper, c.paper);
      EXPECT_EQ(seen.orientation, c.orientation);
      EXPECT_EQ(seen.copies, c.copies);
    }
  }
  EXPECT_EQ(services().Messages(), QStringList());
}

TEST_F(PrintReport, CancelOrNoEntriesPrintNothing) {
  Open(DailyEntries(3));
  services().QueuePrinterDialogAnswer(false);
  ClickControl(w().btnPrintReport());
  EXPECT_EQ(services().PrinterDialogCount(), 1);
  EXPECT_EQ(services().Messages(), QStringList());
  EXPECT_FALSE(OverlayShown());

  // The filter matches nothing: the message, and no printer dialog.
  w().cmbActivityFilter().SetText(QStringLiteral("Rowing"));
  ClickControl(w().btnPrintReportFilter());
  EXPECT_EQ(services().Messages(), QStringList{QStringLiteral("No tracking found for the specified date range.")});
  EXPECT_EQ(services().PrinterDialogCount(), 1);
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(QDir(Out()).isEmpty());
}

// Entries deleted while the printer dialog is open: the pass after it finds none, which is told as
// when none match, and nothing is printed.
TEST_F(PrintReport, EntriesDeletedWhileTheDialogIsOpenAreToldAndPrintNothing) {
  Open(DailyEntries(3));
  services().QueuePrinterDialogAnswer([this](QPrinter* printer) {
    fw::SQLiteDatabase other(folders_.DataFile());
    other.ExecuteSQLWithoutWaiting(QStringLiteral("DELETE FROM Tracking"));
    other.Close();
    return testsupport::PrintToPdf(Printed())(printer);
  });
  ClickControl(w().btnPrintReport());
  EXPECT_EQ(services().PrinterDialogCount(), 1);
  EXPECT_EQ(services().Messages(), QStringList{QStringLiteral("No tracking found for the specified date range.")});
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(QDir(Out()).isEmpty());
}

TEST_F(PrintReport, TheFilterCommandPrintsOnlyMatchingEntries) {
  std::vector<Entry> entries = DailyEntries(3);
  entries.push_back({"2025-04-06 09:00:00", 7, "Laps", "Swimming", "High", "swim"});
  Open(entries);
  w().cmbActivityFilter().SetText(QStringLiteral("Swimming"));
  w().cmbMeasureTypeFilter().SetText(QStringLiteral("Laps"));
  services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed()));
  w().btnPrintReportFilter_Pressed();
  const QString text = PdfPageTexts(Printed()).join(QString());
  EXPECT_TRUE(text.contains(QStringLiteral("swim")));
  EXPECT_FALSE(text.contains(QStringLiteral("Entry")));
}

// A failure prints nothing and says why: the report cannot be made (a log without a column it
// prints), the printer cannot start (PDF output without a file, or into a missing folder), or its
// output is the log.
TEST_F(PrintReport, AFailureIsToldAndPrintsNothing) {
  Open(DailyEntries(3));
  const QByteArray log = ReadBytes(folders_.DataFile());
  const QString link = Out() + QStringLiteral("/log.pdf");
  ASSERT_EQ(::symlink(folders_.DataFile().toUtf8().constData(), link.toUtf8().constData()), 0);
  const struct {
    const char* what;
    QString output;
    QString messageStart;
  } cases[] = {
      {"no room for its file", Out() + QStringLiteral("/missing/printed.pdf"),
       QStringLiteral("Error: Could not create")},
      {"printer cannot start", QString(), QStringLiteral("Error: The printer could not start printing.")},
      {"output is the log", folders_.DataFile(), QStringLiteral("Error: ")},
      {"output is a link to the log", link, QStringLiteral("Error: ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services().Clear();
    services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(c.output));
    w().btnPrintReport_Pressed();
    ASSERT_EQ(services().Messages().size(), 1);
    EXPECT_TRUE(services().LastMessage().startsWith(c.messageStart)) << services().LastMessage().toStdString();
    EXPECT_FALSE(OverlayShown());
  }
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);
  EXPECT_FALSE(QDir(Out() + QStringLiteral("/missing")).exists());

  // A run that fails: the old file at the output stays as it was, with no blank page over it.
  ASSERT_TRUE(WriteBytes(Printed(), "old print"));
  {
    fw::SQLiteDatabase db(folders_.DataFile());
    db.ExecuteSQL("ALTER TABLE Tracking DROP COLUMN Comment");
    db.Close();
  }
  services().Clear();
  services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed()));
  w().btnPrintReport_Pressed();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith(QStringLiteral("Error: The report could not be made: ")))
      << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(Printed()), "old print");
  EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the old file and the link
}

// `count` entries as the selection gives them ("Entry 1" .. "Entry count"), optionally without the
// comment column.
fw::RowSetPtr TrackingRows(int count, bool withComment = true) {
  std::vector<fw::detail::ResultColumn> columns;
  for (const char* name : {"ID", "DateTime", "Amount", "MeasureType", "Activity", "Intensity", "Comment"})
    if (withComment || QLatin1String(name) != QLatin1String("Comment")) columns.push_back({name, "", "", "", ""});
  std::vector<fw::Variant> cells;
  for (int i = 1; i <= count; ++i) {
    for (const fw::Variant& v : {fw::Variant(qint64(i)), fw::Variant(QStringLiteral("2025-04-07 08:00:00")),
                                 fw::Variant(qint64(i)), fw::Variant(QStringLiteral("Minutes")),
                                 fw::Variant(QStringLiteral("Walking")), fw::Variant(QStringLiteral("Low"))})
      cells.push_back(v);
    if (withComment) cells.emplace_back(QStringLiteral("Entry %1").arg(i));
  }
  return std::make_shared<fw::RowSet>(std::move(columns), std::move(cells));
}

// A statement whose runs give the row sets queued for them, one per run; an empty one raises.
class QueuedStatement : public fw::PreparedStatement {
 public:
  explicit QueuedStatement(std::vector<fw::RowSetPtr> runs) : runs_(std::move(runs)) {}
  void BindType(int, int) override {}
  void Bind(int, const fw::Variant&) override {}
  int ParameterCount() const override { return 0; }

 protected:
  fw::RowSetPtr DoSelectSQL(const std::vector<fw::Variant>&) override {
    if (next_ >= runs_.size() || !runs_[next_]) throw fw::DatabaseException("database is locked", 5);
    return runs_[next_++];
  }
  void DoExecuteSQL(const std::vector<fw::Variant>&) override {}

 private:
  std::vector<fw::RowSetPtr> runs_;
  size_t next_ = 0;
};

// Printing reads the entries twice: once to lay the whole report out, once to print it. When the
// second reading fails or gives other entries, nothing is printed and the old file stays.
TEST_F(PrintReport, ASecondReadingThatFailsOrDiffersPrintsNothing) {
  Open(DailyEntries(1));
  const struct {
    const char* what;
    fw::RowSetPtr second;
    QString reason;
  } cases[] = {
      {"cannot be read", nullptr, QStringLiteral("database is locked")},
      {"lacks a column", TrackingRows(100, false), QStringLiteral("no column named \"Comment\"")},
      {"one entry more", TrackingRows(101), kPagesChangedMessage},
      {"one entry fewer", TrackingRows(99), kPagesChangedMessage},
      {"a page fewer", TrackingRows(80), kPagesChangedMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes(Printed(), "old print"));
    services().Clear();
    services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed()));
    ReportRows rows(std::make_shared<QueuedStatement>(std::vector<fw::RowSetPtr>{TrackingRows(100), c.second}));
    try {
      PrintRows(rows);
      ADD_FAILURE() << "printed";
    } catch (const fw::RuntimeException& e) {
      EXPECT_TRUE(e.Message().contains(c.reason)) << e.Message().toStdString();
    }
    EXPECT_EQ(services().PrinterDialogCount(), 1);
    EXPECT_EQ(ReadBytes(Printed()), "old print");
    EXPECT_EQ(QDir(Out()).entryList(QDir::Files | QDir::Hidden), QStringList{"printed.pdf"});
  }

  // The same entries twice print them all.
  services().Clear();
  services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(Printed()));
  ReportRows rows(std::make_shared<QueuedStatement>(std::vector<fw::RowSetPtr>{TrackingRows(100), TrackingRows(100)}));
  PrintRows(rows);
  EXPECT_EQ(EntryRanges(PdfPageTexts(Printed())), (std::vector<std::pair<int, int>>{{1, 41}, {42, 82}, {83, 100}}));
}

TEST(PrintingStartup, TheProgramsStartUpRegistersTheRealPrinterDialog) {
  fw::DesktopServices::SetPrinterDialogProvider(nullptr);
  PrivateFolders folders;
  ProgramRun run(folders);
  EXPECT_TRUE(fw::DesktopServices::HasPrinterDialogProvider());
}

}  // namespace
}  // namespace vantrel::test
