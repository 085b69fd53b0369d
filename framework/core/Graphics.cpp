/*
 * Implements the drawing surface: each operation opens a Scope to get a painter, sets the render
 * hints, pen and brush it draws with, then draws. A Restore painter is saved and restored around
 * the operation. A Shared painter is left as the operation set it. A bare device gets a new
 * painter per operation. The drawing scale is applied per Scope, except on a Shared painter, where
 * SetDrawingScale puts it into the world transform once. The current font is built lazily and
 * cached in font_, and text is measured against the device that will be drawn on.
 */
#include "framework/core/Graphics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "framework/core/Fonts.h"
#include "framework/core/Picture.h"

namespace fw {

// The painter for one operation: the external painter with its state saved, or a fresh painter on the
// device, ended when the operation is done.
class Graphics::Scope {
 public:
  // A Shared painter is neither saved nor scaled here, because SetDrawingScale already put the
  // scale in its world transform. A device painter that fails to begin leaves p_ null, so every
  // operation returns without drawing; so does a Graphics with neither a painter nor a device.
  explicit Scope(const Graphics& g) {
    if (g.painter_) {
      p_ = g.painter_;
      restore_ = g.painterState_ == PainterState::Restore;
      if (restore_) p_->save();
      // A shared painter carries the drawing scale itself (SetDrawingScale).
      if (restore_ && g.drawingScale_ != 1) p_->scale(g.drawingScale_, g.drawingScale_);
    } else if (g.device_) {
      own_.emplace(g.device_);
      p_ = own_->isActive() ? &*own_ : nullptr;
      if (p_ && g.drawingScale_ != 1) p_->scale(g.drawingScale_, g.drawingScale_);
    }
  }
  // Only a Restore painter is restored; a Shared painter keeps its pen, brush and hints for the
  // next operation, which is why every operation sets all it uses.
  ~Scope() {
    if (!p_) return;
    if (own_)
      own_->end();
    else if (restore_)
      p_->restore();
  }
  QPainter* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  QPainter* get() const { return p_; }

