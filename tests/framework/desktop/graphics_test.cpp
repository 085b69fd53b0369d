// Graphics drawing checked on rendered pixels, and the font-name mapping it shares with the controls.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "framework/core/Fonts.h"
#include "framework/core/Graphics.h"
#include "framework/core/Picture.h"

namespace {

using fw::Color;
using fw::Graphics;

// Fills the image white, so black ink stands out. The default ARGB32 format has an alpha channel,
// which the clear test relies on.
QImage Canvas(int w, int h, QImage::Format f = QImage::Format_ARGB32) {
  QImage img(w, h, f);
  img.fill(Qt::white);
  return img;
}

// Only pure black counts, so grey anti-aliased edge pixels are not treated as ink.
bool IsInk(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(Qt::black); }

// Every pixel of the image is ink exactly when `inside` says so.
template <typename Pred>
void ExpectInk(const QImage& img, Pred inside, const char* what) {
  // Compares every pixel. The ASSERT returns from ExpectInk at the first mismatch, so one failure
  // is reported per call and the test goes on.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(IsInk(img, x, y), inside(x, y)) << what << " at " << x << "," << y;
}

// Counts the rows from y0 down that hold any dark pixel (lightness below 128, so anti-aliased text
// counts too). The break moves on to the next row after the first hit.
int InkRowsBelow(const QImage& img, int y0) {
  int n = 0;
  for (int y = y0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).lightness() < 128) {
        ++n;
        break;
      }
  return n;
}

struct RectCase {
  int x, y, w, h, penW, penH;
};

TEST(graphics_rectangles, outline_covers_exactly_the_extent_and_pen_grows_inwards) {
  const RectCase cases[] = {
      {2, 3, 5, 4, 1, 1},    // plain outline
      {1, 1, 8, 6, 2, 2},    // wide pen stays inside
      {0, 0, 10, 10, 3, 1},  // wider than tall pen
      {4, 4, 1, 1, 1, 1},    // one pixel
      {2, 2, 3, 3, 5, 5},    // pen larger than the box fills it
  };
  for (const RectCase& c : cases) {
    QImage img = Canvas(12, 12);
    {
      Graphics g(&img);
      g.SetDrawingColor(Color(0, 0, 0));
      g.SetPenWidth(c.penW);
      g.SetPenHeight(c.penH);
      g.DrawRectangle(c.x, c.y, c.w, c.h);
    }
    ExpectInk(
        img,
        [&](int x, int y) {
          // Ink is expected inside the box and within the pen size of an edge. For {2, 3, 5, 4, 1,
          // 1} the box spans x 2..6 and y 3..6, and the interior x 3..5, y 4..5 stays white. With
          // a pen of 5 on a 3x3 box the band covers the whole box, so it fills.
          const bool in = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
          const bool band = x < c.x + c.penW || x >= c.x + c.w - c.penW || y < c.y + c.penH || y >= c.y + c.h - c.penH;
          return in && band;
        },
        "DrawRectangle");
  }
}

TEST(graphics_rectangles, fill_covers_exactly_the_extent_and_clear_restores) {
  QImage img = Canvas(10, 10);
  Graphics g(&img);
  g.SetDrawingColor(Color(0, 0, 0));
  // Covers x 1..4 and y 2..4: the width and height count pixels starting at the corner.
  g.FillRectangle(1, 2, 4, 3);
  ExpectInk(
      img, [](int x, int y) { return x >= 1 && x < 5 && y >= 2 && y < 5; }, "FillRectangle");

  // Clearing one pixel of an ARGB image makes it transparent and leaves its neighbour (3,2) black.
  g.ClearRectangle(2, 2, 1, 1);
  EXPECT_EQ(img.pixelColor(2, 2).alpha(), 0) << "an image with transparency clears to transparent";
  EXPECT_TRUE(IsInk(img, 3, 2));

  // RGB32 has no alpha channel, so clearing must paint the colour given to SetClearColor instead.
  QImage opaque = Canvas(4, 4, QImage::Format_RGB32);
  Graphics o(&opaque);
  o.SetDrawingColor(Color(0, 0, 0));
  o.FillRectangle(0, 0, 4, 4);
  o.SetClearColor(QColor(10, 20, 30));
  o.ClearRectangle(1, 1, 2, 2);
  EXPECT_EQ(opaque.pixelColor(1, 1), QColor(10, 20, 30));
  EXPECT_EQ(opaque.pixelColor(0, 0), QColor(Qt::black));
}

