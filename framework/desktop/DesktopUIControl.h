#pragma once
// The base of every control placed on a window.
//
// A control is a QWidget placed in its window's content area (Left/Top are content-area coordinates in
// logical pixels). Most controls wrap one Qt widget, their content widget, which fills the control; the
// base watches the content widget's keys, mouse presses and focus and raises the framework's events.
//
// Events are public fw::Event members. Each is raised through a protected virtual hook On<Event>() whose
// default raises the public event and returns its result; a subclass overrides the hook, does its own
// work and raises the public event itself. Raising never catches: an exception from a handler reaches
// the code that raised it (Qt-dispatched raising goes through fw::Guard).
//
// Visible() and Enabled() read the control's own setting, not whether Qt shows or enables it right now.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/core/Color.h"
#include "framework/core/Event.h"

namespace fw {

class DesktopWindow;

// Why a control lost the keyboard focus (kept for FocusLost handlers, which may ignore some reasons).
enum class FocusReason {
  Other = 0,
  Mouse,         // the user clicked another control
  Tab,           // Tab or Shift+Tab
  Popup,         // a pop-up (menu, drop-down list, calendar) opened
  ActiveWindow,  // another window became active
  Shortcut,
  MenuBar,
};

class DesktopUIControl : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopUIControl(QWidget* parent = nullptr);
  ~DesktopUIControl() override;

  // --- identity ---
  // The control's registered name on its window.
  QString Name() const { return name_; }
  void SetName(const QString& name);
  // The window the control is placed on (nullptr when it is on none).
  DesktopWindow* Window() const;
  // The designed parent control: logical only (the control is placed in window coordinates, stacked
  // above it, and neither clipped nor disabled with it).
  DesktopUIControl* DesignedParent() const { return designedParent_.data(); }
  void SetDesignedParent(DesktopUIControl* parent) { designedParent_ = parent; }

  // --- position and size, in the window's content coordinates ---
  int Left() const { return geometry().x(); }
  int Top() const { return geometry().y(); }
  int Width() const { return geometry().width(); }
  // The designed (logical) height; a label may show more than it so its text is never clipped.
  int Height() const { return geometry().height() - extraHeight_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  // Anchors keep the control's distances from the window's edges as measured at the design size.
  bool LockLeft() const { return lockLeft_; }
  bool LockTop() const { return lockTop_; }
  bool LockRight() const { return lockRight_; }
  bool LockBottom() const { return lockBottom_; }
  void SetLockLeft(bool on) { lockLeft_ = on; }
  void SetLockTop(bool on) { lockTop_ = on; }
  void SetLockRight(bool on) { lockRight_ = on; }
  void SetLockBottom(bool on) { lockBottom_ = on; }
  void SetLocks(bool left, bool top, bool right, bool bottom);

  // --- state ---
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);

  // --- focus ---
  // The designed keyboard order among the controls that share the control's designed parent (the
  // window when it has none); see DesktopWindow::TabOrder.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  bool AllowTabStop() const { return tabStop_; }
  void SetAllowTabStop(bool on) { SetTabStop(on); }
  // False: the control never takes the focus. A control drawn by itself (a canvas, a custom button)
  // takes it only when this is set; a control built on a Qt widget takes it by default.
  bool AllowFocus() const { return allowFocus_; }
  void SetAllowFocus(bool on);
  bool AllowFocusRing() const { return allowFocusRing_; }
  void SetAllowFocusRing(bool on) { allowFocusRing_ = on; }
  void SetFocus();
  bool HasFocus() const;
  // Why the focus went away the last time FocusLost was raised.
  FocusReason FocusLostReason() const { return focusLostReason_; }
  // Framework use (windows): the widget Tab (forward) or Shift+Tab gives the focus to, or nullptr when
  // the keyboard passes the control by: no tab stop, no focus allowed, hidden, disabled or closed.
  virtual QWidget* TabTarget(bool forward) const;
  // Framework use (windows): the widgets that stand for the control in Qt's own focus chain.
  virtual QList<QWidget*> TabChainWidgets() const { return {const_cast<DesktopUIControl*>(this)}; }

  // --- look ---
  QString Tooltip() const { return tooltip_; }
  void SetTooltip(const QString& text);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  QString FontName() const { return fontName_; }
  void SetFontName(const QString& name);
  double FontSize() const { return fontSize_; }
  void SetFontSize(double size);
  int FontUnit() const { return fontUnit_; }  // stored; sizes are logical pixels on screen
  void SetFontUnit(int unit) { fontUnit_ = unit; }
  bool Bold() const { return bold_; }
  void SetBold(bool on);
  bool Italic() const { return italic_; }
  void SetItalic(bool on);
  bool Underline() const { return underline_; }
  void SetUnderline(bool on);
  Color TextColor() const { return textColor_; }
  void SetTextColor(const Color& color);
  bool HasTextColor() const { return hasTextColor_; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& color);
  bool HasBackgroundColor() const { return hasBackgroundColor_; }
  void SetHasBackgroundColor(bool on);
  // The screen font of the designed name, size and style.
  QFont DesignedFont() const;

