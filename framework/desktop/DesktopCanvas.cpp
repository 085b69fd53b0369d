/*
 * Paints the canvas by handing OnPaint a Graphics over an offscreen ARGB layer, then drawing that
 * layer onto the widget, so anything not drawn stays transparent over what lies beneath.
 */
#include "framework/desktop/DesktopCanvas.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "framework/core/Graphics.h"
#include "framework/desktop/Guard.h"

namespace fw {

DesktopCanvas::DesktopCanvas(QWidget* parent) : DesktopUIControl(parent) {}

DesktopCanvas::~DesktopCanvas() = default;

void DesktopCanvas::paintEvent(QPaintEvent* event) {
  Guard([&] {
    // A zero or negative size would give an empty image, so nothing is painted.
    if (width() <= 0 || height() <= 0) return;
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels, so a 100×50 canvas at ratio 1.5 gets a 150×75 image;
    // setDevicePixelRatio lets drawing keep logical coordinates.
    QImage layer(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QList<QRect> areas;
    for (const QRect& r : event->region()) areas << r;
    {
      QPainter lp(&layer);
      Graphics g(&lp, width(), height());
      g.SetFontName(FontName());
      g.SetFontSize(FontSize());
      g.SetBold(Bold());
      g.SetItalic(Italic());
      g.SetUnderline(Underline());
      g.SetDrawingColor(TextColor());
      OnPaint(g, areas);
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), layer);
  });
}

}  // namespace fw
