/*
 * The single application object: it sends unhandled exceptions to OnUnhandledException or a
 * message box, sets the Fusion look and the accessibility descriptions, runs the event loop and
 * ends the program together with its windows. Quit asks the open windows in turn whether they
 * cancel, stores the exit code, and waits for WindowClosed while a window is in the middle of
 * closing. DoQuit then closes the remaining windows and leaves the loop. The flags quitRequested_,
 * quitPending_, quitting_, askingToQuit_ and running_ are shared by these methods and stop calls
 * made during closing from starting the sequence again.
 */
#include "framework/desktop/DesktopApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStyleFactory>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/core/Services.h"
#include "framework/core/UnhandledException.h"
#include "framework/desktop/Accessibility.h"
#include "framework/desktop/DesktopServices.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/Menus.h"

namespace fw {

namespace {

// The constructor sets this and refuses a second instance; the destructor clears it only when it
// still points to that object.
DesktopApplication* g_app = nullptr;

// An exception of another kind, shown with its own class name.
class ForeignException : public RuntimeException {
 public:
  // Carries the class name taken from the original exception, so a handler that only receives
  // RuntimeException still reports the real class.
  ForeignException(QString className, QString message)
      : RuntimeException(std::move(message)), className_(std::move(className)) {}
  QString ClassName() const override { return className_; }

