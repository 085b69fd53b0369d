// "Backup Data" and "Restore Data": the backup of the log to a file the user names, and the window
// that tells how to put a backup back.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "OpenLogFixture.h"
#include "app/BackupData.h"
#include "app/DataFiles.h"
#include "app/winRestoreInstructions.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"
#include "tests/support/TrackingRows.h"

namespace vantrel::test {
namespace {

using testsupport::TrackingRows;

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class Backup : public OpenLog {
 protected:
  QString Target(const QString& name = QStringLiteral("backup.sqlite")) {
    QDir().mkpath(folders_.Root() + "/backups");
    return folders_.Root() + "/backups/" + name;
  }
  void PressBackup() { ClickControl(w().btnBackupData()); }
};

// Taken while the main window holds the log open, and while another connection has a change it
// has not committed: the backup replaces the old file at the target and holds the log's rows.
TEST_F(Backup, CopiesTheLogWhileItIsOpenAndReplacesAnOldBackup) {
  ASSERT_TRUE(WriteBytes(Target(), "an old backup"));
  fw::SQLiteDatabase writer(folders_.DataFile());
  writer.BeginTransaction();
  writer.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount) VALUES (99)"));
  services().QueueSaveFileAnswer(Target());

  PressBackup();
  writer.RollbackTransaction();
  writer.Close();

  EXPECT_EQ(services().Messages(), QStringList{"Data is backed up."});
  ASSERT_EQ(services().SaveFileDialogs().size(), 1u);
  const fw::SaveFileRequest& dialog = services().SaveFileDialogs()[0];
  EXPECT_EQ(dialog.title, "Save Backup Data");
  EXPECT_EQ(dialog.actionCaption, "Save");
  EXPECT_EQ(dialog.cancelCaption, "Cancel");
  EXPECT_EQ(dialog.initialFolder, folders_.Documents());
  EXPECT_EQ(dialog.suggestedName, "Vantrel.sqlite");
  EXPECT_EQ(dialog.defaultSuffix, "sqlite");
  EXPECT_EQ(TrackingRows(Target()).size(), 3);
  EXPECT_EQ(TrackingRows(Target()), TrackingRows(folders_.DataFile()));
  EXPECT_EQ(FilesIn(folders_.Root() + "/backups"), QStringList{"backup.sqlite"});

  // Put back by hand while the program is not running, the backup is the log it was.
  run_->End();
  ASSERT_TRUE(QFile::remove(folders_.DataFile()));
  ASSERT_TRUE(QFile::copy(Target(), folders_.DataFile()));
  EXPECT_EQ(CountRows(folders_.DataFile()), 3);
  EXPECT_EQ(CountRows(folders_.DataFile(), "Comment = ?", {Entries()[1].comment}), 1);
}

TEST_F(Backup, CancelWritesNothingAndSaysNothing) {
  const QStringList before = FilesIn(folders_.DataFolder());
  services().QueueSaveFileCancel();
  PressBackup();
  EXPECT_TRUE(services().Messages().isEmpty());
  EXPECT_EQ(services().SaveFileDialogs().size(), 1u);
  EXPECT_EQ(FilesIn(folders_.DataFolder()), before);
  EXPECT_TRUE(FilesIn(folders_.Documents()) == QStringList{"Vantrel"});
}

// The log under any of its names is refused, and it stays as it was.
TEST_F(Backup, RefusesTheLogItself) {
  const QByteArray log = ReadBytes(folders_.DataFile());
  ASSERT_EQ(::symlink(folders_.DataFile().toUtf8().constData(), Target("link.sqlite").toUtf8().constData()), 0);
  for (const QString& target :
       {folders_.DataFile(), folders_.DataFolder() + "/../Vantrel/Vantrel.sqlite", Target("link.sqlite")}) {
    services().Clear();
    services().QueueSaveFileAnswer(target);
    PressBackup();
    ASSERT_EQ(services().Messages().size(), 1) << target.toStdString();
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
    EXPECT_TRUE(services().LastMessage().contains("cannot be overwritten")) << services().LastMessage().toStdString();
  }
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);
  EXPECT_EQ(FilesIn(folders_.DataFolder()), QStringList{"Vantrel.sqlite"});
}

// A folder that cannot be written (a path through a file, which holds for root too, and a locked
// folder where one can be made): the reason is told and an old backup there keeps its content.
TEST_F(Backup, UnwritableTargetIsReportedAndTheOldFileKept) {
  ASSERT_TRUE(WriteBytes(folders_.Root() + "/afile", "a file"));
  services().QueueSaveFileAnswer(folders_.Root() + "/afile/backup.sqlite");
  PressBackup();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(folders_.Root() + "/afile"), "a file");

  ASSERT_TRUE(WriteBytes(Target(), "an old backup"));
  LockedFolder locked(folders_.Root() + "/backups");
  if (!locked.Active()) GTEST_SKIP() << "no way to lock a folder here";
  services().Clear();
  services().QueueSaveFileAnswer(Target());
  PressBackup();
  ASSERT_EQ(services().Messages().size(), 1);
  EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
  EXPECT_EQ(ReadBytes(Target()), "an old backup");
}

