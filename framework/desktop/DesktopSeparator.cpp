/*
 * Paints an etched line through the middle of a transparent control: a Mid-coloured line beside a
 * Light one, vertical when the control is taller than wide. The control never takes focus.
 */
#include "framework/desktop/DesktopSeparator.h"

#include <QPainter>

namespace fw {

DesktopSeparator::DesktopSeparator(QWidget* parent) : DesktopUIControl(parent) {
  SetTransparent(true);
  // A line: never a focus target.
  SetNaturalFocusPolicy(Qt::NoFocus);
  SetAllowFocus(false);
}

void DesktopSeparator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor dark = palette().color(QPalette::Mid);
  const QColor light = palette().color(QPalette::Light);
  // A square control counts as wide and gets a horizontal line.
  if (height() > width()) {
    const int x = width() / 2;
    p.setPen(dark);
    p.drawLine(x - 1, 0, x - 1, height() - 1);
    p.setPen(light);
    p.drawLine(x, 0, x, height() - 1);
  } else {
    const int y = height() / 2;
    p.setPen(dark);
    p.drawLine(0, y - 1, width() - 1, y - 1);
    p.setPen(light);
    p.drawLine(0, y, width() - 1, y);
  }
}

}  // namespace fw
