// The printed report: the print commands through a PDF-format printer on Letter paper, the
// settings file, the printer dialog and the program's real dialog provider.
#include <gtest/gtest.h>

#include "framework/desktop/DesktopServices.h"
#include "tests/app/ProgramFixture.h"

namespace vantrel::test {
namespace {

TEST(PrintingStartup, TheProgramsStartUpRegistersTheRealPrinterDialog) {
  fw::DesktopServices::SetPrinterDialogProvider(nullptr);
  PrivateFolders folders;
  ProgramRun run(folders);
  EXPECT_TRUE(fw::DesktopServices::HasPrinterDialogProvider());
}

}  // namespace
}  // namespace vantrel::test
