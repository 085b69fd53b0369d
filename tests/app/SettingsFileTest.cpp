// The settings file "Vantrel.dta": read at start-up into the user's name, written when the main
// window closes, as UTF-8, atomically.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "ProgramFixture.h"
#include "app/DataFiles.h"
#include "app/MainMenuBar.h"
#include "framework/desktop/DesktopTextField.h"
#include "tests/support/FileAccess.h"
#include "tests/support/FileKinds.h"
#include "tests/support/FileSizeLimit.h"

namespace vantrel::test {
namespace {
using testsupport::MakeLink;
using testsupport::TypeAt;

// What lies at the settings file's place: nothing, a file of these bytes, a folder, a FIFO, a link
// to a file of these bytes elsewhere, or a link to the path held in the bytes.
enum class File { None, Bytes, Folder, Fifo, LinkToFile, LinkToPath };

// Puts the kind of file at the settings file's place; a link to a path names the path the bytes hold,
// or `emptyLinkTo` when they are empty.
void PutAtSettingsPlace(const PrivateFolders& folders, File file, const QByteArray& bytes,
                        const QString& emptyLinkTo = QString()) {
  const QString at = folders.SettingsFile();
  switch (file) {
    case File::None: break;
    case File::Bytes: ASSERT_TRUE(WriteBytes(at, bytes)); break;
    case File::Folder: ASSERT_TRUE(QDir().mkpath(at)); break;
    case File::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); break;
    case File::LinkToFile:
      ASSERT_TRUE(WriteBytes(folders.Root() + "/elsewhere.txt", bytes));
      ASSERT_TRUE(MakeLink(folders.Root() + "/elsewhere.txt", at));
      break;
    case File::LinkToPath:
      ASSERT_TRUE(MakeLink(bytes.isEmpty() && !emptyLinkTo.isEmpty() ? emptyLinkTo : QString::fromUtf8(bytes), at));
      break;
  }
}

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
  ASSERT_NO_FATAL_FAILURE(PutAtSettingsPlace(folders, c.file, c.bytes));

  ProgramRun run(folders);
  run.app().Event_Opening();
  EXPECT_EQ(run.app().myName, c.expectedName);
  EXPECT_EQ(ProgramRun::MainWindowExists(), c.windowMadeByOpening);
  if (c.expectMessage) {
    ASSERT_EQ(run.services().Messages().size(), 1);
    EXPECT_TRUE(run.services().LastMessage().startsWith("Error reading file: "))
        << run.services().LastMessage().toStdString();
  } else {
    EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();
  }

