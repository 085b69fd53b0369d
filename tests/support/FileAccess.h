#pragma once
// Who may open a file, for tests of what a save gives its files: the umask for a scope, ACLs set and
// read through libacl, and another user (a forked child that takes that user's ids and tries).

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "tests/support/FileSizeLimit.h"

namespace testsupport {

// The process's umask for a scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

// A user as the system sees one: user id, primary group and the other groups.
struct Identity {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};

// The unprivileged user most systems have.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Takes the identity in this (child) process; false when the system does not let it.
inline bool BecomeUser(const Identity& who) {
  return ::setgroups(who.groups.size(), who.groups.data()) == 0 && ::setgid(who.gid) == 0 && ::setuid(who.uid) == 0;
}

// Opens `path` with `flags` in a child process that has taken the identity: 0 when it could, else
// the error number (EPERM when the identity could not be taken, ECHILD when no child could be made).
// The tests run as root; only root can take another user's identity.
inline int OpenAs(const Identity& who, const QString& path, int flags) {
  const QByteArray native = QFile::encodeName(path);
  const pid_t child = ::fork();
  if (child < 0) return ECHILD;
  if (child == 0) {
    if (!BecomeUser(who)) ::_exit(EPERM);
    const int fd = ::open(native.constData(), flags | O_CLOEXEC | O_NONBLOCK);
    ::_exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD;
}

inline bool CanRead(const Identity& who, const QString& path) { return OpenAs(who, path, O_RDONLY) == 0; }
inline bool CanWrite(const Identity& who, const QString& path) { return OpenAs(who, path, O_WRONLY) == 0; }

// Runs `body` in a forked child as a user without root and returns what it returned (as
// RunWithFileSizeLimit does): as root the child takes the ids of kNobody first, so a run as root
// covers such a user too; otherwise the child is the user the tests run as.
inline QString RunWithoutRoot(const std::function<QString()>& body) {
  return RunWithFileSizeLimit(RLIM_INFINITY, [&] {
    if (::geteuid() == 0 && !BecomeUser({kNobody, kNoGroup, {kNoGroup}})) return QStringLiteral("could not leave root");
    return body();
  });
}

// Gives a file or folder to the user RunWithoutRoot runs as: kNobody's as root, else the user's own
// already. False when the system refused.
inline bool GiveToUserWithoutRoot(const QString& path) {
  return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

// Why another user cannot be played here; empty when it can.
inline QString OtherUsersMissing() {
  if (::geteuid() != 0) return QStringLiteral("the tests do not run as root, so they cannot act as another user");
  return {};
}

// A group id that no group of the system's group database has, for a group made for a test only:
// the kernel takes any number as a group, so nothing has to be added to the system.
inline gid_t UnusedGroupId(gid_t from = 23000) {
  for (gid_t gid = from;; ++gid)
    if (!::getgrgid(gid)) return gid;
}

// Sets the ACL written as `text` ("u::rw-,u:65534:---,g::r--,m::r--,o::r--") on the file or, with
// ACL_TYPE_DEFAULT, as a folder's default ACL; false when the system refused.
inline bool SetAcl(const QString& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_from_text(text);
  if (!acl) return false;
  const bool set = acl_set_file(QFile::encodeName(path).constData(), type, acl) == 0;
  acl_free(acl);
  return set;
}

// The file's access ACL in its short written form; empty when it cannot be read.
inline QString AclText(const QString& path, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_get_file(QFile::encodeName(path).constData(), type);
  if (!acl) return {};
  char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  const QString result = text ? QString::fromUtf8(text) : QString();
  acl_free(text);
  acl_free(acl);
  return result;
}

// Why a folder's default ACL cannot be set in `folder`; empty when it can.
inline QString DefaultAclsMissing(const QString& folder) {
  const QString probe = folder + QStringLiteral("/.acl-probe");
  if (::mkdir(QFile::encodeName(probe).constData(), 0700) != 0)
    return QStringLiteral("no folder could be made to try ACLs in: ") + QString::fromLocal8Bit(std::strerror(errno));
  const bool set = SetAcl(probe, "u::rwx,g::---,o::---", ACL_TYPE_DEFAULT);
  const int code = errno;
  ::rmdir(QFile::encodeName(probe).constData());
  if (!set)
    return QStringLiteral("the file system of the test's temporary folder keeps no ACLs: ") +
           QString::fromLocal8Bit(std::strerror(code));
  return {};
}

// A user in no group of the tests, named in their ACLs, whom no system gives an account.
constexpr uid_t kStranger = 23456;

// What the user `uid`, neither the owner of the open file nor a member of any of its groups, may do
// with it (4 read, 2 write, 1 execute): his own entry under the mask where the ACL names him, else
// others'.
inline unsigned RightsOfAStranger(int fd, uid_t uid = kStranger) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  acl_t acl = acl_get_fd(fd);
  if (!acl) return st.st_mode & 7;
  unsigned named = 8;  // none
  unsigned mask = 7;
  unsigned other = st.st_mode & 7;
  acl_entry_t entry = nullptr;
  for (int got = acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); got == 1;
       got = acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_permset_t permset = nullptr;
    if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permset) != 0) continue;
    const unsigned bits = (acl_get_perm(permset, ACL_READ) == 1 ? 4u : 0u) |
                          (acl_get_perm(permset, ACL_WRITE) == 1 ? 2u : 0u) |
                          (acl_get_perm(permset, ACL_EXECUTE) == 1 ? 1u : 0u);
    if (tag == ACL_MASK) mask = bits;
    if (tag == ACL_OTHER) other = bits;
    if (tag == ACL_USER) {
      void* qualifier = acl_get_qualifier(entry);
      if (!qualifier) continue;
      if (*static_cast<uid_t*>(qualifier) == uid) named = bits;
      acl_free(qualifier);
    }
  }
  acl_free(acl);
  return named != 8 ? named & mask : other;
}

// What a file's status and ACL say about who may use it.
struct Access {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // permission and special bits
  QString acl;
  friend bool operator==(const Access&, const Access&) = default;
};

inline Access AccessOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, st.st_mode & 07777, AclText(path)};
}

inline std::ostream& operator<<(std::ostream& out, const Access& a) {
  return out << "owner " << a.owner << " group " << a.group << " mode 0" << std::oct << a.mode << std::dec << " acl "
             << a.acl.toStdString();
}

}  // namespace testsupport
