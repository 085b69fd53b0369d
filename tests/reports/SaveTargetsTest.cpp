// Where the PDF report, the workbook and printing into a file may write: through a link to the file
// it names (the link stays a link), into the place a dangling link names, and never over a device,
// a FIFO, the log's journal files or the settings file. And who may use what every way of saving
// writes: the owner, group, mode and ACL a new file and a replaced file get.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cstring>

#include "ReportsFixture.h"
#include "app/BackupData.h"
#include "framework/core/FolderItem.h"
#include "framework/core/ReplacementFile.h"
#include "framework/core/TextStreams.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/plugins/DesktopCustomButton.h"
#include "reports/ExcelExport.h"
#include "tests/support/FileAccess.h"
#include "tests/support/FileKinds.h"
#include "tests/support/PrinterAnswers.h"

namespace vantrel::test {
namespace {

enum class Command { PDF, Workbook, PrintToFile };

class SaveTargets : public ReportsTest {
 protected:
  // Runs the command with `target` chosen; returns the messages it showed.
  QStringList Run(Command command, const QString& target) {
    services().Clear();
    switch (command) {
      case Command::PDF:
        services().QueueSaveFileAnswer(target);
        ClickControl(w().btnReportToPDF());
        break;
      case Command::Workbook:
        services().QueueSaveFileAnswer(target);
        ClickControl(w().btnExportToExcel());
        break;
      case Command::PrintToFile:
        services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(target));
        w().btnPrintReport_Pressed();
        break;
    }
    EXPECT_FALSE(OverlayShown());
    return services().Messages();
  }
  static QByteArray Magic(Command command) { return command == Command::Workbook ? "PK" : "%PDF-"; }
  bool Link(const QString& to, const QString& at) {
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
  }
};

TEST_F(SaveTargets, ALinkIsWrittenThroughAndStaysALink) {
  Open(DailyEntries(3));
  for (const Command command : {Command::PDF, Command::Workbook, Command::PrintToFile}) {
    SCOPED_TRACE(static_cast<int>(command));
    const QString folder = Out() + QStringLiteral("/c%1").arg(static_cast<int>(command));
    ASSERT_TRUE(QDir().mkpath(folder + "/real"));
    ASSERT_TRUE(WriteBytes(folder + "/real/old.out", "old"));
    ASSERT_TRUE(Link("real/old.out", folder + "/link.out"));
    ASSERT_TRUE(Link("real/new.out", folder + "/dangling.out"));
    for (const char* link : {"link.out", "dangling.out"}) {
      const QStringList messages = Run(command, folder + "/" + link);
      EXPECT_TRUE(messages.filter("Error").isEmpty()) << messages.join('\n').toStdString();
      EXPECT_TRUE(QFileInfo(folder + "/" + link).isSymLink()) << link;
    }
    EXPECT_TRUE(ReadBytes(folder + "/real/old.out").startsWith(Magic(command)));
    EXPECT_TRUE(ReadBytes(folder + "/real/new.out").startsWith(Magic(command)));
    EXPECT_EQ(QDir(folder + "/real").entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing left beside";
  }
}

// Refused with "Error: " and a reason naming the file; the thing at the target stays as it was.
TEST_F(SaveTargets, NoRegularFileAndNoFileOfTheProgramIsATarget) {
  Open(DailyEntries(3));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Out() + "/fifo.out").constData(), 0600), 0);
  ASSERT_TRUE(Link("/dev/null", Out() + "/device.out"));
  ASSERT_TRUE(WriteBytes(folders_.SettingsFile(), "Name"));
  const QByteArray log = ReadBytes(folders_.DataFile());
  const struct {
    QString target;
    QString reason;
  } cases[] = {
      {Out() + "/fifo.out", "is not a regular file"},
      {Out() + "/device.out", "is not a regular file"},
      {folders_.DataFile() + "-wal", "is Vantrel.sqlite-wal, a file of your Vantrel log"},
      {folders_.DataFile() + "-journal", "is Vantrel.sqlite-journal, a file of your Vantrel log"},
      {folders_.SettingsFile(), "is Vantrel.dta, your Vantrel settings file"},
  };
  for (const Command command : {Command::PDF, Command::Workbook, Command::PrintToFile}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.target.toStdString() + " " + std::to_string(static_cast<int>(command)));
      const QStringList messages = Run(command, c.target);
      ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
      EXPECT_TRUE(messages[0].startsWith("Error: ")) << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(c.reason)) << messages[0].toStdString();
    }
  }
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(Out() + "/fifo.out").constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(Out() + "/device.out").isSymLink());
  EXPECT_EQ(ReadBytes(folders_.SettingsFile()), "Name");
  EXPECT_EQ(ReadBytes(folders_.DataFile()), log);
  EXPECT_FALSE(QFileInfo::exists(folders_.DataFile() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(folders_.DataFile() + "-journal"));
}

