/*
 * Draws the list's rows and headings and turns mouse and key input into selection changes and
 * heading clicks on the DesktopListBox. The view keeps the row height and each column's left and
 * width. The header reads those same arrays and the view's horizontal offset, so its headings line
 * up with the cells. Relayout recomputes all of this, and ScheduleRelayout merges many requests
 * into one queued relayout. The vertical scroll bar counts rows, not pixels, so its value is the
 * top row.
 */
#include "framework/desktop/ListBoxView.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/desktop/DesktopListBox.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/ListBoxRows.h"

namespace fw {

namespace {

// Space left and right of the text inside each cell and heading.
constexpr int kTextPadding = 4;
const QColor kGridColor(208, 208, 208);
const QColor kHeaderColor(240, 240, 240);
const QColor kHeaderLineColor(180, 180, 180);

// Starts a cell's or heading's Graphics with the list's designed font.
void StartFont(Graphics& g, const DesktopListBox& list) {
  g.SetFontName(list.FontName());
  g.SetFontSize(list.FontSize());
  g.SetBold(list.Bold());
  g.SetItalic(list.Italic());
  g.SetUnderline(list.Underline());
}

// One line of text, vertically centred in a box of height h, cut with an ellipsis to fit the width.
void DrawCellText(QPainter& p, const QFont& font, const QColor& color, const QString& text, int x, int width,
                  int height) {
  if (text.isEmpty() || width <= 0) return;
  QString line = text;
  if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
    // Line breaks become spaces so the text stays on one line; "\r\n" is replaced first so it
    // turns into one space, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  const QFontMetrics fm(font, p.device());
  line = fm.elidedText(line, Qt::ElideRight, width);
  // Centres ascent plus descent in the box. Example: height 20, ascent 12 and descent 4 give a
  // baseline at 2 + 12 = 14.
  const int baseline = (height - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
  p.setFont(font);
  p.setPen(color);
  p.drawText(QPoint(x, baseline), line);
}

}  // namespace

// Entries are matched to columns by position, and a missing or blank entry counts as "*".
// Percentages and pixel counts are fixed widths; star columns share what is left by weight.
// Example: "100,*,2*" over 400 pixels gives 100, then the remaining 300 split as 100 and 200.
QList<int> ComputeColumnWidths(const QString& widthsText, int count, int available) {
  QList<int> widths(std::max(0, count), 0);
  if (count <= 0) return widths;
  available = std::max(0, available);
  const QStringList entries = widthsText.split(QLatin1Char(','));
  QList<double> stars(count, 0);
  double starTotal = 0;
  long long fixed = 0;
  for (int i = 0; i < count; ++i) {
    QString e = i < entries.size() ? entries[i].trimmed() : QString();
    if (e.isEmpty()) e = QStringLiteral("*");
    bool ok = false;
    if (e.endsWith(QLatin1Char('%'))) {
      const double pct = e.chopped(1).trimmed().toDouble(&ok);
      widths[i] = ok ? std::max(0, static_cast<int>(std::floor(available * pct / 100.0))) : 0;
      // A percentage that does not parse turns the column into a star of weight 1.
      if (!ok) {
        stars[i] = 1;
        starTotal += 1;
      }
    } else if (e.endsWith(QLatin1Char('*'))) {
      const QString n = e.chopped(1).trimmed();
      double weight = n.isEmpty() ? 1 : n.toDouble(&ok);
      // A weight that does not parse, or is negative, becomes 1; "0*" keeps weight 0 and so ends
      // up with width 0.
      if (!n.isEmpty() && (!ok || weight < 0)) weight = 1;
      stars[i] = weight;
      starTotal += weight;
    } else {
      const double px = e.toDouble(&ok);
      if (ok)
        widths[i] = std::max(0, static_cast<int>(std::lround(px)));
      else {
        stars[i] = 1;
        starTotal += 1;
      }
    }
    // Only columns without a star weight count toward the fixed total that the stars share around.
    if (stars[i] == 0) fixed += widths[i];
  }
  if (starTotal > 0) {
    // When the fixed columns already take the whole width, every star column gets 0.
    const long long rest = std::max<long long>(0, available - fixed);
    long long given = 0;
    int lastStar = -1;
    for (int i = 0; i < count; ++i) {
      if (stars[i] <= 0) continue;
      widths[i] = static_cast<int>(std::floor(rest * stars[i] / starTotal));
      given += widths[i];
      lastStar = i;
    }
    // Pixels lost to rounding go to the last shared column, so the columns fill the width exactly.
    if (lastStar >= 0) widths[lastStar] += static_cast<int>(rest - given);
  }
  return widths;
}

// ---------------------------------------------------------------- view

ListBoxView::ListBoxView(DesktopListBox* list) : QAbstractScrollArea(list), list_(list) {
  // The header is a child of the view. UpdateScrollbars places it in the viewport's top margin,
  // and it starts hidden.
  header_ = new ListBoxHeader(list, this);
  setFocusPolicy(Qt::StrongFocus);
  // Paint fills every exposed pixel, so Qt need not clear the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // One arrow click on the vertical scroll bar moves one row.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(20);
}

int ListBoxView::MeasureRowHeight() const {
  // A designed row height wins; otherwise the font height plus 6, at least 16. Example: a font 15
  // pixels high gives 21.
  if (list_->defaultRowHeight_ > 0) return list_->defaultRowHeight_;
  const QFontMetrics fm(list_->DesignedFont());
  return std::max(16, fm.height() + 6);
}

int ListBoxView::HeaderHeight() const {
  if (!list_->hasHeader_) return 0;
  const QFontMetrics fm(list_->DesignedFont());
  return std::max(18, fm.height() + 8);
}

// Example: a viewport 200 pixels high with 21-pixel rows gives 9.
int ListBoxView::PageRows() const { return std::max(1, viewport()->height() / std::max(1, RowHeight())); }

int ListBoxView::TopRow() const { return verticalScrollBar()->value(); }

void ListBoxView::SetTopRow(int row) {
  // The range is refreshed first so that a row beyond the old range is not clamped away by
  // setValue.
  UpdateScrollbars();
  verticalScrollBar()->setValue(row);
}

int ListBoxView::HorizontalOffset() const { return horizontalScrollBar()->value(); }

void ListBoxView::ComputeColumns() {
  // Lefts are in content coordinates, each the sum of the widths before it; the horizontal offset
  // is subtracted only when drawing or hit-testing.
  widths_ = ComputeColumnWidths(list_->columnWidths_, list_->columnCount_, viewport()->width());
  lefts_.resize(widths_.size());
  int x = 0;
  for (int i = 0; i < widths_.size(); ++i) {
    lefts_[i] = x;
    x += widths_[i];
  }
}

void ListBoxView::UpdateScrollbars() {
  const Qt::ScrollBarPolicy shown = list_->autoHideScrollbars_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  setVerticalScrollBarPolicy(list_->hasVerticalScrollbar_ ? shown : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(list_->hasHorizontalScrollbar_ ? shown : Qt::ScrollBarAlwaysOff);
  setFrameShape(list_->hasBorder_ ? QFrame::StyledPanel : QFrame::NoFrame);
  // Reserves the header's height above the viewport; the header is placed into that margin at the
  // end.
  setViewportMargins(0, HeaderHeight(), 0, 0);

  const int page = PageRows();
  QScrollBar* v = verticalScrollBar();
  v->setPageStep(page);
  // The largest top row still leaves a full page shown. Example: 100 rows with a page of 9 allow
  // top rows 0 to 91.
  v->setRange(0, std::max(0, list_->RowCount() - page));

  ComputeColumns();
  int total = 0;
  for (int w : widths_) total += w;
  QScrollBar* h = horizontalScrollBar();
  h->setPageStep(std::max(1, viewport()->width()));
  // Horizontal scrolling is in pixels, over the columns' total width.
  h->setRange(0, std::max(0, total - viewport()->width()));

  const QRect vp = viewport()->geometry();
  // Viewport geometry is read after the margin is set, so the header sits just above the viewport.
  header_->setGeometry(vp.left(), vp.top() - HeaderHeight(), vp.width(), HeaderHeight());
  header_->setVisible(list_->hasHeader_);
}

void ListBoxView::Relayout() {
  // Cleared first, so a relayout already queued finds nothing to do when it runs.
  relayoutPending_ = false;
  rowHeight_ = MeasureRowHeight();
  UpdateScrollbars();
  // A row that was asked to be made visible before layout is scrolled into view now.
  if (list_->pendingVisibleRow_ >= 0 && isVisible()) list_->EnsureRowVisible(list_->pendingVisibleRow_);
  viewport()->update();
  header_->update();
}

void ListBoxView::ScheduleRelayout() {
  // Repaints at once, even when a relayout is already queued.
  viewport()->update();
  if (relayoutPending_) return;
  relayoutPending_ = true;
  // Queued, so every call made before the next turn of the event loop shares one relayout.
  QMetaObject::invokeMethod(
      this,
      [this] {
        Guard([this] {
          if (relayoutPending_) Relayout();
        });
      },
      Qt::QueuedConnection);
}

int ListBoxView::RowAt(int y) const {
  if (y < 0) return -1;
  // Example: y 50 with 21-pixel rows and top row 10 gives row 12. Any y below the last row gives
  // -1.
  const int row = TopRow() + y / std::max(1, RowHeight());
  return row < list_->RowCount() ? row : -1;
}

int ListBoxView::ColumnAt(int x) const {
  // Converts to content coordinates, then searches the columns in order; a point in no column
  // gives -1.
  const int cx = x + HorizontalOffset();
  for (int i = 0; i < widths_.size(); ++i)
    if (cx >= lefts_[i] && cx < lefts_[i] + widths_[i]) return i;
  return -1;
}

void ListBoxView::UpdateRow(int row) {
  // Cheap enough to call for every cell set: nothing to do while the list is not on screen.
  if (!viewport()->isVisible()) return;
  const int top = TopRow();
  // One row past the page is included for the partly shown last row.
  if (row < top || row > top + PageRows()) return;
  const int h = RowHeight();
  viewport()->update(0, (row - top) * h, viewport()->width(), h);
}

void ListBoxView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Guard([this] { Relayout(); });
}

void ListBoxView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  Guard([this] { Relayout(); });
}

void ListBoxView::scrollContentsBy(int, int) {
  // Everything is drawn from TopRow and HorizontalOffset, so a scroll only needs a repaint of the
  // viewport and the header.
  viewport()->update();
  header_->update();
}

void ListBoxView::paintEvent(QPaintEvent* event) {
  Guard([&] { Paint(event); });
}

void ListBoxView::Paint(QPaintEvent* event) {
  // Widths can be out of date while a relayout is queued or after the column count changed.
  if (relayoutPending_ || widths_.size() != list_->columnCount_) ComputeColumns();
  QPainter p(viewport());
  const QRect area = viewport()->rect();
  const QColor background = list_->HasBackgroundColor() ? list_->BackgroundColor().ToQColor() : QColor(Qt::white);
  const QColor textColor = list_->TextColor().ToQColor();
  const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
  const QColor highlightText = palette().color(QPalette::Active, QPalette::HighlightedText);
  p.fillRect(event->rect(), background);

  const int rowH = RowHeight();
  const int count = list_->RowCount();
  // Clamps the top row in case rows were removed since the scroll range was last set.
  const int top = std::min(TopRow(), std::max(0, count - 1));
  // One extra row covers the partly shown last row.
  const int last = std::min(count, top + area.height() / rowH + 1);
  const int hoff = HorizontalOffset();
  const int grid = list_->gridLineStyle_;
  const bool gridH = grid == DesktopListBox::GridHorizontal || grid == DesktopListBox::GridBoth;
  const bool gridV = grid == DesktopListBox::GridVertical || grid == DesktopListBox::GridBoth;

  for (int row = top; row < last; ++row) {
    const int y = (row - top) * rowH;
    // Rows outside the exposed rectangle are skipped.
    if (y + rowH <= event->rect().top() || y > event->rect().bottom()) continue;
    const bool selected = row == list_->selectedRow_;
    for (int col = 0; col < widths_.size(); ++col) {
      const int w = widths_[col];
      const int x = lefts_[col] - hoff;
      if (w <= 0 || x + w <= 0 || x >= area.width()) continue;
      p.save();
      p.translate(x, y);
      // Clipping keeps the handler's drawing and the text inside the cell.
      p.setClipRect(QRect(0, 0, w, rowH), Qt::IntersectClip);
      p.fillRect(QRect(0, 0, w, rowH), background);
      Graphics g(&p, w, rowH);
      StartFont(g, *list_);
      g.SetDrawingColor(list_->TextColor());
      g.SetClearColor(background);
      // The list's handler draws first. A true result means it drew the content, so the default
      // text is skipped; the selection highlight is filled over whatever the handler drew.
      const bool handled = list_->OnPaintCellBackground(g, row, col);
      if (selected) p.fillRect(QRect(0, 0, w, rowH), highlight);
      if (!handled) {
        // The row may have gone while the handler ran.
        if (row < list_->RowCount()) {
          // CellOf gives an empty view for a cell past the stored ones, and DrawCellText then
          // draws nothing.
          const QString text = listbox::CellOf(list_->rows_[row].cells, col).toString();
          DrawCellText(p, g.CurrentFont(), selected ? highlightText : textColor, text, kTextPadding,
                       w - 2 * kTextPadding, rowH);
        }
      }
      p.setPen(kGridColor);
      if (gridH) p.drawLine(0, rowH - 1, w - 1, rowH - 1);
      if (gridV) p.drawLine(w - 1, 0, w - 1, rowH - 1);
      p.restore();
    }
  }
  // Vertical grid lines go on below the last row.
  if (gridV) {
    // Starts just below the bottom edge of the last drawn row.
    const int from = (last - top) * rowH;
    p.setPen(kGridColor);
    for (int col = 0; col < widths_.size(); ++col) {
      const int x = lefts_[col] - hoff + widths_[col] - 1;
      if (widths_[col] > 0 && from < area.height()) p.drawLine(x, from, x, area.height() - 1);
    }
  }
}

void ListBoxView::mousePressEvent(QMouseEvent* event) {
  Guard([&] {
    // Left and right presses both select the row under the pointer. A press below the rows clears
    // the selection unless the list requires one.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const int row = RowAt(event->position().toPoint().y());
    if (row >= 0)
      list_->ChangeSelection(row, DesktopListBox::Origin::User);
    else if (!list_->requiresSelection_)
      list_->ChangeSelection(-1, DesktopListBox::Origin::User);
  });
  event->accept();
}

void ListBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
  Guard([&] {
    if (event->button() != Qt::LeftButton) return;
    // Only a double click on a row is reported.
    if (RowAt(event->position().toPoint().y()) >= 0) list_->OnDoublePressed();
  });
  event->accept();
}

