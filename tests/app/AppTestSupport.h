#pragma once
// Shared fixtures of the program's tests: a private Documents folder, the built resources, scripted
// dialogs, and making files that the program cannot read or replace.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

#include "framework/core/FolderItem.h"
#include "framework/core/ScriptedServices.h"
#include "tests/support/QtPrinters.h"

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

// Keeps a file or folder from being changed while the object lives: the file system's immutable
// flag (which holds for root too), or, when not root, the locked permission bits, put back to the
// usual ones at the end. Active() is False when neither is available.
class ProtectedPath {
 public:
  ProtectedPath(const QString& path, unsigned lockedMode, unsigned usualMode);
  ~ProtectedPath();
  ProtectedPath(const ProtectedPath&) = delete;
  ProtectedPath& operator=(const ProtectedPath&) = delete;
  bool Active() const { return active_; }

 private:
  QString path_;
  unsigned usualMode_;
  bool active_ = false;
  bool immutable_ = false;
};

// Makes a file that the program may not replace while the object lives: the immutable flag, or
// without root the file made read-only, which the program refuses to replace (as a file the user
// may not write).
class ImmutableFile : public ProtectedPath {
 public:
  explicit ImmutableFile(const QString& path) : ProtectedPath(path, 0444, 0644) {}
};

// Makes a folder in which nothing can be created.
class LockedFolder : public ProtectedPath {
 public:
  explicit LockedFolder(const QString& path) : ProtectedPath(path, 0555, 0755) {}
};

}  // namespace vantrel::test