 private:
  QString className_;
};

// Holds a flag set for the length of a scope.
class FlagScope {
 public:
  // Resets the flag to false on leaving the scope, including by an exception, and not to its
  // earlier value.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// --- exception handling ---

void DesktopApplication::HandleException(std::exception_ptr error) noexcept {
  if (!error) return;
  // Both are read before the rethrow, so the message box fallback and ForeignException use the
  // same text.
  const QString className = ExceptionClassName(error);
  const QString message = ExceptionMessage(error);
  try {
    // A handler that fails itself (or fails again while showing) must not loop.
    if (!handlingException_ && UnhandledException.HasHandler()) {
      // The local Reset clears this flag on every exit from the block, including when the handler
      // itself throws.
      handlingException_ = true;
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{handlingException_};
      bool handled = false;
      try {
        // The rethrow selects the path by type: a RuntimeException reaches the handler unchanged,
        // and any other exception is wrapped with its class name and message.
        std::rethrow_exception(error);
      } catch (const RuntimeException& e) {
        handled = OnUnhandledException(e);
      } catch (...) {
        handled = OnUnhandledException(ForeignException(className, message));
      }
      // When the handler returns false, or when no handler or an earlier handler is already
      // running, the message box below is shown.
      if (handled) return;
    }
  } catch (...) {
    // The handler itself failed: fall through and show the original exception.
  }
  try {
    // For class X with message "m" this gives "An exception of class X was not handled.", a blank
    // line, then "m". Failures are swallowed because the method is noexcept.
    QString text = QStringLiteral("An exception of class %1 was not handled.").arg(className);
    if (!message.isEmpty()) text += QStringLiteral("\n\n") + message;
    SystemServices::Current().ShowMessageBox(text);
  } catch (...) {
  }
}

// --- the application object ---

DesktopApplication::DesktopApplication() {
  // It throws before g_app or the handler change, so the first instance stays in place.
  if (g_app) throw RuntimeException(QStringLiteral("The application object already exists"));
  g_app = this;
  // The previous handler is stored so the destructor can put it back.
  previousHandler_ = SetUnhandledExceptionHandler([this](std::exception_ptr e) { HandleException(e); });
  InstallLook();
  // Before any window: Qt keeps the first description it makes of each widget.
  InstallAccessibility();
}

DesktopApplication::~DesktopApplication() {
  // Windows are deleted first, then the menu bar, even when that bar has a parent of its own.
  DeleteRemainingWindows();
  if (menuBar_) delete menuBar_.data();
  if (g_app == this) {
    g_app = nullptr;
    SetUnhandledExceptionHandler(previousHandler_);
  }
}

DesktopApplication* DesktopApplication::Instance() { return g_app; }

DesktopApplication& App() { return Checked(g_app, "The application object"); }

QPalette DesktopApplication::LightPalette() {
  QPalette p;
  const QColor window(0xEF, 0xEF, 0xEF);
  const QColor text(0x00, 0x00, 0x00);
  const QColor base(0xFF, 0xFF, 0xFF);
  const QColor button(0xE4, 0xE4, 0xE4);
  const QColor highlight(0x30, 0x8C, 0xC6);
  const QColor disabledText(0x9A, 0x9A, 0x9A);
  // All three groups share the colours, except that disabled text is grey, a disabled field takes
  // the window colour and a disabled highlight is grey.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = g == QPalette::Disabled;
    p.setColor(g, QPalette::Window, window);
    p.setColor(g, QPalette::WindowText, disabled ? disabledText : text);
    p.setColor(g, QPalette::Base, disabled ? window : base);
    p.setColor(g, QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    p.setColor(g, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
    p.setColor(g, QPalette::ToolTipText, text);
    p.setColor(g, QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    p.setColor(g, QPalette::Text, disabled ? disabledText : text);
    p.setColor(g, QPalette::Button, button);
    p.setColor(g, QPalette::ButtonText, disabled ? disabledText : text);
    p.setColor(g, QPalette::BrightText, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(g, QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(g, QPalette::Midlight, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(g, QPalette::Mid, QColor(0xB8, 0xB8, 0xB8));
    p.setColor(g, QPalette::Dark, QColor(0x9F, 0x9F, 0x9F));
    p.setColor(g, QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    p.setColor(g, QPalette::Highlight, disabled ? QColor(0xC0, 0xC0, 0xC0) : highlight);
    p.setColor(g, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(g, QPalette::Link, QColor(0x00, 0x55, 0xCC));
    p.setColor(g, QPalette::LinkVisited, QColor(0x55, 0x1A, 0x8B));
  }
  return p;
}

void DesktopApplication::InstallLook() {
  // Under a plain QCoreApplication there are no widgets, and neither the style nor the palette is
  // touched.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  QApplication::setPalette(LightPalette());
}

int DesktopApplication::Run(const std::function<void()>& makeDefaultView) {
  // The production dialogs replace the core defaults, not services a test has installed.
  if (typeid(SystemServices::Current()) == typeid(CoreServices))
    SystemServices::Install(std::make_shared<DesktopServices>());
  try {
    OnOpening();
    // The default view is skipped when OnOpening has already asked to quit.
    if (makeDefaultView && !quitRequested_) makeDefaultView();
  } catch (...) {
    HandleException(std::current_exception());
    DeleteRemainingWindows();
    // If opening fails, the error is reported and Run returns 1 without entering the loop.
    return 1;
  }
  // A quit that is still pending because a window is closing runs the loop so that closing can
  // finish. A quit that has already completed skips the loop.
  if (!quitRequested_ || quitPending_) {
    running_ = true;
    const int rc = QApplication::exec();
    running_ = false;
    // The loop's own code is used only when Quit has not set exitCode_.
    if (!quitRequested_) exitCode_ = rc;
  }
  DeleteRemainingWindows();
  return exitCode_;
}

void DesktopApplication::Quit(int exitCode) {
  // A Quit that arrives while windows are being closed, or while they are being asked, is ignored.
  if (quitting_ || askingToQuit_) return;
  // A window may keep the program open (unsaved work): nothing is closed before each has been asked.
  if (!quitRequested_ && AnyWindowCancelsQuit()) return;
  quitRequested_ = true;
  exitCode_ = exitCode;
  if (AnyWindowClosing()) {
    quitPending_ = true;  // runs when the closing sequence ends (WindowClosed)
    return;
  }
  DoQuit();
}

void DesktopApplication::DoQuit() {
  quitPending_ = false;
  // Set for the whole loop, so WindowClosed ignores the windows this loop closes.
  const FlagScope quitting(quitting_);
  for (DesktopWindow* w : DesktopWindow::OpenWindows()) {
    // The pointer guards against a window being deleted by an earlier window's close.
    QPointer<DesktopWindow> guard(w);
    if (!guard || guard->IsClosing() || guard->IsClosed()) continue;
    // A window whose closing fails is still closed, and the program still ends.
    try {
      guard->Close();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
  // Before the loop runs, Run sees quitRequested_ and returns exitCode_ itself.
  if (running_) QCoreApplication::exit(exitCode_);
}

bool DesktopApplication::AnyWindowCancelsQuit() {
  const FlagScope asking(askingToQuit_);
  for (DesktopWindow* w : DesktopWindow::OpenWindows()) {
    QPointer<DesktopWindow> guard(w);
    if (!guard || guard->IsClosing() || guard->IsClosed()) continue;
    // The first window that cancels stops the question, and later windows are not asked.
    if (guard->OnCancelClosing(true)) return true;
  }
  return false;
}

bool DesktopApplication::AnyWindowClosing() const {
  for (DesktopWindow* w : DesktopWindow::OpenWindows())
    if (w->IsClosing()) return true;
  return false;
}

void DesktopApplication::WindowClosed(DesktopWindow*) {
  if (quitting_) return;
  // A quit that waited for a closing window resumes when no window is still closing.
  if (quitPending_ && !AnyWindowClosing()) {
    DoQuit();
    return;
  }
  // The program ends once its last window has closed.
  if (running_ && !quitRequested_ && DesktopWindow::OpenWindows().isEmpty()) Quit(0);
}

void DesktopApplication::DeleteRemainingWindows() {
  // Every window is gone before the application object.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (DesktopWindow* w : DesktopWindow::OpenWindows()) delete w;
}

QList<DesktopWindow*> DesktopApplication::Windows() const { return DesktopWindow::OpenWindows(); }

DesktopWindow* DesktopApplication::WindowAt(int index) const {
  const QList<DesktopWindow*> all = Windows();
  // An index outside the range gives nullptr.
  return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

DesktopWindow* DesktopApplication::MainWindow() const {
  for (DesktopWindow* w : Windows())
    if (w->IsMainWindow()) return w;
  return nullptr;
}

void DesktopApplication::SetMenuBar(DesktopMenuBar* bar) {
  if (bar == menuBar_.data()) return;
  menuBar_ = bar;
  // A bar that has no parent is made the application's child, and the main window then refreshes
  // its menu bar.
  if (bar && !bar->parent()) bar->setParent(this);
  if (DesktopWindow* main = MainWindow()) main->UpdateMenuBar();
}

FolderItem DesktopApplication::ExecutableFile() const { return FolderItem(ExecutableFilePath()); }

QString DesktopApplication::ExecutableFilePath() const { return QCoreApplication::applicationFilePath(); }

QString DesktopApplication::ExecutableDisplayName() const {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString DesktopApplication::Version() const {
  if (!version_.isEmpty()) return version_;
  return QStringLiteral("%1.%2.%3.%4").arg(major_).arg(minor_).arg(bug_).arg(nonRelease_);
}

}  // namespace fw
