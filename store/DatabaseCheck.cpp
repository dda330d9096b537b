#include "store/DatabaseCheck.h"

#include "store/DataArchive.h"
#include "store/ProgramSchema.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace DatabaseCheck {

namespace {

// The layer under every connection: SQLite's own, with paths of any length.
// SQLite asks for a path's full name before anything else, and takes the
// names of journals from it; a full name too long for its own layer is given
// as /proc/self/fd/<folder handle>/<file name>, which names the same file.
sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_long;
constexpr const char *kLongVfs = "pravik-long-paths";

// The folders reached through a handle, by their path; a handle stays open
// for the life of the process (a file opened through it may still use it).
std::mutex g_foldersMutex;
std::map<std::string, int> g_folders;

// The handle of folder, (re)opened when it is no longer the folder that lies
// at that path; -1 when it cannot be opened.
int folderHandle(const std::string &folder)
{
    struct stat now {};
    if (::stat(folder.c_str(), &now) != 0 || !S_ISDIR(now.st_mode))
        return -1;
    const std::lock_guard<std::mutex> lock(g_foldersMutex);
    const auto found = g_folders.find(folder);
    if (found != g_folders.end()) {
        struct stat held {};
        if (::fstat(found->second, &held) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            return found->second;
    }
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        g_folders[folder] = fd;
    return fd;
}

int lFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    std::vector<char> full(PATH_MAX + 2);
    int rc = g_system->xFullPathname(g_system, name, int(full.size()), full.data());
    if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK)
        return rc;
    std::string path(full.data());
    // Room for the longest name SQLite makes from it ("-journal", "-wal").
    if (path.size() + 16 > size_t(g_system->mxPathname)) {
        const size_t slash = path.rfind('/');
        const int fd = slash == std::string::npos || slash == 0 ? -1 : folderHandle(path.substr(0, slash));
        if (fd < 0)
            return SQLITE_CANTOPEN;
        path = "/proc/self/fd/" + std::to_string(fd) + path.substr(slash);
        if (path.size() + 16 > size_t(g_system->mxPathname))
            return SQLITE_CANTOPEN;  // a file name alone near the system's limit
    }
    if (path.size() + 1 > size_t(n))
        return SQLITE_CANTOPEN;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return rc;
}

// True when name is something other than a regular file: a FIFO would block
// the open until a writer comes, a device would be read as a database.
bool isNoFile(const char *name)
{
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;  // missing (made by the open that follows) or refused there
    struct stat st {};
    const bool noFile = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    ::close(fd);
    return noFile;
}

int lOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    if (name && isNoFile(name)) {
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return g_system->xOpen(g_system, name, f, flags, outFlags);
}
int lDelete(sqlite3_vfs *, const char *name, int syncDir) { return g_system->xDelete(g_system, name, syncDir); }
int lAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_system->xAccess(g_system, name, flags, out); }
void *lDlOpen(sqlite3_vfs *, const char *name) { return g_system->xDlOpen(g_system, name); }
void lDlError(sqlite3_vfs *, int n, char *out) { g_system->xDlError(g_system, n, out); }
void (*lDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) { return g_system->xDlSym(g_system, handle, symbol); }
void lDlClose(sqlite3_vfs *, void *handle) { g_system->xDlClose(g_system, handle); }
int lRandomness(sqlite3_vfs *, int n, char *out) { return g_system->xRandomness(g_system, n, out); }
int lSleep(sqlite3_vfs *, int us) { return g_system->xSleep(g_system, us); }
int lCurrentTime(sqlite3_vfs *, double *t) { return g_system->xCurrentTime(g_system, t); }
int lGetLastError(sqlite3_vfs *, int n, char *out) { return g_system->xGetLastError(g_system, n, out); }
int lCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return g_system->xCurrentTimeInt64(g_system, t); }

// A read-only view of member 1 of an archive as a database file of its own:
// every read is shifted past the archive's header and ends at the member's end.
sqlite3_vfs *g_base = nullptr;
sqlite3_vfs g_member;
constexpr const char *kMemberVfs = "pravik-archive-member";

