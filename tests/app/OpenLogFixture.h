#pragma once
// The program opened in the test process on a private log that holds a few entries, with scripted
// dialogs: for tests that press the main window's buttons and look at what follows.

#include <gtest/gtest.h>
#include <QFile>
#include <memory>
#include <vector>

#include "ProgramFixture.h"

namespace vantrel::test {

class OpenLog : public ::testing::Test {
 protected:
  static std::vector<Entry> Entries() {
    return {{"2024-05-01 08:00:00", 10, "Laps", "Swimming", "Low", "pool"},
            {"2024-05-02 08:00:00", 20, "Steps", "Walking", "Low", QString::fromUtf8("caf\u00e9 \U0001F6B6")},
            {"2024-06-03 08:00:00", 30, "Sets", "Weightlifting", "High", ""}};
  }
  void SetUp() override {
    folders_.MakeDataFolder();
    ASSERT_TRUE(QFile::copy(folders_.TemplateFile(), folders_.DataFile()));
    QFile::setPermissions(folders_.DataFile(), QFile::ReadOwner | QFile::WriteOwner);
    AddEntries(folders_.DataFile(), Entries());
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
    services().Clear();
  }
  Window1& w() { return Window1::Instance(); }
  fw::ScriptedServices& services() { return run_->services(); }

  // The windows of class W that are open now.
  template <typename W>
  static std::vector<W*> OpenWindowsOf() {
    std::vector<W*> found;
    for (fw::DesktopWindow* window : fw::DesktopWindow::OpenWindows())
      if (auto* typed = dynamic_cast<W*>(window)) found.push_back(typed);
    return found;
  }

  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

}  // namespace vantrel::test