// ---- who may use a saved file ----------------------------------------------------------------

using testsupport::Access;
using testsupport::AccessOf;
using testsupport::Identity;

// Every way the program saves a file through a temporary file beside it.
enum class Writer { SafeSave, TextStream, Copy, Workbook, PDF, PrintToFile, Backup };

std::string NameOf(Writer writer) {
  switch (writer) {
    case Writer::SafeSave: return "SafeSave";
    case Writer::TextStream: return "TextStream";
    case Writer::Copy: return "Copy";
    case Writer::Workbook: return "Workbook";
    case Writer::PDF: return "PDF";
    case Writer::PrintToFile: return "PrintToFile";
    case Writer::Backup: return "Backup";
  }
  return "Unknown";
}
void PrintTo(Writer writer, std::ostream* out) { *out << NameOf(writer); }

struct WriterName {
  std::string operator()(const ::testing::TestParamInfo<Writer>& info) const { return NameOf(info.param); }
};

// A user who is not the one saving, in no group of the tests.
const Identity kOtherUser{testsupport::kNobody, testsupport::kNoGroup, {testsupport::kNoGroup}};

class SavedAccess : public ReportsTest, public ::testing::WithParamInterface<Writer> {
 protected:
  void SetUp() override {
    Open(DailyEntries(3));
    // Another user may pass through to the files the cases make, as into any shared folder.
    ASSERT_TRUE(QFile::setPermissions(folders_.Root(), QFile::Permissions(0x7711)));
    ASSERT_TRUE(QFile::setPermissions(Out(), QFile::Permissions(0x7711)));
    missingOtherUser_ = testsupport::OtherUsersMissing();
    missingAcls_ = testsupport::DefaultAclsMissing(Out());
  }

  // A new folder for one case.
  QString Folder(const char* name) {
    const QString folder = Out() + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
    return folder;
  }

  // Saves to `target` the writer's way; returns the error the user is shown (empty when saved).
  QString Save(const QString& target) {
    services().Clear();
    QStringList messages;
    try {
      switch (GetParam()) {
        case Writer::SafeSave:
          // Written as a writer handed the path does it: through the save's own descriptor.
          fw::SaveThroughTemporary(fw::FolderItem(target), [](const QString& path) {
            const int fd = fw::ReplacementFile::OpenTemporary(path);
            const bool written = fd >= 0 && ::write(fd, "saved", 5) == 5;
            if (fd >= 0) ::close(fd);
            if (!written) throw fw::IOException(QStringLiteral("not written"));
          });
          break;
        case Writer::TextStream: {
          const fw::TextOutputStreamPtr stream = fw::TextOutputStream::Create(fw::FolderItem(target));
          stream->Write(QStringLiteral("saved"));
          stream->Close();
          break;
        }
        case Writer::Copy: {
          const QString source = folders_.Root() + QStringLiteral("/copy-source");
          if (!QFileInfo::exists(source)) WriteBytes(source, "saved");
          fw::FolderItem(source).CopyTo(fw::FolderItem(target));
          break;
        }
        case Writer::Workbook:
          services().QueueSaveFileAnswer(target);
          ClickControl(w().btnExportToExcel());
          break;
        case Writer::PDF:
          services().QueueSaveFileAnswer(target);
          ClickControl(w().btnReportToPDF());
          break;
        case Writer::PrintToFile:
          services().QueuePrinterDialogAnswer(testsupport::PrintToPdf(target));
          w().btnPrintReport_Pressed();
          break;
        case Writer::Backup:
          services().QueueSaveFileAnswer(target);
          ClickControl(w().btnBackupData());
          break;
      }
    } catch (const fw::RuntimeException& e) {
      return e.Message();
    }
    return services().Messages().filter(QRegularExpression("^Error")).join('\n');
  }

  // What the writer's file begins with.
  QByteArray Magic() const {
    switch (GetParam()) {
      case Writer::Workbook: return "PK";
      case Writer::PDF:
      case Writer::PrintToFile: return "%PDF-";
      case Writer::Backup: return "SQLite format 3";
      default: return "saved";
    }
  }
  bool Replaces() const { return GetParam() != Writer::Copy; }

