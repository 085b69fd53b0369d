#include "framework/report/Report.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "framework/core/Exceptions.h"
#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/db/RowSet.h"
#include "framework/db/RowSource.h"
#include "framework/report/PDFDocument.h"
#include "framework/report/PrinterSetup.h"
#include "framework/report/ReportTextFit.h"

namespace fw {

// ---------------------------------------------------------------------------------------------------
// Report

Report::Report(ReportUnits units) : units_(units) {}
Report::~Report() = default;

double Report::ToPoints(double value) const {
  switch (units_) {
    case ReportUnits::Inches: return value * 72.0;
    case ReportUnits::Centimeters: return value * 72.0 / 2.54;
    case ReportUnits::Millimeters: return value * 72.0 / 25.4;
    case ReportUnits::Points: break;
  }
  return value;
}

ReportSection* Report::NewSection(const QString& name) {
  sections_.push_back(std::make_unique<ReportSection>(name));
  return sections_.back().get();
}

ReportGroup* Report::NewGroup(const QString& name) {
  groupStore_.push_back(std::make_unique<ReportGroup>(name));
  return groupStore_.back().get();
}

void Report::AddGroup(ReportGroup* group) {
  if (group) groups_.push_back(group);
}

std::vector<ReportItem*> Report::Items() const {
  std::vector<ReportItem*> items;
  items.reserve(items_.size());
  for (const auto& item : items_) items.push_back(item.get());
  return items;
}

double Report::PageScale(double pageWidth) const {
  double left = std::numeric_limits<double>::infinity(), right = -left;
  for (const auto& item : items_) {
    if (auto* line = dynamic_cast<const ReportLineShape*>(item.get())) {
      left = std::min({left, line->X1, line->X2});
      right = std::max({right, line->X1, line->X2});
    } else if (auto* label = dynamic_cast<const ReportLabel*>(item.get())) {
      left = std::min(left, label->Left);
      right = std::max(right, label->Left + label->Width);
    }
  }
  if (!(left <= right) || !(pageWidth > 0)) return 1;
  const double designed = ToPoints(std::max(left, 0.0) + right);
  return designed > pageWidth ? pageWidth / designed : 1;
}

bool Report::Run(const RowSetPtr& rows, PDFDocument& target) {
  if (!rows) {
    document_.reset();
    error_ = QStringLiteral("there are no rows to report");
    return false;
  }
  return Run(*rows, target);
}

bool Report::Run(RowSet& rows, PDFDocument& target) { return Run(rows, target.PageWidth(), target.PageHeight()); }

bool Report::Run(RowSet& rows, PrinterSetup& target) { return Run(rows, target.PageWidth(), target.PageHeight()); }

bool Report::Attempt(const std::function<void()>& step) {
  document_.reset();
  error_.clear();
  try {
    step();
  } catch (const RuntimeException& e) {
    error_ = e.Message();
    return false;
  }
  return true;
}

namespace {

// A buffered row set read forward from its current row, as the pager reads rows.
class RowSetRows : public RowSource {
 public:
  explicit RowSetRows(RowSet& rows) : rows_(rows) {
    for (int c = 0; c < rows_.ColumnCount(); ++c) names_.push_back(rows_.ColumnAt(c).Name());
  }
  bool NextRow() override {
    if (started_ && !rows_.AfterLastRow()) rows_.MoveToNextRow();
    started_ = true;
    return !rows_.AfterLastRow();
  }
  Variant ValueAt(int index) const override { return rows_.ColumnAt(index).Value(); }
  void Close() override {}

 private:
  RowSet& rows_;
  bool started_ = false;
};

}  // namespace

bool Report::Run(RowSet& rows, double pageWidth, double pageHeight) {
  auto document = std::make_shared<ReportDocument>(*this, pageWidth, pageHeight);
  const bool done = Attempt([&] {
    RowSetRows source(rows);
    ReportPager pager(*this, source, pageWidth, pageHeight, DateTime::Now());
    while (pager.NextPage()) document->MutablePages().push_back(pager.Page());
  });
  if (done) document_ = std::move(document);
  return done;
}

bool Report::Print(RowSource& rows, Graphics& g, double pageWidth, double pageHeight) {
  return Attempt([&] {
    ReportPager pager(*this, rows, pageWidth, pageHeight, DateTime::Now());
    ReportPainter painter(*this, g, pageWidth, pageHeight);
    for (bool first = true; pager.NextPage(); first = false) {
      if (!first && !g.NextPage()) throw IOException(QStringLiteral("A new page could not be started."));
      painter.Draw(pager.Page());
    }
  });
}

bool Report::Layout(RowSource& rows, double pageWidth, double pageHeight) {
  starts_ = ReportPageStarts{};
  ReportPageStarts starts;
  starts.runDate = DateTime::Now();
  const bool done = Attempt([&] {
    ReportPager pager(*this, rows, pageWidth, pageHeight, starts.runDate);
    while (pager.NextPage()) starts.firstRow.push_back(pager.FirstRow());
    starts.rowCount = pager.RowCount();
  });
  if (done) starts_ = std::move(starts);
  return done;
}

// ---------------------------------------------------------------------------------------------------
// ReportPager

namespace {

// The texts a section prints in a context, raising each label's BeforePrinting first.
QStringList SectionTexts(const ReportSection& section, const ReportPrintContext& context) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(section.Labels().size()));
  for (ReportLabel* label : section.Labels()) {
    label->BeforePrinting.Raise(*label);
    texts << label->PrintedText(context);
  }
  return texts;
}

}  // namespace

