#include "framework/desktop/DesktopWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <algorithm>
#include <functional>

#include "framework/core/Text.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/Menus.h"

namespace fw {

namespace {

QList<QPointer<DesktopWindow>>& Registry() {
  static QList<QPointer<DesktopWindow>> windows;
  return windows;
}

void Unregister(DesktopWindow* w) {
  Registry().removeIf([w](const QPointer<DesktopWindow>& p) { return !p || p.data() == w; });
}

}  // namespace

DesktopWindow::DesktopWindow() : QWidget(nullptr, Qt::Window) {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("ContentArea"));
  content_->setAutoFillBackground(true);
  resize(contentSize_);
  LayoutContent();
}

DesktopWindow::~DesktopWindow() {
  Unregister(this);
  // Qt hides the window and deletes the controls after this body, when the window is no longer whole:
  // no handler may run then (a window deleted without its closing sequence, as at the program's end).
  for (DesktopUIControl* c : Controls()) c->Silence();
}

QList<DesktopWindow*> DesktopWindow::OpenWindows() {
  QList<DesktopWindow*> out;
  for (const auto& p : Registry())
    if (p && !p->IsClosed()) out.append(p.data());
  return out;
}

void DesktopWindow::Build() {
  if (built_ || building_) return;
  building_ = true;
  Registry().append(this);
  try {
    BuildSteps();
  } catch (...) {
    // Nothing is caught while building: the error reaches the code that made the window, and the
    // half-built window is discarded (an implicit instance is made anew on its next use).
    building_ = false;
    closed_ = true;
    visible_ = false;
    Unregister(this);
    QWidget::hide();
    deleteLater();
    throw;
  }
}

void DesktopWindow::BuildSteps() {
  // The first window built while no main window lives is the main window (it shows the menu bar).
  if (DesktopApplication::Instance() && !DesktopApplication::Instance()->MainWindow()) SetMainWindow(true);

  Layout();
  CreateControls();

  // Anchors measure from the design size; the size limits may then grow the window.
  for (DesktopUIControl* c : Controls()) c->CaptureAnchors(contentSize_);
  anchorsReady_ = true;
  UpdateTabOrder();
  ApplyWindowFlags();
  ApplySizeLimits();
  contentSize_ = QSize(size().width(), size().height() - MenuBarHeight());
  LayoutContent();
  ApplyAnchors();

  built_ = true;
  building_ = false;

  // Openings: each control in creation order, then the window. Controls may close meanwhile.
  QList<QPointer<DesktopUIControl>> order;
  for (DesktopUIControl* c : Controls()) order.append(c);
  for (const auto& c : order)
    if (c && !c->IsClosed()) c->RaiseOpeningOnce();
  if (closed_ || closing_) return;
  OnOpening();
  opened_ = true;
  if (visible_ && !closed_ && !closing_) {
    visible_ = false;
    SetVisible(true);
  }
}

// --- objects ---

QList<QObject*> DesktopWindow::Objects() const {
  QList<QObject*> out;
  for (const auto& p : objects_)
    if (p) out.append(p.data());
  return out;
}

QList<DesktopUIControl*> DesktopWindow::Controls() const {
  QList<DesktopUIControl*> out;
  for (const auto& p : objects_)
    if (auto* c = qobject_cast<DesktopUIControl*>(p.data())) out.append(c);
  return out;
}

QObject* DesktopWindow::ObjectNamed(const QString& name) const {
  for (const auto& p : objects_)
    if (p && Text::SameName(p->objectName(), name)) return p.data();
  return nullptr;
}

DesktopUIControl* DesktopWindow::ControlNamed(const QString& name) const {
  return qobject_cast<DesktopUIControl*>(ObjectNamed(name));
}

void DesktopWindow::RegisterControl(DesktopUIControl* control, const QString& name) {
  if (!control) return;
  control->SetName(name);
  control->setParent(content_);
  control->QWidget::setVisible(control->Visible());
  control->raise();
  objects_.append(control);
  if (anchorsReady_) control->CaptureAnchors(contentSize_);
}

