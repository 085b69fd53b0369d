// The main window's painting: the result list's tinted rows and grey header, the working overlay,
// the divider and the group box around the time-span choice.
#include "app/Window1.h"
#include "framework/core/Graphics.h"
#include "framework/desktop/DesktopCanvas.h"

namespace vantrel {

bool Window1::SearchResults_PaintCellBackground(fw::Graphics& g, int row, int /*column*/) {
  // The tint belongs to the row's position in the list, not to the entry shown there.
  if (row % 2 == 0) {
    g.SetDrawingColor(fw::Color::RGB(219, 255, 255, 0));
    g.FillRectangle(0, 0, g.Width(), g.Height());
  }
  return false;  // the list draws the cell's text over the tint
}

bool Window1::SearchResults_PaintHeaderContent(fw::Graphics& g, int /*column*/) {
  g.SetBold(true);
  g.SetDrawingColor(fw::Color::RGB(210, 210, 210, 0));
  g.FillRectangle(0, 0, g.Width(), g.Height());
  return false;  // the list draws the caption on the grey, in bold
}

void Window1::CanvasWorking_Paint(fw::Graphics& g) {
  static const QString kText = QString::fromLatin1(kWorkingText);
  g.ClearRectangle(0, 0, g.Width(), g.Height());
  g.SetDrawingColor(fw::Color::FromRGB(0xFFFFFF));
  g.FillRectangle(0, 0, g.Width(), g.Height());
  g.SetFontSize(26);
  g.SetBold(true);
  g.SetDrawingColor(fw::Color::FromRGB(0xFF0000));
  const int ascent = static_cast<int>(g.TextAscent());
  const int textWidth = static_cast<int>(g.TextWidth(kText));
  const int x = static_cast<int>(g.Width() - textWidth) / 2;
  const int y = static_cast<int>(g.Height() + ascent) / 2;
  g.DrawText(kText, x, y, 0, false);
}

void Window1::cnvLine_Paint(fw::Graphics& g) {
  fw::DesktopCanvas& canvas = cnvLine();
  g.SetDrawingColor(fw::Color::FromRGB(0x000000));
  g.SetPenWidth(canvas.Width());
  g.DrawLine(0, 0, 0, canvas.Height());
}

void Window1::gbxReportTime_Paint(fw::Graphics& g) {
  static const QString kTitle = QString::fromLatin1(kReportTimeCaption);
  fw::DesktopCanvas& canvas = gbxReportTime();
  const int w = canvas.Width();
  const int h = canvas.Height();

  g.SetDrawingColor(gbxColor);
  g.FillRectangle(0, 0, w, h);
  // Measured in the graphics' starting font, before the title's font is set.
  const int titleHeight = static_cast<int>(g.TextHeight());
  const int titleX = 12;
  const int titleY = 10;

  g.SetDrawingColor(gbxBorderColor);
  g.SetPenWidth(1);
  g.SetPenHeight(1);
  g.DrawRectangle(2, 10, w - 4, h - 14);

  g.SetDrawingColor(gbxColor);
  const int titleWidth = static_cast<int>(g.TextWidth(kTitle));
  g.FillRectangle(10, -5, titleWidth + 20, titleHeight + 5);

  g.SetDrawingColor(gbxTextColor);
  g.SetFontName(gbxFont);
  g.SetBold(gbxFontBold);
  g.SetFontSize(gbxFontSize);
  g.DrawText(kTitle, titleX, titleY, 0, false);
}

}  // namespace vantrel