// A line and the inclusive box its ink must fill exactly.
struct LineCase {
  const char* what;
  int x1, y1, x2, y2, penW, penH;
  int left, top, right, bottom;  // inclusive ink extent
};

TEST(graphics_lines, wide_pen_extends_right_and_down_and_ends_are_included) {
  // A wide pen extends right of and below the points. The divider case spans x 0..3 and is cut at
  // y 11 by the 12-pixel canvas. The reversed line still covers x 1..8, and a pen 3 tall covers y
  // 2..4.
  const LineCase cases[] = {
      {"one-pixel vertical", 3, 1, 3, 6, 1, 1, 3, 1, 3, 6},
      {"divider as wide as its canvas", 0, 0, 0, 12, 4, 1, 0, 0, 3, 11},
      {"reversed horizontal with tall pen", 8, 2, 1, 2, 1, 3, 1, 2, 8, 4},
      {"square pen on a single point", 5, 5, 5, 5, 2, 2, 5, 5, 6, 6},
  };
  for (const LineCase& c : cases) {
    QImage img = Canvas(12, 12);
    {
      Graphics g(&img);
      g.SetDrawingColor(Color(0, 0, 0));
      g.SetPenWidth(c.penW);
      g.SetPenHeight(c.penH);
      g.DrawLine(c.x1, c.y1, c.x2, c.y2);
    }
    ExpectInk(
        img, [&](int x, int y) { return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom; }, c.what);
  }
}

// Both the thin and the wide pen must start exactly at the first point with no ink before it.
// Every row from 2 to 17 must hold ink, which the two lines span together, so no row is skipped.
TEST(graphics_lines, diagonal_lines_are_unbroken_and_start_at_their_first_point) {
  for (int pen : {1, 3}) {
    QImage img = Canvas(20, 20);
    {
      Graphics g(&img);
      g.SetDrawingColor(Color(0, 0, 0));
      g.SetPenSize(pen);
      g.DrawLine(2, 15, 15, 4);  // rising
      g.DrawLine(2, 2, 6, 17);   // steep falling
    }
    EXPECT_TRUE(IsInk(img, 2, 15)) << "pen " << pen;
    EXPECT_TRUE(IsInk(img, 2, 2)) << "pen " << pen;
    EXPECT_FALSE(IsInk(img, 1, 15)) << "nothing left of the line, pen " << pen;
    EXPECT_FALSE(IsInk(img, 2, 1)) << "nothing above the line, pen " << pen;
    for (int y = 2; y <= 17; ++y) {
      bool any = false;
      for (int x = 0; x < 20; ++x) any = any || IsInk(img, x, y);
      EXPECT_TRUE(any) << "row " << y << " pen " << pen;
    }
  }
}

