// The report engine: pagination into page records, the events and texts of each page, failed runs,
// narrow pages, the page-by-page road (pages drawn as they are laid out, the first pass that keeps
// only where pages begin), the room a text may take when it is wider than its box, and texts put on
// one line and cut to what their room can show.
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/db/RowSet.h"
#include "framework/db/RowSource.h"
#include "framework/report/PDFDocument.h"
#include "framework/report/Report.h"
#include "framework/report/ReportTextFit.h"
#include "tests/support/QtPrinters.h"

namespace fw {
namespace {

RowSetPtr Rows(int count) {
  std::vector<detail::ResultColumn> columns{{"Name", "TEXT", "", "", ""}};
  std::vector<Variant> cells;
  for (int i = 1; i <= count; ++i) cells.emplace_back(QStringLiteral("row %1").arg(i));
  return std::make_shared<RowSet>(std::move(columns), std::move(cells));
}

// A report in points on pages 100 high: header, footer and body rows 10 high, so 8 rows a page.
class SmallReport : public Report {
 public:
  SmallReport() : Report(ReportUnits::Points) {
    title = NewItem<ReportLabel>("title");
    title->Text = "Title";
    pageNumber = NewItem<ReportPageNumberLabel>("pageNumber");
    field = NewItem<ReportField>("field");
    field->DataField = "Name";
    header = NewSection("header");
    header->Height = 10;
    header->AddControl(title);
    footer = NewSection("footer");
    footer->Height = 10;
    footer->AddControl(pageNumber);
    body = NewSection("body");
    body->Height = 10;
    body->AddControl(field);
    AddHeader(header);
    AddFooter(footer);
    ReportGroup* group = NewGroup("group");
    group->AddDetail(body);
    AddGroup(group);
  }
  ReportLabel* title;
  ReportPageNumberLabel* pageNumber;
  ReportField* field;
  ReportSection *header, *footer, *body;
};

TEST(ReportRun, RowsFillPagesBetweenHeaderAndFooter) {
  const struct {
    int rows;
    std::vector<int> perPage;
  } cases[] = {{0, {0}}, {1, {1}}, {8, {8}}, {9, {8, 1}}, {17, {8, 8, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    SmallReport report;
    ASSERT_TRUE(report.Run(*Rows(c.rows), 50, 100));
    const ReportDocumentPtr doc = report.Document();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->PageCount(), static_cast<int>(c.perPage.size()));
    int row = 0;
    for (int p = 0; p < doc->PageCount(); ++p) {
      const ReportPage& page = doc->Pages()[static_cast<size_t>(p)];
      EXPECT_EQ(page.number, p + 1);
      ASSERT_EQ(page.bands.size(), static_cast<size_t>(c.perPage[static_cast<size_t>(p)] + 2));
      EXPECT_EQ(page.bands.front().section, report.header);
      EXPECT_EQ(page.bands.front().texts, QStringList{"Title"});
      EXPECT_EQ(page.bands.back().section, report.footer);
      EXPECT_EQ(page.bands.back().top, 90);
      EXPECT_EQ(page.bands.back().texts, QStringList{QString::number(p + 1)});
      for (size_t b = 1; b + 1 < page.bands.size(); ++b) {
        EXPECT_EQ(page.bands[b].top, 10.0 * static_cast<double>(b));
        EXPECT_EQ(page.bands[b].texts, QStringList{QStringLiteral("row %1").arg(++row)});
      }
    }
    EXPECT_EQ(row, c.rows);
  }
}

TEST(ReportRun, BeforePrintingRunsOncePerPageAndItsTextPrints) {
  SmallReport report;
  int calls = 0;
  report.title->BeforePrinting = [&](ReportLabel& label) { label.Text = QStringLiteral("call %1").arg(++calls); };
  ASSERT_TRUE(report.Run(*Rows(20), 50, 100));
  ASSERT_EQ(report.Document()->PageCount(), 3);
  EXPECT_EQ(calls, 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(report.Document()->Pages()[static_cast<size_t>(p)].bands.front().texts,
              QStringList{QStringLiteral("call %1").arg(p + 1)});
  }
}

TEST(ReportRun, FailsWithAReasonAndNoDocument) {
  SmallReport tooSmall;
  EXPECT_FALSE(tooSmall.Run(*Rows(1), 50, 25));
  EXPECT_FALSE(tooSmall.ErrorMessage().isEmpty());
  EXPECT_FALSE(tooSmall.Document());

  SmallReport unknownColumn;
  unknownColumn.field->DataField = "Missing";
  EXPECT_FALSE(unknownColumn.Run(*Rows(1), 50, 100));
  EXPECT_TRUE(unknownColumn.ErrorMessage().contains("Missing")) << unknownColumn.ErrorMessage().toStdString();
  EXPECT_FALSE(unknownColumn.Document());

  PDFDocument pdf(50, 100);
  EXPECT_FALSE(unknownColumn.Run(RowSetPtr(), pdf));
}

// Rows "row 1" .. "row count" read forward, failing with "disk I/O error" when asked for row `failAt`
// (1-based; 0 never fails).
class CountedRows : public RowSource {
 public:
  CountedRows(int count, int failAt = 0) : count_(count), failAt_(failAt) { names_.push_back("Name"); }
  bool NextRow() override {
    if (++row_ == failAt_) throw DatabaseException("disk I/O error", 10);
    return row_ <= count_;
  }
  Variant ValueAt(int index) const override {
    if (index != 0) throw DatabaseException("no such column");
    return QStringLiteral("row %1").arg(row_);
  }
  void Close() override {}

 private:
  int count_, failAt_, row_ = 0;
};

// Each page drawn onto a picture of its own, page after page.
struct DrawnPages {
  DrawnPages()
      : image(50, 100, QImage::Format_RGB32), painter(&image), g(&painter, 50, 100, Graphics::FontUnits::Points) {
    image.fill(Qt::white);
    g.SetNextPageHandler([this] {
      Keep();
      return true;
    });
  }
  std::vector<QImage> Finish() {
    Keep();
    painter.end();
    return pages;
  }
  void Keep() {
    pages.push_back(image.copy());
    painter.fillRect(image.rect(), Qt::white);
  }
  QImage image;
  QPainter painter;
  Graphics g;
  std::vector<QImage> pages;
};

// The pages laid out one at a time, the pages drawn as they are laid out and the first pass that
// keeps only where pages begin all agree with the pages kept whole.
TEST(ReportPageByPage, LaysOutDrawsAndCountsTheSamePagesAsTheWholeRun) {
  for (int rows : {0, 1, 8, 9, 17, 24}) {
    SCOPED_TRACE(rows);
    SmallReport report;
    ASSERT_TRUE(report.Run(*Rows(rows), 50, 100));
    const ReportDocumentPtr whole = report.Document();

    CountedRows source(rows);
    ReportPager pager(report, source, 50, 100, DateTime::Now());
    std::vector<qint64> firstRows;
    int page = 0;
    for (; pager.NextPage(); ++page) {
      ASSERT_LT(page, whole->PageCount());
      const ReportPage& kept = whole->Pages()[static_cast<size_t>(page)];
      EXPECT_EQ(pager.Page().number, kept.number);
      ASSERT_EQ(pager.Page().bands.size(), kept.bands.size());
      for (size_t b = 0; b < kept.bands.size(); ++b) {
        EXPECT_EQ(pager.Page().bands[b].section, kept.bands[b].section);
        EXPECT_EQ(pager.Page().bands[b].top, kept.bands[b].top);
        EXPECT_EQ(pager.Page().bands[b].texts, kept.bands[b].texts);
      }
      firstRows.push_back(pager.FirstRow());
    }
    EXPECT_EQ(page, whole->PageCount());
    EXPECT_FALSE(pager.NextPage());
    EXPECT_EQ(pager.RowCount(), rows);

    CountedRows again(rows);
    ASSERT_TRUE(report.Layout(again, 50, 100));
    EXPECT_EQ(report.PageStarts().firstRow, firstRows);
    EXPECT_EQ(report.PageStarts().rowCount, rows);
    for (size_t p = 0; p < firstRows.size(); ++p) EXPECT_EQ(firstRows[p], static_cast<qint64>(8 * p));

    DrawnPages kept, streamed;
    whole->Print(kept.g);
    CountedRows third(rows);
    ASSERT_TRUE(report.Print(third, streamed.g, 50, 100)) << report.ErrorMessage().toStdString();
    EXPECT_FALSE(report.Document());  // nothing kept
    const std::vector<QImage> keptPages = kept.Finish(), streamedPages = streamed.Finish();
    ASSERT_EQ(streamedPages.size(), keptPages.size());
    QImage blank(50, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(keptPages.front() == blank);
    for (size_t p = 0; p < keptPages.size(); ++p) EXPECT_TRUE(streamedPages[p] == keptPages[p]) << "page " << p + 1;
  }
}

// A row that cannot be read in the middle of the rows fails the run with the reader's reason, on
// every road.
TEST(ReportPageByPage, ARowThatCannotBeReadFailsTheRun) {
  SmallReport report;
  CountedRows forLayout(20, 12);
  EXPECT_FALSE(report.Layout(forLayout, 50, 100));
  EXPECT_EQ(report.ErrorMessage(), "disk I/O error");
  EXPECT_EQ(report.PageStarts().PageCount(), 0);

  CountedRows forPrint(20, 12);
  DrawnPages drawn;
  EXPECT_FALSE(report.Print(forPrint, drawn.g, 50, 100));
  EXPECT_EQ(report.ErrorMessage(), "disk I/O error");
  drawn.Finish();

  CountedRows forPager(20, 12);
  ReportPager pager(report, forPager, 50, 100, DateTime::Now());
  EXPECT_TRUE(pager.NextPage());
  EXPECT_THROW(pager.NextPage(), DatabaseException);
}

// A page narrower than the design (its items reach from 0 to 100, so it is 100 wide) is laid out
// on a page of its shape scaled up to that width: more rows fit its height.
TEST(ReportRun, NarrowPagesAreLaidOutScaledDown) {
  const struct {
    double width;
    double scale;
    std::vector<int> perPage;
  } cases[] = {{200, 1, {8, 8, 4}}, {100, 1, {8, 8, 4}}, {50, 0.5, {18, 2}}, {25, 0.25, {20}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SmallReport report;
    auto* line = report.NewItem<ReportLineShape>("line");
    line->X1 = 10;
    line->X2 = 100;
    report.body->AddControl(line);
    EXPECT_EQ(report.PageScale(c.width), c.scale);
    ASSERT_TRUE(report.Run(*Rows(20), c.width, 100));
    const ReportDocumentPtr doc = report.Document();
    EXPECT_EQ(doc->PageWidth(), c.width);
    EXPECT_EQ(doc->PageHeight(), 100);
    EXPECT_EQ(doc->LayoutWidth(), c.width / c.scale);
    EXPECT_EQ(doc->LayoutHeight(), 100 / c.scale);
    ASSERT_EQ(doc->PageCount(), static_cast<int>(c.perPage.size()));
    for (int p = 0; p < doc->PageCount(); ++p) {
      const ReportPage& page = doc->Pages()[static_cast<size_t>(p)];
      EXPECT_EQ(page.bands.size(), static_cast<size_t>(c.perPage[static_cast<size_t>(p)] + 2));
      EXPECT_EQ(page.bands.back().top, 100 / c.scale - 10);
    }
  }
}

// The room of a text: its grid cell, or from its anchored edge to its neighbour or the grid's edge.
TEST(ReportTextRoom, CellsNeighboursAndGridEdges) {
  Report report(ReportUnits::Points);
  ReportSection* section = report.NewSection("s");
  for (double x : {0.0, 100.0, 200.0}) {
    auto* line = report.NewItem<ReportLineShape>("line");
    line->X1 = line->X2 = x;
    line->Y1 = 20;
    line->Y2 = 40;
    section->AddControl(line);
  }
  auto label = [&](double left, double top, double width, int align) {
    auto* l = report.NewItem<ReportLabel>("label");
    l->Left = left;
    l->Top = top;
    l->Width = width;
    l->Height = 10;
    l->TextAlign = align;
    section->AddControl(l);
    return l;
  };
  ReportLabel* inCell = label(110, 25, 30, ReportLabel::AlignCenter);
  ReportLabel* leftFacing = label(10, 0, 40, ReportLabel::AlignLeft);
  ReportLabel* rightFacing = label(60, 0, 20, ReportLabel::AlignRight);
  ReportLabel* alone = label(120, 0, 10, ReportLabel::AlignLeft);
  ReportLabel* beforeLeftAligned = label(85, 0, 10, ReportLabel::AlignLeft);

  const auto room = [&](ReportLabel* l) {
    const ReportTextRoom r = TextRoom(report, *section, *l);
    return std::make_pair(r.left, r.right);
  };
  EXPECT_EQ(room(inCell), std::make_pair(100 + kCellPadding, 200 - kCellPadding));
  // Facing each other: the gap 50..60 is shared.
  EXPECT_EQ(room(leftFacing), std::make_pair(10.0, 55 - kCellPadding));
  EXPECT_EQ(room(rightFacing), std::make_pair(55 + kCellPadding, 80.0));
  // Nothing to its right: the grid's right edge.
  EXPECT_EQ(room(alone), std::make_pair(120.0, 200.0));
  // A left-aligned neighbour does not grow towards it: up to its box, less a cell's spacing.
  EXPECT_EQ(room(beforeLeftAligned), std::make_pair(85.0, 120 - 2 * kCellPadding));
}

TEST(ReportTextFit, ShrinksOnlyAsFarAsItMustDownToTheFloor) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.setDotsPerMeterX(2835);  // 72 dpi: one unit is one point
  image.setDotsPerMeterY(2835);
  Graphics g(&image, Graphics::FontUnits::Points);
  g.SetFontName("Helvetica");
  const QString text = QStringLiteral("Measurement Type");
  g.SetFontSize(12);
  const double designedWidth = g.TextWidth(text);

  EXPECT_EQ(FitTextSize(g, text, 12, designedWidth + 1, 1), 12);
  const double size = FitTextSize(g, text, 12, designedWidth * 0.75, 1);
  EXPECT_LT(size, 12);
  EXPECT_GT(size, 12 * 0.75 - 0.5);
  g.SetFontSize(size);
  EXPECT_LE(g.TextWidth(text), designedWidth * 0.75);
  EXPECT_EQ(FitTextSize(g, text, 12, 5, 1), kMinimumTextSize);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(ReportText, EveryTextIsOneLineCutWhereItCannotFit) {
  const QString ellipsis(QChar(0x2026));
  const QString runner = QString::fromUtf8("\U0001F3C3");
  const struct {
    const char* what;
    QString text;
    qsizetype maxLength;
    QString line;
  } cases[] = {
      {"one line", "felt good", 20, "felt good"},
      {"each break one blank", "felt good\nknee hurt\r\nslept\rwell", 40, "felt good knee hurt slept well"},
      {"blank lines kept as blanks", "a\r\n\r\nb\n\n", 10, "a  b  "},
      {"other breaks", QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c" + QChar(0x85) + "d\ve\ff", 20,
       "a b c d e f"},
      {"a TAB is one blank", "Low\tish", 10, "Low ish"},
      {"each TAB one blank", "Walk\t\tfast", 20, "Walk  fast"},
      {"other control characters",
       QString("a") + QChar(0) + "b" + QChar(0x1B) + "c" + QChar(0x7F) + "d" + QChar(0x9B) + "e", 20, "a b c d e"},
      {"a TAB counts once", "ab\tcdef", 4, "ab c" + ellipsis},
      {"exactly the length", "abcde", 5, "abcde"},
      {"longer: cut with an ellipsis", "abcdef", 5, "abcde" + ellipsis},
      {"a break counts once", "ab\r\ncdef", 4, "ab c" + ellipsis},
      {"a pair is not split", "abcd" + runner + "e", 5, "abcd" + runner + ellipsis},
      {"a pair that ends the text", "abcd" + runner, 5, "abcd" + runner},
  };
  for (const auto& c : cases) EXPECT_EQ(OneLineText(c.text, c.maxLength), c.line) << c.what;

  // A text of any length costs only what is kept.
  const QString huge(5'000'000, QLatin1Char('m'));
  EXPECT_EQ(OneLineText(huge, 300), QString(300, QLatin1Char('m')) + ellipsis);
}

// As many of the narrowest glyphs as are measured never fit the room at the smallest size, so a text
// cut there is always cut inside its room.
TEST(ReportText, WhatIsMeasuredIsWiderThanTheRoomAtTheSmallestSize) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.setDotsPerMeterX(2835);  // 72 dpi: one unit is one point
  image.setDotsPerMeterY(2835);
  Graphics g(&image, Graphics::FontUnits::Points);
  for (const char* font : {"Helvetica", "System", "Consolas"}) {
    g.SetFontName(font);
    g.SetFontSize(kMinimumTextSize);
    for (const double room : {5.0, 90.0, 104.4, 275.0, 1000.0}) {
      const qsizetype length = MeasuredLength(room);
      EXPECT_LT(length, 5000) << room;
      for (const char narrow : {'i', 'l', '.', ' ', '|', '\'', '!'}) {
        EXPECT_GT(g.TextWidth(QString(length, QLatin1Char(narrow))), room) << font << " " << room << " " << narrow;
      }
    }
  }
}

}  // namespace
}  // namespace fw
