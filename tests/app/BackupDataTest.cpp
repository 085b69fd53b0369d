// "Backup Data" and "Restore Data": the backup of the log to a file the user names, and the window
// that tells how to put a backup back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <array>
#include <climits>
#include <map>
#include <optional>
#include <string>

#include "OpenLogFixture.h"
#include "app/BackupData.h"
#include "app/DataFiles.h"
#include "app/winRestoreInstructions.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "framework/core/ReplacementFile.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextArea.h"
#include "tests/support/FileKinds.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallTmpfs.h"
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
       {folders_.DataFile(), folders_.DataFolder() + "/../Vantrel/Vantrel.sqlite", Target("link.sqlite"),
        folders_.DataFile() + "-journal", folders_.DataFolder() + "/Vantrel.dta"}) {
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

// On a full disk the backup fails with SQLite's reason, the old file at the target stays whole, and
// every file the attempt made goes with it: the temporary copy and the copy's own journal.
TEST_F(Backup, AFullDiskLeavesTheOldBackupAndNoFileOfTheAttempt) {
  {
    fw::SQLiteDatabase db(folders_.DataFile());
    db.BeginTransaction();
    for (int i = 0; i < 200; ++i) {
      db.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (Amount, Comment) VALUES (?, ?)"), i,
                    QString(400, QChar(u'a' + i % 26)));
    }
    db.CommitTransaction();
    db.Close();
  }
  const QByteArray old(1000, 'o');
  ASSERT_TRUE(WriteBytes(Target(), old));
  for (const rlim_t limit : {rlim_t{0}, rlim_t{40000}}) {
    SCOPED_TRACE(limit);
    const QString answer = testsupport::RunWithFileSizeLimit(limit, [&] {
      services().Clear();
      services().QueueSaveFileAnswer(Target());
      PressBackup();
      return services().Messages().join('\n');
    });
    EXPECT_TRUE(answer.startsWith("Error: ")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("backed up")) << answer.toStdString();
    EXPECT_EQ(ReadBytes(Target()), old);
    EXPECT_EQ(FilesIn(folders_.Root() + "/backups"), QStringList{"backup.sqlite"});
  }
  EXPECT_EQ(CountRows(folders_.DataFile()), 203);
}

// SQLite's writes into the files whose names hold a marker fail as on a full disk (ENOSPC), from a
// given offset on, and so does shortening them (which a rollback does), through the replaceable
// system calls of SQLite's unix file layer; every other call goes through. Put back when the
// object goes.
class FullDiskForSQLite {
 public:
  FullDiskForSQLite(const QByteArray& marker, off_t from) {
    Marker() = marker;
    From() = from;
    vfs_ = sqlite3_vfs_find(nullptr);
    for (Call& call : Calls()) {
      call.original = vfs_->xGetSystemCall(vfs_, call.name);
      if (call.original) vfs_->xSetSystemCall(vfs_, call.name, call.replacement);
    }
  }
  ~FullDiskForSQLite() {
    for (Call& call : Calls())
      if (call.original) vfs_->xSetSystemCall(vfs_, call.name, call.original);
  }
  FullDiskForSQLite(const FullDiskForSQLite&) = delete;
  FullDiskForSQLite& operator=(const FullDiskForSQLite&) = delete;

