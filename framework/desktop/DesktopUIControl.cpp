/*
 * Base of the desktop controls: it stores the designed geometry, state, focus settings, font and
 * colors and applies them to the QWidget. A content widget fills the control, is its focus proxy
 * and is watched through an event filter. Keys, mouse presses and focus changes of watched widgets
 * become OnKeyDown, OnMouseDown, FocusChanged, OnFocusReceived and OnFocusLost, each run under
 * Guard; a control without a content widget reports them from its own event handlers.
 * CaptureAnchors records the distances to the container's right and bottom edges, and ApplyAnchors
 * keeps them as the container resizes. The widget is extraHeight_ taller than the designed height.
 */
#include "framework/desktop/DesktopUIControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "framework/core/Fonts.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/Keys.h"

namespace fw {

namespace {

// Tab and Backtab both map to Tab; unlisted reasons map to Other.
FocusReason MapReason(Qt::FocusReason r) {
  switch (r) {
    case Qt::MouseFocusReason: return FocusReason::Mouse;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason: return FocusReason::Tab;
    case Qt::PopupFocusReason: return FocusReason::Popup;
    case Qt::ActiveWindowFocusReason: return FocusReason::ActiveWindow;
    case Qt::ShortcutFocusReason: return FocusReason::Shortcut;
    case Qt::MenuBarFocusReason: return FocusReason::MenuBar;
    default: return FocusReason::Other;
  }
}

// True when w is the ancestor itself; false for a null w.
bool IsInside(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

}  // namespace

DesktopUIControl::DesktopUIControl(QWidget* parent) : QWidget(parent) {
  ApplyFocusPolicy();
  ApplyFont();
  ApplyColors();
  // A control made inside a visible widget would otherwise stay hidden.
  if (parent) QWidget::setVisible(true);
}

DesktopUIControl::~DesktopUIControl() {
  // The watched widgets are children, deleted after this body: nothing of theirs may call back here.
  StopWatching();
}

// Removes the filter and every connection from each watched widget to this control, including the
// destroyed handler, before the map is cleared.
void DesktopUIControl::StopWatching() {
  for (auto it = watched_.cbegin(); it != watched_.cend(); ++it) {
    it.key()->removeEventFilter(this);
    QObject::disconnect(it.key(), nullptr, this, nullptr);
  }
  watched_.clear();
}

void DesktopUIControl::SetName(const QString& name) {
  name_ = name;
  setObjectName(name);
}

// The nearest DesktopWindow among the ancestors; null when there is none.
DesktopWindow* DesktopUIControl::Window() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* win = dynamic_cast<DesktopWindow*>(w)) return win;
  return nullptr;
}

// --- geometry ---

void DesktopUIControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void DesktopUIControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void DesktopUIControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void DesktopUIControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void DesktopUIControl::SetBounds(int left, int top, int width, int height) {
  // Width and height are floored at 0, and the extra height is added below: SetBounds(0, 0, 100,
  // 20) with an extra height of 4 makes a widget 24 pixels tall.
  setGeometry(left, top, std::max(0, width), std::max(0, height) + extraHeight_);
  RememberGeometryChange();
}

void DesktopUIControl::SetExtraHeight(int extra) {
  extra = std::max(0, extra);
  if (extra == extraHeight_) return;
  // Read before extraHeight_ changes, so the designed height stays and only the added part
  // changes.
  const int logical = Height();
  extraHeight_ = extra;
  resize(width(), logical + extra);
}

void DesktopUIControl::SetLocks(bool left, bool top, bool right, bool bottom) {
  lockLeft_ = left;
  lockTop_ = top;
  lockRight_ = right;
  lockBottom_ = bottom;
}

void DesktopUIControl::RememberGeometryChange() {
  // A move by code after the window was built: the anchors keep the new distances.
  if (anchorsCaptured_ && parentWidget()) CaptureAnchors(parentWidget()->size());
}

// The bottom distance uses the designed height, so the extra height never counts. Example:
// container 400 wide, control at x 300 and 80 wide gives a right distance of 20.
void DesktopUIControl::CaptureAnchors(const QSize& container) {
  const QRect g = geometry();
  rightDistance_ = container.width() - (g.x() + g.width());
  bottomDistance_ = container.height() - (g.y() + Height());
  anchorsCaptured_ = true;
}

