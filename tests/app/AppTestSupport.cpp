/*
 * Implements ProtectedPath: the constructor tries the file system's immutable flag first and, only
 * when that fails and the process is not root, falls back to chmod with the locked mode; the
 * destructor undoes whichever of the two took effect.
 */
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
  // Reads the current flags first, so that setting or clearing the one bit keeps every other flag
  // as it was.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

ProtectedPath::ProtectedPath(const QString& path, unsigned lockedMode, unsigned usualMode)
    : path_(path), usualMode_(usualMode) {
  immutable_ = SetImmutable(path_, true);
  if (immutable_) {
    active_ = true;
  } else if (::geteuid() != 0) {
    active_ = ::chmod(QFile::encodeName(path_).constData(), lockedMode) == 0;
  }
}

ProtectedPath::~ProtectedPath() {
  if (immutable_)
    SetImmutable(path_, false);
  else if (active_)
    ::chmod(QFile::encodeName(path_).constData(), usualMode_);
}

}  // namespace vantrel::test