enum class Open { Edit, NewRow };

struct GuardCase {
  const char* name;
  Open open;
  bool backup;  // else "Restore Data"
  const char* message;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class EntryOpen : public OpenLog, public ::testing::WithParamInterface<GuardCase> {};

// While an entry is edited or created, each button says only its refusal: no dialog, no window.
TEST_P(EntryOpen, RefusesWithItsMessageOnly) {
  const GuardCase& c = GetParam();
  ASSERT_TRUE(ClickSegment(w().EditingButton1(), c.open == Open::Edit ? 3 : 1));
  ASSERT_TRUE(w().cmbMeasureType().Enabled());
  services().Clear();
  ClickControl(c.backup ? w().btnBackupData() : w().btnRestoreDataInstructions());
  EXPECT_EQ(services().Messages(), QStringList{c.message});
  EXPECT_TRUE(services().SaveFileDialogs().empty());
  EXPECT_TRUE(services().Failures().isEmpty()) << services().Failures().join('\n').toStdString();
  EXPECT_TRUE(OpenWindowsOf<winRestoreInstructions>().empty());
  EXPECT_TRUE(w().cmbMeasureType().Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryOpen,
                         ::testing::Values(GuardCase{"BackupWhileEditing", Open::Edit, true,
                                                     "A backup can not be done while editing or creating a reading"},
                                           GuardCase{"BackupWhileCreating", Open::NewRow, true,
                                                     "A backup can not be done while editing or creating a reading"},
                                           GuardCase{"RestoreWhileEditing", Open::Edit, false,
                                                     "Please complete your editing or creating a reading first"},
                                           GuardCase{"RestoreWhileCreating", Open::NewRow, false,
                                                     "Please complete your editing or creating a reading first"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy counts only when it holds the log's entries: a log whose entries cannot be read gives
// no backup, and the old file at the target stays.
TEST(BackUpDataFile, FailedCopyLeavesTheOldFileAndNoTemporaryFile) {
  PrivateFolders folders;
  folders.MakeDataFolder();
  fw::ScopedScriptedServices services;
  const QString target = folders.Root() + "/backup.sqlite";
  ASSERT_TRUE(WriteBytes(target, "an old backup"));
  // The log is an empty file: an SQLite database without the table of entries.
  ASSERT_TRUE(WriteBytes(folders.DataFile(), ""));
  try {
    BackUpDataFile(fw::FolderItem(target));
    FAIL() << "a log without entries to count gave a backup";
  } catch (const fw::DatabaseException& e) {
    EXPECT_TRUE(e.Message().contains("Tracking")) << e.Message().toStdString();
  }
  EXPECT_EQ(ReadBytes(target), "an old backup");
  EXPECT_EQ(FilesIn(folders.Root()), (QStringList{"backup.sqlite", "home"}));
  EXPECT_EQ(ReadBytes(folders.DataFile()), "");
}

// ---- the restore instructions ----------------------------------------------------------------

class RestoreInstructions : public OpenLog {};

TEST_F(RestoreInstructions, ShowsThePathCopiesItAndStaysOneWindow) {
  ClickControl(w().btnRestoreDataInstructions());
  auto windows = OpenWindowsOf<winRestoreInstructions>();
  ASSERT_EQ(windows.size(), 1u);
  winRestoreInstructions& r = *windows[0];
  EXPECT_TRUE(r.isVisible());
  EXPECT_EQ(r.Title(), "Restore Instructions");

  const QString path = folders_.DataFile();
  const QString sentence = "When the program is not running, copy your backed up data file to:";
  EXPECT_EQ(r.TextArea1().Text(), sentence + "\r\r" + path);
  // Shown as the sentence, one empty line and the path.
  QStringList shown;
  for (QTextBlock b = r.TextArea1().QtTextEdit()->document()->begin(); b.isValid(); b = b.next()) shown << b.text();
  EXPECT_EQ(shown, (QStringList{sentence, "", path}));

  services().SetClipboardText("something else");
  ClickControl(r.btnCopyPath());
  EXPECT_EQ(services().Clipboard(), path);
  EXPECT_TRUE(services().Messages().isEmpty());

  // A second press finds the same window.
  ClickControl(w().btnRestoreDataInstructions());
  EXPECT_EQ(OpenWindowsOf<winRestoreInstructions>(), windows);

  // Return answers "OK", which closes it; the next press makes a new one.
  QTest::keyClick(&r, Qt::Key_Return);
  EXPECT_TRUE(r.IsClosed());
  EXPECT_TRUE(OpenWindowsOf<winRestoreInstructions>().empty());
  ClickControl(w().btnRestoreDataInstructions());
  ASSERT_EQ(OpenWindowsOf<winRestoreInstructions>().size(), 1u);
  EXPECT_EQ(OpenWindowsOf<winRestoreInstructions>()[0]->TextArea1().Text(), sentence + "\r\r" + path);
  ClickControl(OpenWindowsOf<winRestoreInstructions>()[0]->btnOk());
  EXPECT_TRUE(OpenWindowsOf<winRestoreInstructions>().empty());
}

}  // namespace
}  // namespace vantrel::test