void DesktopWindow::AddObject(QObject* object, const QString& name) {
  if (!object) return;
  object->setObjectName(name);
  object->setParent(this);
  objects_.append(object);
}

void DesktopWindow::UnregisterControl(DesktopUIControl* control) {
  objects_.removeIf([control](const QPointer<QObject>& p) { return !p || p.data() == control; });
}

// --- size and position ---

int DesktopWindow::MenuBarHeight() const {
  return qtMenuBar_ && !qtMenuBar_->isHidden() ? qtMenuBar_->sizeHint().height() : 0;
}

int DesktopWindow::Width() const { return contentSize_.width(); }
int DesktopWindow::Height() const { return contentSize_.height(); }

void DesktopWindow::SetWidth(int width) {
  contentSize_.setWidth(std::max(0, width));
  resize(contentSize_.width(), contentSize_.height() + MenuBarHeight());
  LayoutContent();
}

void DesktopWindow::SetHeight(int height) {
  contentSize_.setHeight(std::max(0, height));
  resize(contentSize_.width(), contentSize_.height() + MenuBarHeight());
  LayoutContent();
}

void DesktopWindow::SetMinimumWidth(int w) {
  minWidth_ = w;
  if (built_) ApplySizeLimits();
}
void DesktopWindow::SetMinimumHeight(int h) {
  minHeight_ = h;
  if (built_) ApplySizeLimits();
}
void DesktopWindow::SetMaximumWidth(int w) {
  maxWidth_ = w;
  if (built_) ApplySizeLimits();
}
void DesktopWindow::SetMaximumHeight(int h) {
  maxHeight_ = h;
  if (built_) ApplySizeLimits();
}

void DesktopWindow::SetResizeable(bool on) {
  resizeable_ = on;
  if (built_) ApplySizeLimits();
}

void DesktopWindow::ApplySizeLimits() {
  const int mb = MenuBarHeight();
  if (!resizeable_) {
    setFixedSize(contentSize_.width(), contentSize_.height() + mb);
    return;
  }
  constexpr int kQtMax = QWIDGETSIZE_MAX;
  setMinimumSize(std::max(0, minWidth_), std::max(0, minHeight_) + mb);
  setMaximumSize(std::min(kQtMax, std::max(minWidth_, maxWidth_)),
                 std::min(kQtMax, std::max(minHeight_, maxHeight_) + mb));
}

void DesktopWindow::LayoutContent() {
  const int mb = MenuBarHeight();
  if (qtMenuBar_) qtMenuBar_->setGeometry(0, 0, width(), mb);
  content_->setGeometry(0, mb, contentSize_.width(), contentSize_.height());
}

void DesktopWindow::ApplyAnchors() {
  if (!anchorsReady_) return;
  for (DesktopUIControl* c : Controls()) c->ApplyAnchors(contentSize_);
}

void DesktopWindow::Center() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  QRect r(QPoint(0, 0), size());
  r.moveCenter(avail.center());
  move(std::max(avail.left(), r.left()), std::max(avail.top(), r.top()));
}

// --- title bar ---

void DesktopWindow::SetHasCloseButton(bool on) {
  hasClose_ = on;
  if (built_) ApplyWindowFlags();
}
void DesktopWindow::SetHasMaximizeButton(bool on) {
  hasMaximize_ = on;
  if (built_) ApplyWindowFlags();
}
void DesktopWindow::SetHasMinimizeButton(bool on) {
  hasMinimize_ = on;
  if (built_) ApplyWindowFlags();
}
void DesktopWindow::SetHasTitleBar(bool on) {
  hasTitleBar_ = on;
  if (built_) ApplyWindowFlags();
}

void DesktopWindow::ApplyWindowFlags() {
  Qt::WindowFlags f = Qt::Window;
  if (!hasTitleBar_) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (hasClose_) f |= Qt::WindowCloseButtonHint;
    if (hasMinimize_) f |= Qt::WindowMinimizeButtonHint;
    if (hasMaximize_ && resizeable_) f |= Qt::WindowMaximizeButtonHint;
  }
  if (windowFlags() == f) return;
  const bool shown = isVisible();
  setWindowFlags(f);
  if (shown) QWidget::show();
}

