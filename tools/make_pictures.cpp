// Draws the program's eight pictures into a folder: make_pictures OUT_DIR
// The PNG files in resources/ come from this program; run it again after changing a drawing.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Icons are drawn on a 16 by 16 grid at four times the size, then scaled down smoothly,
// which gives clean anti-aliased edges at the size the editing button shows.
constexpr int kIconSize = 16;
// With a factor of 4 each icon is drawn on a 64 by 64 canvas, so every pixel of the final 16 by 16
// icon averages a 4 by 4 block.
constexpr int kOversample = 4;

// The callback draws in 16-unit icon coordinates. The painter's scale maps them onto the large
// canvas, so callers never deal with the oversampling.
QImage drawIcon(const std::function<void(QPainter&)>& draw) {
  QImage big(kIconSize * kOversample, kIconSize * kOversample, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixel data, so it is cleared to transparent before drawing;
  // corners the drawing leaves alone stay see-through.
  big.fill(Qt::transparent);
  {
    // The painter lives in its own block so it is destroyed, and painting finished, before the
    // image is scaled and returned.
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    // After this call a rectangle such as (1, 1, 14, 14) covers pixels 4 to 60 of the 64-pixel
    // canvas.
    p.scale(kOversample, kOversample);
    draw(p);
  }
  return big.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// This disc is the background for both the minus and the plus icon. The gradient's centre at (6,
// 5) lies up and left of the disc's centre at (8, 8), which puts the highlight there. The outline
// is the dark colour made darker still.
void roundDisc(QPainter& p, const QColor& light, const QColor& dark) {
  QRadialGradient g(QPointF(6, 5), 10);
  g.setColorAt(0, light);
  g.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(130), 0.8));
  p.setBrush(g);
  p.drawEllipse(QRectF(1, 1, 14, 14));
}

QImage minusIcon() {
  return drawIcon([](QPainter& p) {
    roundDisc(p, QColor(0xF2, 0x6B, 0x6B), QColor(0xC6, 0x28, 0x28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bar is 8 by 2 and centred on (8, 8): x runs from 4 to 12 and y from 7 to 9.
    p.drawRoundedRect(QRectF(4, 7, 8, 2), 0.6, 0.6);
  });
}

QImage plusIcon() {
  return drawIcon([](QPainter& p) {
    roundDisc(p, QColor(0x6F, 0xD3, 0x6F), QColor(0x2E, 0x8B, 0x3A));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 7, 8, 2), 0.6, 0.6);
    // This is the same bar turned upright, so the two cross at the centre.
    p.drawRoundedRect(QRectF(7, 4, 2, 8), 0.6, 0.6);
  });
}

// A pencil lying from the lower left to the upper right.
QImage editIcon() {
  return drawIcon([](QPainter& p) {
    // The pencil is built along the x axis around the origin. In Qt's y-down coordinates
    // rotate(-45) turns it so the eraser end (+x) points up and right and the tip points down and
    // left.
    p.translate(8, 8);
    p.rotate(-45);
    // body
    QLinearGradient body(0, -2.2, 0, 2.2);
    body.setColorAt(0, QColor(0xFF, 0xD5, 0x4F));
    body.setColorAt(1, QColor(0xF0, 0xA0, 0x20));
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x10), 0.6));
    p.setBrush(body);
    // The body spans x -3.5 to 5.5. The eraser starts at 5.5 and the wooden tip ends at -7.5, so
    // the parts join without gaps.
    p.drawRect(QRectF(-3.5, -2.2, 9, 4.4));
    // eraser
    p.setBrush(QColor(0xE5, 0x73, 0x73));
    p.drawRoundedRect(QRectF(5.5, -2.2, 2.2, 4.4), 0.8, 0.8);
    // wooden tip and lead
    QPainterPath tip;
    tip.moveTo(-3.5, -2.2);
    tip.lineTo(-7.5, 0);
    tip.lineTo(-3.5, 2.2);
    tip.closeSubpath();
    p.setBrush(QColor(0xF3, 0xD9, 0xA8));
    // The tip still uses the brown outline pen set for the body.
    p.drawPath(tip);
    QPainterPath lead;
    lead.moveTo(-6.0, -0.8);
    lead.lineTo(-7.5, 0);
    lead.lineTo(-6.0, 0.8);
    lead.closeSubpath();
    // The lead has no outline and shares the tip's point at (-7.5, 0).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPath(lead);
  });
}

