/*
 * FolderItem holds one cleaned absolute path, and an empty path is the Nil location: queries
 * answer false, 0 or empty for it, while CreateFolder, CopyTo and Remove call Require first.
 * Failures become IOException carrying the errno value, apart from Remove's file branch, which
 * passes Qt's error. Single files are copied through files::CopyIntoNewFile and folders level by
 * level through CopyFolder. SpecialFolder resolves its folders from test overrides first, then
 * HOME or the password database and the XDG settings; all overrides sit in function-local statics
 * guarded by one mutex.
 */
#include "framework/core/FolderItem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/FileErrors.h"
#include "framework/core/ReplacementFile.h"

namespace fw {

using files::Quoted;
using files::SystemReason;

namespace {

// One mutex guards the Resources and Documents overrides and the home look-up.
QMutex& OverrideMutex() {
  static QMutex m;
  return m;
}
QString& ResourcesOverride() {
  static QString s;
  return s;
}
QString& DocumentsOverride() {
  static QString s;
  return s;
}

// An empty function means the real password-database look-up is used.
std::function<QString()>& AccountHomeLookup() {
  static std::function<QString()> f;
  return f;
}

// The home folder of the user's entry in the password database; empty when there is none.
QString PasswordDatabaseHome() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // An entry larger than the fixed 16384-byte buffer makes getpwuid_r fail, and the result is then
  // empty.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return QString();
  return QFile::decodeName(found->pw_dir);
}

// An environment variable naming an absolute path; empty otherwise.
QString AbsolutePathFromEnvironment(const char* name) {
  const QString value = qEnvironmentVariable(name);
  // An unset, empty or relative value gives empty.
  return QDir::isAbsolutePath(value) ? value : QString();
}

// HOME, else the password database's home folder; empty when neither is an absolute path.
QString UserHome() {
  const QString home = AbsolutePathFromEnvironment("HOME");
  if (!home.isEmpty()) return home;
  // The look-up is copied under the lock and called after it is released, so a look-up that itself
  // sets an override cannot block on the non-recursive mutex.
  std::function<QString()> lookup;
  {
    QMutexLocker lock(&OverrideMutex());
    lookup = AccountHomeLookup();
  }
  const QString account = lookup ? lookup() : PasswordDatabaseHome();
  // A relative answer from the look-up is dropped like a missing one.
  return QDir::isAbsolutePath(account) ? account : QString();
}

// The documents folder that the user's XDG settings name: the last XDG_DOCUMENTS_DIR line of
// user-dirs.dirs, either "$HOME/..." or an absolute path; empty when there is none.
QString XdgDocumentsFolder(const QString& home) {
  QString configHome = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
  if (configHome.isEmpty() && !home.isEmpty()) configHome = home + QStringLiteral("/.config");
  if (configHome.isEmpty()) return QString();
  QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  QString found;
  QTextStream in(&file);
  const QString key = QStringLiteral("XDG_DOCUMENTS_DIR=");
  // Every matching line is read and a later one overwrites an earlier one, so the last line wins.
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.startsWith(key)) continue;
    QString value = line.mid(key.size());
    // Quotes are removed only when both ends have one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/"))) {
      // With home "/home/u", "$HOME/Docs" gives "/home/u" + "/Docs"; "$HOME" alone gives the home
      // itself; a value like "$HOMEX" matches neither branch and is ignored.
      found = home.isEmpty() ? QString() : home + value.mid(5);
    } else if (QDir::isAbsolutePath(value)) {
      found = value;
    }
  }
  // cleanPath removes doubled slashes and "." or ".." parts from the result.
  return found.isEmpty() ? QString() : QDir::cleanPath(found);
}

