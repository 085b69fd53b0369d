#include "framework/core/Fonts.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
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

QFont BaseFont(const QString& name, bool bold, bool italic, bool underline, const QString& fallback) {
  QFont f;
  const QString family = MapFontFamily(name);
  // Emoji in any text still find a glyph.
  f.setFamilies({family, fallback});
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
  QFont f = BaseFont(name, bold, italic, underline, QStringLiteral("Noto Color Emoji"));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(EffectiveFontSize(size)))));
  return f;
}

QFont MakePointFont(const QString& name, double size, bool bold, bool italic, bool underline) {
  QFont f = BaseFont(name, bold, italic, underline, QStringLiteral("Symbola"));
  f.setPointSizeF(EffectiveFontSize(size));
  return f;
}

namespace {

bool HasOutlines(const QRawFont& font) {
  return !font.fontTable("glyf").isEmpty() || !font.fontTable("CFF ").isEmpty() || !font.fontTable("CFF2").isEmpty();
}

// Whether the glyphs of these runs all have outlines: none is the missing glyph (index 0) and each
// comes from a font with outline tables (TrueType or CFF), not only colour bitmaps.
bool AllOutlined(const QList<QGlyphRun>& runs) {
  for (const QGlyphRun& run : runs) {
    if (!HasOutlines(run.rawFont())) return false;
    for (const quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) return false;
    }
  }
  return true;
}

// Characters that draw no glyph of their own (controls, joiners, blanks) or only as part of the
// character before them (combining marks and variation selectors).
bool NeedsNoGlyph(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing: return true;
    default: return false;
  }
}

// Whether the font's own glyphs have outlines, asked once per font.
bool OwnGlyphsOutlined(const QFont& font) {
  static QMutex mutex;
  static QHash<QString, bool> known;
  const QString key = font.key();
  const QMutexLocker lock(&mutex);
  auto it = known.constFind(key);
  if (it == known.cend()) it = known.insert(key, HasOutlines(QRawFont::fromFont(font)));
  return *it;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

OutlineFont::OutlineFont(const QFont& f) : font(f), own(QRawFont::fromFont(f)), ownOutlined(HasOutlines(own)) {}

QString OutlineText(const QString& text, const QFont& font) {
  // The usual text: ASCII in a font with outlines.
  if (IsAscii(text) && OwnGlyphsOutlined(font)) return text;
  return OutlineText(text, OutlineFont(font));
}

QString OutlineText(const QString& text, const OutlineFont& outlineFont) {
  const bool ownOutlined = outlineFont.ownOutlined;
  // The usual text: ASCII in a font with outlines.
  if (ownOutlined && IsAscii(text)) return text;
  const QFont& font = outlineFont.font;
  const QRawFont& own = outlineFont.own;
  // Whether a character is drawn from the font's own outlines, or needs no glyph.
  const auto plain = [&](char32_t c) {
    return (c < 0x80 && ownOutlined) || NeedsNoGlyph(c) || (ownOutlined && own.supportsCharacter(c));
  };
  const QList<uint> characters = text.toUcs4();
  if (std::all_of(characters.begin(), characters.end(), plain)) return text;

  // Laid out as it is drawn, so each character gets the font it gets on the page.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  if (AllOutlined(layout.glyphRuns())) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QStringView character = QStringView(text).mid(i, length);
    if (plain(character.toUcs4().value(0)) ||
        AllOutlined(layout.glyphRuns(static_cast<int>(i), static_cast<int>(length))))
      out.append(character);
    else
      out.append(QChar::ReplacementCharacter);
    i += length;
  }
  return out;
}

}  // namespace fw
