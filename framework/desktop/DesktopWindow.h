#pragma once
// Windows and containers.
//
// A window is built in two phases, since virtual functions do not run in base constructors:
//   auto* w = fw::DesktopWindow::Create<MyWindow>();   // new MyWindow, then Build()
// Build() applies the window's design (Layout), creates every control and designs it fully, in creation
// order (CreateControls, using AddControl/AddObject), raises each control's Opening in creation order,
// then the window's Opening, and shows the window when it is designed visible: all before the event loop
// turns again.
//
// Closing is one sequence: the window's Closing, then each control's Closing in creation order, while
// everything is still alive; then the window is hidden and deleted later. A Quit asked for during the
// sequence takes effect after it.
//
// Width/Height are the content area's size (below the menu bar on the main window). Controls are placed
// in content coordinates; a designed parent is logical only.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>

#include "framework/core/Color.h"
#include "framework/core/Event.h"
#include "framework/core/Exceptions.h"
#include "framework/desktop/DesktopUIControl.h"

class QMenuBar;

namespace fw {

class DesktopMenuBar;

// Anything that holds placed objects: windows (and container controls).
class DesktopContainer {
 public:
  virtual ~DesktopContainer() = default;
  // Every object placed on the container, controls and non-visual objects alike, in creation order.
  virtual QList<QObject*> Objects() const = 0;
};

class DesktopWindow : public QWidget, public DesktopContainer {
  Q_OBJECT

 public:
  DesktopWindow();
  ~DesktopWindow() override;

  // Constructs a window of class W and builds it (see above).
  template <typename W, typename... A>
  static W* Create(A&&... args) {
    W* w = new W(std::forward<A>(args)...);
    w->Build();
    return w;
  }
  // The second build phase; runs once (later calls do nothing). An exception from any step reaches
  // the caller and the half-built window is discarded (closed, deleted later).
  void Build();
  bool IsBuilt() const { return built_; }
  // True once the window's Opening has been raised and its handlers have returned (False while the
  // controls' Openings and the window's own Opening handler run, and for a window whose build failed).
  bool IsOpened() const { return opened_; }

  // --- placed objects ---
  QList<QObject*> Objects() const override;
  // The controls among the objects, in creation order.
  QList<DesktopUIControl*> Controls() const;
  int ControlCount() const { return static_cast<int>(Controls().size()); }
  // A placed object by its registered name (letter case ignored); nullptr when there is none.
  QObject* ObjectNamed(const QString& name) const;
  DesktopUIControl* ControlNamed(const QString& name) const;
  // Typed accessor: the named control as T; NilObjectException when missing or of another class.
  template <typename T>
  T& ControlAs(const QString& name) const {
    T* t = dynamic_cast<T*>(ObjectNamed(name));
    if (!t) throw NilObjectException(QStringLiteral("No control named ") + name);
    return *t;
  }

  // Creates a control of class T in the content area, registers it under `name` and stacks it above
  // every earlier control. Design it right after (position, properties, handlers).
  template <typename T, typename... A>
  T* AddControl(const QString& name, A&&... args) {
    T* c = new T(std::forward<A>(args)...);
    RegisterControl(c, name);
    return c;
  }
  // Places a control created elsewhere (its Qt parent becomes the content area).
  void RegisterControl(DesktopUIControl* control, const QString& name);
  // Places a non-visual object (a table connection); the window owns it.
  void AddObject(QObject* object, const QString& name);
  // Removes a closed control from the lists (DesktopUIControl::Close calls it).
  void UnregisterControl(DesktopUIControl* control);
  // The widget controls are placed in.
  QWidget* ContentArea() const { return content_; }

  // --- design ---
  QString Title() const { return windowTitle(); }
  void SetTitle(const QString& title) { setWindowTitle(title); }
  // Content-area size.
  int Width() const;
  int Height() const;
  void SetWidth(int width);
  void SetHeight(int height);
  // Window position on screen (frame's top left).
  int Left() const { return x(); }
  int Top() const { return y(); }
  void SetLeft(int left) { move(left, y()); }
  void SetTop(int top) { move(x(), top); }
  int MinimumWidth() const { return minWidth_; }
  int MinimumHeight() const { return minHeight_; }
  int MaximumWidth() const { return maxWidth_; }
  int MaximumHeight() const { return maxHeight_; }
  void SetMinimumWidth(int w);
  void SetMinimumHeight(int h);
  void SetMaximumWidth(int w);
  void SetMaximumHeight(int h);
  int Type() const { return type_; }
  void SetType(int type) { type_ = type; }
  bool Resizeable() const { return resizeable_; }
  void SetResizeable(bool on);
  bool HasCloseButton() const { return hasClose_; }
  void SetHasCloseButton(bool on);
  bool HasMaximizeButton() const { return hasMaximize_; }
  void SetHasMaximizeButton(bool on);
  bool HasMinimizeButton() const { return hasMinimize_; }
  void SetHasMinimizeButton(bool on);
  bool HasFullScreenButton() const { return hasFullScreenButton_; }
  void SetHasFullScreenButton(bool on) { hasFullScreenButton_ = on; }
  bool HasTitleBar() const { return hasTitleBar_; }
  void SetHasTitleBar(bool on);
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  // 0 designed position, 1 main screen, 2 centred on the main screen, 3 parent window.
  int DefaultLocation() const { return defaultLocation_; }
  void SetDefaultLocation(int location) { defaultLocation_ = location; }
  bool HasBackgroundColor() const { return hasBackgroundColor_; }
  void SetHasBackgroundColor(bool on);
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& color);

