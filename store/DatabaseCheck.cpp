#include "store/DatabaseCheck.h"

#include "store/DataArchive.h"

#include <QFile>

#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace DatabaseCheck {

namespace {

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
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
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

bool quickCheck(const QString &path, const char *vfs)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                              vfs) == SQLITE_OK;
    sqlite3_stmt *check = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
         sqlite3_step(check) == SQLITE_ROW &&
         std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") == 0 &&
         sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool fileIsSound(const QString &path) { return QFile::exists(path) && quickCheck(path, nullptr); }

bool archiveDatabaseIsSound(const QString &archive)
{
    if (!QFile::exists(archive))
        return false;
    registerMemberVfs();
    return quickCheck(archive, kMemberVfs);
}

}  // namespace DatabaseCheck
