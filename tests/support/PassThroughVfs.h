#pragma once
// A VFS over the one SQLite has as its default when it is installed, made the
// default in its place for every connection opened afterwards. It passes
// every call on; a test helper hooks the few calls it watches or fails.

struct VfsHooks {
    // Each is called, when set, before the call is passed on; file is the
    // name SQLite opened the file by (null for a temporary one).
    // A write fails with the code returned when that is not SQLITE_OK.
    int (*write)(const char *file) = nullptr;
    // bytes: the file's size then, -1 when it cannot be told.
    void (*close)(const char *file, long long bytes) = nullptr;
    void (*truncate)(const char *file) = nullptr;
    void (*sync)(const char *file) = nullptr;
    // The shared-memory index beside the database; remove: it goes with it.
    void (*unmapIndex)(const char *file, bool remove) = nullptr;
    void (*remove)(const char *file) = nullptr;
    // Any call on a file made by another thread than the one that opened it.
    void (*otherThread)(const char *file) = nullptr;
};

// Installs the VFS named name with hooks, once per name in a process.
void installPassThroughVfs(const char *name, const VfsHooks &hooks);