void DesktopUIControl::ApplyAnchors(const QSize& container) {
  if (!anchorsCaptured_) return;
  const QRect g = geometry();
  int l = g.x(), t = g.y(), w = g.width(), h = Height();
  // With the right distance 20 and the container grown to 500: locked left and right, the width
  // becomes 500 - 300 - 20 = 180; locked right only, the left becomes 500 - 20 - 80 = 400.
  if (lockRight_) {
    if (lockLeft_)
      w = std::max(0, container.width() - l - rightDistance_);
    else
      l = container.width() - rightDistance_ - w;
  }
  if (lockBottom_) {
    if (lockTop_)
      h = std::max(0, container.height() - t - bottomDistance_);
    else
      t = container.height() - bottomDistance_ - h;
  }
  const QRect next(l, t, w, h + extraHeight_);
  // The geometry is set only when it differs, so an unchanged container moves nothing.
  if (next != g) setGeometry(next);
}

// --- state ---

void DesktopUIControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ApplyEnabled();
}

void DesktopUIControl::ApplyEnabled() { QWidget::setEnabled(enabled_); }

void DesktopUIControl::SetVisible(bool visible) {
  visible_ = visible;
  // Without a parent only the flag is stored.
  if (parentWidget()) QWidget::setVisible(visible);
}

// --- focus ---

void DesktopUIControl::SetTabIndex(int index) {
  tabIndex_ = index;
  // The tab order is rebuilt only once the window is built.
  if (DesktopWindow* w = Window(); w && w->IsBuilt()) w->UpdateTabOrder();
}

void DesktopUIControl::SetTabStop(bool on) {
  tabStop_ = on;
  ApplyFocusPolicy();
  FocusSettingsChanged();
}

void DesktopUIControl::SetAllowFocus(bool on) {
  allowFocus_ = on;
  ApplyFocusPolicy();
  FocusSettingsChanged();
}

void DesktopUIControl::SetNaturalFocusPolicy(Qt::FocusPolicy policy) {
  naturalFocus_ = policy;
  ApplyFocusPolicy();
}

// Focus not allowed gives NoFocus. A control that is no tab stop loses TabFocus but keeps click
// focus: StrongFocus becomes ClickFocus, TabFocus alone becomes NoFocus.
void DesktopUIControl::ApplyFocusPolicy() {
  Qt::FocusPolicy policy = naturalFocus_;
  if (!allowFocus_) {
    policy = Qt::NoFocus;
  } else if (!tabStop_ && (policy & Qt::TabFocus)) {
    policy = (policy & Qt::ClickFocus) ? Qt::ClickFocus : Qt::NoFocus;
  }
  // With a content widget as focus proxy, Qt hands the policy on to it; the chain skips the control.
  setFocusPolicy(policy);
  if (content_) content_->setFocusPolicy(policy);
}

QWidget* DesktopUIControl::FocusTarget() const {
  return content_ ? content_.data() : const_cast<DesktopUIControl*>(this);
}

void DesktopUIControl::SetFocus() {
  // With a content widget the focus is set even when focus is not allowed.
  if (!allowFocus_ && !content_) return;
  if (QWidget* target = FocusTarget()) target->setFocus(Qt::OtherFocusReason);
}

