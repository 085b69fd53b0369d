// The data file is never the target of a report, an export or a backup, under any of its names.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "AppTestSupport.h"
#include "app/DataFiles.h"

namespace vantrel::test {
namespace {

TEST(RefuseDataFileAsTarget, RefusesEveryNameOfTheDataFileAndNothingElse) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  ASSERT_TRUE(WriteBytes(folders.DataFile(), "log"));
  const QString root = folders.Root();
  QDir().mkpath(root + "/other");
  ASSERT_EQ(::symlink(folders.DataFile().toUtf8().constData(), (root + "/other/link.sqlite").toUtf8().constData()), 0);
  ASSERT_EQ(::symlink(folders.DataFolder().toUtf8().constData(), (root + "/folderlink").toUtf8().constData()), 0);
  ASSERT_EQ(::link(folders.DataFile().toUtf8().constData(), (root + "/other/hard.sqlite").toUtf8().constData()), 0);

  const struct {
    QString path;
    bool refused;
  } cases[] = {
      {folders.DataFile(), true},
      {folders.DataFolder() + "/../Vantrel/./Vantrel.sqlite", true},
      {root + "/other/link.sqlite", true},
      {root + "/folderlink/Vantrel.sqlite", true},
      {root + "/other/hard.sqlite", true},
      {folders.DataFolder() + "/Vantrel.pdf", false},
      {folders.DataFolder() + "/Backup.sqlite", false},
      {root + "/other/Vantrel.sqlite", false},
      {root + "/missing/Vantrel.sqlite", false},
  };
  for (const auto& c : cases) {
    bool refused = false;
    try {
      RefuseDataFileAsTarget(fw::FolderItem(c.path));
    } catch (const fw::IOException& e) {
      refused = true;
      EXPECT_TRUE(e.Message().contains("cannot be overwritten")) << e.Message().toStdString();
    }
    EXPECT_EQ(refused, c.refused) << c.path.toStdString();
  }
  EXPECT_EQ(ReadBytes(folders.DataFile()), "log");
}

}  // namespace
}  // namespace vantrel::test
