#pragma once
// A drawing surface: a control while it paints, a picture, or a PDF or printer page.
//
// Coordinates are in the surface's units (logical pixels on screen and on pictures). Lines, rectangles
// and fills are drawn without antialiasing so that pixel extents are exact:
//  - FillRectangle(x, y, w, h) covers pixels x..x+w-1 and y..y+h-1;
//  - DrawRectangle(x, y, w, h) outlines that same extent, the pen growing inwards;
//  - DrawLine covers both end points; a pen wider or taller than one pixel extends right and down
//    from the line (a vertical line at x 0 drawn with PenWidth W covers x 0..W-1).
// Text is placed by its baseline. On screen and on pictures a font size is in pixels (0 is 12); on a
// page it is in points of that page. The starting font is the user-interface font ("System") at its
// default size.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

#include "framework/core/Color.h"

class QPainter;
class QPaintDevice;
class QImage;

namespace fw {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Graphics {
 public:
  enum class FontUnits { Pixels, Points };

  // What operations do with the state of a painter they were given. Restore: each operation saves
  // and restores it (the painter belongs to someone else, such as a control's paint handler).
  // Shared: the painter is drawn on through this object alone (a PDF or printer page), so an
  // operation leaves what it set for the next one; every operation still sets all it draws with.
  enum class PainterState { Restore, Shared };

  // Draws with a painter that someone else has begun (a control's paint handler, a page of a report).
  // The painter must outlive this object. width and height are the drawable size in the painter's
  // current coordinates.
  Graphics(QPainter* painter, double width, double height, FontUnits units = FontUnits::Pixels,
           PainterState state = PainterState::Restore);
  // Draws on a paint device by opening a painter for each operation (pictures and images).
  explicit Graphics(QPaintDevice* device, FontUnits units = FontUnits::Pixels);
  // Draws on a picture and keeps it alive.
  explicit Graphics(PicturePtr picture);
  ~Graphics();

  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The drawable size in the surface's units, at the drawing scale in force.
  double Width() const { return width_ / drawingScale_; }
  double Height() const { return height_ / drawingScale_; }

  // Draws everything that follows scaled by `factor` (more than 0) from the surface's top-left
  // corner, pens and text included: a page drawn at 0.5 covers a quarter of the surface. Text is
  // measured as at 1 (TextWidth, FontMetrics), in the units that drawing then scales. 1 draws at the
  // surface's own size.
  double DrawingScale() const { return drawingScale_; }
  void SetDrawingScale(double factor);

  Color DrawingColor() const { return color_; }
  void SetDrawingColor(const Color& c) { color_ = c; }

  // Pen size in surface units (at least 1). PenSize sets both width and height.
  double PenSize() const { return penWidth_; }
  void SetPenSize(double s) {
    SetPenWidth(s);
    SetPenHeight(s);
  }
  double PenWidth() const { return penWidth_; }
  void SetPenWidth(double w);
  double PenHeight() const { return penHeight_; }
  void SetPenHeight(double h);

  // Antialiasing for ovals, rounded rectangles and pictures (lines and rectangles stay exact).
  bool AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(bool on) { antiAlias_ = on; }

  // Clears to transparent on surfaces with an alpha channel, else fills with the clear colour.
  void ClearRectangle(double x, double y, double w, double h);
  void FillRectangle(double x, double y, double w, double h);
  void DrawRectangle(double x, double y, double w, double h);
  void DrawLine(double x1, double y1, double x2, double y2);
  void FillRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight);
  void DrawRoundRectangle(double x, double y, double w, double h, double arcWidth, double arcHeight);
  void FillOval(double x, double y, double w, double h);
  void DrawOval(double x, double y, double w, double h);

  // Draws text with its first baseline at (x, y). wrapWidth > 0 wraps at word boundaries within
  // that width (a word longer than the width is broken); line ends in the text always start a
  // new line. condense with a wrap width keeps the text on one line, cut with an ellipsis to fit.
  void DrawText(const QString& text, double x, double y, double wrapWidth = 0, bool condense = false);
  double TextWidth(const QString& text) const;
  // The height of one line in the current font (ascent + descent + leading).
  double TextHeight() const;
  // The height the text takes when drawn with the given wrap width (0: no wrapping).
  double TextHeight(const QString& text, double wrapWidth) const;
  double TextAscent() const;

  bool Bold() const { return bold_; }
  void SetBold(bool b) {
    if (b != bold_) font_.reset();
    bold_ = b;
  }
  bool Italic() const { return italic_; }
  void SetItalic(bool b) {
    if (b != italic_) font_.reset();
    italic_ = b;
  }
  bool Underline() const { return underline_; }
  void SetUnderline(bool b) {
    if (b != underline_) font_.reset();
    underline_ = b;
  }
  // The designed name as given (quote characters included); the font used is its mapping.
  QString FontName() const { return fontName_; }
  void SetFontName(const QString& name) {
    if (name != fontName_) font_.reset();
    fontName_ = name;
  }
  // The designed size as given; 0 means the default size of 12.
  double FontSize() const { return fontSize_; }
  void SetFontSize(double size) {
    if (size < 0) size = 0;
    if (size != fontSize_) font_.reset();
    fontSize_ = size;
  }
  FontUnits Units() const { return units_; }

  // Draws the source rectangle (sx, sy, sw, sh) of the picture scaled into (x, y, dw, dh). A negative
  // destination size means the source size; a negative source size means the rest of the picture.
  void DrawPicture(const Picture* picture, double x, double y, double dw = -1, double dh = -1, double sx = 0,
                   double sy = 0, double sw = -1, double sh = -1);
  void DrawPicture(const PicturePtr& picture, double x, double y, double dw = -1, double dh = -1, double sx = 0,
                   double sy = 0, double sw = -1, double sh = -1) {
    DrawPicture(picture.get(), x, y, dw, dh, sx, sy, sw, sh);
  }

  // The colour ClearRectangle paints on surfaces without transparency (white unless set).
  void SetClearColor(const QColor& c) { clearColor_ = c; }

  // The Qt font that the current font state gives on this surface.
  QFont CurrentFont() const;
  // Its metrics on this surface (in surface units), for measuring many texts in one font.
  QFontMetricsF FontMetrics() const;

  // Page surfaces (a PDF document, a printer): ends the current page and starts the next one. False
  // on a surface without pages or when no new page could be started.
  bool NextPage() { return nextPage_ ? nextPage_() : false; }
  // Set by the owner of a page surface.
  void SetNextPageHandler(std::function<bool()> handler) { nextPage_ = std::move(handler); }

 private:
  class Scope;
  void Init();

  QPainter* painter_ = nullptr;     // external painter, not owned
  QPaintDevice* device_ = nullptr;  // device painted through a painter per operation
  PicturePtr picture_;              // keeps a picture alive
  double width_ = 0, height_ = 0;
  double drawingScale_ = 1;
  std::optional<QTransform> sharedBase_;  // a shared painter's own transform, under the drawing scale
  FontUnits units_ = FontUnits::Pixels;
  PainterState painterState_ = PainterState::Restore;

  Color color_{0, 0, 0};
  double penWidth_ = 1, penHeight_ = 1;
  bool antiAlias_ = true;
  bool bold_ = false, italic_ = false, underline_ = false;
  QString fontName_ = QStringLiteral("System");
  double fontSize_ = 0;
  QColor clearColor_ = Qt::white;
  std::function<bool()> nextPage_;
  mutable std::optional<QFont> font_;  // CurrentFont, made once per font state
};

}  // namespace fw