  QString missingOtherUser_;
  QString missingAcls_;
};

// A new file ends with what the system gives any new file made in that folder with mode 0666: the
// umask, or the folder's default ACL (which the umask plays no part in), and in a setgid folder the
// folder's group. Another user may read it exactly when he may read that other file.
TEST_P(SavedAccess, ANewFileGetsWhatTheSystemGivesAnyNewFileInItsFolder) {
  const gid_t team = testsupport::UnusedGroupId();
  const struct {
    const char* name;
    mode_t umask;
    const char* defaultAcl;  // the folder's, when it has one
    bool setgid;             // a folder of the group `team` whose new files take its group
  } cases[] = {
      {"Umask077", 077, nullptr, false},
      {"Umask027", 027, nullptr, false},
      {"Umask022", 022, nullptr, false},
      {"Umask002", 002, nullptr, false},
      {"DefaultAclOwnerOnly", 022, "u::rwx,g::---,o::---", false},
      {"DefaultAclNamedUser", 077, "u::rwx,u:65534:r-x,g::r-x,m::rwx,o::---", false},
      {"SetgidFolder", 022, nullptr, true},
  };
  QStringList skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.defaultAcl && !missingAcls_.isEmpty()) {
      skipped << QStringLiteral("%1: %2").arg(c.name, missingAcls_);
      continue;
    }
    if (c.setgid && !missingOtherUser_.isEmpty()) {
      skipped << QStringLiteral("%1: a folder of another group: %2").arg(c.name, missingOtherUser_);
      continue;
    }
    const QString folder = Folder(c.name);
    if (c.defaultAcl) {
      ASSERT_TRUE(testsupport::SetAcl(folder, c.defaultAcl, ACL_TYPE_DEFAULT));
    }
    if (c.setgid) {
      ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), static_cast<uid_t>(-1), team), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    }
    const QString target = folder + QStringLiteral("/new.out");
    const QString other = folder + QStringLiteral("/made-by-the-system");
    QString error;
    {
      testsupport::ScopedUmask mask(c.umask);
      const int fd = ::open(QFile::encodeName(other).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      ASSERT_GE(fd, 0);
      ::close(fd);
      error = Save(target);
    }
    ASSERT_EQ(error, QString()) << error.toStdString();
    EXPECT_TRUE(ReadBytes(target).startsWith(Magic()));
    EXPECT_EQ(AccessOf(target), AccessOf(other));
    if (c.setgid) {
      EXPECT_EQ(AccessOf(target).group, team);
    }
    if (missingOtherUser_.isEmpty()) {
      EXPECT_EQ(testsupport::CanRead(kOtherUser, target), testsupport::CanRead(kOtherUser, other));
    }
    // Saved again, the file keeps what its first save gave it.
    if (Replaces()) {
      {
        testsupport::ScopedUmask mask(c.umask);
        error = Save(target);
      }
      ASSERT_EQ(error, QString()) << error.toStdString();
      EXPECT_EQ(AccessOf(target), AccessOf(other));
    }
  }
  if (!missingOtherUser_.isEmpty()) skipped << QStringLiteral("another user's reading: ") + missingOtherUser_;
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join("; ").toStdString();
}

class SavedReplacement : public SavedAccess {};

