#pragma once
// Reading and writing whole texts. Bytes are UTF-8 on disk; line ends are kept as they are.
// Failures raise IOException with the system's message.

#include <QString>
#include <memory>

#include "framework/core/FolderItem.h"

class QFile;
class QSaveFile;

namespace fw {

class TextInputStream;
class TextOutputStream;
using TextInputStreamPtr = std::shared_ptr<TextInputStream>;
using TextOutputStreamPtr = std::shared_ptr<TextOutputStream>;

class TextInputStream {
 public:
  // Opens an existing file for reading.
  static TextInputStreamPtr Open(const FolderItem& file);
  ~TextInputStream();
  TextInputStream(const TextInputStream&) = delete;
  TextInputStream& operator=(const TextInputStream&) = delete;

  // The rest of the file, its bytes taken as UTF-8, unchanged (no line-end conversion, nothing trimmed).
  QString ReadAll();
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
  // Creates the file, or replaces an existing one. The new content takes the file's place only when
  // the stream is closed; a stream abandoned by an exception leaves the old file untouched.
  static TextOutputStreamPtr Create(const FolderItem& file);
  ~TextOutputStream();
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  void Write(const QString& text);      // as UTF-8, no line end added
  void WriteLine(const QString& text);  // the text and "\n"
  // Puts the written content in place; raises IOException when that fails.
  void Close();

 private:
  TextOutputStream() = default;
  std::unique_ptr<QSaveFile> file_;
  QString path_;
  int uncaughtAtCreate_ = 0;
};

}  // namespace fw