  LateStartup();  // the default window: the one the opening made, or a new one
  EXPECT_TRUE(ProgramRun::MainWindowExists());
  EXPECT_EQ(fw::DesktopWindow::OpenWindows().size(), 1);
  EXPECT_EQ(Window1::Instance().txtName().Text(), c.expectedName);
  EXPECT_EQ(run.app().myName, c.expectedName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRead,
    ::testing::Values(ReadCase{"NoFile", File::None, {}, "", false, false},
                      ReadCase{"Empty", File::Bytes, "", "", false, false},
                      ReadCase{"Name", File::Bytes, "Alice Smith", "Alice Smith", true, false},
                      ReadCase{"NameTabMore", File::Bytes, "Alice\tignored\tfields", "Alice", true, false},
                      ReadCase{"LeadingTab", File::Bytes, "\tAlice", "", true, false},
                      ReadCase{"LineEndKept", File::Bytes, "Alice \n", "Alice \n", true, false},
                      ReadCase{"Utf8Name", File::Bytes, "Zo\xC3\xAB \xE6\x9D\x8E",
                               QString::fromUtf8("Zo\xC3\xAB \xE6\x9D\x8E"), true, false},
                      // Only a regular file is read, and no more of it than
                      // a name could need; anything else counts as no name,
                      // and nothing waits (a FIFO) or grows (a device).
                      ReadCase{"Folder", File::Folder, {}, "", false, false},
                      ReadCase{"Fifo", File::Fifo, {}, "", false, false},
                      ReadCase{"LinkToDevZero", File::LinkToPath, "/dev/zero", "", false, false},
                      ReadCase{"LinkToFolder", File::LinkToPath, "/", "", false, false},
                      ReadCase{"LinkToFile", File::LinkToFile, "Linked\tmore", "Linked", true, false},
                      ReadCase{"LongerThanANameNeeds", File::Bytes, QByteArray(70000, 'a') + "\tBob",
                               QString(65536, u'a'), true, false},
                      // A regular file that cannot be read (memory at address 0).
                      ReadCase{"Unreadable", File::LinkToPath, "/proc/self/mem", "", false, true}),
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

// A settings file of the user's own that he may not write is kept at exit: "Error writing file: "
// with the system's reason, and the program quits all the same. One he may write but not read is
// replaced. Closed by a user without root (as root, in a child that has left root).
TEST(SettingsWriteFailure, ASettingsFileTheUserMayNotWriteKeepsItsContentAndTheProgramQuits) {
  const struct {
    const char* name;
    mode_t mode;
    bool written;
  } cases[] = {{"ReadOnly0444", 0444, false}, {"ReadOnly0400", 0400, false}, {"WriteOnly0200", 0200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateFolders folders;
    folders.MakeDataFolder();
    ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Old"));
    ProgramRun run(folders);
    ASSERT_TRUE(run.Open());
    // The data folder and the settings file are the saving user's; the way to them is open.
    ASSERT_TRUE(QFile::setPermissions(folders.Root(), QFile::Permissions(0x7711)));
    ASSERT_TRUE(testsupport::GiveToUserWithoutRoot(folders.DataFolder()));
    ASSERT_TRUE(testsupport::GiveToUserWithoutRoot(folders.SettingsFile()));
    const QByteArray settings = QFile::encodeName(folders.SettingsFile());
    ASSERT_EQ(::chmod(settings.constData(), c.mode), 0);
    Window1::Instance().txtName().SetText("New");

    // Only the closing runs in the child; the test's own window stays open here.
    const QString answer = testsupport::RunWithoutRoot([&] {
      Window1::Instance().Close();
      return run.services().Messages().join('\n') + (run.app().QuitRequested() ? "\nquit" : "");
    });
    if (c.written) {
      EXPECT_EQ(answer, "\nquit");
    } else {
      EXPECT_TRUE(answer.startsWith("Error writing file: ")) << answer.toStdString();
      EXPECT_TRUE(answer.contains("Vantrel.dta")) << answer.toStdString();
      EXPECT_TRUE(answer.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << answer.toStdString();
      EXPECT_TRUE(answer.endsWith("\nquit")) << answer.toStdString();
    }
    ASSERT_EQ(::chmod(settings.constData(), 0600), 0);  // read back where a user without root may not read it
    EXPECT_EQ(ReadBytes(folders.SettingsFile()), c.written ? "New" : "Old");
    QStringList entries = QDir(folders.DataFolder()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries, QStringList({"Vantrel.dta", "Vantrel.sqlite"}));
  }
}

// The settings file is the program's own: at exit the name goes into a regular file at its place,
// whatever held the name, and nothing a link there pointed to is touched (not the log either).
TEST(SettingsWriteOverOddFiles, ClosingPutsARegularFileAtTheSettingsPlace) {
  const struct {
    const char* name;
    File file;
    QByteArray bytes;
  } cases[] = {
      {"Fifo", File::Fifo, {}},
      {"LinkToDevZero", File::LinkToPath, "/dev/zero"},
      {"LinkToFile", File::LinkToFile, "elsewhere"},
      {"LinkToTheLog", File::LinkToPath, {}},
      {"DanglingLink", File::LinkToPath, "missing.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateFolders folders;
    ProgramRun run(folders);
    ASSERT_TRUE(run.Open());
    const QByteArray log = ReadBytes(folders.DataFile());
    ASSERT_NO_FATAL_FAILURE(PutAtSettingsPlace(folders, c.file, c.bytes, folders.DataFile()));
    Window1::Instance().txtName().SetText("Dana");
    Window1::Instance().Close();
    EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();
    EXPECT_EQ(TypeAt(folders.SettingsFile()), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(ReadBytes(folders.SettingsFile()), "Dana");
    EXPECT_EQ(TypeAt("/dev/zero", true), static_cast<mode_t>(S_IFCHR));
    EXPECT_EQ(ReadBytes(folders.DataFile()), log);
    if (c.file == File::LinkToFile) {
      EXPECT_EQ(ReadBytes(folders.Root() + "/elsewhere.txt"), c.bytes);
    }
    EXPECT_FALSE(QFileInfo::exists(folders.DataFolder() + "/missing.txt"));
    QStringList entries =
        QDir(folders.DataFolder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, QStringList({"Vantrel.dta", "Vantrel.sqlite"}));
  }
}

// A full disk at exit: "Error writing file: " and the reason; the old settings file stays whole
// (it used to be left empty), nothing is left beside it, and the program quits all the same.
TEST(SettingsWriteFailure, AFullDiskKeepsTheOldFileAndSaysWhy) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Old"));
  ProgramRun run(folders);
  ASSERT_TRUE(run.Open());
  for (const int length : {4, 20000}) {
    SCOPED_TRACE(length);
    Window1::Instance().txtName().SetText(QString(length, u'N'));
    // Only the closing runs in the child; the test's own window stays open here.
    const QString answer = testsupport::RunWithFileSizeLimit(length == 4 ? 0 : 4096, [&] {
      Window1::Instance().Close();
      return run.services().Messages().join('\n') + (run.app().QuitRequested() ? "\nquit" : "");
    });
    EXPECT_TRUE(answer.startsWith("Error writing file: ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Vantrel.dta")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("too large", Qt::CaseInsensitive)) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\nquit")) << answer.toStdString();
    EXPECT_EQ(ReadBytes(folders.SettingsFile()), "Old");
    QStringList entries = QDir(folders.DataFolder()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries, QStringList({"Vantrel.dta", "Vantrel.sqlite"}));
  }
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