TEST(graphics_text, text_stands_on_its_baseline_and_measures_consistently) {
  QImage img = Canvas(200, 60);
  Graphics g(&img);
  // A new Graphics reports the "System" name and size 0, and size 0 must measure like 12.
  EXPECT_EQ(g.FontName(), "System");
  EXPECT_EQ(g.FontSize(), 0);
  const double defaultWidth = g.TextWidth("Working, Please Wait");
  g.SetFontSize(12);
  EXPECT_DOUBLE_EQ(g.TextWidth("Working, Please Wait"), defaultWidth) << "size 0 is 12";
  EXPECT_GT(g.TextAscent(), 6);
  EXPECT_GT(g.TextHeight(), g.TextAscent());

  g.SetDrawingColor(Color(0, 0, 0));
  g.SetFontSize(26);
  // The y of DrawText is the baseline, so capitals leave no ink from row 41 down.
  g.DrawText("HHHH", 10, 40);
  EXPECT_EQ(InkRowsBelow(img, 41), 0) << "capitals have no ink below the baseline";
  int topInk = -1;
  for (int y = 0; y < 40 && topInk < 0; ++y)
    for (int x = 0; x < 200; ++x)
      if (img.pixelColor(x, y).lightness() < 128) {
        topInk = y;
        break;
      }
  ASSERT_GE(topInk, 0);
  // Cap height should be about 0.72 of the ascent, give or take 0.2 of it. For an ascent of 25 the
  // top ink must sit 13 to 23 rows above the baseline.
  EXPECT_NEAR(40 - topInk, g.TextAscent() * 0.72, g.TextAscent() * 0.2) << "cap height sits above the baseline";

  const double plain = g.TextWidth("Report and Export By Time");
  g.SetBold(true);
  EXPECT_GT(g.TextWidth("Report and Export By Time"), plain);
  EXPECT_TRUE(g.Bold());
}

TEST(graphics_text, quoted_font_names_measure_like_the_bare_name) {
  QImage img = Canvas(10, 10);
  Graphics g(&img);
  g.SetFontSize(12);
  // Quotes around the name are kept by FontName but ignored when choosing the font, so both widths
  // match.
  g.SetFontName("\"System\"");
  EXPECT_EQ(g.FontName(), "\"System\"") << "the name is kept as given";
  const double quoted = g.TextWidth("Report and Export By Time");
  g.SetFontName("System");
  EXPECT_DOUBLE_EQ(g.TextWidth("Report and Export By Time"), quoted);
}

TEST(graphics_text, wrapping_breaks_lines_within_the_width_and_condense_keeps_one_line) {
  QImage img = Canvas(120, 120);
  Graphics g(&img);
  g.SetFontSize(14);
  const QString text = "one two three four five six";
  // One pixel more than "one two three", so the six words wrap into exactly two lines. A width of
  // 0 means no wrapping.
  const double width = g.TextWidth("one two three") + 1;
  const double line = g.TextHeight();
  EXPECT_DOUBLE_EQ(g.TextHeight(text, 0), line);
  EXPECT_DOUBLE_EQ(g.TextHeight(text, width), 2 * line);
  // "\r\n" counts as one break, so three lines result, not four.
  EXPECT_DOUBLE_EQ(g.TextHeight("a\r\nb\nc", 0), 3 * line) << "line ends always break";

  g.SetDrawingColor(Color(0, 0, 0));
  g.DrawText(text, 0, 20, width);
  // No ink may appear right of the wrap width in any row.
  for (int y = 0; y < 120; ++y)
    for (int x = static_cast<int>(width) + 1; x < 120; ++x)
      ASSERT_FALSE(IsInk(img, x, y)) << "wrapped text stays within its width";
  EXPECT_GT(InkRowsBelow(img, 22), 0) << "a second line is drawn";

  QImage one = Canvas(120, 120);
  Graphics c(&one);
  c.SetFontSize(14);
  c.SetDrawingColor(Color(0, 0, 0));
  // The last argument asks for condensed text, which stays on one line even at width 60, so
  // nothing is drawn from row 25 down.
  c.DrawText(text, 0, 20, 60, true);
  EXPECT_EQ(InkRowsBelow(one, 25), 0) << "condensed text keeps one line";
}

