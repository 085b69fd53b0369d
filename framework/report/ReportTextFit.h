#pragma once
// Fitting report texts into the room the layout gives them, the one place every target (PDF page,
// printer page) takes it from.
//
// A text starts at its designed size and shrinks only as far as it must, by width; below
// kMinimumTextSize it stays at that size and is cut with an ellipsis. Its room:
//  - a text between two column lines of its section (a grid cell) may use the whole cell, less
//    kCellPadding on each side;
//  - any other text keeps its anchored edge (left for left-aligned, right for right-aligned, the
//    centre for centred) and may grow towards the nearest edge of a neighbouring text's box on the
//    same line (keeping the spacing of a cell from it), or to the edge of the report's grid when
//    there is none. When the neighbour grows towards it too, the gap between the two boxes is
//    shared at its middle.
// Texts stay vertically where they are designed and are never clipped.
//
// Every text prints on one line, and only as much of it as its room could ever show is measured and
// drawn (OneLineText with MeasuredLength), so texts of any length, with line breaks or TABs, stay
// inside their room. A page then prints each character with an outline glyph (OutlineText, Fonts.h).

#include <QString>

namespace fw {

class Graphics;
class Report;
class ReportLabel;
class ReportSection;

inline constexpr double kMinimumTextSize = 6;      // points
inline constexpr double kCellPadding = 0.02 * 72;  // points, each side of a cell

// The horizontal room of a label, in points from the left edge of the page.
struct ReportTextRoom {
  double left = 0, right = 0;
  double Width() const { return right - left; }
};
ReportTextRoom TextRoom(const Report& report, const ReportSection& section, const ReportLabel& label);

// The largest size, at most `designedSize`, at which the text is no wider than `room` points, but
// not below kMinimumTextSize. `g` carries the label's font (name, bold, italic); `scale` is the
// graphics' units per point. Leaves the graphics' font size at the result.
double FitTextSize(Graphics& g, const QString& text, double designedSize, double room, double scale);

// The most characters of a text that are measured and drawn in a room `room` points wide: as many as
// the room could show at kMinimumTextSize if every character were as narrow as the narrowest glyphs
// (an eighth of the size), plus one. A longer text cannot fit even at the smallest size.
qsizetype MeasuredLength(double room);

// The text on one line of printable characters: CR LF, and every other control character (TAB, CR,
// LF, VT, FF, NUL and the rest of C0, DEL, C1 with NEL) and U+2028, U+2029 each count as one blank. At most `maxLength`
// characters of it are kept (a surrogate pair is never split); a text that went on ends with an ellipsis after them, so
// it is always cut. Reads no further into `text` than it keeps.
QString OneLineText(const QString& text, qsizetype maxLength);

}  // namespace fw
