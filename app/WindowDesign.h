#pragma once
// Design steps shared by the program's small windows (about, licence, restore instructions): the
// window properties they have in common and the placing of a control.

#include <QString>

#include "framework/core/Color.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopUIControl.h"
#include "framework/desktop/DesktopWindow.h"

namespace vantrel::design {

inline const fw::Color kWhite = fw::Color::FromRGB(0xFFFFFF);
inline const fw::Color kBlack = fw::Color::FromRGB(0x000000);
inline const QString kSystemFont = QStringLiteral("System");

// Edges a control keeps its distance to when the window is resized.
enum Lock { L = 1, T = 2, R = 4, B = 8 };

// The designed properties of a small window: a white background colour that is not drawn (the
// system's window background shows), an ordinary document window with a title bar, no full screen,
// limits of 64 to 32000 pixels, centred on the main screen. `titleBarButtons` gives it the close,
// minimise and maximise buttons; `visible` shows it the moment it is made.
inline void DesignSmallWindow(fw::DesktopWindow& w, const QString& title, int width, int height, bool titleBarButtons,
                              bool resizeable, bool visible) {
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
  w.SetHasCloseButton(titleBarButtons);
  w.SetHasMinimizeButton(titleBarButtons);
  w.SetHasMaximizeButton(titleBarButtons);
  w.SetResizeable(resizeable);
  w.SetVisible(visible);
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

// A push button in bold "System" 12, reached by Tab. Of a window's buttons designed as default,
// only the one given `isDefault` answers Return.
inline void DesignPushButton(fw::DesktopButton& button, const QString& caption, bool isDefault) {
  button.SetCaption(caption);
  DesignFont(button, kSystemFont, 12, /*bold=*/true);
  button.SetDefault(isDefault);
  button.SetCancel(false);
  button.SetMacButtonStyle(0);
  button.SetTabStop(true);
}

// A text area showing a text the program puts in: black on white, plain text that wraps at the
// area's width with a vertical scroll bar, editable (nothing keeps the edits), Tab moving the focus
// on, reached by Tab so the text can be read from the keyboard. Its colours are set first.
inline void DesignTextArea(fw::DesktopTextArea& area, double fontSize) {
  area.SetBackgroundColor(kWhite);
  area.SetTextColor(kBlack);
  DesignFont(area, kSystemFont, fontSize, /*bold=*/false);
  area.SetFontUnit(0);
  area.SetTabStop(true);
  area.SetMultiline(true);
  area.SetReadOnly(false);
  area.SetHasBorder(true);
  area.SetHasVerticalScrollbar(true);
  area.SetHasHorizontalScrollbar(false);
  area.SetAllowStyledText(true);
  area.SetAllowTabs(false);
  area.SetAllowFocusRing(true);
  area.SetHideSelection(true);
  area.SetTextAlignment(0);
  area.SetLineHeight(0);
  area.SetLineSpacing(1);
  area.SetMaximumCharactersAllowed(0);
  area.SetText(QString());
}

}  // namespace vantrel::design
