#pragma once
// Links and file kinds for tests of what lies at a file's place.

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Makes a symbolic link at `at` that names `to`; True when it was made.
inline bool MakeLink(const QString& to, const QString& at) {
  return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
}

// The kind of file at the path (S_IFREG, S_IFLNK, ...), the link itself unless followLinks; 0 when
// nothing is there.
inline mode_t TypeAt(const QString& path, bool followLinks = false) {
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0) return 0;
  return st.st_mode & S_IFMT;
}

}  // namespace testsupport
