#pragma once
// A location in the file system: a file or a folder, existing or not. A default-constructed
// FolderItem has no location (the framework's Nil file); asking it to act raises NilObjectException.
// Failures of the file system raise IOException with the system's message.

#include <sys/types.h>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace fw {

class FolderItem {
 public:
  FolderItem() = default;
  // An absolute or relative native path; relative paths are taken from the current folder.
  explicit FolderItem(const QString& nativePath);

  bool IsValid() const { return !path_.isEmpty(); }
  explicit operator bool() const { return IsValid(); }
  // Raises NilObjectException when this FolderItem has no location.
  void Require() const;

  // The item of that name inside this folder. A name that would leave the folder (empty, ".",
  // "..", or holding a path separator) forms no location: the result is not valid.
  FolderItem Child(const QString& name) const;
  FolderItem Parent() const;  // not valid for the root

  bool Exists() const;
  bool IsFolder() const;
  bool IsReadable() const;
  bool IsWriteable() const;
  qint64 Length() const;  // bytes; 0 for a folder or a missing file
  QDateTime ModificationDateTime() const;

  // Creates the folder with any missing parents; nothing happens when it exists as a folder.
  void CreateFolder() const;
  // Copies this file (or folder, with its content) to the destination. When the destination is an
  // existing folder, the copy goes into it under this item's name. An existing target file is not
  // replaced: that raises IOException, and the caller decides whether to remove it first.
  // A copy is never left half-written: it appears under its name only when complete.
  void CopyTo(const FolderItem& destination) const;
  // Removes this file, or this folder when it is empty.
  void Remove() const;

  QString NativePath() const { return path_; }
  QString Name() const;
  QString DisplayName() const { return Name(); }
  QString Extension() const;  // without the point; empty when none

  friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.path_ == b.path_; }
  friend bool operator!=(const FolderItem& a, const FolderItem& b) { return a.path_ != b.path_; }

 private:
  QString path_;
};

// The folders the program finds by role.
class SpecialFolder {
 public:
  // The user's documents folder: the one the user's XDG settings name (XDG_DOCUMENTS_DIR in
  // user-dirs.dirs of the XDG configuration folder), else "Documents" in the user's home folder. The
  // home folder is HOME when that is an absolute path, else the home folder of the user's entry in
  // the password database; with neither the result is not valid, so no folder is ever made from an
  // empty home (at the file-system root). A test's private HOME gives it its own documents folder.
  static FolderItem Documents();
  // "resources" beside the executable.
  static FolderItem Resources();
  // The system's folder for temporary files.
  static FolderItem Temporary();

  // For tests: use another folder for Resources (or Documents); an empty path returns to the default.
  // A program setting, not an environment variable.
  static void SetResourcesOverride(const QString& nativePath);
  static void SetDocumentsOverride(const QString& nativePath);
  // For tests: replaces the look-up of the home folder in the password database (used when HOME is
  // not set), so a test never reaches the real home of the user running it. An empty function
  // returns to the real look-up.
  static void SetAccountHomeLookup(std::function<QString()> lookup);
};

}  // namespace fw