 private:
  struct Call {
    const char* name;
    sqlite3_syscall_ptr replacement;
    sqlite3_syscall_ptr original = nullptr;
  };
  static QByteArray& Marker() {
    static QByteArray marker;
    return marker;
  }
  static off_t& From() {
    static off_t from = 0;
    return from;
  }
  static bool Full(int fd, off_t offset) {
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return length > 0 && QByteArray(path, length).contains(Marker()) && offset >= From();
  }
  static ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (Full(fd, offset)) {
      errno = ENOSPC;
      return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(Calls()[0].original)(fd, data, size, offset);
  }
  static ssize_t Pwrite64(int fd, const void* data, size_t size, off_t offset) {
    if (Full(fd, offset)) {
      errno = ENOSPC;
      return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(Calls()[1].original)(fd, data, size, offset);
  }
  static ssize_t Write(int fd, const void* data, size_t size) {
    if (Full(fd, ::lseek(fd, 0, SEEK_CUR))) {
      errno = ENOSPC;
      return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(Calls()[2].original)(fd, data, size);
  }
  static int Ftruncate(int fd, off_t length) {
    if (Full(fd, From())) {
      errno = EIO;
      return -1;
    }
    return reinterpret_cast<int (*)(int, off_t)>(Calls()[3].original)(fd, length);
  }
  static std::array<Call, 4>& Calls() {
    static std::array<Call, 4> calls{{{"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite)},
                                      {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite64)},
                                      {"write", reinterpret_cast<sqlite3_syscall_ptr>(&Write)},
                                      {"ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&Ftruncate)}}};
    return calls;
  }
  sqlite3_vfs* vfs_ = nullptr;
};

// A disk that fails while the copy is written and rolled back: SQLite's "database or disk is full",
// the old file stays, and no file of the attempt is left beside the target (SQLite keeps the
// copy's journal when its rollback fails).
TEST_F(Backup, ADiskThatFillsDuringTheCopyLeavesNoFileOfTheAttempt) {
  const QByteArray old(1000, 'o');
  ASSERT_TRUE(WriteBytes(Target(), old));
  // Full after the journal's header, and after the first pages of the copy.
  for (const off_t from : {off_t{512}, off_t{8192}}) {
    SCOPED_TRACE(from);
    services().Clear();
    services().QueueSaveFileAnswer(Target());
    {
      FullDiskForSQLite full(".backup.sqlite.", from);
      PressBackup();
    }
    ASSERT_EQ(services().Messages().size(), 1);
    EXPECT_EQ(services().LastMessage(), "Error: database or disk is full");
    EXPECT_EQ(ReadBytes(Target()), old);
    EXPECT_EQ(FilesIn(folders_.Root() + "/backups"), QStringList{"backup.sqlite"});
  }
}

// A target that is a link is written through it: the file it names gets the backup and the link
// stays; a dangling link's place gets a new file. A link to anything but a regular file, or such a
// thing itself, is refused with the reason and stays as it was.
TEST_F(Backup, ALinkIsWrittenThroughAndNoRegularFileIsRefused) {
  const QString backups = folders_.Root() + "/backups";
  ASSERT_TRUE(WriteBytes(Target("real.sqlite"), "an old backup"));
  const auto link = [](const QString& to, const QString& at) {
    return ::symlink(to.toUtf8().constData(), at.toUtf8().constData()) == 0;
  };
  ASSERT_TRUE(link("real.sqlite", Target("link.sqlite")));
  ASSERT_TRUE(link("new.sqlite", Target("dangling.sqlite")));
  ASSERT_TRUE(link("/dev/null", Target("device.sqlite")));
  ASSERT_EQ(::mkfifo(Target("fifo.sqlite").toUtf8().constData(), 0600), 0);
  for (const char* written : {"link.sqlite", "dangling.sqlite"}) {
    services().Clear();
    services().QueueSaveFileAnswer(Target(written));
    PressBackup();
    EXPECT_EQ(services().Messages(), QStringList{"Data is backed up."}) << written;
    EXPECT_TRUE(QFileInfo(Target(written)).isSymLink()) << written;
  }
  EXPECT_EQ(TrackingRows(Target("real.sqlite")), TrackingRows(folders_.DataFile()));
  EXPECT_EQ(TrackingRows(Target("new.sqlite")), TrackingRows(folders_.DataFile()));
  for (const char* refused : {"device.sqlite", "fifo.sqlite"}) {
    services().Clear();
    services().QueueSaveFileAnswer(Target(refused));
    PressBackup();
    ASSERT_EQ(services().Messages().size(), 1) << refused;
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
    EXPECT_TRUE(services().LastMessage().contains("not a regular file")) << services().LastMessage().toStdString();
  }
  EXPECT_TRUE(QFileInfo(Target("device.sqlite")).isSymLink());
  EXPECT_FALSE(QFileInfo(Target("fifo.sqlite")).isFile());
  EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6);
}

// A name as long as the file system takes, also through a link of such a name, gets the backup: the
// temporary copy and SQLite's journal beside it fit, and nothing of the attempt is left.
TEST_F(Backup, ANameOfAnyLengthTheFileSystemTakesGetsTheBackup) {
  const QString backups = folders_.Root() + "/backups";
  Target();  // makes the folder
  if (::pathconf(backups.toUtf8().constData(), _PC_NAME_MAX) < 255) GTEST_SKIP() << "shorter names only";
  const QString longest = QString(248, QLatin1Char('b')) + ".sqlite";   // 255 bytes
  const QString cjk = QString(QChar(0x8a18)).repeated(80) + ".sqlite";  // 247 bytes
  const QString link = QString(QChar(0x93c8)).repeated(83) + ".link";   // 254 bytes
  ASSERT_EQ(::symlink(cjk.toUtf8().constData(), Target(link).toUtf8().constData()), 0);
  for (const QString& name : {longest, link}) {
    services().Clear();
    services().QueueSaveFileAnswer(Target(name));
    PressBackup();
    EXPECT_EQ(services().Messages(), QStringList{"Data is backed up."});
  }
  EXPECT_EQ(TrackingRows(Target(longest)), TrackingRows(folders_.DataFile()));
  EXPECT_EQ(TrackingRows(Target(cjk)), TrackingRows(folders_.DataFile()));
  EXPECT_TRUE(QFileInfo(Target(link)).isSymLink());
  EXPECT_EQ(FilesIn(backups), (QStringList{longest, cjk, link}));
}

enum class Put { FifoInItsPlace, DatabaseInItsPlace, FifoAsItsJournal };

struct SwapCase {
  const char* name;
  Put put;
  bool withoutProc;  // /proc hidden: no system link to the backup's descriptor to go through
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedCopy : public Backup, public ::testing::WithParamInterface<SwapCase> {};

// Whoever may write a shared folder can move the new copy away while the backup makes it and put
// something else at its name (a FIFO, which opened by its name would hold the window for good, or
// another database), or put a FIFO at the name of the copy's journal. The copy is written and checked
// through the backup's own file all the same, and nothing beside it is opened or removed: a copy
// moved away is told (the old backup stays), a journal that is none of the backup's changes nothing.
// So it goes with /proc hidden too.
TEST_P(SwappedCopy, IsCheckedThroughItsOwnFileAndTheBackupIsWholeOrTold) {
  const SwapCase& c = GetParam();
  std::optional<testsupport::SmallTmpfs> hiddenProc;
  if (c.withoutProc) {
    hiddenProc.emplace(QStringLiteral("/proc"), 4096);
    if (!hiddenProc->Mounted())
      GTEST_SKIP() << "/proc cannot be hidden here (that needs root): " << hiddenProc->Why().toStdString();
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/proc/self")));
  }
  const bool moved = c.put != Put::FifoAsItsJournal;
  const QByteArray old(1000, 'o');
  ASSERT_TRUE(WriteBytes(Target(), old));
  const QString away = folders_.Root() + "/moved-away";
  const QByteArray other = ReadBytes(folders_.TemplateFile());
  QString put;
  int fifo = -1;
  fw::ReplacementFile::ObserveCreation([&](const QString& path) {
    if (!put.isEmpty() || !path.contains("backup.sqlite")) return;
    put = moved ? path : path + "-journal";
    if (moved) {
      ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(away).constData()), 0);
    }
    if (c.put == Put::DatabaseInItsPlace) {
      ASSERT_TRUE(WriteBytes(put, other));
      return;
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(put).constData(), 0600), 0);
    // Held open for writing, so that a build that opens the FIFO fails here instead of waiting.
    fifo = ::open(QFile::encodeName(put).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
  });
  const auto unobserve = qScopeGuard([&] {
    fw::ReplacementFile::ObserveCreation({});
    if (fifo >= 0) ::close(fifo);
  });
  services().QueueSaveFileAnswer(Target());

  PressBackup();

  ASSERT_FALSE(put.isEmpty());
  ASSERT_EQ(services().Messages().size(), 1);
  if (moved) {
    EXPECT_TRUE(services().LastMessage().startsWith("Error: ")) << services().LastMessage().toStdString();
    EXPECT_TRUE(services().LastMessage().contains("replaced by something else"))
        << services().LastMessage().toStdString();
    EXPECT_EQ(ReadBytes(Target()), old);
    EXPECT_EQ(QFileInfo(away).size(), 0) << "the backup's bytes stay where the copy was moved";
  } else {
    EXPECT_EQ(services().LastMessage(), "Data is backed up.");
    EXPECT_EQ(TrackingRows(Target()), TrackingRows(folders_.DataFile()));
  }
  EXPECT_EQ(testsupport::TypeAt(put), static_cast<mode_t>(c.put == Put::DatabaseInItsPlace ? S_IFREG : S_IFIFO));
  if (c.put == Put::DatabaseInItsPlace) {
    EXPECT_EQ(ReadBytes(put), other);
  }
  EXPECT_EQ(CountRows(folders_.DataFile()), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwappedCopy,
                         ::testing::Values(SwapCase{"AFifoInItsPlace", Put::FifoInItsPlace, false},
                                           SwapCase{"AnotherDatabaseInItsPlace", Put::DatabaseInItsPlace, false},
                                           SwapCase{"AFifoAsItsJournal", Put::FifoAsItsJournal, false},
                                           SwapCase{"AFifoInItsPlaceWithoutProc", Put::FifoInItsPlace, true},
                                           SwapCase{"AnotherDatabaseInItsPlaceWithoutProc", Put::DatabaseInItsPlace,
                                                    true},
                                           SwapCase{"AFifoAsItsJournalWithoutProc", Put::FifoAsItsJournal, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  const QString sentence =
      "When the program is not running, delete the files Vantrel.sqlite-journal, Vantrel.sqlite-wal and "
      "Vantrel.sqlite-shm beside the data file if there are any, then copy your backed up data file to:";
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

// What a crash in the middle of a write leaves beside the log: the journal of a transaction that had
// begun to change the log's file, or (in WAL mode, which another tool may have set) the WAL and its
// index of a write not yet copied back into the log. Their bytes by suffix; the log is left as it was.
std::map<std::string, QByteArray> CrashLeftovers(const QString& log, bool wal) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(QFile::encodeName(log).constData(), &db), SQLITE_OK);
  const char* crashed = wal ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; DELETE FROM Tracking;"
                            : "PRAGMA cache_size=1; BEGIN; DELETE FROM Tracking;";
  EXPECT_EQ(sqlite3_exec(db, crashed, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::map<std::string, QByteArray> leftovers;
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (QFileInfo::exists(log + suffix)) leftovers[suffix] = ReadBytes(log + suffix);
  sqlite3_close(db);  // rolled back, or copied back into the log
  return leftovers;
}

// What the program finds in a log when it opens it: SQLite's integrity check and the entries, or the
// error that opening it gives.
QStringList AsTheProgramOpens(const QString& log) {
  try {
    fw::SQLiteDatabase db(log);
    const QString check = db.SelectSQL(QStringLiteral("PRAGMA integrity_check"))->ColumnAt(0).StringValue();
    db.Close();
    return QStringList{check} + TrackingRows(log);
  } catch (const fw::DatabaseException& e) {
    return {e.Message()};
  }
}

class RestoreAfterACrash : public RestoreInstructions, public ::testing::WithParamInterface<bool> {};

// A crash during a write leaves files beside the log that SQLite would play back into whatever file
// has the log's name at the next start. Done as the window says, the restore brings the backup back
// whole; copied over the leftovers, the same backup would not come back.
TEST_P(RestoreAfterACrash, DoneAsTheWindowSaysBringsTheBackupBack) {
  const bool wal = GetParam();
  const QString backup = folders_.Root() + "/backup.sqlite";
  services().QueueSaveFileAnswer(backup);
  ClickControl(w().btnBackupData());
  ASSERT_EQ(services().Messages(), QStringList{"Data is backed up."});
  ClickControl(w().btnRestoreDataInstructions());
  ASSERT_EQ(OpenWindowsOf<winRestoreInstructions>().size(), 1u);
  const QString text = OpenWindowsOf<winRestoreInstructions>()[0]->TextArea1().Text();
  run_->End();
  const QStringList backedUp = QStringList{"ok"} + TrackingRows(backup);

  // The log grows after the backup; then a write to it is cut short.
  {
    fw::SQLiteDatabase log(folders_.DataFile());
    log.ExecuteSQL(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO Tracking (Amount, Comment) SELECT i, printf('%.300c', 'x') FROM n"));
    log.Close();
  }
  const std::map<std::string, QByteArray> leftovers = CrashLeftovers(folders_.DataFile(), wal);
  ASSERT_EQ(leftovers.count(wal ? "-wal" : "-journal"), 1u);
  const auto leaveBeside = [&](const QString& log) {
    for (const auto& [suffix, bytes] : leftovers) ASSERT_TRUE(WriteBytes(log + suffix.c_str(), bytes));
  };
  leaveBeside(folders_.DataFile());

  // As the window says: the files it names go from beside the data file, then the backup is copied to
  // the path it shows.
  const qsizetype pathStart = text.lastIndexOf(QStringLiteral("\r\r")) + 2;
  ASSERT_GE(pathStart, 2);
  ASSERT_EQ(text.mid(pathStart), folders_.DataFile());
  const QString instructions = text.left(pathStart);
  const QRegularExpression named(QStringLiteral("Vantrel\\.sqlite-[a-z]+"));
  for (auto match = named.globalMatch(instructions); match.hasNext();)
    QFile::remove(folders_.DataFolder() + "/" + match.next().captured());
  ASSERT_TRUE(QFile::remove(folders_.DataFile()));
  ASSERT_TRUE(QFile::copy(backup, folders_.DataFile()));
  EXPECT_EQ(AsTheProgramOpens(folders_.DataFile()), backedUp);

  // The same backup copied over the leftovers does not come back: the case shows the fault it guards.
  const QString elsewhere = folders_.Root() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QFile::copy(backup, elsewhere + "/Vantrel.sqlite"));
  leaveBeside(elsewhere + "/Vantrel.sqlite");
  EXPECT_NE(AsTheProgramOpens(elsewhere + "/Vantrel.sqlite"), backedUp);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreAfterACrash, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "AWal" : "AJournal"); });

}  // namespace
}  // namespace vantrel::test