struct MemberFile {
    sqlite3_file base;
    sqlite3_int64 offset;
    sqlite3_int64 size;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

MemberFile *member(sqlite3_file *f) { return reinterpret_cast<MemberFile *>(f); }
const sqlite3_io_methods *realMethods(sqlite3_file *f) { return member(f)->real()->pMethods; }

int mClose(sqlite3_file *f) { return realMethods(f)->xClose(member(f)->real()); }

int mRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 at)
{
    MemberFile *m = member(f);
    const sqlite3_int64 available = at >= m->size ? 0 : std::min<sqlite3_int64>(amount, m->size - at);
    if (available > 0) {
        const int rc = realMethods(f)->xRead(m->real(), buffer, int(available), at + m->offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (available == amount)
        return SQLITE_OK;
    std::memset(static_cast<char *>(buffer) + available, 0, size_t(amount - available));
    return SQLITE_IOERR_SHORT_READ;
}

int mWrite(sqlite3_file *, const void *, int, sqlite3_int64) { return SQLITE_READONLY; }
int mTruncate(sqlite3_file *, sqlite3_int64) { return SQLITE_READONLY; }
int mSync(sqlite3_file *, int) { return SQLITE_OK; }
int mFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    *size = member(f)->size;
    return SQLITE_OK;
}
int mLock(sqlite3_file *f, int level) { return realMethods(f)->xLock(member(f)->real(), level); }
int mUnlock(sqlite3_file *f, int level) { return realMethods(f)->xUnlock(member(f)->real(), level); }
int mCheckReservedLock(sqlite3_file *f, int *out) { return realMethods(f)->xCheckReservedLock(member(f)->real(), out); }
int mFileControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
int mSectorSize(sqlite3_file *f) { return realMethods(f)->xSectorSize(member(f)->real()); }
int mDeviceCharacteristics(sqlite3_file *) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods g_memberIo = {1,        mClose,     mRead,      mWrite,
                                       mTruncate, mSync,     mFileSize,  mLock,
                                       mUnlock,  mCheckReservedLock, mFileControl, mSectorSize,
                                       mDeviceCharacteristics,
                                       nullptr,  // no shared memory, no memory mapping: version 1
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    MemberFile *m = member(f);
    m->base.pMethods = nullptr;
    // Only the archive itself is opened here, and only for reading.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !(flags & SQLITE_OPEN_READONLY))
        return SQLITE_CANTOPEN;
    const int rc = g_base->xOpen(g_base, name, m->real(), flags, outFlags);
    if (rc != SQLITE_OK || !m->real()->pMethods) {
        if (m->real()->pMethods)
            m->real()->pMethods->xClose(m->real());
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    m->base.pMethods = &g_memberIo;
    char header[8];
    sqlite3_int64 fileSize = 0;
    if (m->real()->pMethods->xRead(m->real(), header, 8, 0) != SQLITE_OK ||
        m->real()->pMethods->xFileSize(m->real(), &fileSize) != SQLITE_OK)
        return SQLITE_CANTOPEN;
    const auto layout = DataArchive::readLayout(header, 8, fileSize);
    if (!layout)
        return SQLITE_CANTOPEN;
    m->offset = 8;
    m->size = layout->len1;
    return SQLITE_OK;
}

// The archive never has journals of its own.
int vAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    *out = 0;
    (void)name;
    (void)flags;
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs *, const char *, int) { return SQLITE_READONLY; }
int vFullPathname(sqlite3_vfs *, const char *name, int n, char *out) { return g_base->xFullPathname(g_base, name, n, out); }
int vRandomness(sqlite3_vfs *, int n, char *out) { return g_base->xRandomness(g_base, n, out); }
int vSleep(sqlite3_vfs *, int us) { return g_base->xSleep(g_base, us); }
int vCurrentTime(sqlite3_vfs *, double *t) { return g_base->xCurrentTime(g_base, t); }
int vGetLastError(sqlite3_vfs *, int n, char *out) { return g_base->xGetLastError(g_base, n, out); }

void registerMemberVfs()
{
    useLongPaths();
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(kLongVfs);
        std::memset(&g_member, 0, sizeof g_member);
        g_member.iVersion = 1;
        g_member.szOsFile = int(sizeof(MemberFile)) + g_base->szOsFile;
        g_member.mxPathname = g_base->mxPathname;
        g_member.zName = kMemberVfs;
        g_member.xOpen = vOpen;
        g_member.xDelete = vDelete;
        g_member.xAccess = vAccess;
        g_member.xFullPathname = vFullPathname;
        g_member.xRandomness = vRandomness;
        g_member.xSleep = vSleep;
        g_member.xCurrentTime = vCurrentTime;
        g_member.xGetLastError = vGetLastError;
        sqlite3_vfs_register(&g_member, 0);
    });
}