void DesktopWindow::SetFullScreen(bool on) {
  fullScreen_ = on;
  if (!built_ || !visible_) return;
  if (on)
    showFullScreen();
  else
    showNormal();
}

// --- colour ---

void DesktopWindow::SetBackgroundColor(const Color& color) {
  backgroundColor_ = color;
  SetHasBackgroundColor(hasBackgroundColor_);
}

void DesktopWindow::SetHasBackgroundColor(bool on) {
  hasBackgroundColor_ = on;
  QPalette pal;
  if (on) pal.setColor(QPalette::Window, backgroundColor_.ToQColor());
  setPalette(pal);
  content_->setPalette(pal);
}

// --- state ---

void DesktopWindow::SetVisible(bool visible) {
  if (closed_) return;
  if (visible == visible_ && (!built_ || isVisible() == visible)) return;
  visible_ = visible;
  if (!built_) return;  // a window being built shows at the end of its build
  if (visible) {
    if (!located_) {
      located_ = true;
      if (defaultLocation_ == 1 || defaultLocation_ == 2 || defaultLocation_ == 3) Center();
    }
    if (fullScreen_)
      showFullScreen();
    else
      QWidget::show();
  } else {
    QWidget::hide();
  }
}

void DesktopWindow::Show() {
  if (closed_) return;
  SetVisible(true);
  if (!built_) return;
  raise();
  activateWindow();
}

void DesktopWindow::Refresh(bool immediately) {
  if (!immediately) {
    update();
    return;
  }
  // Qt's immediate repaint of the window paints its own surface, not the controls on it: every
  // shown widget is painted too, in stacking order, so that nothing of what covered the window (a
  // dialog just closed) stays on the screen.
  repaint();
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget->isVisible()) widget->repaint();
  }
}

DesktopUIControl* DesktopWindow::PlacedControlOf(QWidget* widget) const {
  // Placed controls are the content area's children (a designed parent is logical only).
  while (widget && widget->parentWidget() != content_) widget = widget->parentWidget();
  auto* c = qobject_cast<DesktopUIControl*>(widget);
  return c && objects_.contains(c) ? c : nullptr;
}

DesktopUIControl* DesktopWindow::Focus() const { return PlacedControlOf(QApplication::focusWidget()); }

QList<DesktopUIControl*> DesktopWindow::TabOrder() const {
  const QList<DesktopUIControl*> controls = Controls();
  QHash<DesktopUIControl*, QList<DesktopUIControl*>> children;
  QList<DesktopUIControl*> top;
  for (DesktopUIControl* c : controls) {
    DesktopUIControl* parent = c->DesignedParent();
    if (parent && parent != c && controls.contains(parent))
      children[parent].append(c);
    else
      top.append(c);
  }
  QList<DesktopUIControl*> order;
  QSet<DesktopUIControl*> placed;
  std::function<void(QList<DesktopUIControl*>)> add = [&](QList<DesktopUIControl*> level) {
    std::stable_sort(level.begin(), level.end(),
                     [](DesktopUIControl* a, DesktopUIControl* b) { return a->TabIndex() < b->TabIndex(); });
    for (DesktopUIControl* c : level) {
      if (placed.contains(c)) continue;
      placed.insert(c);
      order.append(c);
      if (children.contains(c)) add(children.value(c));
    }
  };
  add(top);
  // Designed parents that name each other in a ring leave no top control: such controls come last.
  if (order.size() < controls.size()) {
    QList<DesktopUIControl*> rest;
    for (DesktopUIControl* c : controls)
      if (!placed.contains(c)) rest.append(c);
    add(rest);
  }
  return order;
}

