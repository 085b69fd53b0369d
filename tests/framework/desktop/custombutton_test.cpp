// DesktopCustomButton: one Pressed per click, the face colour for each state, rounded corners, focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "framework/plugins/DesktopCustomButton.h"

namespace {

using fw::Color;
using fw::DesktopCustomButton;

// The report buttons' look.
void DesignReportButton(DesktopCustomButton& b) {
  // Setting the caption first, then every colour, the arc and the flags, gives both tests one
  // button whose look is fixed before the window is shown.
  b.SetCaption("Report To PDF");
  b.SetButtonColor(Color::FromRGB(0xF26B3A));
  b.SetButtonDownColor(Color::FromRGB(0xF68962));
  b.SetButtonHoverColor(Color::FromRGB(0xF85C24));
  b.SetHasHoverColor(false);
  b.SetTextColor(Color::FromRGB(0xFFFFFF));
  b.SetArcSize(8);
  b.SetHasBorder(false);
  b.SetAcceptFocus(false);
  b.SetBold(true);
}

TEST(custombutton_press, each_click_presses_once_and_a_disabled_button_not_at_all) {
  QWidget window;
  window.resize(200, 60);
  auto* b = new DesktopCustomButton(&window);
  // The button is 131 by 22 at (10,10), so (60,11) is inside it and (160,11) lies past its right
  // edge.
  b->setGeometry(10, 10, 131, 22);
  DesignReportButton(*b);
  int presses = 0;
  // Pressed is a plain callable that counts calls, so each test can check exactly how many clicks
  // got through.
  b->Pressed = [&] { ++presses; };
  window.show();
  // Processing events after show lets the button be laid out and painted before any input is
  // simulated.
  QApplication::processEvents();

  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(60, 11));
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(60, 11));
  EXPECT_EQ(presses, 2);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(60, 11));
  // A press inside and a release outside must not count as a click, so the count stays at 2.
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(160, 11));
  EXPECT_EQ(presses, 2) << "released outside the button";
  b->SetEnabled(false);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(60, 11));
  EXPECT_EQ(presses, 2);
  // SetAcceptFocus(false) in DesignReportButton shows up as Qt::NoFocus on the widget.
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << "AcceptFocus False never takes the focus";
}

TEST(custombutton_look, the_face_shows_the_colour_of_each_state_with_rounded_corners) {
  QWidget window;
  // A white window background makes the rounded-off corner readable as a plain white pixel in the
  // window grab.
  window.setStyleSheet("background: white");
  window.resize(200, 60);
  auto* b = new DesktopCustomButton(&window);
  b->setGeometry(10, 10, 131, 22);
  DesignReportButton(*b);
  window.show();
  QApplication::processEvents();

  // Each row sets hover support, hover, held-down and enabled, then names the face colour expected
  // at the button's left middle.
  const struct {
    const char* what;
    bool hasHover, hover, down, enabled;
    unsigned expected;
  } cases[] = {
      {"resting", false, false, false, true, 0xF26B3A},
      {"hover not shown without HasHoverColor", false, true, false, true, 0xF26B3A},
      {"hover shown with HasHoverColor", true, true, false, true, 0xF85C24},
      {"held down", false, true, true, true, 0xF68962},
      {"disabled", false, false, false, false, 0xB0B0B0},
  };
  for (const auto& c : cases) {
    b->SetHasHoverColor(c.hasHover);
    b->SetEnabled(c.enabled);
    if (c.hover) {
      // The local point (5,5) is inside the button; (15,15) is the same point in window terms,
      // since the button sits at (10,10).
      QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
      QApplication::sendEvent(b, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(b, &leave);
    }
    // The press is at (5,5) inside the button, so the held-down colour shows while the button is
    // grabbed.
    if (c.down) QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    const QImage img = b->grab().toImage();
    // (4,11) sits on the vertical middle of a 22-pixel-high face near the left edge, below the
    // 8-pixel corner arc, so it shows the face colour.
    EXPECT_EQ(img.pixelColor(4, 11), Color::FromRGB(c.expected).ToQColor()) << c.what;
    // Releasing at (300,300), far outside the button, ends the held-down state without a Pressed
    // before the next row.
    if (c.down) QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(300, 300));
  }
  // The last row leaves the button disabled, so the window grab shows the disabled colour.
  const QImage img = window.grab().toImage();
  // Window (10,10) is the button's top-left pixel, cut off by the 8-pixel arc, so the white
  // background shows through.
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white)) << "the corner is rounded off";
  // Window (14,21) is button (4,11), the same face pixel the loop checked, now seen through the
  // whole window.
  EXPECT_EQ(img.pixelColor(14, 21), Color::FromRGB(0xB0B0B0).ToQColor());
}

}  // namespace