// A replaced file's owner, group, mode and access ACL go to the file that replaces it (the tests save
// as root, whom the system lets keep any owner and group), also where the folder would give a new
// file another group or its default ACL; so nobody may read it who could not read the old one, and
// everybody who could still can. Nor may anybody the old file shut out open the new one at any
// moment of the save: what a stranger may do is looked at before and after every change of its mode.
TEST_P(SavedReplacement, AReplacedFileKeepsItsOwnerGroupModeAndAcl) {
  const gid_t team = testsupport::UnusedGroupId();
  const struct {
    const char* name;
    mode_t mode;
    bool anotherOwner;       // the file is nobody's and of the group `team`, else the saver's
    const char* acl;         // the file's access ACL, when it has one beyond its mode
    bool setgidTeamFolder;   // in a folder whose new files get the group `team`
    const char* defaultAcl;  // the folder's default ACL, when it has one
  } cases[] = {
      {"Private0600", 0600, false, nullptr, false, nullptr},
      {"OwnGroupInASetgidFolder", 0640, false, nullptr, true, nullptr},
      {"AnotherOwnerAndGroup", 0640, true, nullptr, false, nullptr},
      {"AclDenyingOneUser", 0644, false, "u::rw-,u:65534:---,g::r--,m::r--,o::r--", false, nullptr},
      {"AclInASetgidFolder", 0640, false, "u::rw-,u:65534:r--,g::r--,m::r--,o::---", true, nullptr},
      {"AclDenyingAStranger", 0644, false, "u::rw-,u:23456:---,g::r--,m::r--,o::r--", false, nullptr},
      {"NoAclInAFolderWhoseDefaultAclNamesAStranger", 0640, false, nullptr, false,
       "u::rwx,u:23456:rw-,g::r-x,m::rwx,o::---"},
      {"AclDenyingAStrangerInAFolderWhoseDefaultAclNamesHim", 0644, false, "u::rw-,u:23456:---,g::r--,m::r--,o::r--",
       false, "u::rwx,u:23456:rw-,g::r-x,m::rwx,o::---"},
  };
  std::vector<unsigned> steps;  // what a stranger may do with the new file, before and after each mode change
  fw::ReplacementFile::SetModeChange([&](int fd, mode_t mode) {
    steps.push_back(testsupport::RightsOfAStranger(fd));
    const int changed = ::fchmod(fd, mode);
    const int code = errno;
    steps.push_back(testsupport::RightsOfAStranger(fd));
    errno = code;
    return changed;
  });
  const auto restore = qScopeGuard([] { fw::ReplacementFile::SetModeChange({}); });
  QStringList skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.acl || c.defaultAcl) && !missingAcls_.isEmpty()) {
      skipped << QStringLiteral("%1: %2").arg(c.name, missingAcls_);
      continue;
    }
    if ((c.anotherOwner || c.setgidTeamFolder) && !missingOtherUser_.isEmpty()) {
      skipped << QStringLiteral("%1: files of another owner or group: %2").arg(c.name, missingOtherUser_);
      continue;
    }
    const QString folder = Folder(c.name);
    if (c.setgidTeamFolder) {
      ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), static_cast<uid_t>(-1), team), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    }
    if (c.defaultAcl) {
      ASSERT_TRUE(testsupport::SetAcl(folder, c.defaultAcl, ACL_TYPE_DEFAULT));
    }
    const QString target = folder + QStringLiteral("/old.out");
    ASSERT_TRUE(WriteBytes(target, "old"));
    const QByteArray native = QFile::encodeName(target);
    // Made in a setgid folder, the file would have the folder's group: it gets its owner's own.
    ASSERT_EQ(::chown(native.constData(), c.anotherOwner ? testsupport::kNobody : ::geteuid(),
                      c.anotherOwner ? team : ::getegid()),
              0);
    ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
    if (c.acl) {
      ASSERT_TRUE(testsupport::SetAcl(target, c.acl));
    } else if (c.defaultAcl) {
      ASSERT_TRUE(testsupport::SetAcl(target, "u::rw-,g::r--,o::---"));  // only the base entries, as `mode`
    }
    const Access before = AccessOf(target);
    const bool otherRead = missingOtherUser_.isEmpty() && testsupport::CanRead(kOtherUser, target);

    steps.clear();
    const QString error = Save(target);
    ASSERT_EQ(error, QString()) << error.toStdString();
    EXPECT_TRUE(ReadBytes(target).startsWith(Magic()));
    EXPECT_EQ(AccessOf(target), before);
    if (missingOtherUser_.isEmpty()) {
      EXPECT_EQ(testsupport::CanRead(kOtherUser, target), otherRead);
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const unsigned finalRights = testsupport::RightsOfAStranger(fd);
    ::close(fd);
    EXPECT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(steps[i] & ~finalRights, 0u)
          << "step " << i << ": the stranger may " << steps[i] << ", at the end " << finalRights;
  }
  if (!missingOtherUser_.isEmpty()) skipped << QStringLiteral("another user's reading: ") + missingOtherUser_;
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join("; ").toStdString();
}

