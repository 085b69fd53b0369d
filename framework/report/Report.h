#pragma once
// The report engine. A report is laid out once (items in sections, a page header, a page footer and
// groups whose detail section prints once per row), then run over rows read forward only:
//
//   Pages are laid out one at a time (ReportPager): the page header at the top of every page, the
//   page footer at its bottom, detail rows in between in the rows' order; a row that would reach
//   into the footer starts a new page. Positions are the report's unit from the page's top-left
//   corner (no margins). A page is a light record (which section at which height, and the texts it
//   prints), and the pager keeps only the page it laid out last.
//
//   A ReportPainter draws page records onto any Graphics (a PDF page, a printer page), scaled from
//   points of the report's page to the graphics' own size. Text fitting happens there, with the
//   target's own font metrics, so every target fits alike.
//
//   Narrow paper: a page too narrow for the report's design (see Report::PageScale) is laid out on a
//   larger page of the same shape, its layout size, which is drawn scaled down onto the sheet. So
//   the whole design is on the sheet and more rows fit the scaled height. A page wide enough keeps
//   its own size: its layout size is its size.
//
//   Print lays out each page and draws it at once, so no page's texts outlive its drawing; Layout
//   is a first pass that keeps only where each page begins (for printing, which lays the whole
//   report out before the printer starts). Run keeps every page in a ReportDocument, for callers
//   that want the records themselves.
//
// Run, Print and Layout return False when the run could not be done; ErrorMessage says why.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/DateTime.h"
#include "framework/report/ReportItems.h"

namespace fw {

class Graphics;
class PDFDocument;
class PrinterSetup;
class RowSet;
class RowSource;
using RowSetPtr = std::shared_ptr<RowSet>;

enum class ReportUnits { Inches = 0, Centimeters = 1, Millimeters = 2, Points = 3 };

// One printing of a section on a page.
struct ReportBand {
  const ReportSection* section = nullptr;
  double top = 0;     // points from the page's top edge
  QStringList texts;  // what each of the section's labels prints, in Labels() order
};

struct ReportPage {
  int number = 0;  // 1 for the first page
  std::vector<ReportBand> bands;
};

// The rendered report: its pages, ready to be drawn.
class ReportDocument {
 public:
  ReportDocument(const class Report& report, double pageWidth, double pageHeight);

  double PageWidth() const { return pageWidth_; }    // points
  double PageHeight() const { return pageHeight_; }  // points
  // The page the report is laid out on, in points of the design: the page's size divided by the
  // report's scale for it. Pagination and drawing see this page.
  double LayoutWidth() const { return pageWidth_ / scale_; }
  double LayoutHeight() const { return pageHeight_ / scale_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const std::vector<ReportPage>& Pages() const { return pages_; }
  std::vector<ReportPage>& MutablePages() { return pages_; }

  // Draws every page, asking the graphics for a new page between two pages.
  void Print(Graphics& g) const;
  // Draws one page (0-based) onto the graphics' current page.
  void PrintPage(Graphics& g, int pageIndex) const;

 private:
  const class Report& report_;
  double pageWidth_, pageHeight_;
  double scale_;  // Report::PageScale of the page's width
  std::vector<ReportPage> pages_;
};
using ReportDocumentPtr = std::shared_ptr<ReportDocument>;

// Lays out a report's pages one after another over rows read forward, each page when asked for.
// Only the page laid out last is kept. A row that fails to read, or a text that cannot be made,
// raises (RuntimeException or a subclass).
class ReportPager {
 public:
  // The rows are read from the source's next row on, onto pages of the given size in points (on
  // narrow paper, onto the layout page drawn scaled down onto it). Every page prints `runDate` as
  // the run's date.
  ReportPager(const class Report& report, RowSource& rows, double pageWidth, double pageHeight,
              const DateTime& runDate);
  ~ReportPager();
  ReportPager(const ReportPager&) = delete;
  ReportPager& operator=(const ReportPager&) = delete;

  // Lays out the next page; False once the last page was laid out (a report always has one page,
  // with no rows too).
  bool NextPage();
  // The page laid out last.
  const ReportPage& Page() const { return page_; }
  // The 0-based index, in the rows' order, of the first row on the page laid out last; for a page
  // without rows, the number of rows laid out before it.
  qint64 FirstRow() const { return firstRow_; }
  // The rows laid out so far.
  qint64 RowCount() const { return rowCount_; }

