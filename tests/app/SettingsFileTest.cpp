// The settings file "Vantrel.dta": read at start-up into the user's name, written when the main
// window closes, as UTF-8, atomically.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include "ProgramFixture.h"
#include "app/DataFiles.h"
#include "app/MainMenuBar.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel::test {
namespace {

enum class File { None, Bytes, Folder };

struct ReadCase {
  const char* name;
  File file;
  QByteArray bytes;
  QString expectedName;
  bool windowMadeByOpening;
  bool expectMessage;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, OpeningTakesTheNameBeforeTheFirstTab) {
  const ReadCase& c = GetParam();
  PrivateFolders folders;
  folders.MakeDataFolder();
  if (c.file == File::Bytes) {
    ASSERT_TRUE(WriteBytes(folders.SettingsFile(), c.bytes));
  }
  if (c.file == File::Folder) {
    ASSERT_TRUE(QDir().mkpath(folders.SettingsFile()));  // cannot be read as a file
  }

  ProgramRun run(folders);
  run.app().Event_Opening();
  EXPECT_EQ(run.app().myName, c.expectedName);
  EXPECT_EQ(ProgramRun::MainWindowExists(), c.windowMadeByOpening);
  if (c.expectMessage) {
    ASSERT_EQ(run.services().Messages().size(), 1);
    EXPECT_TRUE(run.services().LastMessage().startsWith("Error reading file: "))
        << run.services().LastMessage().toStdString();
    EXPECT_TRUE(run.services().LastMessage().contains("Vantrel.dta"));
  } else {
    EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();
  }

  LateStartup();  // the default window: the one the opening made, or a new one
  EXPECT_TRUE(ProgramRun::MainWindowExists());
  EXPECT_EQ(fw::DesktopWindow::OpenWindows().size(), 1);
  EXPECT_EQ(Window1::Instance().txtName().Text(), c.expectedName);
  EXPECT_EQ(run.app().myName, c.expectedName);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRead,
                         ::testing::Values(ReadCase{"NoFile", File::None, {}, "", false, false},
                                           ReadCase{"Empty", File::Bytes, "", "", false, false},
                                           ReadCase{"Name", File::Bytes, "Alice Smith", "Alice Smith", true, false},
                                           ReadCase{"NameTabMore", File::Bytes, "Alice\tignored\tfields", "Alice", true,
                                                    false},
                                           ReadCase{"LeadingTab", File::Bytes, "\tAlice", "", true, false},
                                           ReadCase{"LineEndKept", File::Bytes, "Alice \n", "Alice \n", true, false},
                                           ReadCase{"Utf8Name", File::Bytes, "Zo\xC3\xAB \xE6\x9D\x8E",
                                                    QString::fromUtf8("Zo\xC3\xAB \xE6\x9D\x8E"), true, false},
                                           ReadCase{"Unreadable", File::Folder, {}, "", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  QString typed;
  QByteArray expectedBytes;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SettingsWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWrite, ClosingWritesTheNameFieldUnchangedAndQuits) {
  const WriteCase& c = GetParam();
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Old name that is longer"));
  ProgramRun run(folders);
  ASSERT_TRUE(run.Open());
  Window1::Instance().txtName().SetText(c.typed);
  EXPECT_EQ(run.app().myName, c.typed);  // the name follows the field

  Window1::Instance().Close();
  EXPECT_EQ(ReadBytes(folders.SettingsFile()), c.expectedBytes);
  EXPECT_TRUE(run.app().QuitRequested());
  EXPECT_EQ(run.app().ExitCode(), 0);
  EXPECT_TRUE(run.services().Messages().isEmpty());
  // Nothing else is left in the data folder (no temporary file).
  QStringList entries = QDir(folders.DataFolder()).entryList(QDir::Files | QDir::Hidden);
  entries.sort();
  EXPECT_EQ(entries, QStringList({"Vantrel.dta", "Vantrel.sqlite"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsWrite,
                         ::testing::Values(WriteCase{"Empty", "", ""}, WriteCase{"Name", "Bob", "Bob"},
                                           WriteCase{"Utf8", QString::fromUtf8("J\xC3\xB6rg \xE2\x82\xAC"),
                                                     "J\xC3\xB6rg \xE2\x82\xAC"},
                                           WriteCase{"TabWrittenWhole", "Bob\tSmith", "Bob\tSmith"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsWriteFailure, WriteProtectedFileKeepsItsContentAndTheProgramStillQuits) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Old"));
  ProgramRun run(folders);
  ASSERT_TRUE(run.Open());
  ImmutableFile locked(folders.SettingsFile());
  if (!locked.Active()) GTEST_SKIP() << "no way to write-protect a file here";
  Window1::Instance().txtName().SetText("New");

  Window1::Instance().Close();
  ASSERT_EQ(run.services().Messages().size(), 1);
  EXPECT_TRUE(run.services().LastMessage().startsWith("Error writing file: "))
      << run.services().LastMessage().toStdString();
  EXPECT_TRUE(run.services().LastMessage().contains("Vantrel.dta"));
  EXPECT_EQ(ReadBytes(folders.SettingsFile()), QByteArray("Old"));
  EXPECT_TRUE(run.app().QuitRequested());
  EXPECT_EQ(run.app().ExitCode(), 0);
}

TEST(SettingsWriteFailure, WriteSettingsFileRaisesAndKeepsTheOldFile) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Old"));
  ImmutableFile locked(folders.SettingsFile());
  if (!locked.Active()) GTEST_SKIP() << "no way to write-protect a file here";
  EXPECT_THROW(WriteSettingsFile("New"), fw::IOException);
  EXPECT_EQ(ReadBytes(folders.SettingsFile()), QByteArray("Old"));
}

TEST(SettingsRoundTrip, QuitItemWritesTheNameAndTheNextStartShowsIt) {
  PrivateFolders folders;
  {
    ProgramRun run(folders);
    ASSERT_TRUE(run.Open());
    Window1::Instance().txtName().SetText("Carol");
    fw::DesktopMenuItem* quit = MainMenuBar::Instance()->Child("FileMenu")->Child("FileQuit");
    ASSERT_TRUE(quit);
    quit->Invoke();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(run.app().QuitRequested());
    EXPECT_FALSE(ProgramRun::MainWindowExists());
    EXPECT_EQ(ReadBytes(folders.SettingsFile()), QByteArray("Carol"));
  }
  ProgramRun next(folders);
  ASSERT_TRUE(next.Open());
  EXPECT_EQ(Window1::Instance().txtName().Text(), "Carol");
  EXPECT_EQ(next.app().myName, "Carol");
}

}  // namespace
}  // namespace vantrel::test