// The policy must hold the TabFocus bit, and the widget must be enabled and visible within its
// window.
bool DesktopUIControl::TakesTabFocus(const QWidget* target) {
  return target && target->isEnabled() && target->isVisibleTo(target->window()) &&
         (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Null for a closed control, one that is no tab stop or does not allow focus, or one whose target
// cannot take tab focus.
QWidget* DesktopUIControl::TabTarget(bool /*forward*/) const {
  if (closed_ || !tabStop_ || !allowFocus_) return nullptr;
  QWidget* target = FocusTarget();
  return TakesTabFocus(target) ? target : nullptr;
}

// True when the focus widget is the control or any widget inside it.
bool DesktopUIControl::HasFocus() const { return IsInside(QApplication::focusWidget(), this); }

bool DesktopUIControl::Contains(const QWidget* w) const { return IsInside(w, this); }

// --- look ---

void DesktopUIControl::SetTooltip(const QString& text) {
  tooltip_ = text;
  setToolTip(text);
  // A screen reader reads it as the description of the widget that takes the focus.
  if (content_) content_->setAccessibleDescription(text);
}

void DesktopUIControl::SetAccessibleName(const QString& name) {
  accessibleName_ = name;
  (content_ ? content_.data() : this)->setAccessibleName(name);
}

void DesktopUIControl::SetTransparent(bool on) {
  transparent_ = on;
  ApplyColors();
}

void DesktopUIControl::SetFontName(const QString& name) {
  fontName_ = name;
  ApplyFont();
}

void DesktopUIControl::SetFontSize(double size) {
  fontSize_ = size;
  ApplyFont();
}

void DesktopUIControl::SetBold(bool on) {
  bold_ = on;
  ApplyFont();
}

void DesktopUIControl::SetItalic(bool on) {
  italic_ = on;
  ApplyFont();
}

void DesktopUIControl::SetUnderline(bool on) {
  underline_ = on;
  ApplyFont();
}

void DesktopUIControl::SetTextColor(const Color& color) {
  textColor_ = color;
  hasTextColor_ = true;
  ApplyColors();
}

void DesktopUIControl::SetBackgroundColor(const Color& color) {
  backgroundColor_ = color;
  ApplyColors();
}

void DesktopUIControl::SetHasBackgroundColor(bool on) {
  hasBackgroundColor_ = on;
  ApplyColors();
}

QFont DesktopUIControl::DesignedFont() const { return MakeFont(fontName_, fontSize_, bold_, italic_, underline_); }

void DesktopUIControl::ApplyFont() { setFont(DesignedFont()); }

void DesktopUIControl::ApplyColors() {
  // Only the roles set here are resolved; the rest come from the window.
  QPalette pal;
  if (hasTextColor_) {
    const QColor c = textColor_.ToQColor();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
  }
  if (hasBackgroundColor_) {
    // Behind the control, and inside text entry (fields, areas, combo boxes).
    pal.setColor(QPalette::Window, backgroundColor_.ToQColor());
    pal.setColor(QPalette::Base, backgroundColor_.ToQColor());
  }
  // Each call starts from a fresh palette, so a background turned off by
  // SetHasBackgroundColor(false) is no longer set.
  setPalette(pal);
  setAutoFillBackground(!transparent_);
}

// --- actions ---

void DesktopUIControl::Refresh(bool immediately) {
  // repaint draws at once; update schedules a paint.
  if (immediately)
    repaint();
  else
    update();
}

void DesktopUIControl::Close() {
  if (closed_) return;
  // The destructor of this local runs as Close returns, also when OnClosing throws, so the control
  // is unregistered, hidden and scheduled for deletion either way; deleteLater keeps it alive
  // while callers on the stack still use it.
  struct Finish {
    DesktopUIControl* self;
    ~Finish() {
      if (DesktopWindow* w = self->Window()) w->UnregisterControl(self);
      self->QWidget::setVisible(false);
      self->deleteLater();
    }
  } finish{this};
  RaiseClosingOnce();
}

void DesktopUIControl::RaiseOpeningOnce() {
  // The flag is set before the handler, so a nested call raises nothing.
  if (opened_) return;
  opened_ = true;
  OnOpening();
}

void DesktopUIControl::RaiseClosingOnce() {
  if (closed_) return;
  closed_ = true;
  OnClosing();
}

// --- content widget and input watching ---

void DesktopUIControl::SetContentWidget(QWidget* content) { SetContentWidget(content, WatchAll); }

void DesktopUIControl::SetContentWidget(QWidget* content, int kinds) {
  content_ = content;
  if (!content) return;
  // The content widget is reparented, sized to the control and shown; its own focus policy becomes
  // the natural one and focus is allowed.
  if (content->parentWidget() != this) content->setParent(this);
  content->setGeometry(rect());
  content->show();
  naturalFocus_ = content->focusPolicy();
  allowFocus_ = true;
  setFocusProxy(content);
  WatchWidget(content, kinds);
  ApplyFocusPolicy();
}

void DesktopUIControl::WatchWidget(QWidget* widget, int kinds) {
  if (!widget) return;
  const bool fresh = !watched_.contains(widget);
  // Kinds add up over calls; the filter and the destroyed handler are installed only for a widget
  // not watched yet.
  watched_[widget] = watched_.value(widget, 0) | kinds;
  if (fresh) {
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this, widget] { watched_.remove(widget); });
  }
}

