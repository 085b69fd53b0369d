// Draws the program's about, licence and restore-instructions windows into a folder as the user
// sees them: window_pictures OUT_DIR. The pictures in docs/ come from this program. The windows take
// the program's name from the running executable, which here is this tool: it gives them the
// program's name instead.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "app/Startup.h"
#include "app/winAbout.h"
#include "app/winLicense.h"
#include "app/winRestoreInstructions.h"
#include "framework/core/FolderItem.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopWindow.h"

namespace {

// The name the about and licence windows show, as the program's own executable gives it to them.
const QString kProgramName = QStringLiteral("Vantrel");

bool Save(fw::DesktopWindow& window, const QString& path) {
  // In the program the main window is always there first and alone shows the menu bar; here no
  // main window is made, so the framework would take the first of these for it.
  window.SetMainWindow(false);
  QTest::qWait(200);  // laid out and painted
  const bool saved = window.grab().save(path);
  std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_pictures OUT_DIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // A typical user's data folder for the path the restore window shows.
  fw::SpecialFolder::SetDocumentsOverride(QStringLiteral("/home/alex/Documents"));
  fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));
  vantrel::EarlyStartup();

  // Each window has filled in its texts when it was made; the name is put in after.
  vantrel::winAbout& about = vantrel::winAbout::Instance();
  about.lblProgramName().SetText(kProgramName);
  about.Show();
  bool ok = Save(about, out + QStringLiteral("/about-window.png"));
  vantrel::winLicense& licence = vantrel::winLicense::Instance();
  licence.txtLicense().SetText(vantrel::winLicense::LicenseText(kProgramName));
  ok = Save(licence, out + QStringLiteral("/license-window.png")) && ok;
  vantrel::winRestoreInstructions& restore = vantrel::winRestoreInstructions::Instance();
  ok = Save(restore, out + QStringLiteral("/restore-window.png")) && ok;
  for (fw::DesktopWindow* w : fw::DesktopWindow::OpenWindows()) w->Close();
  vantrel::DeleteAppInstance();
  return ok ? 0 : 1;
}
