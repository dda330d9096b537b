/*
 * Wraps the VFS that is SQLite's default at install time in a registered one that becomes the new
 * default. Each file it opens is one block of szOsFile bytes: a ShimFile header, then the real
 * VFS's own file right after it. vOpen fills the header and opens the real file behind it. From
 * then on, every io method reports a call from a thread other than the opener, runs its hook if
 * one is set, and forwards to the real file's methods. Among the VFS methods only xDelete has a
 * hook; the rest pass straight through.
 */
#include "PassThroughVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <deque>
#include <thread>

namespace {

// One per installed name. It holds the registered VFS, the VFS it forwards to, and a copy of the
// hooks; the VFS's pAppData points back at it.
struct Shim {
    sqlite3_vfs vfs;
    sqlite3_vfs *real;
    VfsHooks hooks;
};

// Registered VFSes stay in SQLite's list to the process's end.
std::deque<Shim> g_shims;

// base must come first, because SQLite sees the block as a plain sqlite3_file. The real file
// starts just past this header.
struct ShimFile {
    sqlite3_file base;
    const VfsHooks *hooks;
    // SQLite keeps the name for as long as the file is open.
    const char *name;
    std::thread::id opener;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

ShimFile *shim(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f); }
const VfsHooks &hooks(sqlite3_file *f) { return *shim(f)->hooks; }
sqlite3_file *real(sqlite3_file *f) { return shim(f)->real(); }
const sqlite3_io_methods *m(sqlite3_file *f) { return real(f)->pMethods; }
// The forwarded VFS is reached through pAppData, never through a global, so several shims can
// coexist.
sqlite3_vfs *real(sqlite3_vfs *v) { return static_cast<Shim *>(v->pAppData)->real; }

// A call on the file, told when it comes from another thread than the opener.
void touched(sqlite3_file *f)
{
    // A file whose VFS has no otherThread hook never compares thread ids.
    if (hooks(f).otherThread && std::this_thread::get_id() != shim(f)->opener)
        hooks(f).otherThread(shim(f)->name);
}

int xClose(sqlite3_file *f)
{
    touched(f);
    if (hooks(f).close) {
        // The size is read before the real close, while the real file still answers. A failed
        // query reports -1 rather than a stale value.
        sqlite3_int64 bytes = -1;
        if (m(f)->xFileSize(real(f), &bytes) != SQLITE_OK)
            bytes = -1;
        hooks(f).close(shim(f)->name, bytes);
    }
    return m(f)->xClose(real(f));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o)
{
    touched(f);
    return m(f)->xRead(real(f), p, n, o);
}
int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    touched(f);
    // Any code but SQLITE_OK fails the write before the real file sees it, so nothing of it
    // reaches the disk.
    if (hooks(f).write)
        if (const int rc = hooks(f).write(shim(f)->name); rc != SQLITE_OK)
            return rc;
    return m(f)->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    touched(f);
    if (hooks(f).truncate)
        hooks(f).truncate(shim(f)->name);
    return m(f)->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    touched(f);
    if (hooks(f).sync)
        hooks(f).sync(shim(f)->name);
    return m(f)->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    touched(f);
    return m(f)->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int l)
{
    touched(f);
    return m(f)->xLock(real(f), l);
}
int xUnlock(sqlite3_file *f, int l)
{
    touched(f);
    return m(f)->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    touched(f);
    return m(f)->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    touched(f);
    return m(f)->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    touched(f);
    return m(f)->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    touched(f);
    return m(f)->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int i, int sz, int ext, void volatile **p)
{
    touched(f);
    return m(f)->xShmMap(real(f), i, sz, ext, p);
}
int xShmLock(sqlite3_file *f, int o, int n, int fl)
{
    touched(f);
    return m(f)->xShmLock(real(f), o, n, fl);
}
void xShmBarrier(sqlite3_file *f)
{
    touched(f);
    m(f)->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int remove)
{
    touched(f);
    if (hooks(f).unmapIndex)
        hooks(f).unmapIndex(shim(f)->name, remove != 0);
    return m(f)->xShmUnmap(real(f), remove);
}
int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p)
{
    touched(f);
    return m(f)->xFetch(real(f), o, n, p);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p)
{
    touched(f);
    return m(f)->xUnfetch(real(f), o, p);
}

