// The data-file step of start-up: the data folder and the log made from the template, an existing log
// never touched, and clear failures that leave no partial file.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include "AppTestSupport.h"
#include "app/DataFiles.h"
#include "framework/db/SQLiteDatabase.h"
#include "tests/support/FileSizeLimit.h"

namespace vantrel::test {
namespace {

enum class Before { NoDocuments, NoDataFolder, FolderWithoutFile, FilePresent, EmptyFilePresent };

struct PrepareCase {
  const char* name;
  Before before;
  bool expectTemplateCopy;  // else the existing file stays byte for byte
};
void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }

class PrepareDataFileTest : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareDataFileTest, MakesTheLogOnlyWhenMissing) {
  const PrepareCase& c = GetParam();
  PrivateFolders folders;
  const QByteArray existing = c.before == Before::EmptyFilePresent ? QByteArray() : QByteArray("not a database\n");
  if (c.before != Before::NoDocuments) QDir().mkpath(folders.Documents());
  if (c.before == Before::FolderWithoutFile || c.before == Before::FilePresent ||
      c.before == Before::EmptyFilePresent) {
    folders.MakeDataFolder();
    ASSERT_TRUE(WriteBytes(folders.DataFolder() + "/other.txt", "keep"));
  }
  if (c.before == Before::FilePresent || c.before == Before::EmptyFilePresent) {
    ASSERT_TRUE(WriteBytes(folders.DataFile(), existing));
  }

  ASSERT_NO_THROW(PrepareDataFile());

  ASSERT_TRUE(QFileInfo(folders.DataFile()).isFile());
  if (c.expectTemplateCopy) {
    EXPECT_EQ(ReadBytes(folders.DataFile()), ReadBytes(folders.TemplateFile()));
    EXPECT_FALSE(ReadBytes(folders.TemplateFile()).isEmpty());
  } else {
    EXPECT_EQ(ReadBytes(folders.DataFile()), existing);
  }
  // Nothing else appears in the folder (no temporary copy left behind), and nothing is removed.
  QStringList expected{QStringLiteral("Vantrel.sqlite")};
  if (c.before != Before::NoDocuments && c.before != Before::NoDataFolder) expected << QStringLiteral("other.txt");
  QStringList entries = QDir(folders.DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  entries.sort();
  expected.sort();
  EXPECT_EQ(entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrepareDataFileTest,
                         ::testing::Values(PrepareCase{"NoDocumentsFolder", Before::NoDocuments, true},
                                           PrepareCase{"NoDataFolder", Before::NoDataFolder, true},
                                           PrepareCase{"FolderWithoutFile", Before::FolderWithoutFile, true},
                                           PrepareCase{"FilePresentUntouched", Before::FilePresent, false},
                                           PrepareCase{"EmptyFileTakesTheTemplate", Before::EmptyFilePresent, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failure names the file concerned and leaves no log behind.
TEST(PrepareDataFileFailure, TemplateMissing) {
  PrivateFolders folders;
  const QString emptyResources = folders.Root() + "/resources";
  QDir().mkpath(emptyResources);
  folders.UseResources(emptyResources);
  try {
    PrepareDataFile();
    FAIL() << "a missing template must stop the start";
  } catch (const StartupFailure& e) {
    EXPECT_TRUE(e.Message().contains(emptyResources + "/Vantrel.sqlite")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("missing")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(folders.DataFile()));
  EXPECT_TRUE(QDir(folders.DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(PrepareDataFileFailure, DataFolderCannotBeCreated) {
  PrivateFolders folders;
  QDir().mkpath(folders.Documents());
  LockedFolder locked(folders.Documents());
  if (!locked.Active()) GTEST_SKIP() << "no way to lock a folder here";
  try {
    PrepareDataFile();
    FAIL() << "a data folder that cannot be made must stop the start";
  } catch (const StartupFailure& e) {
    EXPECT_TRUE(e.Message().contains(folders.DataFolder())) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("could not be created")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(folders.DataFolder()));
}

TEST(PrepareDataFileFailure, DataFolderNameTakenByAFile) {
  PrivateFolders folders;
  QDir().mkpath(folders.Documents());
  ASSERT_TRUE(WriteBytes(folders.DataFolder(), "a file"));
  try {
    PrepareDataFile();
    FAIL() << "a file in the data folder's place must stop the start";
  } catch (const StartupFailure& e) {
    EXPECT_TRUE(e.Message().contains(folders.DataFolder())) << e.Message().toStdString();
  }
  EXPECT_EQ(ReadBytes(folders.DataFolder()), QByteArray("a file"));
}

TEST(PrepareDataFileFailure, CopyFailsInALockedFolder) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  LockedFolder locked(folders.DataFolder());
  if (!locked.Active()) GTEST_SKIP() << "no way to lock a folder here";
  try {
    PrepareDataFile();
    FAIL() << "a failed copy must stop the start";
  } catch (const StartupFailure& e) {
    EXPECT_TRUE(e.Message().contains(folders.DataFile())) << e.Message().toStdString();
  }
  EXPECT_TRUE(QDir(folders.DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// On a full disk the template's copy fails with the system's reason, for a missing log and for an
// empty one alike; nothing of the copy is left and an empty log stays as it was.
TEST(PrepareDataFileFailure, AFullDiskLeavesNoPartialLog) {
  for (const bool emptyLog : {false, true}) {
    SCOPED_TRACE(emptyLog);
    PrivateFolders folders;
    folders.MakeDataFolder();
    if (emptyLog) {
      ASSERT_TRUE(WriteBytes(folders.DataFile(), ""));
    }
    const QString answer = testsupport::RunWithFileSizeLimit(4096, [] {
      try {
        PrepareDataFile();
        return QStringLiteral("prepared");
      } catch (const StartupFailure& e) {
        return e.Message();
      }
    });
    EXPECT_TRUE(answer.contains("could not be created from the template")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("too large", Qt::CaseInsensitive)) << answer.toStdString();
    const QStringList expected = emptyLog ? QStringList{"Vantrel.sqlite"} : QStringList{};
    EXPECT_EQ(QDir(folders.DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
    if (emptyLog) {
      EXPECT_EQ(ReadBytes(folders.DataFile()), QByteArray());
    }
  }
}

// A log that another program holds locked is not "not a log": the check lets the start go on (the
// window then waits for the file and reports, as ever).
TEST(CheckDataFile, ALogLockedByAnotherProgramPasses) {
  PrivateFolders folders;
  ASSERT_NO_THROW(PrepareDataFile());
  fw::SQLiteDatabase other(folders.DataFile());
  other.ExecuteSQL(QStringLiteral("BEGIN EXCLUSIVE"));
  EXPECT_NO_THROW(CheckDataFile());
  other.ExecuteSQL(QStringLiteral("ROLLBACK"));
  other.Close();
  EXPECT_NO_THROW(CheckDataFile());
}

}  // namespace
}  // namespace vantrel::test
