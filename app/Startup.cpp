#include "app/Startup.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/MainMenuBar.h"
#include "app/ProjectPictures.h"
#include "app/Version.h"
#include "app/Window1.h"
#include "framework/core/UnhandledException.h"
#include "framework/report/PrinterSetup.h"

namespace vantrel {

namespace {

std::unique_ptr<App>& AppObject() {
  static std::unique_ptr<App> app;
  return app;
}

}  // namespace

int RunMain(int argc, char** argv) {
  // Past the file-size limit (ulimit -f) a write fails with EFBIG, and the save that made it is told
  // and cleaned up as on a full disk, instead of the system ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  // Qt 6 is aware of high-DPI screens on its own; the program's look is a fixed light palette.
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(version::kText));
  QApplication::setOrganizationName(QStringLiteral("Orlenby Software"));
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing quits

  int exitCode = 1;
  try {
    EarlyStartup();
    exitCode = App::Instance().Run(LateStartup);
  } catch (...) {
    // Only a failure before the application object could handle it arrives here.
    if (fw::DesktopApplication* app = fw::DesktopApplication::Instance()) {
      app->HandleException(std::current_exception());
    } else {
      std::fprintf(stderr, "Vantrel cannot start: %s\n",
                   fw::DescribeException(std::current_exception()).toUtf8().constData());
    }
    exitCode = 1;
  }
  DeleteAppInstance();
  return exitCode;
}

void EarlyStartup() {
  // The binding kit asks the program for its icons through this provider.
  RegisterKitPictures();
  // Printing shows Qt's printer dialog.
  fw::PrinterSetup::InstallPrinterDialog();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void InitFileTypes() { FileTypeGroup1::Initialize(); }

void NewAppInstance() {
  auto& app = AppObject();
  app = std::make_unique<App>();
  app->SetMajorVersion(version::kMajor);
  app->SetMinorVersion(version::kMinor);
  app->SetBugVersion(version::kBug);
  app->SetNonReleaseVersion(version::kNonRelease);
  app->SetStageCode(3);  // final release
  app->SetLongVersion(QStringLiteral("Orlenby Software"));
  app->SetVersion(QString::fromLatin1(version::kText));
  app->SetPackageInfo(QString());
  app->SetMenuBar(MainMenuBar::Instance());
}

void ApplicationAddMenuHandlers() {}

void LateStartup() { MakeDefaultView(); }

void MakeDefaultView() { Window1::Instance(); }

void DeleteAppInstance() { AppObject().reset(); }

}  // namespace vantrel
