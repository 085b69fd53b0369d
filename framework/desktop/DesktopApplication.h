#pragma once
// The one application object.
//
// A program derives its application class from DesktopApplication, creates it once after the
// QApplication, sets its version data and menu bar, and calls Run(), which installs the production
// services, raises Opening, makes the default window and runs the event loop until Quit. An exception
// during start-up is shown by the unhandled-exception handler and Run returns a non-zero exit code.

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

#include "framework/core/Event.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/UnhandledException.h"
#include "framework/desktop/Menus.h"

namespace fw {

class DesktopWindow;

class DesktopApplication : public QObject {
  Q_OBJECT

 public:
  // Becomes the one application object (a second one while the first lives is refused with a
  // RuntimeException). Needs a QApplication. Installs the Fusion style with a fixed light palette.
  DesktopApplication();
  ~DesktopApplication() override;

  // The application object, or nullptr when none exists.
  static DesktopApplication* Instance();

  // Start-up: installs the production services (unless other services than the core defaults are
  // installed already, as tests do), raises Opening, then runs `makeDefaultView` (which
  // makes the main window unless Opening made it), then the event loop. Returns the exit code: the one
  // given to Quit, or 1 when start-up failed.
  int Run(const std::function<void()>& makeDefaultView = {});
  bool IsRunning() const { return running_; }

  // Ends the program: first raises CancelClosing (application quitting) on every open window that is
  // not closing already, and stops there, closing nothing, when one of them cancels; then closes every
  // window (each runs its closing sequence) and leaves the event loop. Asked for while a window is
  // closing, it takes effect after that window's sequence.
  void Quit(int exitCode = 0);
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }

  // Open windows in creation order.
  QList<DesktopWindow*> Windows() const;
  int WindowCount() const { return static_cast<int>(Windows().size()); }
  DesktopWindow* WindowAt(int index) const;  // nullptr out of range
  // The main window (it shows the menu bar), or nullptr.
  DesktopWindow* MainWindow() const;

  // The application's menu bar (owned by the application), shown by the main window.
  DesktopMenuBar* MenuBar() const { return menuBar_.data(); }
  void SetMenuBar(DesktopMenuBar* bar);

  // The running program file (its DisplayName is the file's name).
  FolderItem ExecutableFile() const;
  // The running program file's native path and its display name.
  QString ExecutableFilePath() const;
  QString ExecutableDisplayName() const;

  // Version data.
  int MajorVersion() const { return major_; }
  void SetMajorVersion(int v) { major_ = v; }
  int MinorVersion() const { return minor_; }
  void SetMinorVersion(int v) { minor_ = v; }
  int BugVersion() const { return bug_; }
  void SetBugVersion(int v) { bug_ = v; }
  int NonReleaseVersion() const { return nonRelease_; }
  void SetNonReleaseVersion(int v) { nonRelease_ = v; }
  // 0 development, 1 alpha, 2 beta, 3 final.
  int StageCode() const { return stage_; }
  void SetStageCode(int v) { stage_ = v; }
  // "Major.Minor.Bug.NonRelease" unless set explicitly.
  QString Version() const;
  void SetVersion(const QString& v) { version_ = v; }
  QString LongVersion() const { return longVersion_; }
  void SetLongVersion(const QString& v) { longVersion_ = v; }
  QString PackageInfo() const { return packageInfo_; }
  void SetPackageInfo(const QString& v) { packageInfo_ = v; }

  // The application's declared table-connection properties, in declaration order (none by default).
  virtual QList<QObject*> DeclaredTableConnections() const { return {}; }

  // Raised once during start-up, before the default window is made.
  Event<void()> Opening;
  // Raised with an exception nothing caught; True means the handler dealt with it (nothing is shown).
  Event<bool(const RuntimeException& error)> UnhandledException;

  // Shows an exception nothing caught: its class and message, through the system services.
  void HandleException(std::exception_ptr error) noexcept;

  // Framework use: a window finished its closing sequence.
  void WindowClosed(DesktopWindow* window);

  // The fixed light palette the application uses.
  static QPalette LightPalette();
  // Installs the Fusion style and the light palette on the QApplication.
  static void InstallLook();

 protected:
  virtual void OnOpening() { Opening.Raise(); }
  virtual bool OnUnhandledException(const RuntimeException& error) { return UnhandledException.Raise(error); }

 private:
  void DoQuit();
  bool AnyWindowClosing() const;
  // Raises CancelClosing(true) on the open windows in creation order; True at the first that cancels.
  bool AnyWindowCancelsQuit();
  void DeleteRemainingWindows();

  QPointer<DesktopMenuBar> menuBar_;
  bool running_ = false;
  bool quitRequested_ = false;
  bool quitPending_ = false;
  bool quitting_ = false;
  bool askingToQuit_ = false;
  int exitCode_ = 0;
  bool handlingException_ = false;
  UnhandledExceptionHandler previousHandler_;

  int major_ = 1, minor_ = 0, bug_ = 0, nonRelease_ = 0, stage_ = 0;
  QString version_, longVersion_, packageInfo_;
};

// The application object; NilObjectException when none exists.
DesktopApplication& App();

}  // namespace fw