void CopyFolder(const QString& from, const QString& to) {
  // A target that already exists, folder or not, stops the copy before anything is made.
  if (QFileInfo::exists(to)) {
    throw IOException(
        QStringLiteral("Could not copy %1 to %2: the target already exists").arg(Quoted(from), Quoted(to)), EEXIST);
  }
  // CreateFolder also makes any missing parents of the target.
  FolderItem(to).CreateFolder();
  QDir dir(from);
  const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& e : entries) {
    const QString target = to + QLatin1Char('/') + e.fileName();
    // A link to a folder is handed to CopyIntoNewFile rather than recursed into, so a link
    // pointing back up cannot make the copy loop.
    if (e.isDir() && !e.isSymLink())
      CopyFolder(e.absoluteFilePath(), target);
    else
      files::CopyIntoNewFile(e.absoluteFilePath(), target);
  }
}

}  // namespace

FolderItem::FolderItem(const QString& nativePath) {
  // Relative paths are resolved against the current folder and cleaned: "a/../b/" in /home/u
  // becomes "/home/u/b". An empty path stays Nil.
  if (!nativePath.isEmpty()) path_ = QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
}

void FolderItem::Require() const {
  if (!IsValid()) throw NilObjectException(QStringLiteral("The file location is Nil"));
}

FolderItem FolderItem::Child(const QString& name) const {
  if (!IsValid()) return FolderItem();
  // Names holding a NUL character are refused as well, since the system would cut the path there.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
      name.contains(QChar(0)))
    return FolderItem();
  FolderItem child;
  // The root gets no second slash: "/" + "x" gives "/x".
  child.path_ = path_ == QLatin1String("/") ? path_ + name : path_ + QLatin1Char('/') + name;
  return child;
}

FolderItem FolderItem::Parent() const {
  if (!IsValid() || path_ == QLatin1String("/")) return FolderItem();
  const QString parent = QFileInfo(path_).path();
  // Guards against a path whose parent is itself or empty, which would otherwise loop in callers
  // walking upward.
  if (parent.isEmpty() || parent == path_) return FolderItem();
  FolderItem p;
  p.path_ = parent;
  return p;
}

bool FolderItem::Exists() const { return IsValid() && QFileInfo::exists(path_); }
bool FolderItem::IsFolder() const { return IsValid() && QFileInfo(path_).isDir(); }
bool FolderItem::IsReadable() const { return IsValid() && QFileInfo(path_).isReadable(); }
bool FolderItem::IsWriteable() const { return IsValid() && QFileInfo(path_).isWritable(); }

qint64 FolderItem::Length() const {
  if (!IsValid()) return 0;
  const QFileInfo info(path_);
  return info.isFile() ? info.size() : 0;
}

QDateTime FolderItem::ModificationDateTime() const {
  if (!IsValid()) return QDateTime();
  return QFileInfo(path_).lastModified();
}

void FolderItem::CreateFolder() const {
  Require();
  const QFileInfo info(path_);
  if (info.isDir()) return;
  if (info.exists()) {
    throw IOException(QStringLiteral("Could not create the folder %1: a file of that name exists").arg(Quoted(path_)),
                      EEXIST);
  }
  // Each missing level in turn, so a failure carries the system's own reason.
  const QStringList parts = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current;
  for (const QString& part : parts) {
    current += QLatin1Char('/') + part;
    const QFileInfo level(current);
    if (level.isDir()) continue;
    if (level.exists()) {
      throw IOException(QStringLiteral("Could not create the folder %1: %2 (%3 is a file)")
                            .arg(Quoted(path_), QString::fromLocal8Bit(std::strerror(ENOTDIR)), Quoted(current)),
                        ENOTDIR);
    }
    const QByteArray native = QFile::encodeName(current);
    // EEXIST counts as success only when the level is now a folder, as when another process made
    // it meanwhile; 0777 is reduced by the umask.
    if (::mkdir(native.constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(current).isDir())) {
      // errno is saved before building the message, since the string calls may change it.
      const int code = errno;
      throw IOException(QStringLiteral("Could not create the folder %1: %2")
                            .arg(Quoted(path_), QString::fromLocal8Bit(std::strerror(code))),
                        code);
    }
  }
}

