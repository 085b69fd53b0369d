// DesktopCanvas: the Paint handler draws the whole canvas through a canvas-sized Graphics.
// DesktopSeparator: one line centred in its box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "framework/core/Graphics.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopSeparator.h"

namespace {

// One run of the paint test: a label for failure messages, whether the canvas is transparent, and
// the colour expected where the handler clears.
struct CanvasCase {
  const char* what;
  bool transparent;
  QColor cleared;  // what a cleared area shows
};

// The canvas covers window pixels x 10 to 39 and y 10 to 49; the checks read pixels just inside
// and just outside that box.
TEST(canvas_paint, the_handler_paints_the_whole_canvas_and_clearing_shows_what_is_beneath) {
  const QColor windowColor(233, 233, 233);
  const CanvasCase cases[] = {
      {"transparent canvas shows the window", true, windowColor},
      {"opaque canvas shows its own background", false, QColor(255, 255, 255)},
  };
  for (const CanvasCase& c : cases) {
    // A fresh window each case, filled with the window colour so what shows through a transparent
    // canvas is known.
    QWidget window;
    QPalette pal;
    pal.setColor(QPalette::Window, windowColor);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    window.resize(60, 60);
    auto* canvas = new fw::DesktopCanvas(&window);
    canvas->setGeometry(10, 10, 30, 40);
    canvas->SetTransparent(c.transparent);
    if (!c.transparent) {
      canvas->SetBackgroundColor(fw::Color(255, 255, 255));
      canvas->SetHasBackgroundColor(true);
    }
    QSize seen;
    int paints = 0;
    // Records how large a Graphics the handler gets; 30 by 40 means it covers the whole canvas.
    canvas->Paint = [&](fw::Graphics& g, const QList<QRect>&) {
      ++paints;
      seen = QSize(static_cast<int>(g.Width()), static_cast<int>(g.Height()));
      // The divider of the main window: a line at x 0 with a pen as wide as the canvas.
      g.SetDrawingColor(fw::Color(0, 0, 0));
      // A 30-pixel pen centred on x 0 reaches past the canvas on the left; the pixel at (40, 30)
      // must still show the window colour, so drawing stays inside the canvas.
      g.SetPenWidth(canvas->Width());
      g.DrawLine(0, 0, 0, canvas->Height());
      // Clears canvas pixels 5 to 8 on both axes, which are window pixels 15 to 18, so (16, 16)
      // shows what clearing leaves.
      g.ClearRectangle(5, 5, 4, 4);
    };
    window.show();
    // Lets the show and the first paint happen before the window is grabbed.
    QApplication::processEvents();
    const QImage img = window.grab().toImage();
    EXPECT_GT(paints, 0) << c.what;
    EXPECT_EQ(seen, QSize(30, 40)) << c.what;
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::black)) << c.what;
    EXPECT_EQ(img.pixelColor(39, 49), QColor(Qt::black)) << c.what << ": the bar fills the canvas";
    EXPECT_EQ(img.pixelColor(40, 30), windowColor) << c.what << ": nothing outside the canvas";
    // A transparent canvas shows the window colour there, an opaque one its own white background.
    EXPECT_EQ(img.pixelColor(16, 16), c.cleared) << c.what;
  }
}

// Each case places a separator at the top left and checks one pixel on the line and one beside it.
TEST(separator_paint, a_line_centred_in_its_box_and_nothing_else) {
  const struct {
    QSize box;
    QPoint line, beside;  // a pixel of the line, and one beside it
  } cases[] = {{{80, 10}, {40, 4}, {40, 1}}, {{10, 80}, {4, 40}, {1, 40}}};
  for (const auto& c : cases) {
    QWidget window;
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(233, 233, 233));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    window.resize(100, 100);
    auto* sep = new fw::DesktopSeparator(&window);
    sep->SetBounds(0, 0, c.box.width(), c.box.height());
    const QImage img = window.grab().toImage();
    // The line is drawn in the separator's Mid palette colour; rgb() drops alpha so only the
    // colour is compared.
    EXPECT_EQ(img.pixelColor(c.line).rgb(), sep->palette().color(QPalette::Mid).rgb())
        << c.box.width() << "x" << c.box.height();
    EXPECT_EQ(img.pixelColor(c.beside).rgb(), QColor(233, 233, 233).rgb()) << c.box.width() << "x" << c.box.height();
  }
}

}  // namespace
