/*
 * Text streams built on raw file descriptors. TextInputStream opens the path itself without
 * blocking, checks with fstat that the opened descriptor is a regular file, then gives the
 * descriptor to a QFile that owns it, and every read decodes its bytes as UTF-8. TextOutputStream
 * takes its descriptor from a ReplacementFile, writes UTF-8 through files::WriteAll, and on Close
 * shuts the descriptor before Commit puts the content at the name. In both classes an empty file_
 * marks a closed stream, and each read or write checks it first.
 */
#include "framework/core/TextStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/core/Exceptions.h"
#include "framework/core/FileErrors.h"

namespace fw {

using files::Quoted;
using files::SystemReason;

TextInputStreamPtr TextInputStream::Open(const FolderItem& file) {
  file.Require();
  const QString path = file.NativePath();
  // Without waiting: opening a FIFO for reading would otherwise block until a writer comes.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // errno is copied at once, since building the message could overwrite it.
  if (fd < 0) {
    const int code = errno;
    throw IOException(QStringLiteral("Could not open %1: %2").arg(Quoted(path), SystemReason(code)), code);
  }
  struct stat st {};
  // fstat looks at the descriptor actually opened, so a FIFO or device reached through a link is
  // caught too. When fstat itself fails, st stays zeroed and the error reads as EINVAL rather than
  // a folder.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    throw IOException(
        QStringLiteral("Could not open %1: %2")
            .arg(Quoted(path), folder ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file")),
        folder ? EISDIR : EINVAL);
  }
  auto f = std::make_unique<QFile>();
  // With AutoCloseHandle the QFile closes the descriptor from here on; only a failed open leaves
  // it to be closed by hand.
  if (!f->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw IOException(QStringLiteral("Could not open %1: %2").arg(Quoted(path), f->errorString()), f->error());
  }
  TextInputStreamPtr stream(new TextInputStream());
  stream->file_ = std::move(f);
  stream->path_ = path;
  return stream;
}

TextInputStream::~TextInputStream() = default;

QString TextInputStream::ReadAll() {
  if (!file_) throw IOException(QStringLiteral("The stream is closed"));
  const QByteArray bytes = file_->readAll();
  if (file_->error() != QFileDevice::NoError) {
    throw IOException(QStringLiteral("Could not read %1: %2").arg(Quoted(path_), file_->errorString()), file_->error());
  }
  return QString::fromUtf8(bytes);
}

QString TextInputStream::Read(qint64 maxBytes) {
  if (!file_) throw IOException(QStringLiteral("The stream is closed"));
  // A negative maxBytes reads nothing and gives an empty text.
  const QByteArray bytes = file_->read(std::max<qint64>(maxBytes, 0));
  if (file_->error() != QFileDevice::NoError) {
    throw IOException(QStringLiteral("Could not read %1: %2").arg(Quoted(path_), file_->errorString()), file_->error());
  }
  return QString::fromUtf8(bytes);
}

// Reads byte by byte so that a line end is consumed and nothing after it: "a\r\nb" gives "a" and
// then "b", and a lone "\r" also ends the line. At the end of the file it returns what was
// gathered, which is empty when nothing was left, so only EndOfFile tells an empty line from the
// end.
QString TextInputStream::ReadLine() {
  if (!file_) throw IOException(QStringLiteral("The stream is closed"));
  QByteArray line;
  char c = 0;
  while (file_->getChar(&c)) {
    if (c == '\n') break;
    if (c == '\r') {
      char next = 0;
      if (file_->peek(&next, 1) == 1 && next == '\n') file_->getChar(&next);
      break;
    }
    line.append(c);
  }
  return QString::fromUtf8(line);
}

bool TextInputStream::EndOfFile() const { return !file_ || file_->atEnd(); }

void TextInputStream::Close() {
  if (file_) file_->close();
  file_.reset();
}

TextOutputStreamPtr TextOutputStream::Create(const FolderItem& file) {
  file.Require();
  const QString path = file.NativePath();
  auto replacement = std::make_unique<ReplacementFile>(file, ReplacementFile::Links::ReplaceAtName);
  const int fd = replacement->Open();  // the save's own file, whatever its name holds meanwhile
  if (fd < 0) {
    const int code = errno;
    throw IOException(QStringLiteral("Could not create %1: %2").arg(Quoted(path), SystemReason(code)), code);
  }
  TextOutputStreamPtr stream(new TextOutputStream());
  stream->file_ = std::move(replacement);
  stream->fd_ = fd;
  stream->path_ = path;
  return stream;
}

TextOutputStream::~TextOutputStream() {
  // Dropped without Close: nothing replaces the file at the name (the temporary file goes with file_).
  if (fd_ >= 0) ::close(fd_);
}

// Leaves the stream closed before raising: the descriptor is shut and the ReplacementFile is
// dropped without Commit, so later writes raise "The stream is closed" and Close returns at once.
void TextOutputStream::Fail(int code) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_.reset();
  throw IOException(QStringLiteral("Could not write %1: %2").arg(Quoted(path_), SystemReason(code)), code);
}

void TextOutputStream::Write(const QString& text) {
  if (!file_) throw IOException(QStringLiteral("The stream is closed"));
  const QByteArray bytes = text.toUtf8();
  if (const int failure = files::WriteAll(fd_, bytes.constData(), static_cast<size_t>(bytes.size()))) Fail(failure);
}

void TextOutputStream::WriteLine(const QString& text) { Write(text + QLatin1Char('\n')); }

void TextOutputStream::Close() {
  if (!file_) return;
  // fd_ goes to -1 first so neither the destructor nor a second Close shuts the descriptor again,
  // even when this close fails; a failing close drops the ReplacementFile without Commit.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int code = errno;
    file_.reset();
    throw IOException(QStringLiteral("Could not write %1: %2").arg(Quoted(path_), SystemReason(code)), code);
  }
  // Moved out so the stream counts as closed even when Commit raises; the ReplacementFile is
  // destroyed when Close returns.
  const std::unique_ptr<ReplacementFile> file = std::move(file_);
  file->Commit();  // removes the temporary file when it fails
}

}  // namespace fw