 private:
  const class Report& report_;
  RowSource& rows_;
  double footerTop_ = 0, headerHeight_ = 0, rowHeight_ = 0;
  std::vector<const ReportSection*> details_;
  ReportPrintContext context_;
  ReportPage page_;
  qint64 firstRow_ = 0, rowCount_ = 0;
  bool rowRead_ = false;  // a row is read and waits for its place
  bool rowsEnded_ = false, lastLaidOut_ = false;
};

// Draws page records onto one graphics. What fitting measures is kept between pages (texts repeat
// from page to page), within a bound, so drawing any number of pages takes bounded memory.
class ReportPainter {
 public:
  ReportPainter(const class Report& report, Graphics& g, double pageWidth, double pageHeight);
  ~ReportPainter();
  ReportPainter(const ReportPainter&) = delete;
  ReportPainter& operator=(const ReportPainter&) = delete;

  // Draws the page, laid out for pages of the size given, onto the graphics' current page.
  void Draw(const ReportPage& page);

 private:
  class FitCache;
  const class Report& report_;
  Graphics& g_;
  double pageWidth_, pageHeight_;
  double scale_;  // Report::PageScale of the page's width
  std::unique_ptr<FitCache> fit_;
};

// Where each page of a run begins: the outcome of a first pass that keeps nothing else.
struct ReportPageStarts {
  DateTime runDate;              // the date the run prints; a second pass prints the same
  std::vector<qint64> firstRow;  // per page, its first row's index (see ReportPager::FirstRow)
  qint64 rowCount = 0;           // every row of the run
  int PageCount() const { return static_cast<int>(firstRow.size()); }
};

class Report {
 public:
  explicit Report(ReportUnits units = ReportUnits::Inches);
  virtual ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  ReportUnits Units() const { return units_; }
  // A length in the report's unit, in points.
  double ToPoints(double value) const;

  // Makes an item, a section or a group that the report owns for its lifetime.
  template <typename T>
  T* NewItem(const QString& name) {
    auto item = std::make_unique<T>(name);
    T* raw = item.get();
    raw->Report = this;
    items_.push_back(std::move(item));
    return raw;
  }
  ReportSection* NewSection(const QString& name);
  ReportGroup* NewGroup(const QString& name);

  void AddHeader(ReportSection* section) { header_ = section; }
  void AddFooter(ReportSection* section) { footer_ = section; }
  void AddGroup(ReportGroup* group);

  ReportSection* PageHeader() const { return header_; }
  ReportSection* PageFooter() const { return footer_; }
  const std::vector<ReportGroup*>& Groups() const { return groups_; }
  // Every item the report made, in order.
  std::vector<ReportItem*> Items() const;

  // How much a page `pageWidth` points wide scales the design down: 1 when the design fits, that is
  // when its items keep on the right at least the margin they keep on the left; otherwise the factor
  // that gives them equal margins on either side.
  double PageScale(double pageWidth) const;

  // Runs the report over the rows, from the current row to the last, onto pages of the document's
  // size. The rendered pages are in Document(); nothing is drawn yet.
  // A Nil row set fails.
  bool Run(const RowSetPtr& rows, PDFDocument& target);
  bool Run(RowSet& rows, PDFDocument& target);
  // The same onto pages of a given size in points (the printer uses its paper's size).
  bool Run(RowSet& rows, double pageWidth, double pageHeight);
  // Onto the printer's whole sheet of paper, in the orientation chosen.
  bool Run(RowSet& rows, PrinterSetup& target);

  // Lays out the rows (from the source's next row on) onto pages of the given size in points and
  // draws each page onto the graphics as soon as it is laid out, asking the graphics for a new page
  // between two pages; no page is kept once drawn (Document() stays empty). On failure the pages
  // drawn before it stay on the graphics: the caller discards that output.
  bool Print(RowSource& rows, Graphics& g, double pageWidth, double pageHeight);
  // A first pass over the rows for pages of the given size: every page is laid out, only where
  // each begins is kept (PageStarts()). A second pass (a ReportPager over the same rows with the
  // same run date) then draws pages that begin at the same rows.
  bool Layout(RowSource& rows, double pageWidth, double pageHeight);
  const ReportPageStarts& PageStarts() const { return starts_; }

  // The pages of the last successful run; nullptr before one or after a failed one.
  ReportDocumentPtr Document() const { return document_; }
  // Why the last run failed; empty after a successful one.
  QString ErrorMessage() const { return error_; }

  // Drops the rendered document.
  void Close() { document_.reset(); }

 private:
  friend class ReportPager;
  // Runs the step; a RuntimeException it raises makes the run fail with its message.
  bool Attempt(const std::function<void()>& step);

  ReportUnits units_;
  std::vector<std::unique_ptr<ReportItem>> items_;
  std::vector<std::unique_ptr<ReportSection>> sections_;
  std::vector<std::unique_ptr<ReportGroup>> groupStore_;
  std::vector<ReportGroup*> groups_;
  ReportSection* header_ = nullptr;
  ReportSection* footer_ = nullptr;
  ReportDocumentPtr document_;
  ReportPageStarts starts_;
  QString error_;
};

}  // namespace fw