  // --- state ---
  // The window's own visibility setting (a hidden window is kept).
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Shows the window (modeless) and brings it to the front.
  void Show();
  void Hide() { SetVisible(false); }
  // Runs the closing sequence; the window is deleted later. Does nothing when already closing or closed.
  void Close();
  bool IsClosing() const { return closing_; }
  bool IsClosed() const { return closed_; }
  // Repaints at the next opportunity, or at once (the window and every control on it) when asked.
  void Refresh(bool immediately = false);
  // The keyboard order of the controls: by tab index (creation order breaks ties) among the controls
  // without a designed parent, each followed by its designed children in their own tab index order.
  // Tab and Shift+Tab walk it, passing by the controls that cannot take the focus now (no tab stop,
  // no focus allowed, hidden or disabled), and wrap at its ends.
  QList<DesktopUIControl*> TabOrder() const;
  // Puts Qt's own focus chain (used when the window becomes active) in the keyboard order.
  void UpdateTabOrder();
  // The control that has the keyboard focus, or nullptr. For a focused radio button the placed
  // control is its group.
  DesktopUIControl* Focus() const;

  // The main window shows the application's menu bar (above its content area).
  bool IsMainWindow() const { return mainWindow_; }
  void SetMainWindow(bool on);
  // Rebuilds the menu bar from the application's DesktopMenuBar (main window only).
  void UpdateMenuBar();
  QMenuBar* QtMenuBar() const { return qtMenuBar_; }

  // --- events ---
  Event<void()> Opening;
  Event<void()> Closing;
  // Raised when the user asks to close the window (title bar), and by the application's Quit before it
  // closes anything (appQuitting True); True keeps the window, and the program, open.
  Event<bool(bool appQuitting)> CancelClosing;
  Event<void()> Resized;
  Event<void()> Activated;
  Event<void()> Deactivated;

  // Every window built and not yet closed, in creation order.
  static QList<DesktopWindow*> OpenWindows();

 protected:
  // Applies the window's designed properties (first phase of Build).
  virtual void Layout() {}
  // Creates the designed controls in creation order (second phase of Build).
  virtual void CreateControls() {}

  virtual void OnOpening() { Opening.Raise(); }
  virtual void OnClosing() { Closing.Raise(); }
  virtual bool OnCancelClosing(bool appQuitting) { return CancelClosing.Raise(appQuitting); }
  virtual void OnResized() { Resized.Raise(); }
  virtual void OnActivated() { Activated.Raise(); }
  virtual void OnDeactivated() { Deactivated.Raise(); }

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Return and keypad Enter press the default button, Escape the cancel button, when no control
  // took the key (a focused button takes Return itself).
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab from any widget of the window arrive here (and Qt's move of the focus away from
  // a control being hidden or disabled): the next (previous) control of TabOrder takes the focus.
  bool focusNextPrevChild(bool next) override;

 private:
  // The placed control that holds `widget`, or nullptr.
  DesktopUIControl* PlacedControlOf(QWidget* widget) const;
  bool MoveFocus(bool next);
  friend class DesktopApplication;
  void BuildSteps();
  void ApplyWindowFlags();
  void ApplySizeLimits();
  void LayoutContent();
  void ApplyAnchors();
  void Center();
  int MenuBarHeight() const;
  void FinishClosing();

  QWidget* content_ = nullptr;
  QMenuBar* qtMenuBar_ = nullptr;
  QList<QPointer<QObject>> objects_;
  QSize contentSize_{400, 300};
  bool anchorsReady_ = false;

  int minWidth_ = 64, minHeight_ = 64, maxWidth_ = 32000, maxHeight_ = 32000;
  int type_ = 0;
  bool resizeable_ = true;
  bool hasClose_ = true, hasMaximize_ = true, hasMinimize_ = true, hasFullScreenButton_ = false;
  bool hasTitleBar_ = true;
  bool fullScreen_ = false;
  int defaultLocation_ = 0;
  bool hasBackgroundColor_ = false;
  Color backgroundColor_{255, 255, 255};
  bool visible_ = true;
  bool mainWindow_ = false;

  bool building_ = false;
  bool built_ = false;
  bool opened_ = false;
  bool located_ = false;
  bool closing_ = false;
  bool closed_ = false;
};

// The implicit instance of window class W: the live window, shown or hidden, or a new one; only a
// closed window is replaced. A window class's accessor calls this.
template <typename W>
W& ImplicitInstance() {
  static QPointer<W> instance;
  if (!instance || instance->IsClosed()) {
    // Stored before building, so code run by the build that reaches the accessor finds this window.
    W* w = new W();
    instance = w;
    w->Build();
  }
  return *instance;
}

}  // namespace fw