// Version 3 makes SQLite use the shared-memory methods and xFetch/xUnfetch too. The entries follow
// sqlite3_io_methods' field order.
const sqlite3_io_methods g_io = {3,       xClose,    xRead,       xWrite,      xTruncate,  xSync,
                                 xFileSize, xLock,   xUnlock,     xCheckReservedLock, xFileControl,
                                 xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                 xShmUnmap, xFetch, xUnfetch};

int vOpen(sqlite3_vfs *v, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *s = shim(f);
    // The header's methods mirror the real file's: left null when the real open set none, so
    // SQLite never calls through g_io on a file the real VFS did not open.
    s->base.pMethods = nullptr;
    s->hooks = &static_cast<Shim *>(v->pAppData)->hooks;
    s->name = name;
    s->opener = std::this_thread::get_id();
    const int rc = real(v)->xOpen(real(v), name, s->real(), flags, outFlags);
    if (s->real()->pMethods)
        s->base.pMethods = &g_io;
    return rc;
}
int vDelete(sqlite3_vfs *v, const char *name, int syncDir)
{
    // The hook runs before the real delete, while the file still exists and can be looked at.
    if (const auto remove = static_cast<Shim *>(v->pAppData)->hooks.remove)
        remove(name);
    return real(v)->xDelete(real(v), name, syncDir);
}
int vAccess(sqlite3_vfs *v, const char *name, int flags, int *out) { return real(v)->xAccess(real(v), name, flags, out); }
int vFullPathname(sqlite3_vfs *v, const char *name, int n, char *out)
{
    return real(v)->xFullPathname(real(v), name, n, out);
}
void *vDlOpen(sqlite3_vfs *v, const char *name) { return real(v)->xDlOpen(real(v), name); }
void vDlError(sqlite3_vfs *v, int n, char *out) { real(v)->xDlError(real(v), n, out); }
void (*vDlSym(sqlite3_vfs *v, void *h, const char *sym))(void) { return real(v)->xDlSym(real(v), h, sym); }
void vDlClose(sqlite3_vfs *v, void *h) { real(v)->xDlClose(real(v), h); }
int vRandomness(sqlite3_vfs *v, int n, char *out) { return real(v)->xRandomness(real(v), n, out); }
int vSleep(sqlite3_vfs *v, int us) { return real(v)->xSleep(real(v), us); }
int vCurrentTime(sqlite3_vfs *v, double *t) { return real(v)->xCurrentTime(real(v), t); }
int vGetLastError(sqlite3_vfs *v, int n, char *out) { return real(v)->xGetLastError(real(v), n, out); }
int vCurrentTimeInt64(sqlite3_vfs *v, sqlite3_int64 *t) { return real(v)->xCurrentTimeInt64(real(v), t); }

}  // namespace

void installPassThroughVfs(const char *name, const VfsHooks &hooks)
{
    // A second install under a name already registered changes nothing, and its hooks are dropped.
    if (sqlite3_vfs_find(name))
        return;
    // A deque keeps each Shim at a fixed address as more are added; SQLite holds &s.vfs and
    // pAppData points at s.
    Shim &s = g_shims.emplace_back();
    // If another shim was installed earlier, it is the default now, so this one forwards to it and
    // the hooks of both run.
    s.real = sqlite3_vfs_find(nullptr);
    s.hooks = hooks;
    sqlite3_vfs &v = s.vfs;
    std::memset(&v, 0, sizeof v);
    // Version 2 covers xCurrentTimeInt64; the version 3 system-call methods stay zeroed by the
    // memset.
    v.iVersion = 2;
    v.szOsFile = int(sizeof(ShimFile)) + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    // SQLite keeps this pointer, not a copy, so name must last as long as the process.
    v.zName = name;
    v.pAppData = &s;
    v.xOpen = vOpen;
    v.xDelete = vDelete;
    v.xAccess = vAccess;
    v.xFullPathname = vFullPathname;
    v.xDlOpen = vDlOpen;
    v.xDlError = vDlError;
    v.xDlSym = vDlSym;
    v.xDlClose = vDlClose;
    v.xRandomness = vRandomness;
    v.xSleep = vSleep;
    v.xCurrentTime = vCurrentTime;
    v.xGetLastError = vGetLastError;
    v.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 1 makes it the default for connections opened after this.
    sqlite3_vfs_register(&v, 1);
}
