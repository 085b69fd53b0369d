// The main window's painting, checked on rendered pixels: tinted even rows and a grey bold header in
// the result list, the overlay's centred text, the divider, and the group box's border and title gap.
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "ProgramFixture.h"
#include "bound_controls/QueryRowsListBox.h"
#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/desktop/DesktopCanvas.h"

namespace vantrel::test {
namespace {

QImage Render(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool Is(const QImage& img, int x, int y, int r, int g, int b) {
  const QColor c = img.pixelColor(x, y);
  return c.red() == r && c.green() == g && c.blue() == b;
}

std::string At(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  return QStringLiteral("(%1,%2): %3,%4,%5").arg(x).arg(y).arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

class Window1Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Entry> entries;
    for (int i = 0; i < 6; ++i) {
      entries.push_back({QStringLiteral("2024-07-%1 10:00:00").arg(i + 10), i + 1, "Laps", "Swimming", "", ""});
    }
    ASSERT_TRUE(MakeLog(folders_, entries));
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
    ASSERT_EQ(w().SearchResults().RowCount(), 6);
  }
  Window1& w() { return Window1::Instance(); }

  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

TEST_F(Window1Painting, EvenRowsAreTintedByPositionAndTheHeaderIsGrey) {
  VURov::QueryRowsListBox& list = w().SearchResults();
  list.SetSelectedRowIndex(-1);  // no selection highlight over the rows
  const QImage img = Render(list);
  const int rowHeight = list.RowHeight();
  // Find the first row's top: the first line below the header where the tint starts.
  const int x = list.width() - 30;  // right of the texts, left of a scroll bar (none for six rows)
  int firstRowTop = -1;
  for (int y = 0; y < img.height(); ++y) {
    if (Is(img, x, y, 219, 255, 255)) {
      firstRowTop = y;
      break;
    }
  }
  ASSERT_GE(firstRowTop, 0) << "no tinted row";
  // The header above the rows is grey.
  EXPECT_TRUE(Is(img, x, firstRowTop / 2, 210, 210, 210)) << At(img, x, firstRowTop / 2);
  for (int row = 0; row < 6; ++row) {
    const int y = firstRowTop + row * rowHeight + rowHeight / 2;
    if (row % 2 == 0) {
      EXPECT_TRUE(Is(img, x, y, 219, 255, 255)) << "row " << row << " " << At(img, x, y);
    } else {
      EXPECT_FALSE(Is(img, x, y, 219, 255, 255)) << "row " << row << " " << At(img, x, y);
    }
  }
}

// The header's caption is drawn bold because the handler leaves the graphics bold: it has more ink
// than the same caption drawn by a handler that only fills.
TEST_F(Window1Painting, HeaderCaptionIsBold) {
  VURov::QueryRowsListBox& list = w().SearchResults();
  auto ink = [](const QImage& img, int height) {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 100) ++n;
    return n;
  };
  const int headerHeight = list.RowHeight();
  const int bold = ink(Render(list), headerHeight);
  list.PaintHeaderContent = [](fw::Graphics& g, int) {
    g.SetDrawingColor(fw::Color::RGB(210, 210, 210));
    g.FillRectangle(0, 0, g.Width(), g.Height());
    return false;
  };
  const int plain = ink(Render(list), headerHeight);
  EXPECT_GT(bold, plain);
}

TEST_F(Window1Painting, OverlayIsWhiteWithCentredRedText) {
  w().Busy();
  fw::DesktopCanvas& overlay = w().CanvasWorking();
  const QImage img = Render(overlay);
  ASSERT_EQ(img.width(), 276);
  ASSERT_EQ(img.height(), 61);
  EXPECT_TRUE(Is(img, 0, 0, 255, 255, 255)) << At(img, 0, 0);
  EXPECT_TRUE(Is(img, 275, 60, 255, 255, 255)) << At(img, 275, 60);
  auto red = [&](int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
  };
  int left = img.width(), right = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (red(x, y)) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, 0) << "no red text";
  // Centred across.
  EXPECT_LE(std::abs(left - (img.width() - 1 - right)), 4) << left << " " << right;
  // Down, the ascent band is centred: the first letter, "W", stands on the baseline.
  int baseline = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = left; x < left + 8; ++x)
      if (red(x, y)) baseline = std::max(baseline, y + 1);
  const int ascent = QFontMetrics(fw::MakeFont("System", 26, true)).ascent();
  EXPECT_LE(std::abs((baseline - ascent) - (img.height() - baseline)), 2) << baseline << " " << ascent;
}

TEST_F(Window1Painting, DividerIsOneBlackBarAsWideAsItsCanvas) {
  const QImage img = Render(w().cnvLine());
  ASSERT_EQ(img.width(), 3);
  for (int y : {0, img.height() / 2, img.height() - 1}) {
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(Is(img, x, y, 0, 0, 0)) << At(img, x, y);
  }
}

TEST_F(Window1Painting, GroupBoxBorderAndTitleGap) {
  fw::DesktopCanvas& box = w().gbxReportTime();
  const QImage img = Render(box);
  const int W = box.Width(), H = box.Height();
  ASSERT_EQ(img.width(), W);
  // The fill behind everything.
  EXPECT_TRUE(Is(img, 1, 60, 233, 233, 233)) << At(img, 1, 60);
  EXPECT_TRUE(Is(img, W / 2, H - 2, 233, 233, 233)) << At(img, W / 2, H - 2);
  // The border: 2 pixels from the sides, 4 from the bottom, its top edge at y 10.
  EXPECT_TRUE(Is(img, 2, 60, 0, 0, 0)) << At(img, 2, 60);
  EXPECT_TRUE(Is(img, W - 3, 60, 0, 0, 0)) << At(img, W - 3, 60);
  EXPECT_TRUE(Is(img, W / 2, H - 5, 0, 0, 0)) << At(img, W / 2, H - 5);
  EXPECT_TRUE(Is(img, 5, 10, 0, 0, 0)) << At(img, 5, 10);
  EXPECT_TRUE(Is(img, W - 5, 10, 0, 0, 0)) << At(img, W - 5, 10);
  // The title gap erases the top edge from x 10 on, and the title stands in it (its ink above y 10).
  EXPECT_TRUE(Is(img, 11, 10, 233, 233, 233)) << At(img, 11, 10);
  int titleInk = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 12; x < W - 20; ++x)
      if (qGray(img.pixel(x, y)) < 100) ++titleInk;
  EXPECT_GT(titleInk, 50);
}

}  // namespace
}  // namespace vantrel::test