TEST(graphics_pictures, draw_picture_scales_the_chosen_source_rectangle) {
  QImage src(2, 2, QImage::Format_ARGB32);
  src.setPixelColor(0, 0, Qt::red);
  src.setPixelColor(1, 0, Qt::green);
  src.setPixelColor(0, 1, Qt::blue);
  src.setPixelColor(1, 1, Qt::black);
  fw::Picture pic(src);

  QImage img = Canvas(20, 20);
  Graphics g(&img);
  // Without anti-aliasing each source pixel becomes a solid 10x10 block, so (2,2) is red, (17,2)
  // green, (2,17) blue and (17,17) black.
  g.SetAntiAlias(false);
  g.DrawPicture(&pic, 0, 0, 20, 20);
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(17, 2), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(2, 17), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(17, 17), QColor(Qt::black));

  // The source rectangle (1,0,1,1) is the green pixel alone, stretched over x and y 5..8. Pixel
  // (9,9) keeps the red of the first draw.
  g.DrawPicture(&pic, 5, 5, 4, 4, 1, 0, 1, 1);  // only the green pixel, scaled
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(8, 8), QColor(Qt::green));
  EXPECT_EQ(img.pixelColor(9, 9), QColor(Qt::red)) << "nothing drawn past the destination";

  g.DrawPicture(static_cast<const fw::Picture*>(nullptr), 0, 0);  // nothing to draw, no crash
}

TEST(graphics_pictures, a_pictures_graphics_draws_on_it_and_can_scale_it_onto_itself) {
  // Pixel (4,4), outside the filled quarter, reads alpha 0, so a new picture starts transparent.
  fw::PicturePtr pic = fw::Picture::Create(8, 8);
  auto g = pic->NewGraphics();
  EXPECT_EQ(g->Width(), 8);
  EXPECT_EQ(g->Height(), 8);
  g->SetDrawingColor(Color(255, 0, 0));
  g->FillRectangle(0, 0, 4, 4);
  EXPECT_EQ(pic->Image().pixelColor(3, 3), QColor(Qt::red)) << "visible before the Graphics goes away";
  EXPECT_EQ(pic->Image().pixelColor(4, 4).alpha(), 0);
  g->SetAntiAlias(false);
  // The red top-left 4x4 quarter is stretched over the whole 8x8 picture it is read from, so the
  // corner (7,7) turns red.
  g->DrawPicture(pic, 0, 0, 8, 8, 0, 0, 4, 4);
  EXPECT_EQ(pic->Image().pixelColor(7, 7), QColor(Qt::red));
}

TEST(graphics_painter, drawing_follows_the_painters_translation_and_clip) {
  QImage img = Canvas(30, 30);
  QPainter p(&img);
  p.translate(10, 5);
  p.setClipRect(0, 0, 8, 6);
  // The Graphics is given the painter and a size of 8x6. The oversized fill must land only in the
  // translated clip, x 10..17 and y 5..10.
  Graphics g(&p, 8, 6);
  EXPECT_EQ(g.Width(), 8);
  EXPECT_EQ(g.Height(), 6);
  g.SetDrawingColor(Color(0, 0, 0));
  g.FillRectangle(0, 0, 100, 100);
  p.end();
  ExpectInk(
      img, [](int x, int y) { return x >= 10 && x < 18 && y >= 5 && y < 11; }, "cell fill");
}

// A drawing scale shrinks what follows, lines and text alike, on every kind of surface; text still
// measures at its own size.
TEST(graphics_painter, a_drawing_scale_shrinks_everything_drawn_after_it) {
  // Both PainterState values must give the same pixels.
  for (const auto state : {Graphics::PainterState::Restore, Graphics::PainterState::Shared}) {
    QImage img = Canvas(40, 40);
    QPainter p(&img);
    p.translate(2, 0);
    Graphics g(&p, 40, 40, Graphics::FontUnits::Pixels, state);
    g.SetFontSize(20);
    const double width = g.TextWidth("MMMM");
    g.SetDrawingScale(0.5);
    // At scale 0.5 the 40-pixel surface reports a width of 80 in drawing units.
    EXPECT_EQ(g.Width(), 80);
    EXPECT_EQ(g.TextWidth("MMMM"), width);
    g.SetDrawingColor(Color(0, 0, 0));
    // Halved to x 10..29 and y 10..19, then shifted 2 to the right by the painter, which gives x
    // 12..31. The unscaled fill afterwards covers x 2..3 and y 0..1.
    g.FillRectangle(20, 20, 40, 20);
    g.SetDrawingScale(1);
    g.FillRectangle(0, 0, 2, 2);
    p.end();
    ExpectInk(
        img, [](int x, int y) { return (x >= 12 && x < 32 && y >= 10 && y < 20) || (x >= 2 && x < 4 && y < 2); },
        "scaled fill beside an unscaled one");
  }
  QImage img = Canvas(40, 40);
  Graphics g(&img);
  // Without a painter the scale applies too: 40,40,40,40 at 0.25 fills x and y 10..19.
  g.SetDrawingScale(0.25);
  g.SetDrawingColor(Color(0, 0, 0));
  g.FillRectangle(40, 40, 40, 40);
  ExpectInk(
      img, [](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20; }, "scaled on a device");
}