bool DesktopUIControl::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  const int kinds = w ? watched_.value(w, 0) : 0;
  // Objects that are not watched pass straight through.
  if (!kinds) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (!(kinds & WatchKeys)) break;
      // Report the press once: at the watched widget nearest to the focus widget.
      QWidget* focus = QApplication::focusWidget();
      // With the focus in an inner widget that also watches keys, that inner widget reports the
      // press; when it bubbles to an outer watched widget, the walk stops at the inner one and the
      // outer one breaks.
      if (IsInside(focus, w)) {
        QWidget* nearest = focus;
        while (nearest && nearest != w && !(watched_.value(nearest, 0) & WatchKeys)) nearest = nearest->parentWidget();
        if (nearest != w) break;
      }
      // The handler's answer decides whether the event stops here.
      return HandleKey(static_cast<QKeyEvent*>(event));
    }
    // Only presses and double clicks are reported, not releases.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!(kinds & WatchMouse)) break;
      return HandleMouse(w, static_cast<QMouseEvent*>(event));
    // Focus events are reported but never consumed.
    case QEvent::FocusIn:
      if (kinds & WatchFocus) HandleFocusIn(static_cast<QFocusEvent*>(event));
      break;
    case QEvent::FocusOut:
      if (kinds & WatchFocus) HandleFocusOut(static_cast<QFocusEvent*>(event));
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

bool DesktopUIControl::HandleKey(QKeyEvent* event) {
  if (closed_ || silenced_) return false;  // a closed control raises nothing more
  const QString key = Keys::FromKeyEvent(event);
  // Keys that Keys cannot name are left to Qt.
  if (key.isEmpty()) return false;
  // A failing handler stops the key.
  const bool swallow = GuardValue(true, [&] { return OnKeyDown(key); });
  if (swallow) event->accept();
  return swallow;
}

bool DesktopUIControl::HandleMouse(QWidget* source, QMouseEvent* event) {
  // Only left and right buttons are reported, at a point mapped into the control's coordinates.
  if (closed_ || silenced_ || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) return false;
  const QPoint p = source->mapTo(this, event->position().toPoint());
  const bool swallow = GuardValue(true, [&] { return OnMouseDown(p.x(), p.y()); });
  if (swallow) event->accept();
  return swallow;
}

void DesktopUIControl::HandleFocusIn(QFocusEvent* /*event*/) {
  // hadFocus_ reports one gain until the next loss, even when focus moves between widgets inside
  // the control.
  if (hadFocus_ || closed_ || silenced_) return;
  hadFocus_ = true;
  Guard([&] {
    FocusChanged(true);
    OnFocusReceived();
  });
}

void DesktopUIControl::HandleFocusOut(QFocusEvent* event) {
  if (!hadFocus_ || closed_ || silenced_) return;
  const Qt::FocusReason reason = event->reason();
  // A move inside the control is no loss; a pop-up or another window is reported with its reason.
  if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && Contains(QApplication::focusWidget()))
    return;
  hadFocus_ = false;
  focusLostReason_ = MapReason(reason);
  // A pop-up or another window raises OnFocusLost without FocusChanged(false), so a text field
  // keeps its unformatted text; hadFocus_ is still cleared, so the return calls FocusChanged(true)
  // again.
  const bool forAWhile = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
  Guard([&] {
    if (!forAWhile) FocusChanged(false);
    OnFocusLost();
  });
}

void DesktopUIControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The content widget follows every resize.
  if (content_) content_->setGeometry(rect());
}

bool DesktopUIControl::event(QEvent* event) {
  if (!content_ && event->type() == QEvent::KeyPress) {
    // QWidget::event moves the focus on Tab before keyPressEvent would see the key.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Ctrl+Tab and Alt+Tab are left to Qt.
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      key->accept();
      // A handler that swallows Tab stops it; otherwise the control moves the focus itself,
      // Backtab or Shift+Tab going backward.
      if (HandleKey(key)) return true;
      const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      Guard([&] { focusNextPrevChild(forward); });
      return true;
    }
  }
  return QWidget::event(event);
}

void DesktopUIControl::keyPressEvent(QKeyEvent* event) {
  // Keys of a content widget are reported by the filter; here only a control that draws itself.
  if (!content_ && HandleKey(event)) return;
  QWidget::keyPressEvent(event);
}

void DesktopUIControl::mousePressEvent(QMouseEvent* event) {
  // A control that watches itself already reported the press in its filter, so it is not reported
  // twice.
  if (!content_ && !watched_.contains(this) && HandleMouse(this, event)) return;
  QWidget::mousePressEvent(event);
}

void DesktopUIControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // With a content widget, focus is reported by the filter instead.
  if (!content_) HandleFocusIn(event);
}

void DesktopUIControl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (!content_) HandleFocusOut(event);
}

}  // namespace fw
