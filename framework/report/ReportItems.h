#pragma once
// The items a report is made of: labels, fields, date and page-number labels and lines, placed in
// sections. Positions and sizes are in the report's unit, measured from the top-left corner of the
// item's section; font sizes are points of the page.
//
// Text that is wider than its box is fitted when the page is drawn (see ReportTextFit.h): it starts
// at its designed size and shrinks only as far as it must; it never wraps and is never clipped
// vertically. Every text prints on one line: a line break in it prints as a blank.

#include <QString>
#include <vector>

#include "framework/core/Color.h"
#include "framework/core/DateTime.h"
#include "framework/core/Event.h"

namespace fw {

class Report;
class RowSource;

class ReportItem {
 public:
  explicit ReportItem(QString name) : name_(std::move(name)) {}
  virtual ~ReportItem() = default;
  ReportItem(const ReportItem&) = delete;
  ReportItem& operator=(const ReportItem&) = delete;

  QString Name() const { return name_; }

  // The report the item belongs to.
  fw::Report* Report = nullptr;

 private:
  QString name_;
};

// What a text item needs to know to say what it prints.
struct ReportPrintContext {
  const RowSource* row = nullptr;  // on the current row for body sections; nullptr in header and footer
  int pageNumber = 0;              // 1 for the first page
  DateTime runDate;                // when the run started
};

class ReportLabel : public ReportItem {
 public:
  using ReportItem::ReportItem;

  // Alignment codes of the engine.
  static constexpr int AlignLeft = 0, AlignCenter = 1, AlignRight = 2;
  static constexpr int VerticalAlignTop = 0, VerticalAlignMiddle = 1, VerticalAlignBottom = 2;

  double Left = 0, Top = 0, Width = 0, Height = 0;
  int TextAlign = AlignLeft;
  int VerticalAlign = VerticalAlignTop;
  bool HasBackColor = false;
  Color BackColor{255, 255, 255};
  Color TextColor{0, 0, 0};
  double LineSpacing = 0;
  bool Multiline = false;
  QString Text;
  bool WordWrap = false;
  QString TextFont = QStringLiteral("System");
  double TextSize = 0;  // points; 0 is 12
  int TextUnit = 0;     // the engine's default unit: points
  bool Bold = false, Italic = false, Underline = false;

  // Labels with the same non-zero fit group print at one size on a page: the smallest any of them
  // needs to fit (a row of column captions, for example).
  int FitGroup = 0;

  // Raised just before the label is printed (for a header or footer label, once per page), so a
  // Text set by the handler is what prints.
  Event<void(ReportLabel&)> BeforePrinting;

  // The text the item prints in this context: the label's Text; subclasses substitute their own.
  virtual QString PrintedText(const ReportPrintContext& /*context*/) const { return Text; }
  // True when the text can differ from row to row (a field): it is then fitted per page, to the
  // widest of its values on that page.
  virtual bool VariesByRow() const { return false; }
};

// Prints the value of a column of the current row.
class ReportField : public ReportLabel {
 public:
  using ReportLabel::ReportLabel;

  QString DataField;     // the column's name
  QString OutputFormat;  // a number format for numeric values; empty prints the value's text

  // The column's value as text; an unknown column raises DatabaseException. Outside a body row it
  // prints its designed Text.
  QString PrintedText(const ReportPrintContext& context) const override;
  bool VariesByRow() const override { return true; }
};

// Prints the date of the run.
class ReportDateLabel : public ReportLabel {
 public:
  using ReportLabel::ReportLabel;

  // 0 the locale's short date, 1 its long date.
  int DateStyle = 0;

  QString PrintedText(const ReportPrintContext& context) const override;
};

// Prints the number of the page it stands on.
class ReportPageNumberLabel : public ReportLabel {
 public:
  using ReportLabel::ReportLabel;
  QString PrintedText(const ReportPrintContext& context) const override;
};

class ReportLineShape : public ReportItem {
 public:
  using ReportItem::ReportItem;

  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  Color LineColor{0, 0, 0};
  int LineStyle = 0;      // 0 solid
  double PenWidth = 0.5;  // points of the page

  bool IsVertical() const { return X1 == X2; }
};

// A band of the report: the page header, the page footer or a group's detail, printed as a whole.
class ReportSection {
 public:
  explicit ReportSection(QString name) : name_(std::move(name)) {}
  ReportSection(const ReportSection&) = delete;
  ReportSection& operator=(const ReportSection&) = delete;

  QString Name() const { return name_; }
  double Height = 0;  // in the report's unit

  // Adds an item; items are printed in the order added. The report owns the item.
  void AddControl(ReportItem* item);
  const std::vector<ReportItem*>& Items() const { return items_; }
  // The text items among the items, in order.
  const std::vector<ReportLabel*>& Labels() const { return labels_; }

 private:
  QString name_;
  std::vector<ReportItem*> items_;
  std::vector<ReportLabel*> labels_;
};

// A group of the report; its detail section is printed once per row.
class ReportGroup {
 public:
  explicit ReportGroup(QString name) : name_(std::move(name)) {}
  QString Name() const { return name_; }
  void AddDetail(ReportSection* section) { detail_ = section; }
  ReportSection* Detail() const { return detail_; }

 private:
  QString name_;
  ReportSection* detail_ = nullptr;
};

}  // namespace fw
