// The program's start-up with the password database's home folder taken from the first argument, so
// a test can start the program without HOME and never reach the real home of the user running it.
#include <QString>

#include "app/Startup.h"
#include "framework/core/FolderItem.h"

int main(int argc, char** argv) {
  const QString accountHome = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  fw::SpecialFolder::SetAccountHomeLookup([accountHome] { return accountHome; });
  // The probe does not sit beside the build's resources folder.
  fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));
  return vantrel::RunMain(argc, argv);
}
