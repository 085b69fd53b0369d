#pragma once
// Shared fixtures of the program's tests: a private Documents folder, the built resources, scripted
// dialogs, and making files that the program cannot read or replace.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "framework/core/FolderItem.h"
#include "framework/core/ScriptedServices.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vantrel::test {

// Reads a whole file's bytes; an empty array when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A private Documents folder (not created: the start-up makes it) and the build's resources folder,
// both as framework settings; scripted dialogs. Everything is put back at the end.
class PrivateFolders {
 public:
  PrivateFolders() {
    documents_ = tmp_.path() + QStringLiteral("/home/Documents");
    fw::SpecialFolder::SetDocumentsOverride(documents_);
    fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));
  }
  ~PrivateFolders() {
    fw::SpecialFolder::SetDocumentsOverride(QString());
    fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));
  }
  PrivateFolders(const PrivateFolders&) = delete;
  PrivateFolders& operator=(const PrivateFolders&) = delete;

  QString Root() const { return tmp_.path(); }
  QString Documents() const { return documents_; }
  QString DataFolder() const { return documents_ + QStringLiteral("/Vantrel"); }
  QString DataFile() const { return DataFolder() + QStringLiteral("/Vantrel.sqlite"); }
  QString SettingsFile() const { return DataFolder() + QStringLiteral("/Vantrel.dta"); }
  QString TemplateFile() const { return QStringLiteral(VANTREL_RESOURCES_DIR "/Vantrel.sqlite"); }
  void MakeDataFolder() const { QDir().mkpath(DataFolder()); }
  // Uses another resources folder (for a missing template).
  void UseResources(const QString& path) const { fw::SpecialFolder::SetResourcesOverride(path); }

 private:
  QTemporaryDir tmp_;
  QString documents_;
};

// Makes a file that the program may not replace or remove while the object lives: the file system's
// immutable flag (which holds for root too), or no write permission when not root. Active() is False
// when neither is available.
class ImmutableFile {
 public:
  explicit ImmutableFile(const QString& path);
  ~ImmutableFile();
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool Active() const { return active_; }

 private:
  QString path_;
  bool active_ = false;
  bool immutable_ = false;
};

// Makes a folder in which nothing can be created (immutable flag, or no write permission when not
// root); Active() is False when neither is available.
class LockedFolder {
 public:
  explicit LockedFolder(const QString& path);
  ~LockedFolder();
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  bool Active() const { return active_; }

 private:
  QString path_;
  bool active_ = false;
  bool immutable_ = false;
};

}  // namespace vantrel::test
