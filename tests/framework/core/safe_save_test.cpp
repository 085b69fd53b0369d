// Writing a file through a library that takes a path: the target changes only when the write succeeded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "tests/support/TempFolder.h"

using fw::FolderItem;
using testsupport::TempFolder;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList Entries(const TempFolder& tmp) {
  return QDir(tmp.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(SaveThroughTemporary, NewAndExistingTargetsGetTheWrittenBytes) {
  for (const bool exists : {false, true}) {
    TempFolder tmp;
    const QString target = tmp.Path("report.pdf");
    if (exists) {
      tmp.WriteFile("report.pdf", "old");
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString handed;
    fw::SaveThroughTemporary(FolderItem(target), [&](const QString& path) {
      handed = path;
      EXPECT_EQ(QFileInfo(path).absolutePath(), tmp.Path()) << "written beside the target";
      EXPECT_NE(path, target);
      EXPECT_TRUE(QFileInfo::exists(path)) << "handed an existing empty file";
      WriteBytes(path, "new");
    });
    EXPECT_EQ(TempFolder::ReadFile(target), "new") << exists;
    EXPECT_FALSE(QFileInfo::exists(handed));
    EXPECT_EQ(Entries(tmp), QStringList{"report.pdf"}) << "no temporary file left";
    if (exists) {
      // The old file's owner-only mode is kept, not a new file's default.
      EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
  }
}

TEST(SaveThroughTemporary, AFailedWriteKeepsTheOldFileAndLeavesNothing) {
  TempFolder tmp;
  const QString target = tmp.WriteFile("book.xlsx", "old");
  EXPECT_THROW(fw::SaveThroughTemporary(FolderItem(target),
                                        [&](const QString& path) {
                                          WriteBytes(path, "half");
                                          throw std::runtime_error("writer failed");
                                        }),
               std::runtime_error);
  EXPECT_EQ(TempFolder::ReadFile(target), "old");
  EXPECT_EQ(Entries(tmp), QStringList{"book.xlsx"});
}

TEST(SaveThroughTemporary, TargetsThatCannotBeWrittenRaiseIOException) {
  TempFolder tmp;
  tmp.WriteFile("file", "x");
  QDir().mkpath(tmp.Path("folder"));
  bool called = false;
  const auto write = [&](const QString&) { called = true; };
  // Inside a path whose parent is a file (holds for root too), and a folder as the target.
  EXPECT_THROW(fw::SaveThroughTemporary(tmp.Item("file/report.pdf"), write), fw::IOException);
  EXPECT_THROW(fw::SaveThroughTemporary(tmp.Item("folder"), write), fw::IOException);
  EXPECT_THROW(fw::SaveThroughTemporary(FolderItem(), write), fw::NilObjectException);
  EXPECT_FALSE(called);
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("file")), "x");
}

}  // namespace