QImage doneIcon() {
  return drawIcon([](QPainter& p) {
    QPainterPath check;
    check.moveTo(2.5, 8.5);
    check.lineTo(6.2, 12.2);
    check.lineTo(13.5, 3.8);
    // The same path is stroked twice: first wide and dark, then narrow and light on top. This
    // gives the tick a border, and the order matters.
    p.setPen(QPen(QColor(0x1E, 0x7E, 0x34), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
    p.setPen(QPen(QColor(0x4C, 0xC2, 0x5E), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
  });
}

// An arrow bending back to the left: going back to the saved values.
QImage backIcon() {
  return drawIcon([](QPainter& p) {
    const QColor blue(0x1F, 0x6F, 0xC5);
    QPainterPath bend;
    bend.moveTo(5, 6);
    bend.lineTo(9.5, 6);
    // The curve turns the stroke from heading right along y 6 back to y 13.
    bend.cubicTo(13.5, 6, 14, 13, 9.5, 13);
    bend.lineTo(7, 13);
    p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bend);
    QPainterPath head;
    // The arrowhead points left at (1.5, 6). Its base at x 6.5 overlaps the start of the stroke at
    // (5, 6), so the two join.
    head.moveTo(1.5, 6);
    head.lineTo(6.5, 1.8);
    head.lineTo(6.5, 10.2);
    head.closeSubpath();
    p.setPen(QPen(blue, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(blue);
    p.drawPath(head);
  });
}

// A circular arrow turning counter-clockwise.
QImage undoIcon() {
  return drawIcon([](QPainter& p) {
    const QColor teal(0x00, 0x79, 0x6B);
    p.setPen(QPen(teal, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree. The arc starts at 200 degrees, lower left near the
    // arrowhead, and its negative span sweeps 290 degrees the other way round.
    p.drawArc(QRectF(3, 3, 10.5, 10.5), 200 * 16, -290 * 16);
    QPainterPath head;
    head.moveTo(0.8, 6.2);
    head.lineTo(6.8, 6.6);
    head.lineTo(2.8, 11.2);
    head.closeSubpath();
    p.setPen(QPen(teal, 0.6));
    p.setBrush(teal);
    p.drawPath(head);
  });
}

QFont boldFont(int pixelSize) {
  // If this family is not installed, Qt substitutes another font, so the text can look different
  // from one machine to the next.
  QFont f(QStringLiteral("Noto Sans"));
  f.setPixelSize(pixelSize);
  f.setBold(true);
  return f;
}

// The program's logo: a rounded tile with a pulse line running through a "V".
QImage logo() {
  constexpr int S = 150;
  QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient bg(0, 0, S, S);
  bg.setColorAt(0, QColor(0x2B, 0x9C, 0xD8));
  bg.setColorAt(1, QColor(0x1B, 0x4F, 0x9C));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  // The 4-pixel margin leaves the tile spanning 4 to 146 on a transparent square.
  p.drawRoundedRect(QRectF(4, 4, S - 8, S - 8), 26, 26);

  // the V
  QPainterPath v;
  v.moveTo(36, 30);
  v.lineTo(75, 104);
  v.lineTo(114, 30);
  // An alpha of 235 lets a trace of the blue show through the white V.
  p.setPen(QPen(QColor(255, 255, 255, 235), 15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(v);

  // the pulse across it
  QPainterPath pulse;
  pulse.moveTo(18, 72);
  pulse.lineTo(52, 72);
  pulse.lineTo(61, 52);
  pulse.lineTo(72, 94);
  pulse.lineTo(83, 60);
  pulse.lineTo(90, 72);
  pulse.lineTo(132, 72);
  p.setPen(QPen(QColor(0xFF, 0x8A, 0x3D), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The pulse is drawn after the V, so it lies on top of it.
  p.drawPath(pulse);

  p.setFont(boldFont(22));
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 108, S, 30), Qt::AlignCenter, QStringLiteral("Vantrel"));
  return img;
}

// The about window's donate picture: a plain rounded button with a heart.
QImage donate() {
  constexpr int W = 190, H = 105;
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient bg(0, 0, 0, H);
  bg.setColorAt(0, QColor(0xFF, 0xD1, 0x4D));
  bg.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
  p.setPen(QPen(QColor(0xC9, 0x85, 0x10), 2));
  p.setBrush(bg);
  // The button spans y 10 to 95. With a corner radius of 40 on a height of 85 it is almost
  // pill-shaped.
  p.drawRoundedRect(QRectF(3, 10, W - 6, H - 20), 40, 40);

  // heart
  QPainterPath heart;
  const QPointF c(44, 52);
  // The heart starts at its bottom point (44, 68). Two mirrored curves meet at the notch at (44,
  // 44) and close back at the bottom.
  heart.moveTo(c.x(), c.y() + 16);
  heart.cubicTo(c.x() - 26, c.y() - 2, c.x() - 12, c.y() - 22, c.x(), c.y() - 8);
  heart.cubicTo(c.x() + 12, c.y() - 22, c.x() + 26, c.y() - 2, c.x(), c.y() + 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD6, 0x33, 0x3A));
  p.drawPath(heart);

  p.setFont(boldFont(28));
  p.setPen(QColor(0x1D, 0x2B, 0x4F));
  // The text box begins at x 68, to the right of the heart.
  p.drawText(QRectF(68, 10, W - 76, H - 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Donate"));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures OUT_DIR\n");
    return 2;
  }
  // The offscreen platform lets the tool run without a display. A platform the user has already
  // chosen is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication must exist before any font is used or text is drawn.
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "make_pictures: cannot create %s\n", argv[1]);
    return 1;
  }
  // All eight pictures are drawn while this array is built, before any file is written.
  const struct {
    const char* name;
    QImage image;
  } pictures[] = {
      {"editicon.png", editIcon()},   {"doneicon.png", doneIcon()},   {"backicon.png", backIcon()},
      {"minusicon.png", minusIcon()}, {"plusicon.png", plusIcon()},   {"undoicon.png", undoIcon()},
      {"vantrel200.png", logo()},     {"DonatePayPal.png", donate()},
  };
  for (const auto& pic : pictures) {
    const QString path = out.filePath(QString::fromLatin1(pic.name));
    // The loop stops at the first file that cannot be saved, so the pictures written before it
    // remain.
    if (!pic.image.save(path, "PNG")) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
