#pragma once
// The framework's colour: red, green, blue and an alpha where 0 is opaque (Qt's 255).

#include <QColor>
#include <QString>
#include <cstdint>

namespace fw {

class Color {
 public:
  constexpr Color() = default;
  constexpr Color(int r, int g, int b, int a = 0) : r_(r), g_(g), b_(b), a_(a) {}
  // Six hex digits ("F26B3A", "&cF26B3A" and "#F26B3A" are accepted too), or 0xRRGGBB.
  static Color FromHex(const QString& hex);
  static constexpr Color FromRGB(uint32_t rgb) { return Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
  static constexpr Color RGB(int r, int g, int b, int a = 0) { return Color(r, g, b, a); }

  constexpr int Red() const { return r_; }
  constexpr int Green() const { return g_; }
  constexpr int Blue() const { return b_; }
  constexpr int Alpha() const { return a_; }
  QColor ToQColor() const { return QColor(r_, g_, b_, 255 - a_); }
  static Color FromQColor(const QColor& c) { return Color(c.red(), c.green(), c.blue(), 255 - c.alpha()); }
  QString ToHex() const;  // six upper-case hex digits

  friend constexpr bool operator==(const Color& a, const Color& b) {
    return a.r_ == b.r_ && a.g_ == b.g_ && a.b_ == b.b_ && a.a_ == b.a_;
  }

 private:
  int r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

}  // namespace fw
