#pragma once
// Reading and writing whole texts. Bytes are UTF-8 on disk; line ends are kept as they are.
// Failures raise IOException with the system's message.

#include <QString>
#include <memory>

#include "framework/core/ReplacementFile.h"

class QFile;

namespace fw {

class TextInputStream;
class TextOutputStream;
using TextInputStreamPtr = std::shared_ptr<TextInputStream>;
using TextOutputStreamPtr = std::shared_ptr<TextOutputStream>;

class TextInputStream {
 public:
  // Opens an existing file for reading. Opening never waits: a FIFO, device or socket (also
  // through a link) is refused with IOException, as is a folder.
  static TextInputStreamPtr Open(const FolderItem& file);
  ~TextInputStream();
  TextInputStream(const TextInputStream&) = delete;
  TextInputStream& operator=(const TextInputStream&) = delete;

  // The rest of the file, its bytes taken as UTF-8, unchanged (no line-end conversion, nothing trimmed).
  QString ReadAll();
  // At most `maxBytes` further bytes of the file, taken as UTF-8 (a character cut at the end
  // becomes U+FFFD).
  QString Read(qint64 maxBytes);
  // The next line without its line end ("\n", "\r\n" or "\r").
  QString ReadLine();
  bool EndOfFile() const;
  void Close();

 private:
  TextInputStream() = default;
  std::unique_ptr<QFile> file_;
  QString path_;
};

class TextOutputStream {
 public:
  // Creates the file, or replaces whatever has its name: the new content goes into a temporary file
  // beside it and takes the name only when Close has written all of it. A link, FIFO or device at
  // the name is replaced by a regular file; what a link pointed to is never touched. A folder of
  // that name is refused with IOException.
  static TextOutputStreamPtr Create(const FolderItem& file);
  // A stream dropped without Close (or after a failure) removes its temporary file: the file at the
  // name stays as it was.
  ~TextOutputStream();
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  // As UTF-8, no line end added. Every write is checked: a failure raises IOException with the
  // system's reason, and the stream is then closed without replacing anything.
  void Write(const QString& text);
  void WriteLine(const QString& text);  // the text and "\n"
  // Puts the written content in place once it is safely on disk; raises IOException when any step
  // fails, leaving the old file as it was.
  void Close();

 private:
  TextOutputStream() = default;
  [[noreturn]] void Fail(int code);
  std::unique_ptr<ReplacementFile> file_;
  int fd_ = -1;
  QString path_;
};

}  // namespace fw