void DesktopWindow::UpdateTabOrder() {
  // Qt moves a widget with its inner widgets (a compound widget) after the one before it; widgets that
  // never take the focus cannot be ordered and take no part.
  QWidget* previous = nullptr;
  for (DesktopUIControl* c : TabOrder()) {
    for (QWidget* w : c->TabChainWidgets()) {
      if (!w || w->focusPolicy() == Qt::NoFocus) continue;
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
}

bool DesktopWindow::focusNextPrevChild(bool next) {
  return GuardValue(false, [&] { return MoveFocus(next); });
}

bool DesktopWindow::MoveFocus(bool next) {
  const QList<DesktopUIControl*> order = TabOrder();
  const auto n = order.size();
  if (n == 0) return false;
  // The window's focus widget, also while another window is active.
  const auto at = order.indexOf(PlacedControlOf(focusWidget()));
  for (qsizetype step = 1; step <= n; ++step) {
    qsizetype i = 0;
    if (at < 0)
      i = next ? step - 1 : n - step;
    else
      i = ((at + (next ? step : -step)) % n + n) % n;
    DesktopUIControl* c = order.at(i);
    if (c->IsClosed()) continue;
    if (QWidget* target = c->TabTarget(next)) {
      target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

// --- menu bar ---

void DesktopWindow::SetMainWindow(bool on) {
  mainWindow_ = on;
  UpdateMenuBar();
}

void DesktopWindow::UpdateMenuBar() {
  DesktopApplication* app = DesktopApplication::Instance();
  DesktopMenuBar* bar = mainWindow_ && app ? app->MenuBar() : nullptr;
  if (qtMenuBar_) {
    delete qtMenuBar_;
    qtMenuBar_ = nullptr;
  }
  if (bar) {
    qtMenuBar_ = new QMenuBar(this);
    qtMenuBar_->setNativeMenuBar(false);
    bar->Populate(qtMenuBar_);
    qtMenuBar_->show();
  }
  // Keep the content area's size; the window grows by the menu bar.
  resize(contentSize_.width(), contentSize_.height() + MenuBarHeight());
  if (built_) ApplySizeLimits();
  LayoutContent();
}

// --- closing ---

void DesktopWindow::Close() {
  if (closing_ || closed_) return;
  closing_ = true;
  // The sequence ends (hidden, deleted later) even when a Closing handler throws.
  struct Finish {
    DesktopWindow* self;
    ~Finish() { self->FinishClosing(); }
  } finish{this};
  OnClosing();
  QList<QPointer<DesktopUIControl>> order;
  for (DesktopUIControl* c : Controls()) order.append(c);
  for (const auto& c : order)
    if (c) c->RaiseClosingOnce();
}

void DesktopWindow::FinishClosing() {
  closing_ = false;
  closed_ = true;
  visible_ = false;
  Unregister(this);
  QWidget::hide();
  deleteLater();
  if (DesktopApplication* app = DesktopApplication::Instance()) Guard([&] { app->WindowClosed(this); });
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // The sequence hides and deletes the window itself.
  event->ignore();
  if (closing_) return;
  Guard([&] {
    const bool quitting = DesktopApplication::Instance() && DesktopApplication::Instance()->QuitRequested();
    if (OnCancelClosing(quitting)) return;
    Close();
  });
}

// --- Qt events ---

void DesktopWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize content(width(), std::max(0, height() - MenuBarHeight()));
  const bool changed = content != contentSize_;
  contentSize_ = content;
  LayoutContent();
  ApplyAnchors();
  if (built_ && changed) Guard([&] { OnResized(); });
}

void DesktopWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && built_ && !closed_) {
    Guard([&] {
      if (isActiveWindow())
        OnActivated();
      else
        OnDeactivated();
    });
  }
}

void DesktopWindow::showEvent(QShowEvent* event) { QWidget::showEvent(event); }

void DesktopWindow::keyPressEvent(QKeyEvent* event) {
  const bool accept =
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier);
  const bool cancel = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
  if (accept || cancel) {
    for (DesktopUIControl* c : Controls()) {
      auto* b = qobject_cast<DesktopButton*>(c);
      if (!b || !b->Enabled() || !b->Visible() || !(accept ? b->Default() : b->Cancel())) continue;
      event->accept();
      Guard([b] { b->Press(); });
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

}  // namespace fw