ReportPager::ReportPager(const Report& report, RowSource& rows, double pageWidth, double pageHeight,
                         const DateTime& runDate)
    : report_(report), rows_(rows) {
  // Narrow paper: the pages are laid out on the larger page of the sheet's shape that is drawn
  // scaled down onto it.
  const double layoutHeight = pageHeight / report.PageScale(pageWidth);
  headerHeight_ = report.header_ ? report.ToPoints(report.header_->Height) : 0;
  const double footerHeight = report.footer_ ? report.ToPoints(report.footer_->Height) : 0;
  footerTop_ = layoutHeight - footerHeight;
  for (const ReportGroup* group : report.groups_) {
    if (group->Detail()) details_.push_back(group->Detail());
  }
  for (const ReportSection* d : details_) rowHeight_ += report.ToPoints(d->Height);
  if (headerHeight_ + rowHeight_ > footerTop_) {
    throw RuntimeException(QStringLiteral("the page is too small for the report's sections"));
  }
  context_.runDate = runDate;
}

ReportPager::~ReportPager() = default;

bool ReportPager::NextPage() {
  if (lastLaidOut_) return false;
  page_.number += 1;
  page_.bands.clear();
  context_.pageNumber = page_.number;
  context_.row = nullptr;
  double y = 0;
  if (report_.header_) {
    page_.bands.push_back({report_.header_, 0, SectionTexts(*report_.header_, context_)});
    y = headerHeight_;
  }
  firstRow_ = rowCount_;
  for (;;) {
    if (!rowRead_) {
      if (rowsEnded_ || !rows_.NextRow()) {
        rowsEnded_ = true;
        break;
      }
      rowRead_ = true;
    }
    // The row goes on the next page; a fresh page always has room for one.
    if (y + rowHeight_ > footerTop_ + 1e-9) break;
    context_.row = &rows_;
    for (const ReportSection* detail : details_) {
      page_.bands.push_back({detail, y, SectionTexts(*detail, context_)});
      y += report_.ToPoints(detail->Height);
    }
    rowRead_ = false;
    ++rowCount_;
  }
  if (report_.footer_) {
    context_.row = nullptr;
    page_.bands.push_back({report_.footer_, footerTop_, SectionTexts(*report_.footer_, context_)});
  }
  lastLaidOut_ = rowsEnded_;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// ReportDocument

ReportDocument::ReportDocument(const Report& report, double pageWidth, double pageHeight)
    : report_(report), pageWidth_(pageWidth), pageHeight_(pageHeight), scale_(report.PageScale(pageWidth)) {}

namespace {

void UseFont(Graphics& g, const ReportLabel& label) {
  g.SetFontName(label.TextFont);
  g.SetBold(label.Bold);
  g.SetItalic(label.Italic);
  g.SetUnderline(label.Underline);
}

}  // namespace

// What fitting measures on one graphics, kept from page to page: the texts as the page prints them,
// their widths at their label's designed size (in the graphics' units) and the sizes that fit.
// Values repeat from row to row and page to page, so each is prepared and measured once. Texts that
// differ on every row (comments) would fill it without end: each of a label's stores starts again
// once it holds kKeptPerLabel values, which only costs preparing and measuring some texts again.
class ReportPainter::FitCache {
 public:
  static constexpr qsizetype kKeptPerLabel = 8192;

  explicit FitCache(Graphics& g) : g_(g) {}

  // The text as the label prints it on the page: on one line, cut to what its room can show, every
  // character drawn with an outline glyph.
  QString Printable(const ReportLabel& label, const QString& text, qsizetype maxLength) {
    PerLabel& l = Use(label);
    const QString line = OneLineText(text, maxLength);
    auto known = l.printable.constFind(line);
    if (known != l.printable.cend()) return *known;
    const QString printable = OutlineText(line, *l.outline);
    if (l.printable.size() >= kKeptPerLabel) l.printable.clear();
    l.printable.insert(line, printable);
    return printable;
  }

  double Width(const ReportLabel& label, const QString& text) {
    PerLabel& l = Use(label);
    auto known = l.widths.constFind(text);
    if (known != l.widths.cend()) return *known;
    const double width = l.metrics->horizontalAdvance(text);
    if (l.widths.size() >= kKeptPerLabel) l.widths.clear();
    l.widths.insert(text, width);
    return width;
  }

  // The size at which the label's widest text on a page fits its room; pages whose widest texts
  // are equally wide share it.
  double FittedSize(const ReportLabel& label, const QString& widest, double widestWidth, double room, double scale) {
    PerLabel& l = labels_[&label];
    const qint64 key = qRound64(widestWidth * 1000);
    auto known = l.sizes.constFind(key);
    if (known != l.sizes.cend()) return *known;
    UseFont(g_, label);
    const double size = FitTextSize(g_, widest, EffectiveFontSize(label.TextSize), room, scale);
    if (l.sizes.size() >= kKeptPerLabel) l.sizes.clear();
    l.sizes.insert(key, size);
    return size;
  }

 private:
  struct PerLabel {
    std::optional<OutlineFont> outline;  // the font, with its own glyphs looked up once
    std::optional<QFontMetricsF> metrics;
    QHash<QString, QString> printable;
    QHash<QString, double> widths;
    QHash<qint64, double> sizes;
  };
  // The label's entry, with its font at its designed size.
  PerLabel& Use(const ReportLabel& label) {
    auto [it, added] = labels_.try_emplace(&label);
    PerLabel& l = it->second;
    if (added || !l.metrics) {
      UseFont(g_, label);
      g_.SetFontSize(EffectiveFontSize(label.TextSize));
      l.outline.emplace(g_.CurrentFont());
      l.metrics.emplace(g_.FontMetrics());
    }
    return l;
  }

  Graphics& g_;
  std::map<const ReportLabel*, PerLabel> labels_;
};

void ReportDocument::Print(Graphics& g) const {
  ReportPainter painter(report_, g, pageWidth_, pageHeight_);
  for (int i = 0; i < PageCount(); ++i) {
    if (i > 0) g.NextPage();
    painter.Draw(pages_[static_cast<size_t>(i)]);
  }
}

void ReportDocument::PrintPage(Graphics& g, int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount()) return;
  ReportPainter(report_, g, pageWidth_, pageHeight_).Draw(pages_[static_cast<size_t>(pageIndex)]);
}