void FolderItem::CopyTo(const FolderItem& destination) const {
  Require();
  destination.Require();
  const QFileInfo source(path_);
  if (!source.exists()) {
    throw IOException(QStringLiteral("Could not copy %1: the file does not exist").arg(Quoted(path_)), ENOENT);
  }
  QString target = destination.path_;
  // Copying into an existing folder places the copy under this item's name inside it.
  if (QFileInfo(target).isDir()) target = destination.Child(Name()).path_;
  // Compares the cleaned paths as text.
  if (target == path_) {
    throw IOException(QStringLiteral("Could not copy %1 onto itself").arg(Quoted(path_)), EEXIST);
  }
  if (source.isDir()) {
    // The added slashes keep "/a/bc" from being taken as inside "/a/b", while "/a/b/c" is.
    if ((target + QLatin1Char('/')).startsWith(path_ + QLatin1Char('/'))) {
      throw IOException(QStringLiteral("Could not copy the folder %1 into itself").arg(Quoted(path_)), EINVAL);
    }
    CopyFolder(path_, target);
  } else {
    files::CopyIntoNewFile(path_, target);
  }
}

void FolderItem::Remove() const {
  Require();
  const QFileInfo info(path_);
  // A dangling link does not "exist" yet is still removable, so it passes this test.
  if (!info.exists() && !info.isSymLink()) {
    throw IOException(QStringLiteral("Could not remove %1: the file does not exist").arg(Quoted(path_)), ENOENT);
  }
  // A link to a folder goes through QFile below, removing the link, not the folder.
  if (info.isDir() && !info.isSymLink()) {
    if (::rmdir(QFile::encodeName(path_).constData()) != 0) {
      const int code = errno;
      // rmdir's errno is kept first; a non-empty folder is reported with its own text and
      // ENOTEMPTY, any other failure with the system's reason.
      const bool empty = QDir(path_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
      throw IOException(QStringLiteral("Could not remove the folder %1: %2")
                            .arg(Quoted(path_), empty ? QString::fromLocal8Bit(std::strerror(code))
                                                      : QStringLiteral("the folder is not empty")),
                        empty ? code : ENOTEMPTY);
    }
    return;
  }
  QFile file(path_);
  if (!file.remove()) {
    // Here the error number is Qt's FileError value, not an errno.
    throw IOException(QStringLiteral("Could not remove %1: %2").arg(Quoted(path_), file.errorString()), file.error());
  }
}

QString FolderItem::Name() const {
  if (!IsValid()) return QString();
  // The root has no file name, so it names itself "/".
  if (path_ == QLatin1String("/")) return path_;
  return QFileInfo(path_).fileName();
}

// The suffix follows the last point: "a.tar.gz" gives "gz".
QString FolderItem::Extension() const { return IsValid() ? QFileInfo(path_).suffix() : QString(); }

FolderItem SpecialFolder::Documents() {
  {
    QMutexLocker lock(&OverrideMutex());
    // The override goes through the FolderItem constructor, so a relative override is resolved
    // against the current folder.
    if (!DocumentsOverride().isEmpty()) return FolderItem(DocumentsOverride());
  }
  const QString home = UserHome();
  QString path = XdgDocumentsFolder(home);
  if (path.isEmpty() && !home.isEmpty()) path = home + QStringLiteral("/Documents");
  return FolderItem(path);  // not valid without a home folder
}

FolderItem SpecialFolder::Resources() {
  {
    QMutexLocker lock(&OverrideMutex());
    if (!ResourcesOverride().isEmpty()) return FolderItem(ResourcesOverride());
  }
  // Without an application object the current folder stands in for the executable's folder.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return FolderItem(dir + QStringLiteral("/resources"));
}

FolderItem SpecialFolder::Temporary() { return FolderItem(QDir::tempPath()); }

// Storing an empty path returns Resources to its default.
void SpecialFolder::SetResourcesOverride(const QString& nativePath) {
  QMutexLocker lock(&OverrideMutex());
  ResourcesOverride() = nativePath;
}

void SpecialFolder::SetDocumentsOverride(const QString& nativePath) {
  QMutexLocker lock(&OverrideMutex());
  DocumentsOverride() = nativePath;
}

void SpecialFolder::SetAccountHomeLookup(std::function<QString()> lookup) {
  QMutexLocker lock(&OverrideMutex());
  AccountHomeLookup() = std::move(lookup);
}

}  // namespace fw
