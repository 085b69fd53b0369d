#include "framework/core/FilePermissions.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace fw::files {

namespace {

// An ACL read or built through libacl, freed with it.
struct AclFree {
  void operator()(void* acl) const { acl_free(acl); }
};
using AclHandle = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// The entries of an ACL; empty when it has none or cannot be read.
std::vector<Permissions::Entry> EntriesOf(acl_t acl) {
  std::vector<Permissions::Entry> entries;
  acl_entry_t entry = nullptr;
  for (int got = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); got == 1;
       got = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    Permissions::Entry e;
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_permset_t permset = nullptr;
    if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permset) != 0) return {};
    e.tag = tag;
    e.bits = (acl_get_perm(permset, ACL_READ) == 1 ? 4u : 0u) | (acl_get_perm(permset, ACL_WRITE) == 1 ? 2u : 0u) |
             (acl_get_perm(permset, ACL_EXECUTE) == 1 ? 1u : 0u);
    if (tag == ACL_USER || tag == ACL_GROUP) {
      void* qualifier = acl_get_qualifier(entry);
      if (!qualifier) return {};
      e.id = tag == ACL_USER ? *static_cast<uid_t*>(qualifier) : *static_cast<gid_t*>(qualifier);
      acl_free(qualifier);
    }
    entries.push_back(e);
  }
  return entries;
}

// The ACL of the given kind at `path`; its entries, empty where the file system keeps none.
std::vector<Permissions::Entry> ReadAcl(const QByteArray& path, acl_type_t type) {
  const AclHandle acl(acl_get_file(path.constData(), type));
  return acl ? EntriesOf(acl.get()) : std::vector<Permissions::Entry>();
}

QMutex& ModeChangeMutex() {
  static QMutex m;
  return m;
}
std::function<int(int, mode_t)>& ModeChangeOverride() {
  static std::function<int(int, mode_t)> f;
  return f;
}

}  // namespace

