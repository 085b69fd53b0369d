/*
 * Draws a row of segments as one rounded control and turns left clicks into presses. Segments are
 * kept in a list of QPointers, so an entry reads null once its segment is destroyed. SegmentRects
 * lays the segments out left to right from their set or natural widths, and painting, hit-testing
 * and tooltips all read those rectangles. A press records the segment under the mouse, and a
 * release over that same segment calls PressSegment, which applies the selection style and then
 * raises OnPressed.
 */
#include "framework/desktop/DesktopSegmentedButton.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "framework/desktop/Guard.h"

namespace fw {

namespace {
// Space on each side of a segment's content; kIconGap separates the icon from the caption when
// both are shown.
constexpr int kPadding = 8;
constexpr int kIconGap = 4;
}  // namespace

DesktopSegmentedButton::DesktopSegmentedButton(QWidget* parent) : DesktopUIControl(parent) {
  // With tracking and hover off, the widget gets no mouse moves unless a button is held, and no
  // hover events.
  setMouseTracking(false);
  setAttribute(Qt::WA_Hover, false);
  // Segments are pressed with the mouse only: the control is no focus target.
  SetNaturalFocusPolicy(Qt::NoFocus);
}

DesktopSegmentedButton::~DesktopSegmentedButton() {
  // The segments die with the widget after this object's members; they must not call back.
  for (const QPointer<Segment>& s : segments_)
    if (s) disconnect(s, nullptr, this, nullptr);
}

void DesktopSegmentedButton::AddSegment(Segment* segment) { AddSegmentAt(SegmentCount(), segment); }

void DesktopSegmentedButton::AddSegmentAt(int index, Segment* segment) {
  if (!segment) return;
  // A segment already in this button stays where it is; one owned by another button is first
  // dropped from that button's list.
  if (DesktopSegmentedButton* old = segment->Owner()) {
    if (old == this) return;
    old->SegmentGone(segment);
  }
  // Parenting makes the segment a child, so it is destroyed with this widget.
  segment->setParent(this);
  // Out-of-range indexes go to the ends: with 3 segments, -2 inserts first and 9 appends.
  index = std::clamp(index, 0, SegmentCount());
  segments_.insert(index, segment);
  // When a segment is destroyed elsewhere, its QPointer reads null, and removeAll of a null
  // pointer drops that entry.
  connect(segment, &QObject::destroyed, this, [this, segment] {
    segments_.removeAll(QPointer<Segment>());
    Q_UNUSED(segment);
    update();
  });
  update();
}

void DesktopSegmentedButton::RemoveSegmentAt(int index) {
  Segment* s = SegmentAt(index);
  if (!s) return;
  // The entry is taken out before the delete, so the destroyed handler finds nothing left to
  // remove.
  segments_.removeAt(index);
  s->setParent(nullptr);
  delete s;
  update();
}

void DesktopSegmentedButton::SegmentGone(Segment* segment) {
  // Called when the segment moves to another button; disconnecting stops this button's destroyed
  // handler from reacting to it.
  segments_.removeAll(QPointer<Segment>(segment));
  disconnect(segment, nullptr, this, nullptr);
  update();
}

Segment* DesktopSegmentedButton::SegmentAt(int index) const {
  if (index < 0 || index >= segments_.size()) return nullptr;
  // Also nullptr for an entry whose segment has been destroyed.
  return segments_[index].data();
}

void DesktopSegmentedButton::SegmentChanged(Segment* segment, bool) {
  // Under single style, a segment that has just become selected clears every other selection; any
  // other change only repaints.
  if (segment->selected_ && selectionStyle_ == SelectionSingle) {
    for (const QPointer<Segment>& s : segments_)
      if (s && s != segment) s->selected_ = false;
  }
  update();
}

int DesktopSegmentedButton::NaturalWidth(const Segment& s) const {
  const QFontMetrics fm(DesignedFont());
  // The caption's advance plus padding on both sides, plus, with an icon, the control's height
  // less 8 and a gap when there is a caption: caption 40 at height 24 gives 40+16+16+4 = 76.
  int w = fm.horizontalAdvance(s.Caption()) + 2 * kPadding;
  if (s.Icon()) w += std::max(0, height() - 8) + (s.Caption().isEmpty() ? 0 : kIconGap);
  return w;
}

QList<QRect> DesktopSegmentedButton::SegmentRects() const {
  QList<QRect> rects;
  int x = 0;
  for (const QPointer<Segment>& s : segments_) {
    // A null entry still gets a zero-width rectangle, so rectangle indexes match segment indexes.
    // A positive Width() is used as set; otherwise the natural width is used.
    const int w = s ? (s->Width() > 0 ? s->Width() : NaturalWidth(*s)) : 0;
    rects << QRect(x, 0, w, height());
    x += w;
  }
  return rects;
}

void DesktopSegmentedButton::ResizeSegmentsToFit() {
  const QList<QRect> rects = SegmentRects();
  int total = 0;
  for (const QRect& r : rects) total += r.width();
  const int n = SegmentCount();
  if (n == 0) return;
  // Each segment gets the floor of its share of the control's width, in proportion to its current
  // width, and the last gets what is left: 100 over widths 1,1,1 gives 33, 33 and 34. With no
  // measured width, the shares are equal.
  const int available = std::max(0, Width());
  int given = 0;
  for (int i = 0; i < n; ++i) {
    Segment* s = SegmentAt(i);
    if (!s) continue;
    int w = total > 0 ? static_cast<int>(std::floor(static_cast<double>(available) * rects[i].width() / total))
                      : available / n;
    if (i == n - 1) w = available - given;  // rounding goes to the last segment
    given += w;
    // At least 1, so the width stays positive and SegmentRects keeps using it instead of the
    // natural width.
    s->width_ = std::max(1, w);
  }
  update();
}

void DesktopSegmentedButton::SetSelectionStyle(int style) {
  selectionStyle_ = style;
  // Switching to none clears every selection; switching to single keeps only the first selected
  // segment; multiple leaves selections as they are.
  if (style == SelectionNone) {
    for (const QPointer<Segment>& s : segments_)
      if (s) s->selected_ = false;
  } else if (style == SelectionSingle) {
    bool seen = false;
    for (const QPointer<Segment>& s : segments_) {
      if (!s) continue;
      if (s->selected_ && seen) s->selected_ = false;
      seen = seen || s->selected_;
    }
  }
  update();
}

int DesktopSegmentedButton::SelectedSegmentIndex() const {
  // Under multiple style, later segments may be selected too.
  for (int i = 0; i < segments_.size(); ++i)
    if (segments_[i] && segments_[i]->Selected()) return i;
  return -1;
}

int DesktopSegmentedButton::SegmentIndexAt(int x, int y) const {
  if (y < 0 || y >= height()) return -1;
  const QList<QRect> rects = SegmentRects();
  // QRect::right() is left + width - 1, so edges are inclusive and a zero-width rectangle never
  // matches: widths 50 and 30 put x 49 in segment 0, x 50 in segment 1 and x 80 in none.
  for (int i = 0; i < rects.size(); ++i)
    if (x >= rects[i].left() && x <= rects[i].right()) return i;
  return -1;
}

void DesktopSegmentedButton::PressSegment(int index) {
  Segment* s = SegmentAt(index);
  if (!s || !s->Enabled() || !Enabled()) return;
  // Single selects just this segment, multiple toggles it, and none changes nothing; OnPressed
  // runs in every case.
  switch (selectionStyle_) {
    case SelectionSingle:
      for (const QPointer<Segment>& other : segments_)
        if (other) other->selected_ = other == s;
      break;
    case SelectionMultiple: s->selected_ = !s->selected_; break;
    default: break;
  }
  update();
  OnPressed(index);
}

void DesktopSegmentedButton::mousePressEvent(QMouseEvent* event) {
  DesktopUIControl::mousePressEvent(event);  // MouseDown; True swallows the press
  // A press the base handler took goes no further. Accepting it otherwise makes the matching
  // release come to this widget.
  if (event->isAccepted()) return;
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const int i = SegmentIndexAt(event->position().toPoint().x(), event->position().toPoint().y());
  Segment* s = SegmentAt(i);
  // Only an enabled segment is remembered; it paints as pressed until the release.
  pressedIndex_ = (s && s->Enabled()) ? i : -1;
  update();
}

void DesktopSegmentedButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const int pressed = pressedIndex_;
  // Cleared first, so the pressed look ends even for a release elsewhere or with another button.
  pressedIndex_ = -1;
  update();
  if (event->button() != Qt::LeftButton || pressed < 0) return;
  const int i = SegmentIndexAt(event->position().toPoint().x(), event->position().toPoint().y());
  // Releasing over a different segment, or outside every segment, cancels the click.
  if (i != pressed) return;
  Guard([&] { PressSegment(i); });
}

