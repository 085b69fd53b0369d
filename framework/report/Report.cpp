#include "framework/report/Report.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "framework/core/Exceptions.h"
#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/db/RowSet.h"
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
    case ReportUnits::Inches:
      return value * 72.0;
    case ReportUnits::Centimeters:
      return value * 72.0 / 2.54;
    case ReportUnits::Millimeters:
      return value * 72.0 / 25.4;
    case ReportUnits::Points:
      break;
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

bool Report::Run(RowSet& rows, double pageWidth, double pageHeight) {
  document_.reset();
  error_.clear();
  auto document = std::make_shared<ReportDocument>(*this, pageWidth, pageHeight);
  try {
    Paginate(rows, *document);
  } catch (const RuntimeException& e) {
    error_ = e.Message();
    return false;
  }
  document_ = std::move(document);
  return true;
}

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

void Report::Paginate(RowSet& rows, ReportDocument& document) const {
  const double pageHeight = document.PageHeight();
  const double headerHeight = header_ ? ToPoints(header_->Height) : 0;
  const double footerHeight = footer_ ? ToPoints(footer_->Height) : 0;
  const double footerTop = pageHeight - footerHeight;
  std::vector<const ReportSection*> details;
  for (const ReportGroup* group : groups_) {
    if (group->Detail()) details.push_back(group->Detail());
  }
  double rowHeight = 0;
  for (const ReportSection* d : details) rowHeight += ToPoints(d->Height);
  if (headerHeight + rowHeight > footerTop) {
    throw RuntimeException(QStringLiteral("the page is too small for the report's sections"));
  }

  ReportPrintContext context;
  context.runDate = DateTime::Now();
  auto& pages = document.MutablePages();
  double y = 0;

  auto finishPage = [&] {
    if (footer_) {
      context.row = nullptr;
      pages.back().bands.push_back({footer_, footerTop, SectionTexts(*footer_, context)});
    }
  };
  auto startPage = [&] {
    if (!pages.empty()) finishPage();
    pages.push_back(ReportPage{static_cast<int>(pages.size()) + 1, {}});
    context.pageNumber = pages.back().number;
    context.row = nullptr;
    y = 0;
    if (header_) {
      pages.back().bands.push_back({header_, 0, SectionTexts(*header_, context)});
      y = headerHeight;
    }
  };

  startPage();
  for (; !rows.AfterLastRow(); rows.MoveToNextRow()) {
    if (y + rowHeight > footerTop + 1e-9) startPage();
    context.row = &rows;
    for (const ReportSection* detail : details) {
      pages.back().bands.push_back({detail, y, SectionTexts(*detail, context)});
      y += ToPoints(detail->Height);
    }
  }
  finishPage();
}

// ---------------------------------------------------------------------------------------------------
// ReportDocument

ReportDocument::ReportDocument(const Report& report, double pageWidth, double pageHeight)
    : report_(report), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

void ReportDocument::Print(Graphics& g) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (i > 0) g.NextPage();
    PrintPage(g, i);
  }
}

namespace {

void UseFont(Graphics& g, const ReportLabel& label) {
  g.SetFontName(label.TextFont);
  g.SetBold(label.Bold);
  g.SetItalic(label.Italic);
  g.SetUnderline(label.Underline);
}

// A label's size on one page, and its room.
struct Fitted {
  double size = 0;
  ReportTextRoom room;
};

}  // namespace

void ReportDocument::PrintPage(Graphics& g, int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount()) return;
  const ReportPage& page = pages_[static_cast<size_t>(pageIndex)];
  const double scaleX = pageWidth_ > 0 ? g.Width() / pageWidth_ : 1;
  const double scaleY = pageHeight_ > 0 ? g.Height() / pageHeight_ : 1;
  const double scale = (scaleX > 0 && scaleY > 0) ? std::min(scaleX, scaleY) : 1;

  // Sizes first: a label prints at one size on the whole page; a field at the size its widest
  // value on the page needs; the labels of a fit group at the smallest any of them needs.
  std::map<const ReportLabel*, Fitted> fitted;
  std::map<const ReportLabel*, QString> widest;
  for (const ReportBand& band : page.bands) {
    const auto& labels = band.section->Labels();
    for (size_t i = 0; i < labels.size(); ++i) {
      const ReportLabel* label = labels[i];
      const QString& text = band.texts[static_cast<qsizetype>(i)];
      auto [it, added] = widest.try_emplace(label, text);
      if (!added && label->VariesByRow() && text.size() > 0) {
        UseFont(g, *label);
        g.SetFontSize(EffectiveFontSize(label->TextSize));
        if (g.TextWidth(text) > g.TextWidth(it->second)) it->second = text;
      }
      if (added) fitted[label].room = TextRoom(report_, *band.section, *label);
    }
  }
  std::map<int, double> groupSize;
  for (auto& [label, fit] : fitted) {
    UseFont(g, *label);
    fit.size = FitTextSize(g, widest[label], EffectiveFontSize(label->TextSize), fit.room.Width(), scale);
    if (label->FitGroup != 0) {
      auto [it, added] = groupSize.try_emplace(label->FitGroup, fit.size);
      if (!added) it->second = std::min(it->second, fit.size);
    }
  }
  for (auto& [label, fit] : fitted) {
    if (label->FitGroup != 0) fit.size = groupSize[label->FitGroup];
  }

  for (const ReportBand& band : page.bands) {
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
      const QString& text = band.texts[static_cast<qsizetype>(labelIndex++)];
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
      // Width in points; a text that cannot fit even at the smallest size is cut to its room.
      double textWidth = g.TextWidth(text) / scale;
      const bool cut = textWidth > fit.room.Width() + 0.01;
      if (cut) textWidth = fit.room.Width();
      double x;
      switch (label->TextAlign) {
        case ReportLabel::AlignCenter:
          x = left + (width - textWidth) / 2;
          break;
        case ReportLabel::AlignRight:
          x = left + width - textWidth;
          break;
        default:
          x = left;
      }
      x = std::clamp(x, fit.room.left, std::max(fit.room.left, fit.room.right - textWidth));
      const double ascent = g.TextAscent() / scale;
      const double lineHeight = g.TextHeight() / scale;
      double baseline;
      switch (label->VerticalAlign) {
        case ReportLabel::VerticalAlignMiddle:
          baseline = boxTop + (height - lineHeight) / 2 + ascent;
          break;
        case ReportLabel::VerticalAlignBottom:
          baseline = boxTop + height - lineHeight + ascent;
          break;
        default:
          baseline = boxTop + ascent;
      }
      if (cut) g.DrawText(text, x * scale, baseline * scale, fit.room.Width() * scale, true);
      else g.DrawText(text, x * scale, baseline * scale);
    }
  }
}

}  // namespace fw
