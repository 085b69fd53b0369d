// Pictures: failed opens give nullptr, encode/decode round trips, pixels and colours.
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "framework/core/Color.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Picture.h"
#include "tests/support/TempFolder.h"

using fw::Color;
using fw::Picture;
using testsupport::TempFolder;

namespace {

// A smooth picture, as photos are: lossy encoding keeps it within the comparison tolerance.
constexpr int kW = 32, kH = 16;
// Channels change by at most 8 per pixel step: red runs 0 to 248 over x, green 100 to 160 over y,
// and blue from 240 down to 86 at (31,15), all inside 0..255.
fw::PicturePtr Gradient() {
  auto p = Picture::Create(kW, kH);
  auto surface = p->Surface();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) surface.SetPixel(x, y, Color(x * 8, 100 + y * 4, 240 - x * 4 - y * 2));
  return p;
}

// Each way in yields nullptr rather than an exception or an empty picture: a missing file, text
// under an image extension, an empty file, a folder, a nil location, empty data, and data that
// starts like a PNG but breaks off.
TEST(Picture, OpeningWhatIsNoPictureGivesNullptr) {
  TempFolder tmp;
  tmp.WriteFile("text.png", "this is not a picture");
  tmp.WriteFile("empty.jpg", "");
  EXPECT_EQ(Picture::Open(tmp.Item("missing.png")), nullptr);
  EXPECT_EQ(Picture::Open(tmp.Item("text.png")), nullptr);
  EXPECT_EQ(Picture::Open(tmp.Item("empty.jpg")), nullptr);
  EXPECT_EQ(Picture::Open(tmp.Folder()), nullptr);
  EXPECT_EQ(Picture::Open(fw::FolderItem()), nullptr);
  EXPECT_EQ(Picture::FromData(QByteArray()), nullptr);
  EXPECT_EQ(Picture::FromData("\x89PNG broken"), nullptr);
}

// PNG is lossless, so every pixel of the file read back must equal the original exactly, not just
// within a tolerance.
TEST(Picture, PngRoundTripIsExactAndOpensFromAFile) {
  const auto original = Gradient();
  const QByteArray png = original->ToData(Picture::FormatPNG);
  // Checks the format's signature bytes, so the right encoder was chosen before the file is
  // written.
  ASSERT_TRUE(png.startsWith("\x89PNG"));

  TempFolder tmp;
  tmp.WriteFile("p.png", png);
  const auto opened = Picture::Open(tmp.Item("p.png"));
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->Width(), kW);
  ASSERT_EQ(opened->Height(), kH);
  auto a = original->Surface();
  auto b = opened->Surface();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

// Both the default quality and the top quality must decode within 50 per channel of the original.
TEST(Picture, JpegRoundTripStaysWithinTheComparisonTolerance) {
  const auto original = Gradient();
  for (int quality : {Picture::QualityDefault, 100}) {
    const QByteArray jpeg = original->ToData(Picture::FormatJPEG, quality);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << quality;
    const auto decoded = Picture::FromData(jpeg);
    ASSERT_NE(decoded, nullptr);
    auto a = original->Surface();
    auto b = decoded->Surface();
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const Color p = a.Pixel(x, y), q = b.Pixel(x, y);
        EXPECT_LE(std::abs(p.Red() - q.Red()), 50);
        EXPECT_LE(std::abs(p.Green() - q.Green()), 50);
        EXPECT_LE(std::abs(p.Blue() - q.Blue()), 50);
        // JPEG stores no alpha, so every decoded pixel comes back opaque, which is alpha 0 in the
        // framework's scale.
        EXPECT_EQ(q.Alpha(), 0);
      }
    }
  }
}

// A fully transparent picture encoded as JPEG must decode near white (red above 240), showing
// transparency is laid over white before encoding.
TEST(Picture, TransparentAreasTurnWhiteNotBlackInJpeg) {
  const auto p = Picture::Create(4, 4);  // fully transparent
  const auto decoded = Picture::FromData(p->ToData(Picture::FormatJPEG));
  ASSERT_NE(decoded, nullptr);
  EXPECT_GT(decoded->Surface().Pixel(1, 1).Red(), 240);
}

TEST(Picture, NewPictureIsTransparentAndUnknownFormatsEncodeToNothing) {
  auto p = Picture::Create(3, 2);
  // A newly created picture starts fully transparent.
  EXPECT_EQ(p->Surface().Pixel(0, 0).Alpha(), 255);  // framework alpha: 255 is fully transparent
  // 999 is no known format constant, and encoding it gives an empty array rather than an
  // exception.
  EXPECT_TRUE(p->ToData(999).isEmpty());
  // A pixel read outside the surface returns the default Color.
  EXPECT_EQ(p->Surface().Pixel(-1, 5), Color());  // outside: no crash
}

TEST(Color, HexFormsAndTheFrameworkAlpha) {
  EXPECT_EQ(Color::FromHex("F26B3A"), Color(0xF2, 0x6B, 0x3A));
  EXPECT_EQ(Color::FromHex("&cF26B3A"), Color(0xF2, 0x6B, 0x3A));
  EXPECT_EQ(Color::FromHex("#f26b3a"), Color(0xF2, 0x6B, 0x3A));
  EXPECT_EQ(Color::FromHex("not a colour"), Color());
  EXPECT_EQ(Color(0xDC, 0x65, 0x20).ToHex(), "DC6520");
  EXPECT_EQ(Color::FromRGB(0x00FF80), Color(0, 255, 128));

  // The framework's alpha runs opposite to QColor's: framework 0 maps to QColor 255, framework 255
  // to QColor 0, and QColor 55 becomes 255 - 55 = 200.
  EXPECT_EQ(Color::RGB(1, 2, 3).ToQColor().alpha(), 255);  // alpha 0 is opaque
  EXPECT_EQ(Color::RGB(1, 2, 3, 255).ToQColor().alpha(), 0);
  EXPECT_EQ(Color::FromQColor(QColor(1, 2, 3, 55)), Color(1, 2, 3, 200));
}

}  // namespace
