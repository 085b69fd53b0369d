#pragma once
// The permissions a saved file takes as it replaces another or appears under a new name: its mode
// and, where the file system keeps one beyond the mode, its access ACL. Used by the safe save
// (ReplacementFile.cpp); nothing here opens or changes a file by its name.

#include <sys/types.h>
#include <QByteArray>

#include <functional>
#include <vector>

namespace fw::files {

class Permissions {
 public:
  // One entry of an access ACL: the kind of entry (ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ, ACL_GROUP,
  // ACL_MASK, ACL_OTHER), its read/write/execute bits (4, 2, 1) and, for a named user or group, its id.
  struct Entry {
    int tag = 0;
    unsigned bits = 0;
    unsigned id = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Those of the existing file at `path`, whose status gave `mode`: its mode and its access ACL.
  static Permissions OfFile(const QByteArray& path, mode_t mode);
  // Those the system gives any new file made with mode 0666 in `folder`: from the folder's default
  // ACL where it has one (the umask plays no part then), else read and write for everyone less the
  // process's umask.
  static Permissions OfNewFileIn(const QByteArray& folder);
  // The same from the folder's default ACL (empty: none) and the umask.
  static Permissions OfNewFile(std::vector<Entry> defaultAcl, mode_t umask);
  // Those of a file with that mode and no ACL beyond it.
  static Permissions FromMode(mode_t mode);
  // Those of a file with that access ACL and those special bits.
  static Permissions FromAcl(std::vector<Entry> entries, mode_t special = 0);

  // The mode: the owner's, the group class's (the ACL's mask where it has one) and others' bits, with
  // the set-user-ID, set-group-ID and sticky bits.
  mode_t Mode() const;
  // True when the ACL says more than the mode (named users or groups, a mask).
  bool HasAcl() const;
  const std::vector<Entry>& Entries() const { return entries_; }

  // For a replacement that could not keep the old file's owner or group: takes from every entry
  // what would let somebody read, write or run the new file who could not do so with the old one.
  // Without the owner the old owner is somebody else now, so no entry but the owner's gives more
  // than the old owner had. Without the group, the new owning group's members had at most what
  // others and each named group had, and the old group's members fall to others, so others get no
  // more than the old group had. The special bits go.
  void Narrow(bool ownerKept, bool groupKept);

  // Sets the whole access ACL on the open file in one step (its three base entries where it has no
  // more), replacing whatever ACL the file had (one it took from its folder's default ACL); the
  // system sets the file's permission bits with it, so no moment gives anybody the mode without the
  // entries that narrow it. The special bits are the mode change's. Returns 0, or the error number
  // (EOPNOTSUPP where the file system keeps no ACLs).
  int SetAclOn(int fd) const;

 private:
  Entry* Find(int tag);
  const Entry* Find(int tag) const;

  std::vector<Entry> entries_;
  mode_t special_ = 0;  // set-user-ID, set-group-ID, sticky
};

// The process's umask, read without changing it where the system tells it.
mode_t ProcessUmask();

// Changes the mode of an open file (fchmod): 0, or -1 with errno set. Tests replace it to play a file
// system that keeps no modes.
int ChangeMode(int fd, mode_t mode);
void SetModeChange(std::function<int(int fd, mode_t mode)> change);

}  // namespace fw::files
