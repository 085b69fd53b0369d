#include "framework/core/TextStreams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

#include "framework/core/Exceptions.h"

namespace fw {

namespace {
QString Quoted(const QString& path) { return QStringLiteral("\"%1\"").arg(path); }
}  // namespace

TextInputStreamPtr TextInputStream::Open(const FolderItem& file) {
  file.Require();
  const QString path = file.NativePath();
  if (QFileInfo(path).isDir()) {
    throw IOException(QStringLiteral("Could not open %1: it is a folder").arg(Quoted(path)), QFileDevice::OpenError);
  }
  auto f = std::make_unique<QFile>(path);
  if (!f->open(QIODevice::ReadOnly)) {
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
  if (QFileInfo(path).isDir()) {
    throw IOException(QStringLiteral("Could not create %1: it is a folder").arg(Quoted(path)), QFileDevice::OpenError);
  }
  auto f = std::make_unique<QSaveFile>(path);
  if (!f->open(QIODevice::WriteOnly)) {
    throw IOException(QStringLiteral("Could not create %1: %2").arg(Quoted(path), f->errorString()), f->error());
  }
  TextOutputStreamPtr stream(new TextOutputStream());
  stream->file_ = std::move(f);
  stream->path_ = path;
  stream->uncaughtAtCreate_ = std::uncaught_exceptions();
  return stream;
}

TextOutputStream::~TextOutputStream() {
  if (!file_) return;
  // A stream dropped without Close keeps what was written, as a file closed by the system would;
  // one dropped while an exception unwinds is abandoned, so no half-written file replaces the old.
  if (std::uncaught_exceptions() > uncaughtAtCreate_)
    file_->cancelWriting();
  else
    file_->commit();  // a destructor never raises
}

void TextOutputStream::Write(const QString& text) {
  if (!file_) throw IOException(QStringLiteral("The stream is closed"));
  const QByteArray bytes = text.toUtf8();
  if (file_->write(bytes) != bytes.size()) {
    const QString reason = file_->errorString();
    const auto code = file_->error();
    file_->cancelWriting();
    file_.reset();
    throw IOException(QStringLiteral("Could not write %1: %2").arg(Quoted(path_), reason), code);
  }
}

void TextOutputStream::WriteLine(const QString& text) { Write(text + QLatin1Char('\n')); }

void TextOutputStream::Close() {
  if (!file_) return;
  auto f = std::move(file_);
  if (!f->commit()) {
    throw IOException(QStringLiteral("Could not save %1: %2").arg(Quoted(path_), f->errorString()), f->error());
  }
}

}  // namespace fw
