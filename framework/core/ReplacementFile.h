#pragma once
// The safe save: every file the program writes is written beside its target and put in the target's
// place in one rename, with the permissions the target had (or those any new file gets there), so no
// file is ever left half-written or opened to somebody the old one was closed to.

#include <sys/types.h>
#include <QString>

#include <functional>
#include <memory>

#include "framework/core/FolderItem.h"

namespace fw {

// A new file written beside the file it is to replace and put in that file's place in one rename,
// so the target is never left half-written. The temporary file is made at once, empty, readable and
// writable by its owner alone, under a hidden name of bounded length that holds the target's name
// (or its beginning), so a file of any name the file system takes can be replaced; whoever writes it
// closes it before Commit. The save holds the file open from its creation to the end: whoever may
// write the folder can change what the name holds meanwhile, so the save's own steps go through
// that descriptor, and so do writers that open the file through Open, OpenTemporary or HeldPath.
//
// Commit makes sure the written bytes are on the disk, runs the optional check on the temporary
// file (handed the name HeldPath gives), gives it its final permissions through its descriptor and renames it over the
// target, after making sure that the name still holds the save's own file (not a link, not another file). The final
// permissions: when the target is a regular file, its owner and group (where the system lets them be kept; where not,
// the group's and others' rights are narrowed until the new file is open to nobody the old one was closed to), its mode
// and its whole access ACL (only its base entries where it has no more: nothing the temporary file took from a folder's
// default ACL stays); else those the system gives any new file made in that folder with mode 0666: the folder's default
// ACL where it has one, else the umask. The ACL goes on in one step with the permission bits, before the mode widens
// anything, so at no moment is the file open to somebody the old one was closed to. A file system that refuses a mode
// (one that keeps none, as a FAT stick) leaves a new file as it gives it; it fails a replacement only where the new
// file would be open to more than the old one. A regular file at the target that the user may not write (the system's
// access check: root may write any but an immutable one) is never replaced, though the folder would let it: the
// constructor raises IOException with the system's reason before anything is made. When any of that fails the temporary
// file is removed, the target is left as it was and IOException (or the check's exception) is raised; nothing but the
// save's own file changes. Dropped without a successful Commit, the temporary file is removed.
class ReplacementFile {
 public:
  enum class Links {
    // A symbolic link at the target is followed to the file it names (a dangling link to the place
    // it names), and that file is replaced: the link stays a link. A target that leads to anything
    // but a regular file or a free name (a folder, a device, a FIFO, a socket), or to a file the
    // user may not write, is refused.
    WriteThrough,
    // The target's own name receives a regular file: a link, FIFO or device there is replaced by
    // it, and what a link pointed to is never touched. Only a folder and a regular file the user may
    // not write are refused.
    ReplaceAtName,
  };
  using Check = std::function<void(const QString& temporaryPath)>;

  ReplacementFile(const FolderItem& target, Links links);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  QString TemporaryPath() const { return temporary_; }
  // The file that Commit replaces (for WriteThrough, where the target's links lead).
  QString TargetPath() const { return target_; }
  // A new descriptor of the temporary file, for reading and writing (closed on exec); -1 with errno
  // set when there is none. Its position is shared with the save's own descriptor, which the save
  // never reads or writes through.
  int Open() const;
  void Commit(const Check& check = {});
  // Removes the temporary file; nothing else changes.
  void Discard();

  // For writers handed only the temporary file's path: while `path` is the temporary file of a save
  // under way, a new descriptor of that save's own file as Open gives it; else -1 (errno ENOENT).
  static int OpenTemporary(const QString& path);
  // For a library that opens the file by a name of its own: while `path` is the temporary file of a
  // save under way, a name that leads to the save's own file whatever the temporary name holds by
  // then (the system's link to its descriptor, where the system has one); else `path`.
  static QString HeldPath(const QString& path);

  // For tests: called with the path of every temporary file the moment it is made, before anything
  // else is done to it (also for FolderItem::CopyTo); an empty function removes the observer.
  static void ObserveCreation(std::function<void(const QString& temporaryPath)> observer);
  // For tests: replaces the mode change (fchmod of the file's descriptor) that every save makes, to
  // play a file system that keeps no modes; an empty function returns to the system's.
  static void SetModeChange(std::function<int(int fd, mode_t mode)> change);

 private:
  struct Held;  // the temporary file's descriptor and the permissions it takes at the commit

  QString chosen_;  // the target as given, for messages
  QString target_;
  QString temporary_;
  std::unique_ptr<Held> held_;
};

// Writes a file through a library that takes a path (a PDF writer, a workbook writer, a database
// backup) so that the target is never left half-written. `write` is handed the path of a new, empty
// temporary file beside the file to be replaced; when it returns, the bytes are made sure on disk,
// `check` (when given) looks at the finished temporary file, and the temporary file takes the
// target's place in one rename (an existing target keeps its owner, group and permissions as
// ReplacementFile tells, and is replaced only then). A writer that opens the path itself holds to the
// save's own file through ReplacementFile::OpenTemporary or ReplacementFile::HeldPath.
// Links are followed as ReplacementFile::Links::WriteThrough tells. When `write` or `check` raises,
// or the rename fails, the temporary file is removed, the target is left as it was and the
// exception (an IOException for the file system's own failures) reaches the caller.
void SaveThroughTemporary(const FolderItem& target, const std::function<void(const QString& temporaryPath)>& write,
                          const ReplacementFile::Check& check = {});

// Where a save onto `target` writes: the links at its end followed to the place they name (also
// when that place does not exist yet), its folder with every link, "." and ".." resolved. Raises
// IOException for a loop of links.
QString SaveTargetPath(const FolderItem& target);

// Replaces the content of the existing file at `path` with the bytes of `source`; every read and
// write is checked. The temporary file of a save under way is written through the save's own
// descriptor. Raises IOException with the system's reason.
void CopyFileContent(const FolderItem& source, const QString& path);

namespace files {

// Copies the file `from` to the free name `to` through a temporary file beside it, which takes the
// name only when complete (with the permissions any new file gets there); an existing file at `to`
// is never replaced. Raises IOException with the system's reason.
void CopyIntoNewFile(const QString& from, const QString& to);

}  // namespace files

}  // namespace fw
