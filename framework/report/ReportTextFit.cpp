#include "framework/report/ReportTextFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/core/Graphics.h"
#include "framework/report/Report.h"

namespace fw {

namespace {

// A line that stands (nearly) upright: a column line of a grid.
bool IsColumnLine(const ReportLineShape& line) {
  return std::abs(line.X2 - line.X1) <= std::abs(line.Y2 - line.Y1) / 10;
}

bool Overlaps(double top1, double bottom1, double top2, double bottom2) {
  return std::min(bottom1, bottom2) > std::max(top1, top2);
}

// Whether a label grows to its left (right) when its text is wider than its box.
bool GrowsLeft(const ReportLabel& label) { return label.TextAlign != ReportLabel::AlignLeft; }
bool GrowsRight(const ReportLabel& label) { return label.TextAlign != ReportLabel::AlignRight; }

}  // namespace

ReportTextRoom TextRoom(const Report& report, const ReportSection& section, const ReportLabel& label) {
  const double left = label.Left, right = label.Left + label.Width;
  const double top = label.Top, bottom = label.Top + label.Height;
  const double centre = (left + right) / 2;

  // A grid cell: the nearest column lines of the section on either side of the box's centre.
  double cellLeft = -std::numeric_limits<double>::infinity();
  double cellRight = std::numeric_limits<double>::infinity();
  for (const ReportItem* item : section.Items()) {
    auto* line = dynamic_cast<const ReportLineShape*>(item);
    if (!line || !IsColumnLine(*line)) continue;
    if (!Overlaps(top, bottom, std::min(line->Y1, line->Y2), std::max(line->Y1, line->Y2))) continue;
    const double x = (line->X1 + line->X2) / 2;
    if (x <= centre) cellLeft = std::max(cellLeft, x);
    if (x >= centre) cellRight = std::min(cellRight, x);
  }
  if (std::isfinite(cellLeft) && std::isfinite(cellRight)) {
    const double l = report.ToPoints(cellLeft) + kCellPadding, r = report.ToPoints(cellRight) - kCellPadding;
    return {std::min(l, report.ToPoints(left)), std::max(r, report.ToPoints(right))};
  }

  // No cell: the edges of the report's grid, or of the labels on the same line.
  double gridLeft = std::numeric_limits<double>::infinity();
  double gridRight = -std::numeric_limits<double>::infinity();
  for (const ReportItem* item : report.Items()) {
    auto* line = dynamic_cast<const ReportLineShape*>(item);
    if (!line || !IsColumnLine(*line)) continue;
    gridLeft = std::min({gridLeft, line->X1, line->X2});
    gridRight = std::max({gridRight, line->X1, line->X2});
  }
  if (!std::isfinite(gridLeft)) {
    gridLeft = left;
    gridRight = right;
  }
  const double pad = kCellPadding / report.ToPoints(1);
  double roomLeft = GrowsLeft(label) ? std::min(gridLeft, left) : left;
  double roomRight = GrowsRight(label) ? std::max(gridRight, right) : right;
  for (const ReportLabel* other : section.Labels()) {
    if (other == &label) continue;
    const double oLeft = other->Left, oRight = other->Left + other->Width;
    if (!Overlaps(top, bottom, other->Top, other->Top + other->Height)) continue;
    if (GrowsRight(label) && oLeft >= right - 1e-9) {
      // The gap is shared when the neighbour grows towards this label; texts keep a cell's spacing.
      const double limit = GrowsLeft(*other) ? (right + oLeft) / 2 - pad : oLeft - 2 * pad;
      roomRight = std::min(roomRight, std::max(limit, right));
    }
    if (GrowsLeft(label) && oRight <= left + 1e-9) {
      const double limit = GrowsRight(*other) ? (oRight + left) / 2 + pad : oRight + 2 * pad;
      roomLeft = std::max(roomLeft, std::min(limit, left));
    }
  }
  return {report.ToPoints(roomLeft), report.ToPoints(roomRight)};
}

double FitTextSize(Graphics& g, const QString& text, double designedSize, double room, double scale) {
  g.SetFontSize(designedSize);
  if (text.isEmpty() || room <= 0) return designedSize;
  const double limit = room * scale;
  double width = g.TextWidth(text);
  if (width <= limit) return designedSize;
  // Widths grow in proportion to the size. Sizes go in steps of a twentieth of a point, so pages
  // whose widest values are alike share their fonts; a step more settles hinted metrics.
  double size = std::max(kMinimumTextSize, std::floor(designedSize * limit / width * 20) / 20);
  for (int step = 0; step < 4; ++step) {
    g.SetFontSize(size);
    width = g.TextWidth(text);
    if (width <= limit || size <= kMinimumTextSize) break;
    size = std::max(kMinimumTextSize, size - 0.05);
  }
  return size;
}

qsizetype MeasuredLength(double room) {
  constexpr double kNarrowestGlyph = kMinimumTextSize / 8;  // points
  if (!(room > 0)) return 1;
  return static_cast<qsizetype>(std::ceil(std::min(room, 1e6) / kNarrowestGlyph)) + 1;
}

namespace {

// A character that prints as one blank: every control character (C0 with TAB and the line ends,
// DEL, C1 with NEL) and the line and paragraph separators. A TAB would be measured narrow and drawn
// out to a tab stop, over the next cell.
bool PrintsAsBlank(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

QString OneLineText(const QString& text, qsizetype maxLength) {
  maxLength = std::max<qsizetype>(maxLength, 1);
  const qsizetype size = text.size();
  qsizetype i = 0;
  // The usual text, short and on one line, is kept as it is (shared, not copied).
  while (i < size && i < maxLength && !PrintsAsBlank(text[i].unicode())) ++i;
  if (i == size) return text;

  QString line;
  line.reserve(std::min(size, maxLength + 1));
  line.append(QStringView(text).first(i));
  while (i < size && line.size() < maxLength) {
    const QChar c = text[i++];
    if (PrintsAsBlank(c.unicode())) {
      if (c == u'\r' && i < size && text[i] == u'\n') ++i;
      line.append(QLatin1Char(' '));
    } else {
      line.append(c);
    }
  }
  if (i < size && line.back().isHighSurrogate() && text[i].isLowSurrogate()) line.append(text[i++]);
  if (i < size) line.append(QChar(0x2026));
  return line;
}

}  // namespace fw