bool DesktopSegmentedButton::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    Segment* s = SegmentAt(SegmentIndexAt(help->pos().x(), help->pos().y()));
    // The segment's own tooltip wins, otherwise the control's is used. Returning true keeps the
    // base class from showing its own tooltip.
    const QString tip = s && !s->Tooltip().isEmpty() ? s->Tooltip() : Tooltip();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return DesktopUIControl::event(e);
}

void DesktopSegmentedButton::paintEvent(QPaintEvent*) {
  Guard([this] {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QList<QRect> rects = SegmentRects();
    int total = 0;
    for (const QRect& r : rects) total += r.width();
    if (total <= 0) return;
    // Half-pixel offsets put the 1-pixel outline on pixel centres. The outline spans the segments
    // but never runs past the widget.
    const QRectF outline(0.5, 0.5, std::min(total, width()) - 1.0, height() - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(outline, 4, 4);
    // Clipping to the rounded shape keeps the segment fills out of the corners.
    p.setClipPath(shape);

    const QPalette& pal = palette();
    const QColor border(160, 160, 160);
    const QColor face(246, 246, 246), faceEnd(226, 226, 226);
    const QColor selected = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor down(200, 200, 200);
    const bool controlEnabled = Enabled();
    const QFont font = DesignedFont();
    p.setFont(font);
    const QFontMetrics fm(font);

    for (int i = 0; i < rects.size(); ++i) {
      Segment* s = SegmentAt(i);
      if (!s) continue;
      const QRect r = rects[i];
      const bool enabled = controlEnabled && s->Enabled();
      QColor text = enabled ? QColor(Qt::black) : QColor(150, 150, 150);
      // The selected fill takes precedence over the pressed fill, which takes precedence over the
      // plain gradient face.
      if (s->Selected()) {
        p.fillRect(r, enabled ? selected : selected.lighter(140));
        text = enabled ? pal.color(QPalette::Active, QPalette::HighlightedText) : QColor(230, 230, 230);
      } else if (i == pressedIndex_) {
        p.fillRect(r, down);
      } else {
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, face);
        grad.setColorAt(1, faceEnd);
        p.fillRect(r, grad);
      }
      // Icon and caption, centred together.
      const int iconSize = s->Icon() ? std::max(0, r.height() - 8) : 0;
      int iconW = 0;
      // The icon is as tall as the rectangle less 8 and keeps its aspect ratio, capped at the room
      // inside the padding: a 32x16 icon in a segment 28 high is drawn 40 by 20.
      if (s->Icon() && s->Icon()->Height() > 0)
        iconW = std::min(iconSize * s->Icon()->Width() / s->Icon()->Height(), std::max(0, r.width() - 2 * kPadding));
      // Room for the caption excludes the padding, the icon and the gap, which counts only when
      // both icon and caption exist; a caption that is too wide ends in an ellipsis.
      const int textRoom =
          std::max(0, r.width() - 2 * kPadding - iconW - (iconW && !s->Caption().isEmpty() ? kIconGap : 0));
      const QString caption = fm.elidedText(s->Caption(), Qt::ElideRight, textRoom);
      const int textW = fm.horizontalAdvance(caption);
      const int groupW = iconW + (iconW && !caption.isEmpty() ? kIconGap : 0) + textW;
      // Icon, gap and caption are centred as one group.
      int x = r.left() + (r.width() - groupW) / 2;
      if (iconW > 0) {
        p.save();
        if (!enabled) p.setOpacity(0.45);
        p.drawImage(QRect(x, r.top() + (r.height() - iconSize) / 2, iconW, iconSize), s->Icon()->Image());
        p.restore();
        x += iconW + kIconGap;
      }
      p.setPen(text);
      p.drawText(QRect(x, r.top(), textW + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
      // Each segment after the first gets a divider on its left edge.
      if (i > 0) {
        p.setPen(border);
        p.drawLine(QPointF(r.left() + 0.5, 0), QPointF(r.left() + 0.5, height()));
      }
    }
    // The outline is drawn last and unclipped, so it lies over the fills.
    p.setClipping(false);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  });
}

}  // namespace fw