// ---------------------------------------------------------------------------------------------------
// ReportPainter

ReportPainter::ReportPainter(const Report& report, Graphics& g, double pageWidth, double pageHeight)
    : report_(report),
      g_(g),
      pageWidth_(pageWidth),
      pageHeight_(pageHeight),
      scale_(report.PageScale(pageWidth)),
      fit_(std::make_unique<FitCache>(g)) {}

ReportPainter::~ReportPainter() = default;

namespace {

// A label's size on one page, its room, and its metrics at that size (in points).
struct Fitted {
  ReportTextRoom room;
  qsizetype maxLength = 0;  // of the texts measured and drawn in the room
  double designed = 0, size = 0;
  QString widest;  // the widest of its texts on the page
  double widestWidth = -1;
  double ascent = 0, lineHeight = 0;
};

}  // namespace

void ReportPainter::Draw(const ReportPage& page) {
  Graphics& g = g_;
  FitCache& widths = *fit_;
  // Narrow paper: the layout page drawn scaled down onto the sheet, the graphics' scale put back after.
  struct ScaleGuard {
    Graphics& g;
    double previous;
    ~ScaleGuard() {
      if (g.DrawingScale() != previous) g.SetDrawingScale(previous);
    }
  } scaleGuard{g, g.DrawingScale()};
  if (g.DrawingScale() != scale_) g.SetDrawingScale(scale_);
  const double layoutWidth = pageWidth_ / scale_, layoutHeight = pageHeight_ / scale_;
  const double scaleX = pageWidth_ > 0 ? g.Width() / layoutWidth : 1;
  const double scaleY = pageHeight_ > 0 ? g.Height() / layoutHeight : 1;
  const double scale = (scaleX > 0 && scaleY > 0) ? std::min(scaleX, scaleY) : 1;

  // Sizes first: a label prints at one size on the whole page, the size its widest text on the
  // page needs (for a field, the widest of its values); the labels of a fit group print at the
  // smallest size any of them needs. Each text is measured once, at its designed size.
  std::map<const ReportLabel*, Fitted> fitted;
  std::vector<std::vector<double>> designedWidths(page.bands.size());
  std::vector<QStringList> printed(page.bands.size());  // the texts as they print, one line each
  for (size_t b = 0; b < page.bands.size(); ++b) {
    const ReportBand& band = page.bands[b];
    const auto& labels = band.section->Labels();
    designedWidths[b].resize(labels.size());
    printed[b].reserve(static_cast<qsizetype>(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i) {
      const ReportLabel* label = labels[i];
      auto [it, added] = fitted.try_emplace(label);
      Fitted& fit = it->second;
      if (added) {
        fit.room = TextRoom(report_, *band.section, *label);
        fit.maxLength = MeasuredLength(fit.room.Width());
        fit.designed = EffectiveFontSize(label->TextSize);
      }
      const QString& raw = band.texts[static_cast<qsizetype>(i)];
      printed[b] << (raw.isEmpty() ? raw : widths.Printable(*label, raw, fit.maxLength));
      const QString& text = printed[b].back();
      if (text.isEmpty()) continue;
      const double width = widths.Width(*label, text) / scale;
      designedWidths[b][i] = width;
      if (width > fit.widestWidth) {
        fit.widest = text;
        fit.widestWidth = width;
      }
    }
  }
  std::map<int, double> groupSize;
  for (auto& [label, fit] : fitted) {
    fit.size = widths.FittedSize(*label, fit.widest, fit.widestWidth * scale, fit.room.Width(), scale);
    if (label->FitGroup != 0) {
      auto [it, added] = groupSize.try_emplace(label->FitGroup, fit.size);
      if (!added) it->second = std::min(it->second, fit.size);
    }
  }
  for (auto& [label, fit] : fitted) {
    if (label->FitGroup != 0) fit.size = groupSize[label->FitGroup];
    UseFont(g, *label);
    g.SetFontSize(fit.size);
    fit.ascent = g.TextAscent() / scale;
    fit.lineHeight = g.TextHeight() / scale;
  }

  for (size_t b = 0; b < page.bands.size(); ++b) {
    const ReportBand& band = page.bands[b];
    const double top = band.top;
    const auto& labels = band.section->Labels();
    size_t labelIndex = 0;
    for (const ReportItem* item : band.section->Items()) {
      if (auto* line = dynamic_cast<const ReportLineShape*>(item)) {
        g.SetDrawingColor(line->LineColor);
        g.SetPenSize(std::max(line->PenWidth * scale, 1.0));
        const double x1 = report_.ToPoints(line->X1), x2 = report_.ToPoints(line->X2);
        const double y1 = top + report_.ToPoints(line->Y1), y2 = top + report_.ToPoints(line->Y2);
        g.DrawLine(x1 * scale, y1 * scale, x2 * scale, y2 * scale);
        continue;
      }
      auto* label = dynamic_cast<const ReportLabel*>(item);
      if (!label || labelIndex >= labels.size()) continue;
      const double designedWidth = designedWidths[b][labelIndex];
      const QString& text = printed[b][static_cast<qsizetype>(labelIndex++)];
      const Fitted& fit = fitted[label];
      const double left = report_.ToPoints(label->Left), width = report_.ToPoints(label->Width);
      const double boxTop = top + report_.ToPoints(label->Top), height = report_.ToPoints(label->Height);
      if (label->HasBackColor) {
        g.SetDrawingColor(label->BackColor);
        g.FillRectangle(left * scale, boxTop * scale, width * scale, height * scale);
      }
      if (text.isEmpty()) continue;
      UseFont(g, *label);
      g.SetFontSize(fit.size);
      g.SetDrawingColor(label->TextColor);
      // Width in points (widths follow the size); a text that cannot fit even at the smallest size
      // is cut to its room.
      double textWidth = designedWidth * fit.size / fit.designed;
      const bool cut = textWidth > fit.room.Width() + 0.01;
      if (cut) textWidth = fit.room.Width();
      double x;
      switch (label->TextAlign) {
        case ReportLabel::AlignCenter: x = left + (width - textWidth) / 2; break;
        case ReportLabel::AlignRight: x = left + width - textWidth; break;
        default: x = left;
      }
      x = std::clamp(x, fit.room.left, std::max(fit.room.left, fit.room.right - textWidth));
      const double ascent = fit.ascent, lineHeight = fit.lineHeight;
      double baseline;
      switch (label->VerticalAlign) {
        case ReportLabel::VerticalAlignMiddle: baseline = boxTop + (height - lineHeight) / 2 + ascent; break;
        case ReportLabel::VerticalAlignBottom: baseline = boxTop + height - lineHeight + ascent; break;
        default: baseline = boxTop + ascent;
      }
      if (cut)
        g.DrawText(text, x * scale, baseline * scale, fit.room.Width() * scale, true);
      else
        g.DrawText(text, x * scale, baseline * scale);
    }
  }
}

}  // namespace fw
