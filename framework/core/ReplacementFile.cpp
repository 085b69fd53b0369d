#include "framework/core/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/FileErrors.h"
#include "framework/core/FilePermissions.h"

namespace fw {

using files::Quoted;
using files::SystemReason;

namespace {

// Guards the held files and the creation observer, which any thread's save may reach.
QMutex& HeldMutex() {
  static QMutex m;
  return m;
}

[[noreturn]] void RaiseWriteFailure(const QString& target, int code) {
  throw IOException(QStringLiteral("Could not write %1: %2").arg(Quoted(target), SystemReason(code)), code);
}

// What ReplacementFile::ObserveCreation set.
std::function<void(const QString&)>& CreationObserver() {
  static std::function<void(const QString&)> f;
  return f;
}

// The longest part of the target's name that a temporary file's name holds, in bytes. With the rest
// of the name ("." before it, ".<pid>-<n>.tmp" after it) a temporary name stays below 120 bytes: it
// can be made beside any name the file system takes, and so can the files a library puts beside it
// under its name ("-journal", "-wal").
constexpr qsizetype kTemporaryNameStem = 96;

// The target's name as a temporary file's name holds it: whole, or for a long name its first bytes,
// cut between two characters.
QString TemporaryNameStem(const QString& name) {
  QByteArray bytes = QFile::encodeName(name);
  if (bytes.size() <= kTemporaryNameStem) return name;
  qsizetype cut = kTemporaryNameStem;
  while (cut > 0 && (static_cast<uchar>(bytes.at(cut)) & 0xC0) == 0x80) --cut;  // inside a UTF-8 character
  bytes.truncate(cut);
  return QFile::decodeName(bytes);
}

// A path as the held files are found by.
QString HeldKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The descriptors of the temporary files of the saves under way, by their paths: a writer that is
// handed the path opens the save's own file through them, whatever the name holds by then.
QHash<QString, int>& HeldFiles() {
  static QHash<QString, int> files;
  return files;
}

// A new, empty file a save made beside its target, held open from its creation (O_EXCL) until it
// takes the target's name or is given up: its final permissions are set and its place is checked
// through that descriptor, never through its name, which anybody who may write the folder can
// change meanwhile.
struct TemporaryFile {
  QString path;
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;

  // True while `name` holds this very file (not a link to it, not another file).
  bool Holds(const QString& name) const {
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device &&
           st.st_ino == inode;
  }
  bool HoldsName() const { return Holds(path); }
  // Raises the failure of the save onto `reported` unless `name` holds this file.
  void Require(const QString& name, const QString& reported) const {
    if (Holds(name)) return;
    throw IOException(
        QStringLiteral("Could not write %1: the new file beside it was replaced by something else while it was written")
            .arg(Quoted(reported)),
        EEXIST);
  }
  // Gives the file up: its name goes where it still holds this file; where the name was taken from
  // it, its bytes go (nothing of the save stays wherever it was moved), and nothing else is touched.
  void Discard() {
    if (fd < 0) return;
    if (HoldsName())
      ::unlink(QFile::encodeName(path).constData());
    else if (::ftruncate(fd, 0) != 0) {
      // Nothing more can be done for a file that is no longer ours to name.
    }
    Release();
  }
  // Lets go of the descriptor.
  void Release() {
    if (fd < 0) return;
    {
      QMutexLocker lock(&HeldMutex());
      HeldFiles().remove(HeldKey(path));
    }
    ::close(fd);
    fd = -1;
  }
};

// A new, empty file beside `target` with a hidden name of its own that holds the target's name (or
// its beginning). It is made readable and writable by its owner alone, so nobody else can open it
// while it is written, and it is held open until the save ends.
TemporaryFile CreateTemporaryBeside(const QString& target) {
  const QFileInfo info(target);
  const QString pattern =
      info.absolutePath() + QStringLiteral("/.") + TemporaryNameStem(info.fileName()) + QStringLiteral(".%1.tmp");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = pattern.arg(QString::number(::getpid()) + QLatin1Char('-') + QString::number(attempt));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      TemporaryFile file;
      file.path = path;
      file.fd = fd;
      std::function<void(const QString&)> observer;
      {
        QMutexLocker lock(&HeldMutex());
        observer = CreationObserver();
        HeldFiles().insert(HeldKey(path), fd);
      }
      struct stat st {};
      if (::fstat(fd, &st) != 0) {
        const int code = errno;
        ::unlink(QFile::encodeName(path).constData());
        file.Release();
        RaiseWriteFailure(target, code);
      }
      file.device = st.st_dev;
      file.inode = st.st_ino;
      if (observer) observer(path);
      // The writer may read and write it (a file the user may only write is replaced as before), whatever the umask;
      // a file system that keeps no modes leaves it as it gives it.
      files::ChangeMode(fd, S_IRUSR | S_IWUSR);
      return file;
    }
    if (errno != EEXIST) {
      const int code = errno;
      throw IOException(QStringLiteral("Could not create a file beside %1: %2").arg(Quoted(target), SystemReason(code)),
                        code);
    }
  }
  throw IOException(QStringLiteral("Could not create a file beside %1: too many temporary files").arg(Quoted(target)),
                    EEXIST);
}

