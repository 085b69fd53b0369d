#pragma once
// Design steps shared by the program's small windows (about, licence, restore instructions): the
// window properties they have in common and the placing of a control.

#include <QString>

#include "framework/core/Color.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/DesktopWindow.h"

namespace vantrel::design {

inline const fw::Color kWhite = fw::Color::FromRGB(0xFFFFFF);
inline const fw::Color kBlack = fw::Color::FromRGB(0x000000);
inline const QString kSystemFont = QStringLiteral("System");

// Edges a control keeps its distance to when the window is resized.
enum Lock { L = 1, T = 2, R = 4, B = 8 };

// The designed properties every small window shares: a white background colour that is not drawn
// (the system's window background shows), an ordinary document window with a title bar, no full
// screen, limits of 64 to 32000 pixels, centred on the main screen. The window's own properties
// follow this.
inline void DesignSmallWindow(fw::DesktopWindow& w, const QString& title, int width, int height) {
  w.SetBackgroundColor(kWhite);
  w.SetTitle(title);
  w.SetWidth(width);
  w.SetHeight(height);
  w.SetMinimumWidth(64);
  w.SetMinimumHeight(64);
  w.SetMaximumWidth(32000);
  w.SetMaximumHeight(32000);
  w.SetType(0);
  w.SetHasTitleBar(true);
  w.SetHasFullScreenButton(false);
  w.SetFullScreen(false);
  w.SetDefaultLocation(2);
  w.SetHasBackgroundColor(false);
}

// Position, size, anchors and tab index: the first values of a control's designed properties.
inline void Place(fw::DesktopUIControl& c, int left, int top, int width, int height, int locks, int tabIndex) {
  c.SetBounds(left, top, width, height);
  c.SetLocks(locks & L, locks & T, locks & R, locks & B);
  c.SetTabIndex(tabIndex);
}

// The designed font and the plain state every control of these windows has: enabled, visible, not
// transparent, no tooltip.
inline void DesignFont(fw::DesktopUIControl& c, const QString& name, double size, bool bold, bool underline = false) {
  c.SetFontName(name);
  c.SetFontSize(size);
  c.SetBold(bold);
  c.SetItalic(false);
  c.SetUnderline(underline);
  c.SetEnabled(true);
  c.SetVisible(true);
  c.SetTransparent(false);
  c.SetTooltip(QString());
}

}  // namespace vantrel::design