// A user without root (as root, the save runs in a child that has left root for kNobody) saves over
// files in a folder he may write. A file he may not write is kept: the save fails with the system's
// reason before anything is written. One whose group (or owner) he cannot keep loses what would open
// it to somebody new: the old group's members are others now, so others get no more than that group
// had (nor more than the old owner had).
TEST_P(SavedReplacement, AUserWithoutRootReplacesOnlyWhatHeMayWriteAndOpensItToNobodyNew) {
  const gid_t stranger = testsupport::UnusedGroupId();
  const struct {
    const char* name;
    mode_t mode;
    bool strangerGroup;  // the file is of a group the saver is not in
    bool anotherOwner;   // and root's
    bool replaced;       // else refused
    mode_t finalMode;
  } cases[] = {
      {"ReadOnly0444", 0444, false, false, false, 0444},    {"ReadOnly0400", 0400, false, false, false, 0400},
      {"WriteOnly0200", 0200, false, false, true, 0200},    {"StrangerGroup0604", 0604, true, false, true, 0600},
      {"StrangerGroup0644", 0644, true, false, true, 0644}, {"AnotherOwnerAndGroup0646", 0646, true, true, true, 0644},
  };
  ASSERT_TRUE(testsupport::GiveToUserWithoutRoot(folders_.DataFile()));  // the saver's own log, which he reports on
  QStringList skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.strangerGroup && !missingOtherUser_.isEmpty()) {
      skipped << QStringLiteral("%1: a file of a group the saver is not in: %2").arg(c.name, missingOtherUser_);
      continue;
    }
    const QString folder = Folder(c.name);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));  // the saver may make files there
    const QString target = folder + QStringLiteral("/old.out");
    ASSERT_TRUE(WriteBytes(target, "old"));
    const QByteArray native = QFile::encodeName(target);
    if (c.strangerGroup) {
      ASSERT_EQ(::chown(native.constData(), c.anotherOwner ? 0 : testsupport::kNobody, stranger), 0);
    } else {
      ASSERT_TRUE(testsupport::GiveToUserWithoutRoot(target));
    }
    ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
    const Access before = AccessOf(target);

    const QString answer = testsupport::RunWithoutRoot([&] {
      // Nothing is painted in the child: the threads that help draw on the screen stayed behind.
      w().Hide();
      const QString error = Save(target);
      return error.isEmpty() ? QStringLiteral("saved") : error;
    });
    const Access after = AccessOf(target);
    if (c.replaced) {
      EXPECT_EQ(answer, "saved");
      EXPECT_EQ(after.mode, c.finalMode);
      EXPECT_EQ(after.owner, ::geteuid() == 0 ? testsupport::kNobody : ::geteuid());
      EXPECT_EQ(after.group, ::geteuid() == 0 ? testsupport::kNoGroup : ::getegid());
      ASSERT_EQ(::chmod(native.constData(), 0600), 0);  // read back where a user without root may not read it
      EXPECT_TRUE(ReadBytes(target).startsWith(Magic()));
    } else {
      EXPECT_TRUE(answer.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << answer.toStdString();
      EXPECT_TRUE(answer.contains("old.out")) << answer.toStdString();
      EXPECT_EQ(after, before);
      ASSERT_EQ(::chmod(native.constData(), 0600), 0);
      EXPECT_EQ(ReadBytes(target), "old");
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"old.out"});
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join("; ").toStdString();
}

// Whoever may write the folder can put a link to another file of the user's in place of the new file
// while it is written. The save writes its own file all the same, finds the name taken as it is to
// rename it, and fails: the linked file keeps its bytes and mode, the target stays as it was, and
// the save's bytes are left nowhere.
TEST_P(SavedAccess, ALinkSwappedInForTheNewFileChangesNoOtherFile) {
  const QString folder = Folder("swapped");
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));  // shared, without the sticky bit
  // Another file of the user's: a database, which SQLite would as soon write a backup into as any file.
  const QString victim = folder + QStringLiteral("/private.sqlite");
  const QByteArray privateBytes = ReadBytes(folders_.TemplateFile());
  ASSERT_FALSE(privateBytes.isEmpty());
  ASSERT_TRUE(WriteBytes(victim, privateBytes));
  ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
  const QString target = folder + QStringLiteral("/saved.out");
  if (Replaces()) {
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
  }
  QString moved;
  fw::ReplacementFile::ObserveCreation([&](const QString& path) {
    if (QFileInfo(path).absolutePath() != folder || !moved.isEmpty()) return;
    // What another user of the folder may do: move the new file away and put a link in its place.
    moved = folder + QStringLiteral("/moved-away");
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()), 0);
    ASSERT_TRUE(testsupport::MakeLink(victim, path));
  });
  const auto unobserve = qScopeGuard([] { fw::ReplacementFile::ObserveCreation({}); });

  const QString error = Save(target);
  EXPECT_FALSE(error.isEmpty()) << "the save said it worked";
  ASSERT_FALSE(moved.isEmpty());
  EXPECT_EQ(ReadBytes(victim), privateBytes);
  EXPECT_EQ(AccessOf(victim).mode, 0600u);
  if (Replaces()) {
    EXPECT_EQ(testsupport::TypeAt(target), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(AccessOf(target).mode, 0600u);
  } else {
    EXPECT_FALSE(QFileInfo::exists(target) || QFileInfo(target).isSymLink());
  }
  EXPECT_EQ(QFileInfo(moved).size(), 0) << "the save's bytes stay where the file was moved";
}