// What a new file takes just before it gets the target's name.
struct FinalPermissions {
  files::Permissions permissions;
  bool replacing = false;  // those of the file it replaces, whose owner and group it keeps where allowed
  uid_t owner = 0;
  gid_t group = 0;
};

// Those of the regular file `existing` at `target`, or with none there those the system gives any new
// file in the target's folder.
FinalPermissions FinalPermissionsFor(const QString& target, const struct stat* existing) {
  FinalPermissions final;
  if (existing) {
    final.permissions = files::Permissions::OfFile(QFile::encodeName(target), existing->st_mode & 07777);
    final.replacing = true;
    final.owner = existing->st_uid;
    final.group = existing->st_gid;
  } else {
    final.permissions = files::Permissions::OfNewFileIn(QFile::encodeName(QFileInfo(target).absolutePath()));
  }
  return final;
}

// Gives the finished file its final owner, group, mode and ACL through its descriptor. A replacement
// keeps the old file's owner and group where the system lets it; where not, its group class and
// others lose what would open it to somebody the old file was closed to. The access ACL goes on
// whole, in one step that sets the permission bits with it (the file is private until then), and
// only then the mode with its special bits, which widens nothing the ACL narrows. A file system that
// keeps no ACLs takes the mode alone, where the file has no entries beyond it. A file system that
// refuses a mode (one that keeps none, as FAT) leaves a new file as it gives it, and a replacement
// too where that opens it to nobody new; otherwise the save fails.
void ApplyFinalPermissions(const TemporaryFile& file, const FinalPermissions& final, const QString& reported) {
  struct stat now {};
  if (::fstat(file.fd, &now) != 0) RaiseWriteFailure(reported, errno);
  files::Permissions permissions = final.permissions;
  if (final.replacing) {
    bool ownerKept = now.st_uid == final.owner;
    bool groupKept = now.st_gid == final.group;
    if (!ownerKept || !groupKept) {
      if (::fchown(file.fd, final.owner, final.group) == 0) {
        ownerKept = groupKept = true;
      } else if (!groupKept && ::fchown(file.fd, static_cast<uid_t>(-1), final.group) == 0) {
        groupKept = true;  // a group of the writer's own
      }
    }
    permissions.Narrow(ownerKept, groupKept);
  }
  if (const int code = permissions.SetAclOn(file.fd); code != 0 && (code != EOPNOTSUPP || permissions.HasAcl())) {
    throw IOException(QStringLiteral("Could not write %1: the new file cannot take its access control list: %2")
                          .arg(Quoted(reported), SystemReason(code)),
                      code);
  }
  const mode_t mode = permissions.Mode();
  if (files::ChangeMode(file.fd, mode) != 0) {
    const int code = errno;
    if (code != EPERM && code != EOPNOTSUPP) RaiseWriteFailure(reported, code);
    struct stat given {};
    if (::fstat(file.fd, &given) != 0) RaiseWriteFailure(reported, errno);
    if (final.replacing && (given.st_mode & 0777 & ~mode) != 0) {
      throw IOException(QStringLiteral("Could not write %1: the file system cannot give the new file the permissions "
                                       "of the one it replaces (%2): %3")
                            .arg(Quoted(reported), QString::number(mode & 07777, 8), SystemReason(code)),
                        code);
    }
  }
}

// Makes sure the file's bytes are on the disk: a write the system had only accepted into its cache
// (a full disk found late, an I/O error) fails here, before the file replaces anything.
void SyncFile(const TemporaryFile& file, const QString& reported) {
  if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS) RaiseWriteFailure(reported, errno);
}

enum class Existing { Replace, Refuse };