// What an error of SQLite says of the file: that it could not be reached,
// or that what was read is no sound database.
Verdict verdictOf(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Verdict::CannotOpen;
    default:
        return Verdict::Damaged;
    }
}

// A sound database whose schema is not the program's: not written by the
// program, and the object that made it so goes to the error output.
Verdict schemaVerdict(sqlite3 *db, const QString &path)
{
    const ProgramSchema::Comparison found = ProgramSchema::compare(db);
    if (found.sqliteCode != SQLITE_OK)
        return verdictOf(found.sqliteCode);
    if (found.difference.isEmpty())
        return Verdict::Sound;
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("数据文件中的数据对象与本程序的不符（%1），不是本程序写入的，不会使用：%2")
                     .arg(found.difference, path)
                     .toLocal8Bit()
                     .constData());
    std::fflush(stderr);
    return Verdict::Foreign;
}

Verdict quickCheck(const QString &path, const char *vfs, Schema schema)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, vfs);
    sqlite3_stmt *check = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    Verdict verdict = verdictOf(rc);
    if (rc == SQLITE_ROW) {
        const bool ok = std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") == 0 &&
                        sqlite3_step(check) == SQLITE_DONE;
        verdict = ok ? Verdict::Sound : Verdict::Damaged;
    }
    sqlite3_finalize(check);
    if (verdict == Verdict::Sound && schema == Schema::Program)
        verdict = schemaVerdict(db, path);
    sqlite3_close(db);
    return verdict;
}

// Run by SQLite at the open of every connection (useLongPaths).
int distrustSchema(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    return sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// Looks at path before SQLite does, without blocking: a link, a FIFO, a
// device or a folder is no database file; layout, when given, gets the
// archive layout of the file's first bytes (nullopt for no archive).
Verdict lookAt(const QString &path, std::optional<DataArchive::Layout> *layout = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Verdict::Missing;
        return errno == ELOOP ? Verdict::Damaged : Verdict::CannotOpen;
    }
    struct stat st {};
    Verdict seen = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? Verdict::Sound : Verdict::Damaged;
    if (seen == Verdict::Sound && layout) {
        char header[8];
        ssize_t got;
        do
            got = ::pread(fd, header, sizeof header, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            seen = Verdict::CannotOpen;
        else
            *layout = DataArchive::readLayout(header, got, st.st_size);
    }
    ::close(fd);
    return seen;
}

}  // namespace

void useLongPaths()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_system = sqlite3_vfs_find(nullptr);
        std::memset(&g_long, 0, sizeof g_long);
        g_long.iVersion = std::min(g_system->iVersion, 2);
        g_long.szOsFile = g_system->szOsFile;
        // The names SQLite is given stay short (see lFullPathname): its own
        // layer keeps buffers of its own length for them.
        g_long.mxPathname = g_system->mxPathname;
        g_long.zName = kLongVfs;
        g_long.xOpen = lOpen;
        g_long.xDelete = lDelete;
        g_long.xAccess = lAccess;
        g_long.xFullPathname = lFullPathname;
        g_long.xDlOpen = lDlOpen;
        g_long.xDlError = lDlError;
        g_long.xDlSym = lDlSym;
        g_long.xDlClose = lDlClose;
        g_long.xRandomness = lRandomness;
        g_long.xSleep = lSleep;
        g_long.xCurrentTime = lCurrentTime;
        g_long.xGetLastError = lGetLastError;
        g_long.xCurrentTimeInt64 = lCurrentTimeInt64;
        sqlite3_vfs_register(&g_long, 1);
        // A connection that cannot be told is not opened.
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&distrustSchema));
    });
}