 private:
  QPainter* p_ = nullptr;
  bool restore_ = false;
  std::optional<QPainter> own_;
};

namespace {

// Only images and pixmaps can report an alpha channel; every other device counts as opaque, so
// ClearRectangle fills it with the clear colour.
bool DeviceHasAlpha(const QPaintDevice* d) {
  if (!d) return false;
  switch (d->devType()) {
    case QInternal::Image: return static_cast<const QImage*>(d)->hasAlphaChannel();
    case QInternal::Pixmap: return static_cast<const QPixmap*>(d)->hasAlphaChannel();
    default: return false;
  }
}

// Splits text at CR LF, CR and LF.
QStringList SplitLines(const QString& text) {
  // CR LF is folded first so it counts as one break, not two. A trailing break yields a final
  // empty line: "a\n" gives "a" and "".
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

// The signed area of the turn from o to a to b; zero when the three points are collinear, and the
// sign tells the turn direction.
double Cross(const QPointF& o, const QPointF& a, const QPointF& b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Andrew's monotone chain.
QPolygonF ConvexHull(std::vector<QPointF> pts) {
  // Points are sorted by x, then y, and chained into a lower and an upper half. The <= 0 test pops
  // collinear points, so only corners remain. h has room for 2n points because each pass adds at
  // most n.
  std::sort(pts.begin(), pts.end(),
            [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
  std::vector<QPointF> h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The last point pushed repeats the first one, so it is dropped.
  h.resize(k > 0 ? k - 1 : 0);
  return QPolygonF(QList<QPointF>(h.begin(), h.end()));
}

// Breaks one paragraph into lines no wider than width (words first, then anywhere).
QStringList WrapParagraph(const QString& para, const QFont& font, const QPaintDevice* device, double width) {
  // An empty paragraph still makes one empty line, so a blank line keeps its height in both
  // measuring and drawing.
  QStringList out;
  if (para.isEmpty()) {
    out << QString();
    return out;
  }
  // The layout breaks at word boundaries and falls back to breaking inside a word longer than the
  // width. Each line is taken back out of the paragraph by its start and length.
  QTextLayout layout(para, font, const_cast<QPaintDevice*>(device));
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    out << para.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  // A trailing blank belongs to the line break, not to the text drawn.
  for (QString& s : out) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  }
  if (out.isEmpty()) out << QString();
  return out;
}

}  // namespace

Graphics::Graphics(QPainter* painter, double width, double height, FontUnits units, PainterState state)
    : painter_(painter), width_(width), height_(height), units_(units), painterState_(state) {}

Graphics::Graphics(QPaintDevice* device, FontUnits units) : device_(device), units_(units) {
  if (device_) {
    width_ = device_->width();
    height_ = device_->height();
  }
}

Graphics::Graphics(PicturePtr picture) : picture_(std::move(picture)) {
  if (picture_) {
    device_ = &picture_->MutableImage();
    width_ = picture_->Width();
    height_ = picture_->Height();
  }
}

Graphics::~Graphics() = default;

// NaN, infinite and non-positive factors are ignored. On a Shared painter the transform found at
// the first call is kept in sharedBase_, and each call replaces the scale over it rather than
// compounding: 0.5 and then 2 draws at 2.
void Graphics::SetDrawingScale(double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  drawingScale_ = factor;
  if (painter_ && painterState_ == PainterState::Shared && painter_->isActive()) {
    if (!sharedBase_) sharedBase_ = painter_->worldTransform();
    painter_->setWorldTransform(QTransform::fromScale(factor, factor) * *sharedBase_);
  }
}

// Widths below 1 are raised to 1: 0.5 becomes 1.
void Graphics::SetPenWidth(double w) { penWidth_ = std::max(1.0, w); }
void Graphics::SetPenHeight(double h) { penHeight_ = std::max(1.0, h); }

// Built once per font state; the font setters reset font_ when a value changes. Point units use
// page points, pixel units use logical pixels.
QFont Graphics::CurrentFont() const {
  if (!font_) {
    font_ = units_ == FontUnits::Points ? MakePointFont(fontName_, fontSize_, bold_, italic_, underline_)
                                        : MakeFont(fontName_, fontSize_, bold_, italic_, underline_);
  }
  return *font_;
}

void Graphics::ClearRectangle(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, false);
  // Filling with transparent in the default SourceOver mode would change nothing, so the Clear
  // mode erases the pixels. The mode is then set back because a Shared painter keeps it.
  if (DeviceHasAlpha(p->device())) {
    p->setCompositionMode(QPainter::CompositionMode_Clear);
    p->fillRect(QRectF(x, y, w, h), Qt::transparent);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    p->fillRect(QRectF(x, y, w, h), clearColor_);
  }
}

void Graphics::FillRectangle(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, false);
  p->fillRect(QRectF(x, y, w, h), color_.ToQColor());
}

void Graphics::DrawRectangle(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, false);
  const QColor c = color_.ToQColor();
  // The pen is clamped to the extent. For 0,0,10,10 with pen 2 the bands are top y 0..2, bottom y
  // 8..10, and sides x 0..2 and 8..10 over y 2..8. When h is 2 × ph or less, top and bottom
  // already cover everything.
  const double pw = std::min(penWidth_, w), ph = std::min(penHeight_, h);
  // Four bands inside the extent; the side bands leave out the corners the top and bottom cover.
  p->fillRect(QRectF(x, y, w, ph), c);
  if (h > ph) p->fillRect(QRectF(x, y + h - ph, w, ph), c);
  if (h > 2 * ph) {
    p->fillRect(QRectF(x, y + ph, pw, h - 2 * ph), c);
    if (w > pw) p->fillRect(QRectF(x + w - pw, y + ph, pw, h - 2 * ph), c);
  }
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, false);
  const QColor c = color_.ToQColor();
  const double pw = penWidth_, ph = penHeight_;
  // Each stroke is centred half a pen into the line and runs ph past the lower end, matching the
  // fill path. A vertical line from 0,0 to 0,10 with pen width 3 and height 1 strokes x 1.5, y
  // 0..11, which covers the rectangle 0,0,3,11.
  if (painterState_ == PainterState::Shared) {
    // A page with thousands of lines: each is one stroke of a pen that is set only when it changes,
    // covering what the pen rectangle sweeps (flat ends on upright and level lines).
    const bool level = y1 == y2, upright = x1 == x2 && !level;
    QPen pen(c,
             upright ? pw
             : level ? ph
                     : std::max(pw, ph),
             Qt::SolidLine, upright || level ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
    if (p->pen() != pen) p->setPen(pen);
    if (p->brush().style() != Qt::NoBrush) p->setBrush(Qt::NoBrush);
    if (upright) {
      const double x = x1 + pw / 2;
      p->drawLine(QPointF(x, std::min(y1, y2)), QPointF(x, std::max(y1, y2) + ph));
    } else if (level) {
      const double y = y1 + ph / 2;
      p->drawLine(QPointF(std::min(x1, x2), y), QPointF(std::max(x1, x2) + pw, y));
    } else {
      p->drawLine(QPointF(x1 + pw / 2, y1 + ph / 2), QPointF(x2 + pw / 2, y2 + ph / 2));
    }
    return;
  }
  // Here the pen rectangle swept from one end to the other covers both end points. A line from 5,2
  // to 1,2 with a 1 by 1 pen fills x 1..5 (width 5) at y 2.
  if (x1 == x2 || y1 == y2) {
    // Axis-aligned: the pen's rectangle swept from one end to the other.
    const double left = std::min(x1, x2), top = std::min(y1, y2);
    p->fillRect(QRectF(left, top, std::abs(x2 - x1) + pw, std::abs(y2 - y1) + ph), c);
    return;
  }
  // The pen rectangle (pw by ph, its top left on the line) swept along the line: the convex hull of
  // the two pen rectangles at the ends.
  std::vector<QPointF> pts;
  for (const QPointF& e : {QPointF(x1, y1), QPointF(x2, y2)}) {
    pts.push_back(e);
    pts.push_back(e + QPointF(pw, 0));
    pts.push_back(e + QPointF(0, ph));
    pts.push_back(e + QPointF(pw, ph));
  }
  // For 0,0 to 10,5 with a 2 by 2 pen the hull is the hexagon 0,0 2,0 12,5 12,7 10,7 0,2.
  const QPolygonF hull = ConvexHull(std::move(pts));
  // No pen, so the outline adds nothing beyond the hull.
  p->setPen(Qt::NoPen);
  p->setBrush(c);
  p->drawPolygon(hull, Qt::WindingFill);
}

void Graphics::FillRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, antiAlias_);
  p->setPen(Qt::NoPen);
  p->setBrush(color_.ToQColor());
  // Arc sizes are diameters and drawRoundedRect takes radii, hence the halving. A negative arc
  // size is clamped to 0, which gives square corners.
  p->drawRoundedRect(QRectF(x, y, w, h), std::max(0.0, arcWidth / 2), std::max(0.0, arcHeight / 2));
}