mode_t ProcessUmask() {
  // Asking umask() means setting it for a moment, and a file another thread made in that moment would
  // get the wrong mode: the system's status of the process tells it without that.
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned long mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %lo", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask) & 0777;
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

int ChangeMode(int fd, mode_t mode) {
  std::function<int(int, mode_t)> change;
  {
    QMutexLocker lock(&ModeChangeMutex());
    change = ModeChangeOverride();
  }
  return change ? change(fd, mode) : ::fchmod(fd, mode);
}

void SetModeChange(std::function<int(int fd, mode_t mode)> change) {
  QMutexLocker lock(&ModeChangeMutex());
  ModeChangeOverride() = std::move(change);
}

Permissions Permissions::FromMode(mode_t mode) {
  Permissions p;
  p.entries_ = {{ACL_USER_OBJ, (mode >> 6) & 7u, 0}, {ACL_GROUP_OBJ, (mode >> 3) & 7u, 0}, {ACL_OTHER, mode & 7u, 0}};
  p.special_ = mode & 07000;
  return p;
}

Permissions Permissions::FromAcl(std::vector<Entry> entries, mode_t special) {
  Permissions p;
  p.entries_ = std::move(entries);
  p.special_ = special & 07000;
  return p;
}

Permissions Permissions::OfFile(const QByteArray& path, mode_t mode) {
  // Read a moment after the mode: the ACL is the newer word on the rights, where it is complete.
  Permissions read = FromAcl(ReadAcl(path, ACL_TYPE_ACCESS), mode);
  if (read.Find(ACL_USER_OBJ) && read.Find(ACL_GROUP_OBJ) && read.Find(ACL_OTHER)) return read;
  return FromMode(mode);
}

Permissions Permissions::OfNewFileIn(const QByteArray& folder) {
  std::vector<Entry> defaultAcl = ReadAcl(folder, ACL_TYPE_DEFAULT);
  const mode_t umask = defaultAcl.empty() ? ProcessUmask() : 0;  // not asked where it plays no part
  return OfNewFile(std::move(defaultAcl), umask);
}

Permissions Permissions::OfNewFile(std::vector<Entry> defaultAcl, mode_t umask) {
  Permissions p;
  p.entries_ = std::move(defaultAcl);
  if (!p.Find(ACL_USER_OBJ) || !p.Find(ACL_GROUP_OBJ) || !p.Find(ACL_OTHER)) return FromMode(0666 & ~umask);
  // As the system makes a file with mode 0666 there: the owner's, the group class's (the mask, where
  // there is one) and others' entries lose what the mode does not give; named entries stay, under
  // the mask.
  constexpr unsigned kReadWrite = 6;
  p.Find(ACL_USER_OBJ)->bits &= kReadWrite;
  if (Entry* mask = p.Find(ACL_MASK))
    mask->bits &= kReadWrite;
  else
    p.Find(ACL_GROUP_OBJ)->bits &= kReadWrite;
  p.Find(ACL_OTHER)->bits &= kReadWrite;
  return p;
}

Permissions::Entry* Permissions::Find(int tag) {
  for (Entry& e : entries_)
    if (e.tag == tag) return &e;
  return nullptr;
}

const Permissions::Entry* Permissions::Find(int tag) const {
  for (const Entry& e : entries_)
    if (e.tag == tag) return &e;
  return nullptr;
}

mode_t Permissions::Mode() const {
  const Entry* group = Find(ACL_MASK) ? Find(ACL_MASK) : Find(ACL_GROUP_OBJ);
  return special_ | (Find(ACL_USER_OBJ)->bits << 6) | (group->bits << 3) | Find(ACL_OTHER)->bits;
}

bool Permissions::HasAcl() const {
  for (const Entry& e : entries_)
    if (e.tag == ACL_USER || e.tag == ACL_GROUP || e.tag == ACL_MASK) return true;
  return false;
}

void Permissions::Narrow(bool ownerKept, bool groupKept) {
  if (ownerKept && groupKept) return;
  special_ = 0;
  if (!groupKept) {
    // A member of the new group who was in no group entry of the old file had others' rights; one in
    // a named group, that group's.
    unsigned most = Find(ACL_OTHER)->bits;
    for (const Entry& e : entries_)
      if (e.tag == ACL_GROUP) most &= e.bits;
    // A member of the old group, now one of the others, had the group's rights (under the mask).
    unsigned oldGroup = Find(ACL_GROUP_OBJ)->bits;
    if (const Entry* mask = Find(ACL_MASK)) oldGroup &= mask->bits;
    Find(ACL_GROUP_OBJ)->bits &= most;
    Find(ACL_OTHER)->bits &= oldGroup;
  }
  if (!ownerKept) {
    const unsigned owner = Find(ACL_USER_OBJ)->bits;
    for (Entry& e : entries_)
      if (e.tag != ACL_USER_OBJ) e.bits &= owner;
  }
}

int Permissions::SetAclOn(int fd) const {
  acl_t raw = acl_init(static_cast<int>(entries_.size()));
  if (!raw) return errno;
  AclHandle acl(raw);
  for (const Entry& e : entries_) {
    acl_entry_t entry = nullptr;
    acl_permset_t permset = nullptr;
    if (acl_create_entry(&raw, &entry) != 0) return errno;
    acl.release();
    acl.reset(raw);  // acl_create_entry may have moved the ACL
    if (acl_set_tag_type(entry, static_cast<acl_tag_t>(e.tag)) != 0 || acl_get_permset(entry, &permset) != 0 ||
        acl_clear_perms(permset) != 0)
      return errno;
    if (((e.bits & 4) && acl_add_perm(permset, ACL_READ) != 0) ||
        ((e.bits & 2) && acl_add_perm(permset, ACL_WRITE) != 0) ||
        ((e.bits & 1) && acl_add_perm(permset, ACL_EXECUTE) != 0) || acl_set_permset(entry, permset) != 0)
      return errno;
    if (e.tag == ACL_USER || e.tag == ACL_GROUP) {
      const id_t id = e.id;
      if (acl_set_qualifier(entry, &id) != 0) return errno;
    }
  }
  if (acl_valid(acl.get()) != 0) return EINVAL;
  return acl_set_fd(fd, acl.get()) == 0 ? 0 : errno;
}

}  // namespace fw::files