// Gives the finished temporary file its final permissions and the target's name in one step, after
// making sure that the name still holds it. With Existing::Refuse an existing target is never replaced
// (the link fails as a whole when the name is taken).
void CommitTemporary(TemporaryFile& file, const FinalPermissions& final, const QString& target, const QString& reported,
                     Existing existing) {
  ApplyFinalPermissions(file, final, reported);
  file.Require(file.path, reported);
  const QByteArray from = QFile::encodeName(file.path);
  const QByteArray to = QFile::encodeName(target);
  int result = existing == Existing::Replace ? ::rename(from.constData(), to.constData())
                                             : ::link(from.constData(), to.constData());
  if (result != 0 && existing == Existing::Refuse && (errno == EPERM || errno == EOPNOTSUPP) &&
      !QFileInfo::exists(target)) {
    // A file system without hard links: the name was free a moment ago, so a rename does.
    result = ::rename(from.constData(), to.constData());
  }
  if (result != 0) {
    const int code = errno;
    if (existing == Existing::Refuse && code == EEXIST) {
      throw IOException(QStringLiteral("Could not write %1: the file already exists").arg(Quoted(reported)), EEXIST);
    }
    RaiseWriteFailure(reported, code);
  }
  // The name may have been taken from the file between the check and the rename: then what took its
  // place went to the target, and the save did not happen.
  file.Require(target, reported);
  if (file.HoldsName()) ::unlink(from.constData());  // linked: the temporary name goes
  file.Release();
  // The new name on the disk too, before the save is reported as done.
  const int folder =
      ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    const int synced = ::fsync(folder);
    const int code = errno;
    ::close(folder);
    if (synced != 0 && code != EINVAL && code != EROFS) RaiseWriteFailure(reported, code);
  }
}

// The place a symbolic link names, taken from the link's own folder when relative; the folder part
// resolved where it exists.
QString LinkDestination(const QString& link) {
  const QByteArray native = QFile::encodeName(link);
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = ::readlink(native.constData(), buffer.data(), buffer.size() - 1);
  if (length < 0) {
    const int code = errno;
    throw IOException(QStringLiteral("Could not follow the link %1: %2").arg(Quoted(link), SystemReason(code)), code);
  }
  const QString named = QFile::decodeName(QByteArray(buffer.data(), length));
  const QString joined =
      QDir::isAbsolutePath(named) ? named : QFileInfo(link).absolutePath() + QLatin1Char('/') + named;
  // realpath resolves ".." after a linked folder as the system does, which cleaning the text would not.
  const QFileInfo info(joined);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
    const QString folder = info.canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(joined) : folder;
  }
  const QString folder = QFileInfo(info.path()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(joined)
                          : (folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name);
}

// Follows the links at the end of `path` to the place the last one names.
QString FollowLinks(const QString& path) {
  QString current = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(QFile::encodeName(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (hops == 40) {
      throw IOException(QStringLiteral("Could not write %1: %2").arg(Quoted(path), SystemReason(ELOOP)), ELOOP);
    }
    current = LinkDestination(current);
  }
}

QString WithFolderResolved(const QString& path) {
  const QFileInfo info(path);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) return path;
  return folder == QLatin1String("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

void CopyBytes(const QString& from, const QString& to, const QString& reportedTarget) {
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    const int code = errno;
    throw IOException(QStringLiteral("Could not read %1: %2").arg(Quoted(from), SystemReason(code)), code);
  }
  // A save's temporary file is written through the save's own descriptor, whatever its name holds.
  int out = ReplacementFile::OpenTemporary(to);
  if (out >= 0 && ::ftruncate(out, 0) != 0) {
    const int code = errno;
    ::close(out);
    ::close(in);
    RaiseWriteFailure(reportedTarget, code);
  }
  if (out < 0) out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    const int code = errno;
    ::close(in);
    RaiseWriteFailure(reportedTarget, code);
  }
  std::vector<char> buffer(1 << 16);
  int failure = 0;
  bool readFailed = false;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = errno;
      readFailed = true;
      break;
    }
    if (got == 0) break;
    failure = files::WriteAll(out, buffer.data(), static_cast<size_t>(got));
    if (failure) break;
  }
  ::close(in);
  if (::close(out) != 0 && !failure) failure = errno;
  if (readFailed)
    throw IOException(QStringLiteral("Could not read %1: %2").arg(Quoted(from), SystemReason(failure)), failure);
  if (failure) RaiseWriteFailure(reportedTarget, failure);
}

}  // namespace

// The temporary file of a ReplacementFile, held open, and what it takes at the commit.
struct ReplacementFile::Held {
  TemporaryFile file;
  FinalPermissions final;
};

