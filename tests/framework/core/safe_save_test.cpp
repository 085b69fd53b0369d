// Writing a file through a library that takes a path: the target changes only when the write succeeded.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/FilePermissions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/ReplacementFile.h"
#include "framework/core/TextStreams.h"
#include "tests/support/FileAccess.h"
#include "tests/support/FileKinds.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

using fw::FolderItem;
using testsupport::MakeLink;
using testsupport::TempFolder;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

bool IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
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

// A file the user may not write is kept, though the folder would let a new file take its name: the
// save fails before anything is written, with the system's reason; through a link, what counts is
// the file it leads to, and a file replaced at its own name (the settings file) replaces a link
// there whatever it leads to. A file the user may write but not read is replaced and keeps its
// rights. Saved by a user without root (as root, in a child that has left root).
TEST(SaveThroughTemporary, AFileTheUserMayNotWriteIsKeptOneHeMayOnlyWriteIsReplaced) {
  const struct {
    const char* name;
    mode_t mode;       // the file's
    const char* acl;   // its access ACL beyond the mode, naming the saver (root only: another owner's file)
    bool throughLink;  // the save's target is a link to the file
    bool atName;       // saved as the settings file is, at its own name, else written through
    bool replaced;     // else refused with the system's reason
  } cases[] = {
      {"ReadOnly0444", 0444, nullptr, false, false, false},
      {"NoRights0000", 0000, nullptr, false, false, false},
      {"ReadOnly0444AtItsName", 0444, nullptr, false, true, false},
      {"LinkToReadOnly0444", 0444, nullptr, true, false, false},
      {"LinkToReadOnly0444ReplacedAtItsName", 0444, nullptr, true, true, true},
      {"WriteOnly0200", 0200, nullptr, false, false, true},
      {"WriteOnly0200AtItsName", 0200, nullptr, false, true, true},
      {"AnotherOwnersAclDeniesTheSaver0666", 0666, "u::rw-,u:65534:r--,g::rw-,m::rw-,o::rw-", false, false, false},
      {"AnotherOwnersAclLetsTheSaverWrite0664", 0664, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--", false, false, true},
  };
  QStringList skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.acl && ::geteuid() != 0) {
      skipped << QStringLiteral("%1: a file of another owner needs root").arg(c.name);
      continue;
    }
    TempFolder tmp;
    ASSERT_TRUE(QFile::setPermissions(tmp.Path(), QFile::Permissions(0x7777)));  // anyone may make files
    const QString file = tmp.WriteFile("report.pdf", "old");
    const QString target = c.throughLink ? tmp.Path("link.pdf") : file;
    if (c.throughLink) {
      ASSERT_TRUE(MakeLink("report.pdf", target));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    if (c.acl) {
      ASSERT_TRUE(testsupport::SetAcl(file, c.acl)) << "ACLs";
    } else {
      ASSERT_TRUE(testsupport::GiveToUserWithoutRoot(file));
    }
    const testsupport::Access before = testsupport::AccessOf(file);
    const QString answer = testsupport::RunWithoutRoot([&] {
      try {
        if (c.atName) {
          const fw::TextOutputStreamPtr stream = fw::TextOutputStream::Create(FolderItem(target));
          stream->Write(QStringLiteral("new"));
          stream->Close();
        } else {
          fw::SaveThroughTemporary(FolderItem(target), [](const QString& path) { WriteBytes(path, "new"); });
        }
      } catch (const fw::IOException& e) {
        return e.Message();
      }
      return QStringLiteral("saved");
    });
    const QString written = c.throughLink && c.atName ? target : file;
    if (c.replaced) {
      EXPECT_EQ(answer, "saved");
      if (!c.throughLink) {
        EXPECT_EQ(testsupport::AccessOf(file).mode, c.mode);
      }
      // Read back where a user without root may not read it: the owner opens it to himself first.
      ASSERT_EQ(::chmod(QFile::encodeName(written).constData(), 0600), 0);
      EXPECT_EQ(TempFolder::ReadFile(written), "new");
    } else {
      EXPECT_TRUE(answer.startsWith("Could not write")) << answer.toStdString();
      EXPECT_TRUE(answer.contains(QFileInfo(target).fileName())) << answer.toStdString();
      EXPECT_TRUE(answer.endsWith(QString::fromLocal8Bit(std::strerror(EACCES)))) << answer.toStdString();
      EXPECT_EQ(testsupport::AccessOf(file), before);
      ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
      EXPECT_EQ(TempFolder::ReadFile(file), "old");
    }
    if (c.throughLink) {
      EXPECT_EQ(IsLink(target), !c.atName);
      EXPECT_EQ(TempFolder::ReadFile(file), c.replaced && !c.atName ? "new" : "old");
    }
    EXPECT_EQ(Entries(tmp).size(), c.throughLink ? 2 : 1) << Entries(tmp).join(' ').toStdString();
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join("; ").toStdString();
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

// A save onto a link writes through it, as editors do: the file the link names gets the new bytes
// and the link stays a link; a dangling link gets a new file at the place it names. Nothing is left
// beside either.
TEST(SaveThroughTemporary, ALinkIsWrittenThroughAndStaysALink) {
  TempFolder tmp;
  QDir().mkpath(tmp.Path("real"));
  QDir().mkpath(tmp.Path("links"));
  tmp.WriteFile("real/report.pdf", "old");
  QFile::setPermissions(tmp.Path("real/report.pdf"), QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(MakeLink(tmp.Path("real/report.pdf"), tmp.Path("links/absolute.pdf")));
  ASSERT_TRUE(MakeLink("../real/report.pdf", tmp.Path("links/relative.pdf")));
  ASSERT_TRUE(MakeLink("relative.pdf", tmp.Path("links/chain.pdf")));
  ASSERT_TRUE(MakeLink("../real/new.pdf", tmp.Path("links/dangling.pdf")));
  ASSERT_TRUE(MakeLink(tmp.Path("real"), tmp.Path("folderlink")));

  const struct {
    const char* link;
    const char* real;
  } cases[] = {
      {"links/absolute.pdf", "real/report.pdf"},    {"links/relative.pdf", "real/report.pdf"},
      {"links/chain.pdf", "real/report.pdf"},       {"links/dangling.pdf", "real/new.pdf"},
      {"folderlink/report.pdf", "real/report.pdf"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const QByteArray bytes = "new " + QByteArray::number(++round);
    QString handed;
    fw::SaveThroughTemporary(tmp.Item(c.link), [&](const QString& path) {
      handed = path;
      WriteBytes(path, bytes);
    });
    EXPECT_EQ(QFileInfo(QFileInfo(handed).absolutePath()).canonicalFilePath(),
              QFileInfo(tmp.Path("real")).canonicalFilePath())
        << "beside the real file";
    EXPECT_EQ(TempFolder::ReadFile(tmp.Path(c.real)), bytes);
    EXPECT_TRUE(IsLink(tmp.Path(c.link)) || !QString(c.link).startsWith("links/"));
  }
  EXPECT_TRUE(IsLink(tmp.Path("folderlink")));
  EXPECT_EQ(QFileInfo(tmp.Path("real/report.pdf")).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions())
      << "the real file's mode is kept";
  QStringList real = QDir(tmp.Path("real")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  real.sort();
  EXPECT_EQ(real, (QStringList{"new.pdf", "report.pdf"}));
  EXPECT_EQ(QDir(tmp.Path("links")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
}

// Anything but a regular file or a free name, directly or through a link, is refused before
// anything is written: never renamed over, never written into.
TEST(SaveThroughTemporary, TargetsThatAreNoRegularFileAreRefused) {
  TempFolder tmp;
  QDir().mkpath(tmp.Path("folder"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Path("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(MakeLink("/dev/null", tmp.Path("device.pdf")));
  ASSERT_TRUE(MakeLink(tmp.Path("fifo"), tmp.Path("fifo.pdf")));
  ASSERT_TRUE(MakeLink(tmp.Path("folder"), tmp.Path("folder.pdf")));
  ASSERT_TRUE(MakeLink("loop2.pdf", tmp.Path("loop1.pdf")));
  ASSERT_TRUE(MakeLink("loop1.pdf", tmp.Path("loop2.pdf")));
  for (const char* name : {"fifo", "device.pdf", "fifo.pdf", "folder.pdf", "folder", "loop1.pdf"}) {
    SCOPED_TRACE(name);
    bool called = false;
    try {
      fw::SaveThroughTemporary(tmp.Item(name), [&](const QString&) { called = true; });
      ADD_FAILURE() << "accepted";
    } catch (const fw::IOException& e) {
      EXPECT_TRUE(e.Message().startsWith("Could not write")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
    EXPECT_FALSE(called);
  }
  struct stat st {};
  ASSERT_EQ(::lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::lstat(QFile::encodeName(tmp.Path("fifo")).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(IsLink(tmp.Path("device.pdf")));
  EXPECT_TRUE(IsLink(tmp.Path("folder.pdf")));
  EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden).size(), 7)
      << "nothing new beside them";
}

// The check runs on the finished temporary file before it replaces anything; a check that fails
// keeps the old file and leaves nothing behind.
TEST(SaveThroughTemporary, TheCheckSeesTheFinishedFileAndCanStopTheSave) {
  TempFolder tmp;
  const QString target = tmp.WriteFile("report.pdf", "old");
  QByteArray seen;
  fw::SaveThroughTemporary(
      FolderItem(target), [&](const QString& path) { WriteBytes(path, "whole"); },
      [&](const QString& path) { seen = TempFolder::ReadFile(path); });
  EXPECT_EQ(seen, "whole");
  EXPECT_EQ(TempFolder::ReadFile(target), "whole");

  EXPECT_THROW(fw::SaveThroughTemporary(
                   FolderItem(target), [&](const QString& path) { WriteBytes(path, "cut"); },
                   [](const QString&) { throw fw::IOException("not whole"); }),
               fw::IOException);
  EXPECT_EQ(TempFolder::ReadFile(target), "whole");
  EXPECT_EQ(Entries(tmp), QStringList{"report.pdf"});
}

// On a full disk a copy (the template's into place) fails with the system's reason and leaves
// neither a partial file nor a temporary one.
TEST(SaveThroughTemporary, ACopyOnAFullDiskFailsAndLeavesNothing) {
  TempFolder tmp;
  const QString source = tmp.WriteFile("source.sqlite", QByteArray(100000, 's'));
  QDir().mkpath(tmp.Path("out"));
  const QString answer = testsupport::RunWithFileSizeLimit(16384, [&] {
    try {
      FolderItem(source).CopyTo(tmp.Item("out/copy.sqlite"));
      return QStringLiteral("copied");
    } catch (const fw::IOException& e) {
      return e.Message();
    }
  });
  EXPECT_TRUE(answer.startsWith("Could not write")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("too large", Qt::CaseInsensitive)) << answer.toStdString();
  EXPECT_TRUE(QDir(tmp.Path("out")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// ---- the temporary file: private while written, a name of bounded length --------------------

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The three ways a file is saved through a temporary file beside it: a library writing a path, a
// text stream (which replaces whatever has the name) and a copy to a free name.
enum class Save { Through, Stream, Copy };

// Saves `bytes` to `target` the given way. The temporary file is reported to `made` as it is made and
// to `written` once it holds the bytes, before it replaces anything (a copy writes it out of reach:
// there both are told as it is made).
void SaveBytes(Save save, const QString& target, const QByteArray& bytes,
               const std::function<void(const QString& temporaryPath)>& made,
               const std::function<void(const QString& temporaryPath)>& written) {
  QString temporary;
  fw::ReplacementFile::ObserveCreation([&](const QString& path) {
    temporary = path;
    made(path);
  });
  struct Unobserve {
    ~Unobserve() { fw::ReplacementFile::ObserveCreation({}); }
  } unobserve;
  switch (save) {
    case Save::Through:
      fw::SaveThroughTemporary(FolderItem(target), [&](const QString& path) {
        WriteBytes(path, bytes);
        written(path);
      });
      break;
    case Save::Stream: {
      const fw::TextOutputStreamPtr stream = fw::TextOutputStream::Create(FolderItem(target));
      stream->Write(QString::fromUtf8(bytes));
      written(temporary);
      stream->Close();
      break;
    }
    case Save::Copy: {
      TempFolder source;  // a folder of its own, so the target's folder holds only the copy
      source.WriteFile("source", bytes);
      fw::ReplacementFile::ObserveCreation([&](const QString& path) {
        temporary = path;
        made(path);
        written(path);
      });
      source.Item("source").CopyTo(FolderItem(target));
      break;
    }
  }
}

using testsupport::ScopedUmask;

struct ModeCase {
  const char* name;
  int existing;  // the old file's mode; -1: no file at the name
  mode_t umask;
  mode_t final;
};

// Nobody but its owner can open the new content while it is written: the temporary file is 0600 from
// the moment it exists until it is finished; then it takes the old file's mode (whatever the umask),
// or for a new file the mode the umask gives, as it replaces the old one.
TEST(SaveThroughTemporary, TheNewFileIsPrivateUntilItTakesItsFinalMode) {
  const ModeCase cases[] = {
      {"Existing0600", 0600, 022, 0600},   {"Existing0644", 0644, 077, 0644},   {"Existing0640", 0640, 022, 0640},
      {"NewUnderUmask022", -1, 022, 0644}, {"NewUnderUmask077", -1, 077, 0600},
  };
  for (const ModeCase& c : cases) {
    for (const Save save : {Save::Through, Save::Stream, Save::Copy}) {
      if (save == Save::Copy && c.existing >= 0) continue;  // a copy never replaces a file
      SCOPED_TRACE(std::string(c.name) + " save " + std::to_string(static_cast<int>(save)));
      TempFolder tmp;
      const QString target = tmp.Path("private.txt");
      if (c.existing >= 0) {
        tmp.WriteFile("private.txt", "old");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), static_cast<mode_t>(c.existing)), 0);
      }
      mode_t made = 0;
      mode_t written = 0;
      {
        ScopedUmask mask(c.umask);
        SaveBytes(
            save, target, "secret", [&](const QString& path) { made = ModeOf(path); },
            [&](const QString& path) { written = ModeOf(path); });
      }
      EXPECT_EQ(made, 0600u) << "as it is made";
      EXPECT_EQ(written, 0600u) << "while it is written";
      EXPECT_EQ(ModeOf(target), c.final);
      EXPECT_EQ(TempFolder::ReadFile(target), "secret");
      EXPECT_EQ(Entries(tmp), QStringList{"private.txt"});
    }
  }
}

// Every name the file system takes can be saved: the temporary file's name stays hidden and holds the
// target's name (a long one's beginning, cut between two characters), and it is short enough that the
// files a library makes beside it under its name (SQLite's "-journal") can be made too.
TEST(SaveThroughTemporary, NamesUpToTheFileSystemsLimitCanBeSaved) {
  TempFolder tmp;
  if (::pathconf(QFile::encodeName(tmp.Path()).constData(), _PC_NAME_MAX) < 255)
    GTEST_SKIP() << "the file system takes shorter names";
  const QString cjk = QString::fromUtf8("\u8a18");        // 3 bytes in UTF-8
  const QString emoji = QString::fromUtf8("\U0001F600");  // 4 bytes
  const QString names[] = {
      QStringLiteral("report.pdf"),
      QString(255, QLatin1Char('a')),
      cjk.repeated(80) + QStringLiteral(".pdf"),                        // 244 bytes
      cjk.repeated(85),                                                 // 255 bytes
      QStringLiteral("x") + emoji.repeated(63) + QStringLiteral("yz"),  // 255 bytes
  };
  for (const QString& name : names) {
    for (const Save save : {Save::Through, Save::Stream, Save::Copy}) {
      SCOPED_TRACE(name.toStdString() + " save " + std::to_string(static_cast<int>(save)));
      const QString target = tmp.Path(name);
      QString temporary;
      SaveBytes(
          save, target, "whole", [&](const QString& path) { temporary = path; },
          [&](const QString& path) {
            // A library's own file beside it, under its name.
            const QString journal = path + QStringLiteral("-journal");
            WriteBytes(journal, "journal");
            EXPECT_TRUE(QFile::remove(journal));
          });
      EXPECT_EQ(TempFolder::ReadFile(target), "whole");
      EXPECT_EQ(Entries(tmp), QStringList{name});
      const QString temporaryName = QFileInfo(temporary).fileName();
      EXPECT_LE(QFile::encodeName(temporaryName).size(), 128);
      ASSERT_TRUE(temporaryName.startsWith(QLatin1Char('.')));
      const QString stem = temporaryName.mid(1).section(QLatin1Char('.'), 0, -3);  // less ".<pid>-<n>.tmp"
      if (QFile::encodeName(name).size() <= 64) {
        EXPECT_EQ(stem, name);
      } else {
        EXPECT_TRUE(name.startsWith(stem)) << stem.toStdString();
        EXPECT_GE(QFile::encodeName(stem).size(), 64);
      }
      QFile::remove(target);
    }
  }
}

// ---- the file a save holds, and the permissions it takes -------------------------------------

// Whoever may write the folder can take the name from the new file after it is written and put a
// link to another file, or a file of his own, in its place. The save finds its own file gone from
// the name before the rename and fails: nothing is renamed, no other file changes mode, and the
// save's bytes are left nowhere. A check that runs after the swap still reads the save's own file.
TEST(SaveThroughTemporary, ANameTakenFromTheNewFileFailsTheSaveAndChangesNothingElse) {
  const struct {
    const char* name;
    bool link;     // else a file of another user's
    bool inCheck;  // taken while the check runs, else once the file is written
  } cases[] = {{"LinkAfterTheWrite", true, false}, {"FileAfterTheWrite", false, false}, {"LinkInTheCheck", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const QString victim = tmp.WriteFile("private.txt", "private");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    const QString target = tmp.WriteFile("saved.pdf", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString moved = tmp.Path("moved-away");
    QString temporary;
    const auto takeName = [&] {
      ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(moved).constData()), 0);
      if (c.link) {
        ASSERT_TRUE(MakeLink(victim, temporary));
      } else {
        WriteBytes(temporary, "theirs");
        ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 0644), 0);
      }
    };
    QByteArray checked;
    try {
      fw::SaveThroughTemporary(
          FolderItem(target),
          [&](const QString& path) {
            temporary = path;
            WriteBytes(path, "new");
            if (!c.inCheck) takeName();
          },
          [&](const QString& path) {
            if (c.inCheck) takeName();
            checked = TempFolder::ReadFile(path);
          });
      ADD_FAILURE() << "the save said it worked";
    } catch (const fw::IOException& e) {
      EXPECT_TRUE(e.Message().startsWith("Could not write")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("replaced")) << e.Message().toStdString();
    }
    if (c.inCheck) {
      EXPECT_EQ(checked, "new") << "the check read another file";
    }
    EXPECT_EQ(TempFolder::ReadFile(victim), "private");
    EXPECT_EQ(ModeOf(victim), 0600u);
    EXPECT_EQ(testsupport::TypeAt(target), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(TempFolder::ReadFile(target), "old");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(QFileInfo(moved).size(), 0) << "the save's bytes stay where its file was moved";
    if (!c.link) {
      EXPECT_EQ(TempFolder::ReadFile(temporary), "theirs");
      EXPECT_EQ(ModeOf(temporary), 0644u);
    }
  }
}

// A user who is not root saves over files in shared folders. The system lets him keep the replaced
// file's group where it is one of his (also where the folder, being setgid, gives new files its
// own group); where he may not keep the owner or the group, the group's and others' rights are cut
// until a member of the new file's group, or of the old one (one of the others now), may read and
// write it no more than the old one.
TEST(SaveThroughTemporary, AnotherUserKeepsTheGroupWhereAllowedElseTheRightsAreNarrowed) {
  if (const QString missing = testsupport::OtherUsersMissing(); !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  using testsupport::kNobody;
  using testsupport::kNoGroup;
  const gid_t team = testsupport::UnusedGroupId();             // the folder's group, one of the saver's
  const gid_t own = testsupport::UnusedGroupId(team + 1);      // another group of the saver's
  const gid_t stranger = testsupport::UnusedGroupId(own + 1);  // a group the saver is not in
  const testsupport::Identity saver{kNobody, kNoGroup, {kNoGroup, team, own}};
  const struct {
    const char* name;
    bool setgidTeamFolder;
    uid_t owner;
    gid_t group;
    mode_t mode;
    gid_t keptGroup;
    mode_t keptMode;
    gid_t probe;  // a member of this group may read and write the new file as far as the old one
  } cases[] = {
      {"OwnPrimaryGroupInASetgidFolder", true, kNobody, kNoGroup, 0640, kNoGroup, 0640, team},
      {"OwnOtherGroupInASetgidFolder", true, kNobody, own, 0660, own, 0660, team},
      {"StrangerGroup0640", false, kNobody, stranger, 0640, kNoGroup, 0600, kNoGroup},
      {"StrangerGroup0664", false, kNobody, stranger, 0664, kNoGroup, 0644, kNoGroup},
      // Members of the old group, who could not read it, are others now: others lose what they gain.
      {"StrangerGroup0604", false, kNobody, stranger, 0604, kNoGroup, 0600, stranger},
      {"StrangerGroupInASetgidFolder", true, kNobody, stranger, 0660, team, 0600, team},
      // Root's file, which the saver may write as one of the others (one he may not write is kept).
      {"AnotherOwnerAndGroup", false, 0, stranger, 0646, kNoGroup, 0644, stranger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    ASSERT_TRUE(QFile::setPermissions(tmp.Path(), QFile::Permissions(0x7755)));
    const QString folder = tmp.Path("shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray nativeFolder = QFile::encodeName(folder);
    ASSERT_EQ(::chown(nativeFolder.constData(), 0, c.setgidTeamFolder ? team : 0), 0);
    ASSERT_EQ(::chmod(nativeFolder.constData(), c.setgidTeamFolder ? 02777 : 0777), 0);
    const QString target = tmp.WriteFile("shared/report.pdf", "old");
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
    const testsupport::Identity member{23456, c.probe, {c.probe}};
    const bool memberRead = testsupport::CanRead(member, target);
    const bool memberWrote = testsupport::CanWrite(member, target);
    ASSERT_FALSE(memberRead && memberWrote) << "the case leaves the member no right to gain";

    const QString answer = testsupport::RunWithFileSizeLimit(RLIM_INFINITY, [&] {
      if (!testsupport::BecomeUser(saver)) return QStringLiteral("could not become the saver");
      fw::SaveThroughTemporary(FolderItem(target), [](const QString& path) { WriteBytes(path, "new"); });
      return QStringLiteral("saved");
    });
    ASSERT_EQ(answer, "saved");
    EXPECT_EQ(TempFolder::ReadFile(target), "new");
    const testsupport::Access access = testsupport::AccessOf(target);
    EXPECT_EQ(access.owner, kNobody);
    EXPECT_EQ(access.group, c.keptGroup);
    EXPECT_EQ(access.mode, c.keptMode);
    EXPECT_EQ(testsupport::CanRead(member, target), memberRead);
    EXPECT_EQ(testsupport::CanWrite(member, target), memberWrote);
    EXPECT_TRUE(testsupport::CanRead(saver, target));
  }
}

using Entry = fw::files::Permissions::Entry;
using AclEntries = std::vector<Entry>;

// How the rights of a replacement are narrowed where its owner or group could not be kept, worked
// out without another user or ACLs on the machine: nobody gains what the old file did not give him.
TEST(FilePermissions, NarrowingTakesWhatTheNewOwnerOrGroupWouldOpen) {
  const struct {
    const char* name;
    AclEntries entries;  // empty: a file of mode `mode` with no ACL beyond it
    mode_t mode;
    bool ownerKept;
    bool groupKept;
    mode_t narrowed;
    AclEntries narrowedEntries;  // empty: no ACL beyond the mode
  } cases[] = {
      {"BothKept", {}, 04755, true, true, 04755, {}},
      {"Group0640", {}, 0640, true, false, 0600, {}},
      {"Group0664", {}, 0664, true, false, 0644, {}},
      {"GroupSetgid02750", {}, 02750, true, false, 0700, {}},
      {"OwnerOnlyReads0464", {}, 0464, false, true, 0444, {}},
      // The old group's members fall to others, who get no more than that group had.
      {"Group0604", {}, 0604, true, false, 0600, {}},
      {"OwnerAndGroup0646", {}, 0646, false, false, 0644, {}},
      {"GroupUnderAMask",
       {{ACL_USER_OBJ, 6, 0}, {ACL_USER, 6, 500}, {ACL_GROUP_OBJ, 6, 0}, {ACL_MASK, 4, 0}, {ACL_OTHER, 6, 0}},
       0,
       true,
       false,
       0644,
       {{ACL_USER_OBJ, 6, 0}, {ACL_USER, 6, 500}, {ACL_GROUP_OBJ, 6, 0}, {ACL_MASK, 4, 0}, {ACL_OTHER, 4, 0}}},
      {"NamedGroupDenies",
       {{ACL_USER_OBJ, 6, 0}, {ACL_GROUP_OBJ, 6, 0}, {ACL_GROUP, 0, 500}, {ACL_MASK, 6, 0}, {ACL_OTHER, 4, 0}},
       0,
       true,
       false,
       0664,
       {{ACL_USER_OBJ, 6, 0}, {ACL_GROUP_OBJ, 0, 0}, {ACL_GROUP, 0, 500}, {ACL_MASK, 6, 0}, {ACL_OTHER, 4, 0}}},
      {"OwnerReadOnlyWithANamedUser",
       {{ACL_USER_OBJ, 4, 0}, {ACL_USER, 6, 65534}, {ACL_GROUP_OBJ, 4, 0}, {ACL_MASK, 6, 0}, {ACL_OTHER, 6, 0}},
       0,
       false,
       true,
       0444,
       {{ACL_USER_OBJ, 4, 0}, {ACL_USER, 4, 65534}, {ACL_GROUP_OBJ, 4, 0}, {ACL_MASK, 4, 0}, {ACL_OTHER, 4, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::files::Permissions p =
        c.entries.empty() ? fw::files::Permissions::FromMode(c.mode) : fw::files::Permissions::FromAcl(c.entries);
    p.Narrow(c.ownerKept, c.groupKept);
    EXPECT_EQ(p.Mode(), c.narrowed) << std::oct << p.Mode();
    EXPECT_EQ(p.HasAcl(), !c.narrowedEntries.empty());
    if (!c.narrowedEntries.empty()) {
      EXPECT_EQ(p.Entries(), c.narrowedEntries);
    }
  }
}

// A new file's permissions from its folder's default ACL, as the system makes a file with mode 0666
// there: the umask plays no part, the owner's, mask's (else the group's) and others' entries lose
// execute, named entries stay under the mask. Without a default ACL: 0666 less the umask.
TEST(FilePermissions, ANewFileTakesTheDefaultAclElseTheUmask) {
  const struct {
    const char* name;
    AclEntries defaultAcl;
    mode_t umask;
    mode_t mode;
    AclEntries entries;  // empty: no ACL beyond the mode
  } cases[] = {
      {"Umask022", {}, 022, 0644, {}},
      {"Umask077", {}, 077, 0600, {}},
      {"OwnerOnly", {{ACL_USER_OBJ, 7, 0}, {ACL_GROUP_OBJ, 0, 0}, {ACL_OTHER, 0, 0}}, 022, 0600, {}},
      {"GroupReadsWhateverTheUmask", {{ACL_USER_OBJ, 7, 0}, {ACL_GROUP_OBJ, 5, 0}, {ACL_OTHER, 0, 0}}, 077, 0640, {}},
      {"NamedUser",
       {{ACL_USER_OBJ, 7, 0}, {ACL_USER, 5, 65534}, {ACL_GROUP_OBJ, 5, 0}, {ACL_MASK, 7, 0}, {ACL_OTHER, 0, 0}},
       077,
       0660,
       {{ACL_USER_OBJ, 6, 0}, {ACL_USER, 5, 65534}, {ACL_GROUP_OBJ, 5, 0}, {ACL_MASK, 6, 0}, {ACL_OTHER, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fw::files::Permissions p = fw::files::Permissions::OfNewFile(c.defaultAcl, c.umask);
    EXPECT_EQ(p.Mode(), c.mode) << std::oct << p.Mode();
    EXPECT_EQ(p.HasAcl(), !c.entries.empty());
    if (!c.entries.empty()) {
      EXPECT_EQ(p.Entries(), c.entries);
    }
  }
}

}  // namespace
