#include "AppTestSupport.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::test {

namespace {

// Sets or clears the immutable flag; False when the file system or the process cannot.
bool SetImmutable(const QString& path, bool on) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

ImmutableFile::ImmutableFile(const QString& path) : path_(path) {
  immutable_ = SetImmutable(path_, true);
  if (immutable_) {
    active_ = true;
  } else if (::geteuid() != 0) {
    active_ = ::chmod(QFile::encodeName(path_).constData(), 0444) == 0;
  }
}

ImmutableFile::~ImmutableFile() {
  if (immutable_) SetImmutable(path_, false);
  else if (active_) ::chmod(QFile::encodeName(path_).constData(), 0644);
}

LockedFolder::LockedFolder(const QString& path) : path_(path) {
  immutable_ = SetImmutable(path_, true);
  if (immutable_) {
    active_ = true;
  } else if (::geteuid() != 0) {
    active_ = ::chmod(QFile::encodeName(path_).constData(), 0555) == 0;
  }
}

LockedFolder::~LockedFolder() {
  if (immutable_) SetImmutable(path_, false);
  else if (active_) ::chmod(QFile::encodeName(path_).constData(), 0755);
}

}  // namespace vantrel::test
