// Shared main for every test binary: a headless QApplication, a private HOME per process, so each
// test's data folder is its own, and the build's resources folder as the program's resources.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "framework/core/FolderItem.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vantrel-test-home-XXXXXX"));
  if (home.isValid()) {
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  }
  QApplication app(argc, argv);
  // Test binaries do not sit beside the build's resources folder: point the program at it.
  fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
