#include "framework/core/Fonts.h"

#include <QStringList>
#include <cmath>

namespace fw {

namespace {

bool IsQuote(QChar c) {
  switch (c.unicode()) {
    case u'"':
    case u'\'':
    case u'`':
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x00AB:
    case 0x00BB: return true;
    default: return false;
  }
}

QString StripQuotes(const QString& name) {
  QString s = name.trimmed();
  int b = 0, e = s.size();
  while (b < e && (IsQuote(s[b]) || s[b].isSpace())) ++b;
  while (e > b && (IsQuote(s[e - 1]) || s[e - 1].isSpace())) --e;
  return s.mid(b, e - b);
}

QFont BaseFont(const QString& name, bool bold, bool italic, bool underline) {
  QFont f;
  const QString family = MapFontFamily(name);
  // Emoji in any text still find a glyph.
  f.setFamilies({family, QStringLiteral("Noto Color Emoji")});
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setKerning(true);
  return f;
}

}  // namespace

QString MapFontFamily(const QString& name) {
  const QString bare = StripQuotes(name);
  const QString key = bare.toLower();
  if (key.isEmpty() || key == u"system" || key == u"smallsystem" || key == u"small system")
    return QStringLiteral("Noto Sans");
  if (key == u"helvetica" || key == u"arial" || key == u"helvetica neue") return QStringLiteral("Liberation Sans");
  if (key == u"consolas" || key == u"courier" || key == u"courier new" || key == u"menlo" || key == u"monaco")
    return QStringLiteral("DejaVu Sans Mono");
  if (key == u"times" || key == u"times new roman") return QStringLiteral("Liberation Serif");
  if (key.contains(u"emoji")) return QStringLiteral("Noto Color Emoji");
  return bare;
}

QFont MakeFont(const QString& name, double size, bool bold, bool italic, bool underline) {
  QFont f = BaseFont(name, bold, italic, underline);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(EffectiveFontSize(size)))));
  return f;
}

QFont MakePointFont(const QString& name, double size, bool bold, bool italic, bool underline) {
  QFont f = BaseFont(name, bold, italic, underline);
  f.setPointSizeF(EffectiveFontSize(size));
  return f;
}

}  // namespace fw