// A file system that keeps no modes, as a FAT stick is mounted: every file has the one mode it gives
// (0644 here), and a change to another is refused. A new file keeps that mode whatever the umask,
// and so does a replaced file whose mode it can hold (a read-only one, as anywhere, when root saves);
// a file it would open to more people than the old one is not saved, and the old one stays.
TEST_P(SavedAccess, AFileSystemWithoutModesKeepsWhatItGives) {
  constexpr mode_t kGiven = 0644;
  // The system's rule for a FAT file: read and execute bits as it gives them, write bits all of its
  // or none; a refused change leaves the file with the mode it has had since it was made.
  fw::ReplacementFile::SetModeChange([](int fd, mode_t mode) {
    const mode_t bits = mode & 07777;
    const bool held = (bits & ~0777) == 0 && (bits & 0555) == (kGiven & 0555) &&
                      ((bits & 0222) == 0 || (bits & 0222) == (kGiven & 0222));
    if (held) return ::fchmod(fd, bits);
    ::fchmod(fd, kGiven);
    errno = EPERM;
    return -1;
  });
  const auto restore = qScopeGuard([] { fw::ReplacementFile::SetModeChange({}); });
  const struct {
    const char* name;
    int old;  // the replaced file's mode; -1: a new file
    mode_t umask;
    bool saved;
    mode_t mode;  // the file's mode after the save
  } cases[] = {
      {"NewUnderUmask077", -1, 077, true, kGiven},      {"NewUnderUmask027", -1, 027, true, kGiven},
      {"Replaced0644", 0644, 077, true, 0644},          {"ReplacedReadOnly0444", 0444, 022, true, 0444},
      {"ReplacedNarrower0600", 0600, 022, false, 0600},
  };
  for (const auto& c : cases) {
    if (c.old >= 0 && !Replaces()) continue;
    SCOPED_TRACE(c.name);
    const QString folder = Folder(c.name);
    const QString target = folder + QStringLiteral("/stick.out");
    if (c.old >= 0) {
      ASSERT_TRUE(WriteBytes(target, "old"));
      ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), static_cast<mode_t>(c.old)), 0);
    }
    QString error;
    {
      testsupport::ScopedUmask mask(c.umask);
      error = Save(target);
    }
    // A read-only file is root's alone to replace.
    const bool writable = c.old < 0 || (c.old & 0200) != 0 || ::geteuid() == 0;
    const bool saved = c.saved && writable;
    EXPECT_EQ(error.isEmpty(), saved) << error.toStdString();
    if (!saved) {
      EXPECT_TRUE(error.contains(writable ? "permissions" : std::strerror(EACCES))) << error.toStdString();
    }
    EXPECT_TRUE(saved ? ReadBytes(target).startsWith(Magic()) : ReadBytes(target) == "old");
    EXPECT_EQ(AccessOf(target).mode, c.mode);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"stick.out"});
    // A file saved there is saved again as it stands.
    if (saved && Replaces()) {
      {
        testsupport::ScopedUmask mask(c.umask);
        error = Save(target);
      }
      EXPECT_EQ(error, QString()) << error.toStdString();
      EXPECT_EQ(AccessOf(target).mode, c.mode);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SavedAccess,
                         ::testing::Values(Writer::SafeSave, Writer::TextStream, Writer::Copy, Writer::Workbook,
                                           Writer::PDF, Writer::PrintToFile, Writer::Backup),
                         WriterName());
// A copy never replaces a file.
INSTANTIATE_TEST_SUITE_P(Writers, SavedReplacement,
                         ::testing::Values(Writer::SafeSave, Writer::TextStream, Writer::Workbook, Writer::PDF,
                                           Writer::PrintToFile, Writer::Backup),
                         WriterName());

}  // namespace
}  // namespace vantrel::test