void Graphics::DrawRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, antiAlias_);
  QPen pen(color_.ToQColor(), penWidth_);
  pen.setJoinStyle(Qt::MiterJoin);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  // A stroke straddles its path, so insetting by half the pen keeps the whole outline inside w by
  // h.
  const double half = penWidth_ / 2;
  p->drawRoundedRect(QRectF(x + half, y + half, w - penWidth_, h - penWidth_), std::max(0.0, arcWidth / 2),
                     std::max(0.0, arcHeight / 2));
}

void Graphics::FillOval(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, antiAlias_);
  p->setPen(Qt::NoPen);
  p->setBrush(color_.ToQColor());
  p->drawEllipse(QRectF(x, y, w, h));
}

void Graphics::DrawOval(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::Antialiasing, antiAlias_);
  p->setPen(QPen(color_.ToQColor(), penWidth_));
  p->setBrush(Qt::NoBrush);
  // The same half-pen inset as in DrawRoundRectangle keeps the oval's stroke inside its box.
  const double half = penWidth_ / 2;
  p->drawEllipse(QRectF(x + half, y + half, w - penWidth_, h - penWidth_));
}

namespace {
// With an external painter, metrics come from the device it paints on, so measured widths match
// what is drawn there.
const QPaintDevice* MetricsDevice(QPainter* painter, QPaintDevice* device) {
  if (painter) return painter->device();
  return device;
}
}  // namespace

QFontMetricsF Graphics::FontMetrics() const { return QFontMetricsF(CurrentFont(), MetricsDevice(painter_, device_)); }

