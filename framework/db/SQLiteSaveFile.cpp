#include "framework/db/SQLiteSaveFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/ReplacementFile.h"

namespace fw::detail {

namespace {

// SQLite's own file system, which this one goes to for everything but a save's temporary file.
sqlite3_vfs* Base(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// The database file of a save, read and written through a descriptor of the save's own file. Only
// the one connection that writes the backup opens it, so its locks have nobody to keep out. Its
// reads and writes go through SQLite's own system calls, as its own files' do (and as tests replace
// them). Opened read-only, it tells SQLite that nobody changes it (it is the save's finished file),
// so SQLite reads it as it is: no locks, and no journal or WAL of its name looked for.
struct HeldFile {
  sqlite3_file base;
  int fd;
  sqlite3_vfs* system;
  bool readOnly;
};

int Descriptor(sqlite3_file* file) { return reinterpret_cast<HeldFile*>(file)->fd; }

// The system call of that name in SQLite's table of them (the first of the names it has), else `own`.
template <typename Call>
Call SystemCall(sqlite3_file* file, std::initializer_list<const char*> names, Call own) {
  sqlite3_vfs* system = reinterpret_cast<HeldFile*>(file)->system;
  if (system->iVersion < 3 || !system->xGetSystemCall) return own;
  for (const char* name : names)
    if (const sqlite3_syscall_ptr call = system->xGetSystemCall(system, name)) return reinterpret_cast<Call>(call);
  return own;
}

using ReadCall = ssize_t (*)(int, void*, size_t, off_t);
using WriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using TruncateCall = int (*)(int, off_t);

int Close(sqlite3_file* file) {
  ::close(Descriptor(file));
  return SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  const ReadCall pread = SystemCall<ReadCall>(file, {"pread64", "pread"}, ::pread);
  char* to = static_cast<char*>(buffer);
  int done = 0;
  while (done < amount) {
    const ssize_t got = pread(Descriptor(file), to + done, static_cast<size_t>(amount - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SQLITE_IOERR_READ;
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  if (done == amount) return SQLITE_OK;
  std::memset(to + done, 0, static_cast<size_t>(amount - done));  // as SQLite asks of a short read
  return SQLITE_IOERR_SHORT_READ;
}

// Answers as SQLite's own files do: a write cut short (a full disk) is SQLITE_FULL, a failed one an
// I/O error.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  const WriteCall pwrite = SystemCall<WriteCall>(file, {"pwrite64", "pwrite"}, ::pwrite);
  const char* from = static_cast<const char*>(buffer);
  int done = 0;
  ssize_t wrote = 0;
  while (done < amount) {
    wrote = pwrite(Descriptor(file), from + done, static_cast<size_t>(amount - done), offset + done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<int>(wrote);
  }
  if (done == amount) return SQLITE_OK;
  return wrote < 0 && errno != ENOSPC ? SQLITE_IOERR_WRITE : SQLITE_FULL;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  const TruncateCall ftruncate = SystemCall<TruncateCall>(file, {"ftruncate"}, ::ftruncate);
  return ftruncate(Descriptor(file), size) == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

int Sync(sqlite3_file* file, int) { return ::fsync(Descriptor(file)) == 0 ? SQLITE_OK : SQLITE_IOERR_FSYNC; }

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  struct stat st {};
  if (::fstat(Descriptor(file), &st) != 0) return SQLITE_IOERR_FSTAT;
  *size = st.st_size;
  return SQLITE_OK;
}

int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
int DeviceCharacteristics(sqlite3_file* file) {
  return reinterpret_cast<HeldFile*>(file)->readOnly ? SQLITE_IOCAP_IMMUTABLE : SQLITE_IOCAP_POWERSAFE_OVERWRITE;
}

// Version 1: no shared memory and no memory mapping, which a file of one connection needs not.
const sqlite3_io_methods kHeldMethods = [] {
  sqlite3_io_methods methods{};
  methods.iVersion = 1;
  methods.xClose = Close;
  methods.xRead = Read;
  methods.xWrite = Write;
  methods.xTruncate = Truncate;
  methods.xSync = Sync;
  methods.xFileSize = FileSize;
  methods.xLock = Lock;
  methods.xUnlock = Lock;
  methods.xCheckReservedLock = CheckReservedLock;
  methods.xFileControl = FileControl;
  methods.xSectorSize = SectorSize;
  methods.xDeviceCharacteristics = DeviceCharacteristics;
  return methods;
}();

// The temporary file of a save under way at `name`, as a new descriptor; -1 when `name` is none.
int HeldDescriptor(const char* name) { return name ? ReplacementFile::OpenTemporary(QFile::decodeName(name)) : -1; }

// Whether `name` is a journal, WAL or shared-memory file of a save's temporary file. The save keeps
// its journal in memory, so whatever lies at such a name is not its own and is never looked at.
bool BesideHeldFile(const char* name) {
  if (!name) return false;
  const QByteArray path(name);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (!path.endsWith(suffix)) continue;
    const int fd = HeldDescriptor(path.chopped(static_cast<qsizetype>(std::strlen(suffix))).constData());
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  return false;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (flags & SQLITE_OPEN_MAIN_DB) {
    const int fd = HeldDescriptor(name);
    if (fd >= 0) {
      auto* held = reinterpret_cast<HeldFile*>(file);
      held->base.pMethods = &kHeldMethods;
      held->fd = fd;
      held->system = Base(vfs);
      held->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
      if (outFlags) *outFlags = flags;
      return SQLITE_OK;
    }
    // Only a save's own file is ever read here: a name that holds none is not opened.
    if (flags & SQLITE_OPEN_READONLY) {
      file->pMethods = nullptr;
      return SQLITE_CANTOPEN;
    }
  }
  return Base(vfs)->xOpen(Base(vfs), name, file, flags, outFlags);
}

// A save's temporary file keeps its name as it is: resolving a link there would lead elsewhere.
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  const int fd = HeldDescriptor(name);
  if (fd < 0) return Base(vfs)->xFullPathname(Base(vfs), name, size, out);
  ::close(fd);
  const size_t length = std::strlen(name);
  if (length + 1 > static_cast<size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
  if (BesideHeldFile(name)) return SQLITE_OK;
  return Base(vfs)->xDelete(Base(vfs), name, syncFolder);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  if (BesideHeldFile(name)) {
    *result = 0;
    return SQLITE_OK;
  }
  return Base(vfs)->xAccess(Base(vfs), name, flags, result);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* message) { Base(vfs)->xDlError(Base(vfs), size, message); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return Base(vfs)->xDlSym(Base(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { Base(vfs)->xDlClose(Base(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return Base(vfs)->xCurrentTime(Base(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* message) {
  return Base(vfs)->xGetLastError(Base(vfs), size, message);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return Base(vfs)->xCurrentTimeInt64 ? Base(vfs)->xCurrentTimeInt64(Base(vfs), now) : SQLITE_ERROR;
}

// SQLite's own file system with a save's temporary file held: registered once, never the default.
const char* SaveFileSystem() {
  static const char* const name = [] {
    static sqlite3_vfs vfs{};
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 2;
    vfs.szOsFile = std::max(base->szOsFile, static_cast<int>(sizeof(HeldFile)));
    vfs.mxPathname = base->mxPathname;
    vfs.zName = "vantrel-save";
    vfs.pAppData = base;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

}  // namespace

int OpenBackupFile(const char* path, sqlite3** db) {
  const int opened = sqlite3_open_v2(path, db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, SaveFileSystem());
  if (opened != SQLITE_OK) return opened;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(*db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      file->pMethods != &kHeldMethods)
    return SQLITE_OK;
  // A journal would be a file beside it, opened by its name; the copy is given up whole when it fails.
  return sqlite3_exec(*db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
}

}  // namespace fw::detail

namespace fw {

qint64 CountInSavedDatabase(const QString& temporaryPath, const QString& sql) {
  const int probe = ReplacementFile::OpenTemporary(temporaryPath);
  if (probe < 0) {
    throw IOException(QStringLiteral("Could not read %1: no file is being saved there").arg(temporaryPath), ENOENT);
  }
  ::close(probe);
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(QFile::encodeName(temporaryPath).constData(), &raw, SQLITE_OPEN_READONLY,
                                     detail::SaveFileSystem());
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  const auto failed = [&](int rc) {
    return DatabaseException(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)), rc);
  };
  if (opened != SQLITE_OK) throw failed(opened);
  sqlite3_stmt* rawStatement = nullptr;
  const QByteArray text = sql.toUtf8();
  const int prepared = sqlite3_prepare_v2(raw, text.constData(), static_cast<int>(text.size()), &rawStatement, nullptr);
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
  if (prepared != SQLITE_OK) throw failed(prepared);
  const int stepped = sqlite3_step(rawStatement);
  if (stepped == SQLITE_DONE)
    throw DatabaseException(QStringLiteral("The query gave no row: %1").arg(sql), SQLITE_ERROR);
  if (stepped != SQLITE_ROW) throw failed(stepped);
  return sqlite3_column_int64(rawStatement, 0);
}

}  // namespace fw
