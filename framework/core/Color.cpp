/*
 * Converts colours to and from hex text: FromHex strips one prefix and reads six digits as RGB or
 * eight as RGBA, while ToHex writes only the three colour channels.
 */
#include "framework/core/Color.h"

namespace fw {

Color Color::FromHex(const QString& hex) {
  QString t = hex.trimmed();
  if (t.startsWith(QLatin1String("&c"), Qt::CaseInsensitive) ||
      t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    t = t.mid(2);
  else if (t.startsWith(QLatin1Char('#')))
    t = t.mid(1);
  bool ok = false;
  const uint value = t.toUInt(&ok, 16);
  if (!ok) return Color();
  if (t.size() == 8) {
    // Eight digits carry the framework's alpha last: RRGGBBAA with 00 opaque.
    return Color((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }
  // More than eight digits gives the default colour; fewer than six read as a number, so "FF" is
  // 0x0000FF, pure blue.
  if (t.size() > 8) return Color();
  return FromRGB(value);
}

QString Color::ToHex() const {
  return QStringLiteral("%1%2%3")
      .arg(r_ & 0xFF, 2, 16, QLatin1Char('0'))
      .arg(g_ & 0xFF, 2, 16, QLatin1Char('0'))
      .arg(b_ & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace fw
