#pragma once
// What the file code of this layer shares: how a path and a system error read in a message, and a
// write that goes on after an interrupted call until every byte is written.

#include <unistd.h>
#include <QDir>
#include <QString>
#include <cerrno>
#include <cstring>

namespace fw::files {

// A path as messages show it: in quotes, with the system's separators.
inline QString Quoted(const QString& path) { return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)); }

// The system's text for an error number.
inline QString SystemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes all `size` bytes to the descriptor; 0 when done, else the error number of the failed write.
inline int WriteAll(int fd, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace fw::files