void ListBoxView::keyPressEvent(QKeyEvent* event) {
  const int count = list_->RowCount();
  const int current = list_->selectedRow_;
  // -2 marks a key this view does not handle.
  int target = -2;
  switch (event->key()) {
    // With nothing selected, Up starts from the last row and Down from the first.
    case Qt::Key_Up: target = current < 0 ? count - 1 : current - 1; break;
    case Qt::Key_Down: target = current < 0 ? 0 : current + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    case Qt::Key_PageUp: target = current < 0 ? 0 : current - PageRows(); break;
    case Qt::Key_PageDown: target = current < 0 ? 0 : current + PageRows(); break;
    default: break;
  }
  // Unhandled keys, and any chord with Ctrl, Alt or Meta, go to the scroll area.
  if (target == -2 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  if (count == 0) return;
  // Example: PageDown on row 95 of 100 with a page of 9 gives 104, clamped to 99.
  target = std::clamp(target, 0, count - 1);
  Guard([&] {
    // The row is scrolled into view before the selection changes.
    list_->EnsureRowVisible(target);
    list_->ChangeSelection(target, DesktopListBox::Origin::User);
  });
}

// ---------------------------------------------------------------- header

ListBoxHeader::ListBoxHeader(DesktopListBox* list, ListBoxView* view) : QWidget(view), list_(list), view_(view) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void ListBoxHeader::paintEvent(QPaintEvent*) {
  Guard([this] { Paint(); });
}

void ListBoxHeader::Paint() {
  QPainter p(this);
  const int h = height();
  p.fillRect(rect(), kHeaderColor);
  const QList<int>& lefts = view_->ColumnLefts();
  const QList<int>& widths = view_->ColumnWidths();
  const int hoff = view_->HorizontalOffset();
  // Stops at the shorter of the view's widths and the list's column count, because the two can
  // differ until the view recomputes its columns.
  for (int col = 0; col < widths.size() && col < list_->columnCount_; ++col) {
    const int w = widths[col];
    const int x = lefts[col] - hoff;
    if (w <= 0 || x + w <= 0 || x >= width()) continue;
    p.save();
    p.translate(x, 0);
    p.setClipRect(QRect(0, 0, w, h), Qt::IntersectClip);
    p.fillRect(QRect(0, 0, w, h), kHeaderColor);
    Graphics g(&p, w, h);
    StartFont(g, *list_);
    g.SetClearColor(kHeaderColor);
    const bool handled = list_->OnPaintHeaderContent(g, col);
    const bool sorted = col == list_->headingIndex_;
    // A sorted column keeps 14 pixels at its right for the triangle, taken out of the text's
    // width.
    const int indicator = sorted ? 14 : 0;
    if (!handled && col < list_->columnCount_) {
      DrawCellText(p, g.CurrentFont(), list_->TextColor().ToQColor(), list_->HeaderAt(col), kTextPadding,
                   w - 2 * kTextPadding - indicator, h);
    }
    if (sorted && w > indicator + kTextPadding) {
      // A small triangle: up for ascending, down for descending.
      const bool up = list_->ColumnSortDirectionAt(col) != DesktopListBox::SortDescending;
      // The triangle is centred 5 pixels in from the right padding and spans 8 by 5 pixels.
      const double cx = w - kTextPadding - 5, cy = h / 2.0;
      QPainterPath tri;
      if (up) {
        tri.moveTo(cx - 4, cy + 2);
        tri.lineTo(cx + 4, cy + 2);
        tri.lineTo(cx, cy - 3);
      } else {
        tri.moveTo(cx - 4, cy - 2);
        tri.lineTo(cx + 4, cy - 2);
        tri.lineTo(cx, cy + 3);
      }
      tri.closeSubpath();
      p.setRenderHint(QPainter::Antialiasing, true);
      p.fillPath(tri, QColor(90, 90, 90));
      p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setPen(kHeaderLineColor);
    // A short separator at each heading's right edge.
    p.drawLine(w - 1, 2, w - 1, h - 3);
    p.restore();
  }
  p.setPen(kHeaderLineColor);
  p.drawLine(0, h - 1, width() - 1, h - 1);
}

void ListBoxHeader::mousePressEvent(QMouseEvent* event) {
  // Only a left press records a column; any other press clears it, so its release does nothing.
  pressedColumn_ = event->button() == Qt::LeftButton ? view_->ColumnAt(event->position().toPoint().x()) : -1;
  event->accept();
}

void ListBoxHeader::mouseReleaseEvent(QMouseEvent* event) {
  const int column = view_->ColumnAt(event->position().toPoint().x());
  const int pressed = pressedColumn_;
  pressedColumn_ = -1;
  event->accept();
  // A click counts only when press and release are on the same column.
  if (event->button() != Qt::LeftButton || column < 0 || column != pressed) return;
  Guard([&] { list_->HeaderClicked(column); });
}

}  // namespace fw