Verdict checkFile(const QString &path, Schema schema)
{
    useLongPaths();
    const Verdict seen = lookAt(path);
    return seen == Verdict::Sound ? quickCheck(path, nullptr, schema) : seen;
}

Verdict checkArchive(const QString &archive)
{
    std::optional<DataArchive::Layout> layout;
    const Verdict seen = lookAt(archive, &layout);
    if (seen != Verdict::Sound)
        return seen;
    if (!layout)
        return Verdict::Damaged;
    registerMemberVfs();
    return quickCheck(archive, kMemberVfs, Schema::Program);
}

bool fileIsSound(const QString &path, Schema schema) { return checkFile(path, schema) == Verdict::Sound; }

Look look(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Look::Missing : errno == EACCES ? Look::NoPermission : Look::CannotOpen;
    if (S_ISLNK(st.st_mode))
        return Look::Link;
    if (S_ISDIR(st.st_mode))
        return Look::Folder;
    if (!S_ISREG(st.st_mode))
        return Look::Special;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? Look::NoPermission : Look::CannotOpen;
    ::close(fd);
    return Look::File;
}

namespace {

// The user version in the database header that begins at offset of the
// file at path; 0 when the file holds no database header there.
qint32 userVersionAt(const QString &path, bool inArchive)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st {};
    qint64 offset = 0, size = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        size = st.st_size;
        if (inArchive) {
            char archiveHeader[8];
            const auto layout = ::pread(fd, archiveHeader, sizeof archiveHeader, 0) == sizeof archiveHeader
                                    ? DataArchive::readLayout(archiveHeader, 8, st.st_size)
                                    : std::nullopt;
            offset = 8;
            size = layout ? layout->len1 : 0;
        }
    }
    unsigned char header[100];
    const bool read = size >= qint64(sizeof header) && ::pread(fd, header, sizeof header, off_t(offset)) == sizeof header;
    ::close(fd);
    if (!read || std::memcmp(header, "SQLite format 3", 16) != 0)
        return 0;
    const qint32 version = qint32(quint32(header[60]) << 24 | quint32(header[61]) << 16 | quint32(header[62]) << 8 |
                                  quint32(header[63]));
    return std::max<qint32>(version, 0);
}

std::optional<Held> countHeld(const QString &path, const char *vfs)
{
    sqlite3 *db = nullptr;
    std::optional<Held> held;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, vfs) ==
        SQLITE_OK) {
        Held counted;
        bool ok = true;
        for (auto [sql, count] : {std::pair{"SELECT count(*) FROM 历史记录", &counted.draws},
                                  std::pair{"SELECT count(*) FROM 日志表", &counted.bets}}) {
            sqlite3_stmt *q = nullptr;
            ok = ok && sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW;
            if (ok)
                *count = sqlite3_column_int64(q, 0);
            sqlite3_finalize(q);
        }
        if (ok)
            held = counted;
    }
    sqlite3_close(db);
    return held;
}

}  // namespace

qint32 savedOrder(const QString &path) { return userVersionAt(path, false); }

qint32 savedOrderInArchive(const QString &archive) { return userVersionAt(archive, true); }

std::optional<Held> held(const QString &path)
{
    useLongPaths();
    return lookAt(path) == Verdict::Sound ? countHeld(path, nullptr) : std::nullopt;
}

std::optional<Held> heldInArchive(const QString &archive)
{
    std::optional<DataArchive::Layout> layout;
    if (lookAt(archive, &layout) != Verdict::Sound || !layout)
        return std::nullopt;
    registerMemberVfs();
    return countHeld(archive, kMemberVfs);
}

}  // namespace DatabaseCheck
