#pragma once
// The one mapping from designed font names to installed fonts, and font construction by size.
//
// Designed names: "System" (and an empty name) is the user-interface font, Noto Sans; "Helvetica" is
// Liberation Sans; "Consolas" is DejaVu Sans Mono; emoji font names are Noto Color Emoji. Quote
// characters around a name are ignored, and so is letter case. Other names pass through unchanged
// (fontconfig picks the closest installed family).
//
// On screen a size is in logical pixels (size 0 is 12): the designs were laid out with one point per
// pixel. On a PDF or printer page a size is in points of that page.
//
// Characters the mapped font lacks come from a fallback font: on screen emoji come from Noto Color
// Emoji. A page needs outlines, which a colour emoji font does not have (its glyphs would vanish from
// a PDF), so page fonts fall back to Symbola first; see OutlineText for the rest.

#include <QFont>
#include <QRawFont>
#include <QString>

namespace fw {

inline constexpr int kDefaultFontSize = 12;

// The installed family for a designed font name.
QString MapFontFamily(const QString& name);

// A designed size with 0 (or less) meaning the default size.
inline double EffectiveFontSize(double size) { return size > 0 ? size : kDefaultFontSize; }

// A screen font: the mapped family at `size` logical pixels (0 is 12).
QFont MakeFont(const QString& name, double size = 0, bool bold = false, bool italic = false, bool underline = false);

// A page font: the mapped family at `size` points of the page (0 is 12).
QFont MakePointFont(const QString& name, double size = 0, bool bold = false, bool italic = false,
                    bool underline = false);

// The text with every character that `font` (with its fallbacks) would draw without an outline glyph
// (from a colour bitmap font) or not at all replaced by U+FFFD, the replacement character, which an
// outline font draws: on a page no character disappears silently. A text the font's own glyphs
// cover is returned as it is.
QString OutlineText(const QString& text, const QFont& font);

// A page font with its own glyphs looked up once, for the many texts drawn in it: looking them up
// costs far more than checking one text.
struct OutlineFont {
  explicit OutlineFont(const QFont& font);
  QFont font;
  QRawFont own;      // the font's own glyphs, without fallbacks
  bool ownOutlined;  // whether they have outlines
};

// OutlineText in a font whose own glyphs are looked up already.
QString OutlineText(const QString& text, const OutlineFont& font);

}  // namespace fw