  // --- assistive technology ---
  // The name a screen reader reads for the control (a field's name from the label beside it); empty:
  // the control's own (a button's caption). It goes on the widget that takes the focus.
  QString AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const QString& name);

  // --- actions ---
  // Repaints at the next opportunity (immediately when asked).
  void Refresh(bool immediately = false);
  // Removes the control from its window: raises its Closing, then deletes it later.
  void Close();

  // --- events ---
  Event<void()> Opening;
  Event<void()> Closing;
  Event<void()> FocusReceived;
  Event<void()> FocusLost;
  // Raised before the key takes effect, with the control's value still as before; True swallows it.
  Event<bool(const QString& key)> KeyDown;
  // A mouse button went down at (x, y) in control coordinates; True swallows the press.
  Event<bool(int x, int y)> MouseDown;

  // Framework use: raises Opening once (windows call it in creation order).
  void RaiseOpeningOnce();
  // Framework use: raises Closing once (window closing sequence, Close).
  void RaiseClosingOnce();
  bool IsClosed() const { return closed_; }
  // Framework use: the control's window is being destroyed; input reaching the control from now on
  // (the focus leaving it as the window goes) raises nothing.
  void Silence() { silenced_ = true; }

  // Framework use (windows): anchors.
  void CaptureAnchors(const QSize& container);
  void ApplyAnchors(const QSize& container);

 protected:
  virtual void OnOpening() { Opening.Raise(); }
  virtual void OnClosing() { Closing.Raise(); }
  virtual void OnFocusReceived() { FocusReceived.Raise(); }
  virtual void OnFocusLost() { FocusLost.Raise(); }
  virtual bool OnKeyDown(const QString& key) { return KeyDown.Raise(key); }
  virtual bool OnMouseDown(int x, int y) { return MouseDown.Raise(x, y); }

  // --- for subclasses ---
  // Makes `content` (a child of this control) fill the control, watches its keys, mouse presses and
  // focus, and makes it the control's focus proxy. Call once from the subclass constructor.
  void SetContentWidget(QWidget* content);
  QWidget* ContentWidget() const { return content_.data(); }
  enum WatchKind { WatchKeys = 1, WatchMouse = 2, WatchFocus = 4, WatchAll = 7 };
  // `kinds` chooses what the base watches on it (a scroll area watches the mouse on its viewport
  // instead: pass WatchKeys | WatchFocus here and WatchWidget(viewport, WatchMouse)).
  void SetContentWidget(QWidget* content, int kinds);
  // Watches one more inner widget. Never watch the same kind on a widget and on its ancestor: an
  // event the inner one ignores travels up and would be reported twice.
  void WatchWidget(QWidget* widget, int kinds);
  // Stops watching every inner widget: from then on nothing they do raises an event of this control.
  // The destructor calls it; a subclass destructor that deletes an inner widget itself calls it first,
  // so a control being destroyed raises nothing (the focus leaving a deleted widget, for one).
  void StopWatching();
  // The focus policy the content widget (or the control drawn by itself) has when focus and tab stop
  // are allowed.
  void SetNaturalFocusPolicy(Qt::FocusPolicy policy);
  // The widget SetFocus gives the focus to: the content widget, or the control itself.
  virtual QWidget* FocusTarget() const;
  // Called after TabStop or AllowFocus changed (a radio group hands them to its buttons).
  virtual void FocusSettingsChanged() {}
  // True when Tab may give the focus to `target` now: enabled, shown within the window, and with a
  // focus policy that takes Tab.
  static bool TakesTabFocus(const QWidget* target);

  // Lets the widget reach `extra` pixels below its designed height (Height() stays as designed).
  void SetExtraHeight(int extra);
  int ExtraHeight() const { return extraHeight_; }

  // Applies the designed font; the default sets it on the control (children inherit it).
  virtual void ApplyFont();
  // Applies text and background colours and transparency; the default sets palette roles.
  virtual void ApplyColors();
  // Applies the enabled setting to Qt; the default enables or disables the whole control.
  virtual void ApplyEnabled();
  // The framework's own reaction to the focus entering or leaving the control, before FocusReceived
  // or FocusLost is raised (leaving is not reported when a pop-up or another window takes the focus
  // for a while; entering is reported every time).
  virtual void FocusChanged(bool /*hasFocus*/) {}

  bool eventFilter(QObject* watched, QEvent* event) override;
  // A control drawn by itself reports Tab and Shift+Tab through KeyDown before the focus moves.
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ApplyFocusPolicy();
  void RememberGeometryChange();
  bool HandleKey(QKeyEvent* event);
  bool HandleMouse(QWidget* source, QMouseEvent* event);
  void HandleFocusOut(QFocusEvent* event);
  void HandleFocusIn(QFocusEvent* event);
  bool Contains(const QWidget* w) const;

  QString name_;
  QPointer<DesktopUIControl> designedParent_;
  QPointer<QWidget> content_;
  QHash<QWidget*, int> watched_;
  // A control drawn by itself takes clicks and Tab once focus is allowed.
  Qt::FocusPolicy naturalFocus_ = Qt::StrongFocus;

  bool lockLeft_ = true, lockTop_ = true, lockRight_ = false, lockBottom_ = false;
  bool anchorsCaptured_ = false;
  int rightDistance_ = 0, bottomDistance_ = 0;
  int extraHeight_ = 0;

  bool enabled_ = true;
  bool visible_ = true;
  int tabIndex_ = 0;
  bool tabStop_ = true;
  bool allowFocus_ = false;  // a content widget sets it (see AllowFocus)
  bool allowFocusRing_ = true;
  FocusReason focusLostReason_ = FocusReason::Other;
  bool hadFocus_ = false;

  QString tooltip_;
  QString accessibleName_;
  bool transparent_ = false;
  QString fontName_ = QStringLiteral("System");
  double fontSize_ = 0;
  int fontUnit_ = 0;
  bool bold_ = false, italic_ = false, underline_ = false;
  Color textColor_{0, 0, 0};
  bool hasTextColor_ = false;
  Color backgroundColor_{255, 255, 255};
  bool hasBackgroundColor_ = false;

  bool opened_ = false;
  bool closed_ = false;
  bool silenced_ = false;
};

}  // namespace fw
