#pragma once
// The report engine. A report is laid out once (items in sections, a page header, a page footer and
// groups whose detail section prints once per row), then run over a row set:
//
//   Run paginates: the page header at the top of every page, the page footer at its bottom, detail
//   rows in between in the row set's order; a row that would reach into the footer starts a new page.
//   Positions are the report's unit from the page's top-left corner (no margins). Each page is kept
//   as a light record (which section at which height, and the texts it prints), so Run reads the row
//   set once, forward only.
//
//   Document() then holds the pages; ReportDocument::Print draws them onto any Graphics (a PDF page,
//   a printer page), scaled from points of the report's page to the graphics' own size. Text fitting
//   happens there, with the target's own font metrics, so every target fits alike.
//
//   Narrow paper: a page too narrow for the report's design (see Report::PageScale) is laid out on a
//   larger page of the same shape, its layout size, which is drawn scaled down onto the sheet. So
//   the whole design is on the sheet and more rows fit the scaled height. A page wide enough keeps
//   its own size: its layout size is its size.
//
// Run returns False when the run could not be done; ErrorMessage says why.

#include <QString>
#include <memory>
#include <vector>

#include "framework/core/DateTime.h"
#include "framework/report/ReportItems.h"

namespace fw {

class Graphics;
class PDFDocument;
class PrinterSetup;
class RowSet;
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
  class FitCache;
  void PrintPage(Graphics& g, int pageIndex, FitCache& widths) const;

  const class Report& report_;
  double pageWidth_, pageHeight_;
  double scale_;  // Report::PageScale of the page's width
  std::vector<ReportPage> pages_;
};
using ReportDocumentPtr = std::shared_ptr<ReportDocument>;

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

  // The pages of the last successful run; nullptr before one or after a failed one.
  ReportDocumentPtr Document() const { return document_; }
  // Why the last run failed; empty after a successful one.
  QString ErrorMessage() const { return error_; }

  // Drops the rendered document.
  void Close() { document_.reset(); }

 private:
  void Paginate(RowSet& rows, ReportDocument& document) const;

  ReportUnits units_;
  std::vector<std::unique_ptr<ReportItem>> items_;
  std::vector<std::unique_ptr<ReportSection>> sections_;
  std::vector<std::unique_ptr<ReportGroup>> groupStore_;
  std::vector<ReportGroup*> groups_;
  ReportSection* header_ = nullptr;
  ReportSection* footer_ = nullptr;
  ReportDocumentPtr document_;
  QString error_;
};

}  // namespace fw