ReplacementFile::ReplacementFile(const FolderItem& target, Links links) {
  target.Require();
  chosen_ = target.NativePath();
  target_ = links == Links::WriteThrough ? FollowLinks(chosen_) : chosen_;
  struct stat existing {};
  const bool exists = ::lstat(QFile::encodeName(target_).constData(), &existing) == 0;
  if (!exists && errno != ENOENT) RaiseWriteFailure(chosen_, errno);
  if (exists && S_ISDIR(existing.st_mode)) {
    throw IOException(QStringLiteral("Could not write %1: %2 is a folder")
                          .arg(Quoted(chosen_), target_ == chosen_ ? QStringLiteral("it") : Quoted(target_)),
                      EISDIR);
  }
  if (exists && links == Links::WriteThrough && !S_ISREG(existing.st_mode)) {
    // A device, a FIFO or a socket is never renamed over, and never written into.
    throw IOException(QStringLiteral("Could not write %1: %2 is not a regular file")
                          .arg(Quoted(chosen_), target_ == chosen_ ? QStringLiteral("it") : Quoted(target_)),
                      EINVAL);
  }
  // A file the user may not write is not replaced, though the folder would let a new file take its
  // name: the save fails before anything is written, with the system's reason. Root may write any
  // file but an immutable one. A link at the name of a file replaced at its own name is replaced
  // whatever it leads to, which stays untouched.
  if (exists && S_ISREG(existing.st_mode) && ::access(QFile::encodeName(target_).constData(), W_OK) != 0 &&
      errno != ENOENT)
    RaiseWriteFailure(chosen_, errno);
  auto held = std::make_unique<Held>();
  held->final = FinalPermissionsFor(target_, exists && S_ISREG(existing.st_mode) ? &existing : nullptr);
  held->file = CreateTemporaryBeside(target_);
  temporary_ = held->file.path;
  held_ = std::move(held);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::ObserveCreation(std::function<void(const QString& temporaryPath)> observer) {
  QMutexLocker lock(&HeldMutex());
  CreationObserver() = std::move(observer);
}

void ReplacementFile::SetModeChange(std::function<int(int fd, mode_t mode)> change) {
  files::SetModeChange(std::move(change));
}

int ReplacementFile::OpenTemporary(const QString& path) {
  QMutexLocker lock(&HeldMutex());
  const auto found = HeldFiles().constFind(HeldKey(path));
  if (found == HeldFiles().constEnd()) {
    errno = ENOENT;
    return -1;
  }
  return ::fcntl(*found, F_DUPFD_CLOEXEC, 0);
}

QString ReplacementFile::HeldPath(const QString& path) {
  int fd = -1;
  {
    QMutexLocker lock(&HeldMutex());
    fd = HeldFiles().value(HeldKey(path), -1);
  }
  if (fd < 0) return path;
  // The system's link to the open descriptor leads to the file itself, not through its name.
  const QString link = QStringLiteral("/proc/self/fd/%1").arg(fd);
  struct stat viaLink {};
  struct stat held {};
  if (::stat(QFile::encodeName(link).constData(), &viaLink) != 0 || ::fstat(fd, &held) != 0 ||
      viaLink.st_dev != held.st_dev || viaLink.st_ino != held.st_ino)
    return path;
  return link;
}

int ReplacementFile::Open() const {
  if (!held_ || held_->file.fd < 0) {
    errno = ENOENT;
    return -1;
  }
  return ::fcntl(held_->file.fd, F_DUPFD_CLOEXEC, 0);
}

void ReplacementFile::Discard() {
  if (temporary_.isEmpty()) return;
  if (held_) held_->file.Discard();
  held_.reset();
  temporary_.clear();
}

void ReplacementFile::Commit(const Check& check) {
  if (temporary_.isEmpty() || !held_) {
    throw IOException(QStringLiteral("Could not write %1: the new file is gone").arg(Quoted(chosen_)), ENOENT);
  }
  try {
    SyncFile(held_->file, chosen_);
    held_->file.Require(temporary_, chosen_);
    // The check reads the save's own file, the one that is renamed, whatever the name holds by now.
    if (check) check(HeldPath(temporary_));
    CommitTemporary(held_->file, held_->final, target_, chosen_, Existing::Replace);
  } catch (...) {
    Discard();
    throw;
  }
  held_.reset();
  temporary_.clear();
}

void SaveThroughTemporary(const FolderItem& target, const std::function<void(const QString& temporaryPath)>& write,
                          const ReplacementFile::Check& check) {
  ReplacementFile file(target, ReplacementFile::Links::WriteThrough);
  write(file.TemporaryPath());
  file.Commit(check);
}

QString SaveTargetPath(const FolderItem& target) {
  target.Require();
  return WithFolderResolved(FollowLinks(target.NativePath()));
}

void CopyFileContent(const FolderItem& source, const QString& path) {
  source.Require();
  CopyBytes(source.NativePath(), path, path);
}

namespace files {

void CopyIntoNewFile(const QString& from, const QString& to) {
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
    throw IOException(QStringLiteral("Could not copy %1 to %2: the file already exists").arg(Quoted(from), Quoted(to)),
                      EEXIST);
  }
  const FinalPermissions final = FinalPermissionsFor(to, nullptr);
  TemporaryFile temporary = CreateTemporaryBeside(to);
  try {
    CopyBytes(from, temporary.path, to);
    SyncFile(temporary, to);
    CommitTemporary(temporary, final, to, to, Existing::Refuse);
  } catch (...) {
    temporary.Discard();
    throw;
  }
}

}  // namespace files

}  // namespace fw