double Graphics::TextWidth(const QString& text) const {
  const QFontMetricsF fm = FontMetrics();
  double widest = 0;
  for (const QString& line : SplitLines(text)) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest;
}

double Graphics::TextHeight() const {
  const QFontMetricsF fm(CurrentFont(), MetricsDevice(painter_, device_));
  // Negative leading is ignored so lines never overlap; DrawText steps its baselines by the same
  // sum.
  return fm.height() + std::max(0.0, fm.leading());
}

double Graphics::TextHeight(const QString& text, double wrapWidth) const {
  const QFont font = CurrentFont();
  const QPaintDevice* dev = MetricsDevice(painter_, device_);
  // Without wrapping, each paragraph is one line: "a\nb" is 2 lines. An empty text still counts as
  // one line.
  int lines = 0;
  for (const QString& para : SplitLines(text))
    lines += wrapWidth > 0 ? static_cast<int>(WrapParagraph(para, font, dev, wrapWidth).size()) : 1;
  return std::max(1, lines) * TextHeight();
}

double Graphics::TextAscent() const {
  const QFontMetricsF fm(CurrentFont(), MetricsDevice(painter_, device_));
  return fm.ascent();
}

void Graphics::DrawText(const QString& text, double x, double y, double wrapWidth, bool condense) {
  if (text.isEmpty()) return;
  Scope p(*this);
  if (!p) return;
  const QFont font = CurrentFont();
  p->setFont(font);
  // Text takes only the pen's colour; on a shared painter the pen is kept when the colour matches.
  if (painterState_ != PainterState::Shared || p->pen().color() != color_.ToQColor() || p->pen().style() == Qt::NoPen) {
    p->setPen(color_.ToQColor());
  }
  p->setRenderHint(QPainter::TextAntialiasing, true);
  // One line without wrapping, the usual case, needs no measuring.
  if (wrapWidth <= 0 && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    p->drawText(QPointF(x, y), text);
    return;
  }
  const QFontMetricsF fm(font, p->device());
  const double lineHeight = fm.height() + std::max(0.0, fm.leading());

  QStringList lines;
  // Line breaks become spaces and the whole text is elided into a single line of the wrap width.
  if (wrapWidth > 0 && condense) {
    QString one = text;
    one.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    one.replace(QLatin1Char('\r'), QLatin1Char(' '));
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << fm.elidedText(one, Qt::ElideRight, wrapWidth);
  } else {
    for (const QString& para : SplitLines(text)) {
      if (wrapWidth > 0)
        lines << WrapParagraph(para, font, p->device(), wrapWidth);
      else
        lines << para;
    }
  }
  // Empty lines are not drawn but still move the baseline down one line height.
  double baseline = y;
  for (const QString& line : lines) {
    if (!line.isEmpty()) p->drawText(QPointF(x, baseline), line);
    baseline += lineHeight;
  }
}

void Graphics::DrawPicture(const Picture* picture, double x, double y, double dw, double dh, double sx, double sy,
                           double sw, double sh) {
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
  const QImage& img = picture->Image();
  // Negative sizes resolve from the picture: width 100, sx 30 and sw −1 give sw 70. A negative dw
  // then becomes 70 as well.
  if (sw < 0) sw = img.width() - sx;
  if (sh < 0) sh = img.height() - sy;
  if (dw < 0) dw = sw;
  if (dh < 0) dh = sh;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Drawing a picture onto itself reads from a copy.
  QImage source = (device_ == &img) ? img.copy() : img;
  Scope p(*this);
  if (!p) return;
  p->setRenderHint(QPainter::SmoothPixmapTransform, antiAlias_);
  p->drawImage(QRectF(x, y, dw, dh), source, QRectF(sx, sy, sw, sh));
}

std::shared_ptr<Graphics> Picture::NewGraphics() {
  // When the picture is owned by a shared_ptr, the Graphics holds it and keeps it alive. Otherwise
  // it draws on image_ by address, and the picture must outlive the Graphics.
  if (auto self = weak_from_this().lock()) return std::make_shared<Graphics>(self);
  return std::make_shared<Graphics>(static_cast<QPaintDevice*>(&image_));
}

}  // namespace fw