// A page needs outlines: emoji come from Symbola there, and a character no outline font can draw
// turns into the replacement character instead of vanishing. Screens keep the colour emoji.
TEST(graphics_fonts, page_texts_keep_every_character_drawable_with_outlines) {
  // Screens fall back to the colour emoji font, while point fonts for pages fall back to Symbola.
  EXPECT_EQ(fw::MakeFont("Helvetica").families(), QStringList({"Liberation Sans", "Noto Color Emoji"}));
  EXPECT_EQ(fw::MakePointFont("Helvetica").families(), QStringList({"Liberation Sans", "Symbola"}));
  const QFont page = fw::MakePointFont("Helvetica", 12);
  const struct {
    const char* text;
    const char* printed;  // nullptr: the text as it is
  } cases[] = {
      {"plain text, 12 km", nullptr},
      {"caf\u00e9 cr\u00e8me \u2013 \u00c6\u00d8\u00c5", nullptr},
      {"emoji \U0001F3C3\U0001F4AA done", nullptr},
      {"\u0645\u0631\u062d\u0628\u0627 ok", nullptr},
      // Emoji newer than any outline font here: only the colour font has them.
      {"smile \U0001F972 melt \U0001FAE0.", "smile \uFFFD melt \uFFFD."},
      // No font at all has a private-use character.
      {"x\U0010FFFDy", "x\uFFFDy"},
  };
  // Characters the page font can draw come back unchanged; the others become U+FFFD.
  for (const auto& c : cases) {
    EXPECT_EQ(fw::OutlineText(QString::fromUtf8(c.text), page), QString::fromUtf8(c.printed ? c.printed : c.text))
        << c.text;
  }
}

TEST(graphics_fonts, designed_names_map_to_installed_families) {
  const struct {
    const char* name;
    const char* family;
  } cases[] = {
      {"System", "Noto Sans"},
      {"", "Noto Sans"},
      {"\"System\"", "Noto Sans"},
      {" 'system' ", "Noto Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Consolas", "DejaVu Sans Mono"},
      {"Segoe UI Emoji", "Noto Color Emoji"},
      {"DejaVu Serif", "DejaVu Serif"},
  };
  // "System" matches regardless of quotes, surrounding spaces or case, and an empty name gets the
  // same family.
  for (const auto& c : cases) EXPECT_EQ(fw::MapFontFamily(c.name), c.family) << c.name;

  // Size 0 becomes a 12-pixel font. The third argument makes it bold, and the quotes are dropped
  // before mapping.
  const QFont f = fw::MakeFont("\"Consolas\"", 0, true);
  EXPECT_EQ(f.pixelSize(), 12);
  EXPECT_TRUE(f.bold());
  EXPECT_EQ(QFontInfo(f).family(), "DejaVu Sans Mono") << "the mapped font is installed";
  EXPECT_EQ(QFontInfo(fw::MakeFont("System", 20)).family(), "Noto Sans");
  EXPECT_DOUBLE_EQ(fw::MakePointFont("Helvetica", 9).pointSizeF(), 9);
}

}  // namespace
