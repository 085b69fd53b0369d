#pragma once
// A temporary folder for one test, removed with its content at the end.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "framework/core/FolderItem.h"

namespace testsupport {

class TempFolder {
 public:
  TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/vantrel-test-XXXXXX")) {}

  bool IsValid() const { return dir_.isValid(); }
  QString Path() const { return dir_.path(); }
  QString Path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
  fw::FolderItem Folder() const { return fw::FolderItem(dir_.path()); }
  fw::FolderItem Item(const QString& relative) const { return fw::FolderItem(Path(relative)); }

  // Writes the bytes to a file inside the folder (creating sub-folders); returns its path.
  QString WriteFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
  }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace testsupport
