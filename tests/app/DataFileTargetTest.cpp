// The data file is never the target of a report, an export or a backup, under any of its names.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "AppTestSupport.h"
#include "app/DataFiles.h"

namespace vantrel::test {
namespace {

// The log, its journal files and the settings file, under any of their names; the message names
// the file (the log keeps its own message). Names that only look alike pass.
TEST(RefuseDataFileAsTarget, RefusesEveryNameOfTheProgramsFilesAndNothingElse) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.DataFile(), "log"));
  ASSERT_TRUE(WriteBytes(folders.SettingsFile(), "Name"));
  ASSERT_TRUE(WriteBytes(folders.DataFile() + "-wal", "wal"));
  const QString root = folders.Root();
  const QString data = folders.DataFolder();
  QDir().mkpath(root + "/other");
  const auto link = [](const QString& to, const QString& at) {
    return ::symlink(to.toUtf8().constData(), at.toUtf8().constData()) == 0;
  };
  ASSERT_TRUE(link(folders.DataFile(), root + "/other/link.sqlite"));
  ASSERT_TRUE(link(data, root + "/folderlink"));
  ASSERT_EQ(::link(folders.DataFile().toUtf8().constData(), (root + "/other/hard.sqlite").toUtf8().constData()), 0);
  // Dangling links to journal files that do not exist now, and a link to the settings file.
  ASSERT_TRUE(link(data + "/Vantrel.sqlite-journal", root + "/other/journal.sqlite"));
  ASSERT_TRUE(link("../home/Documents/Vantrel/Vantrel.sqlite-shm", root + "/other/shm.sqlite"));
  ASSERT_TRUE(link(folders.SettingsFile(), root + "/other/settings.sqlite"));

  const QString log = "is your Vantrel log";
  const QString journal = "is Vantrel.sqlite-journal, a file of your Vantrel log";
  const QString wal = "is Vantrel.sqlite-wal, a file of your Vantrel log";
  const QString shm = "is Vantrel.sqlite-shm, a file of your Vantrel log";
  const QString settings = "is Vantrel.dta, your Vantrel settings file";
  const struct {
    QString path;
    QString refusal;  // empty: accepted
  } cases[] = {
      {folders.DataFile(), log},
      {data + "/../Vantrel/./Vantrel.sqlite", log},
      {root + "/other/link.sqlite", log},
      {root + "/folderlink/Vantrel.sqlite", log},
      {root + "/other/hard.sqlite", log},
      {data + "/Vantrel.sqlite-journal", journal},
      {data + "/Vantrel.sqlite-wal", wal},
      {data + "/Vantrel.sqlite-shm", shm},
      {root + "/folderlink/Vantrel.sqlite-journal", journal},
      {root + "/other/journal.sqlite", journal},
      {root + "/other/shm.sqlite", shm},
      {data + "/Vantrel.dta", settings},
      {root + "/folderlink/Vantrel.dta", settings},
      {root + "/other/settings.sqlite", settings},
      {data + "/Vantrel.pdf", {}},
      {data + "/Backup.sqlite", {}},
      {data + "/Vantrel.sqlite-journal.bak", {}},
      {data + "/Vantrel.dta.sqlite", {}},
      {root + "/other/Vantrel.sqlite", {}},
      {root + "/other/Vantrel.sqlite-journal", {}},
      {root + "/other/Vantrel.dta", {}},
      {root + "/missing/Vantrel.sqlite", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QString message;
    try {
      RefuseDataFileAsTarget(fw::FolderItem(c.path));
    } catch (const fw::IOException& e) {
      message = e.Message();
    }
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
      continue;
    }
    EXPECT_TRUE(message.startsWith("\"" + fw::FolderItem(c.path).NativePath() + "\" " + c.refusal))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("and cannot be overwritten. Please choose another file name."))
        << message.toStdString();
  }
  EXPECT_EQ(ReadBytes(folders.DataFile()), "log");
  EXPECT_EQ(ReadBytes(folders.SettingsFile()), "Name");
}

}  // namespace
}  // namespace vantrel::test
