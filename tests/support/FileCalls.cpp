#include "FileCalls.h"

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<bool> g_noting{false};
std::mutex g_lock;
QStringList g_main, g_other;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

void note(const char *what, const char *path, qint64 bytes = -1)
{
    if (!g_noting)
        return;
    const char *slash = path ? std::strrchr(path, '/') : nullptr;
    QString line = QString::fromUtf8(what) + QLatin1Char(' ') +
                   QString::fromUtf8(slash ? slash + 1 : (path ? path : "(temporary)"));
    if (bytes >= 0)
        line += QStringLiteral(" (%1 bytes)").arg(bytes);
    const bool main = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const std::lock_guard<std::mutex> hold(g_lock);
    (main ? g_main : g_other) << line;
}

struct ShimFile {
    sqlite3_file base;
    const char *name;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

ShimFile *shim(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f); }
sqlite3_file *real(sqlite3_file *f) { return shim(f)->real(); }
const sqlite3_io_methods *m(sqlite3_file *f) { return real(f)->pMethods; }

int xClose(sqlite3_file *f)
{
    sqlite3_int64 bytes = -1;
    if (g_noting && m(f)->xFileSize(real(f), &bytes) != SQLITE_OK)
        bytes = -1;
    note("close", shim(f)->name, bytes);
    return m(f)->xClose(real(f));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) { return m(f)->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o) { return m(f)->xWrite(real(f), p, n, o); }
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    note("truncate", shim(f)->name);
    return m(f)->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    note("sync", shim(f)->name);
    return m(f)->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return m(f)->xFileSize(real(f), size); }
int xLock(sqlite3_file *f, int l) { return m(f)->xLock(real(f), l); }
int xUnlock(sqlite3_file *f, int l) { return m(f)->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file *f, int *out) { return m(f)->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return m(f)->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return m(f)->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return m(f)->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int i, int sz, int ext, void volatile **p) { return m(f)->xShmMap(real(f), i, sz, ext, p); }
int xShmLock(sqlite3_file *f, int o, int n, int fl) { return m(f)->xShmLock(real(f), o, n, fl); }
void xShmBarrier(sqlite3_file *f) { m(f)->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int remove)
{
    // The index beside the database goes with its last mapping.
    note(remove ? "unmap and remove the index of" : "unmap the index of", shim(f)->name);
    return m(f)->xShmUnmap(real(f), remove);
}
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return m(f)->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return m(f)->xUnfetch(real(f), o, p); }

const sqlite3_io_methods g_io = {3,       xClose,    xRead,       xWrite,      xTruncate,  xSync,
                                 xFileSize, xLock,   xUnlock,     xCheckReservedLock, xFileControl,
                                 xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                 xShmUnmap, xFetch, xUnfetch};

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *s = shim(f);
    s->base.pMethods = nullptr;
    // SQLite keeps the name for as long as the file is open.
    s->name = name;
    const int rc = g_real->xOpen(g_real, name, s->real(), flags, outFlags);
    if (s->real()->pMethods)
        s->base.pMethods = &g_io;
    return rc;
}
int vDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    struct stat st {};
    note("remove", name, g_noting && name && ::stat(name, &st) == 0 ? qint64(st.st_size) : -1);
    return g_real->xDelete(g_real, name, syncDir);
}
int vAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_real->xAccess(g_real, name, flags, out); }
int vFullPathname(sqlite3_vfs *, const char *name, int n, char *out) { return g_real->xFullPathname(g_real, name, n, out); }
void *vDlOpen(sqlite3_vfs *, const char *name) { return g_real->xDlOpen(g_real, name); }
void vDlError(sqlite3_vfs *, int n, char *out) { g_real->xDlError(g_real, n, out); }
void (*vDlSym(sqlite3_vfs *, void *h, const char *sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void vDlClose(sqlite3_vfs *, void *h) { g_real->xDlClose(g_real, h); }
int vRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
int vSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs *, double *t) { return g_real->xCurrentTime(g_real, t); }
int vGetLastError(sqlite3_vfs *, int n, char *out) { return g_real->xGetLastError(g_real, n, out); }
int vCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return g_real->xCurrentTimeInt64(g_real, t); }

void install()
{
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "pravik-file-calls";
    g_vfs.xOpen = vOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPathname;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vGetLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace

FileCalls::FileCalls() { install(); }

FileCalls::~FileCalls() { g_noting = false; }

void FileCalls::start()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_main.clear();
    g_other.clear();
    g_noting = true;
}

QStringList FileCalls::onTheMainThread() const
{
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_main;
}

QStringList FileCalls::elsewhere() const
{
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_other;
}
