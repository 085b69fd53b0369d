#pragma once
// A small tmpfs mounted on a folder, so that a test fills a disk for real. Only the calling thread
// sees it: the thread moves into a mount namespace of its own for the object's life (with every
// mount private, so nothing reaches the rest of the machine) and back into its old one at the end.
// Mounting needs the right to (root); Mounted() tells whether it worked, Why() why not.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace testsupport {

class SmallTmpfs {
 public:
  SmallTmpfs(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
    oldNamespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    unshared_ = oldNamespace_ >= 0 && ::unshare(CLONE_NEWNS) == 0;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (!unshared_)
      Fail("unshare");
    else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      Fail("private mounts");
    else if (::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) != 0)
      Fail("mount");
    else
      mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    if (unshared_) ::setns(oldNamespace_, CLONE_NEWNS);
    if (oldNamespace_ >= 0) ::close(oldNamespace_);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  QString Why() const { return why_; }

  // Writes the file `name` in the folder until only about `bytes` are left free; false when it
  // could not.
  bool FillLeaving(const QString& name, qint64 bytes) const {
    struct statvfs room {};
    if (::statvfs(folder_.constData(), &room) != 0) return false;
    const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
    QFile filler(QFile::decodeName(folder_) + QLatin1Char('/') + name);
    if (free <= bytes || !filler.open(QIODevice::WriteOnly)) return free <= bytes;
    return filler.write(QByteArray(free - bytes, 'f')) == free - bytes && filler.flush();
  }

 private:
  void Fail(const char* step) {
    why_ = QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(errno)));
  }

  QByteArray folder_;
  int oldNamespace_ = -1;
  bool unshared_ = false;
  bool mounted_ = false;
  QString why_;
};

}  // namespace testsupport
