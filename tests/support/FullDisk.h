#pragma once
// A full disk for SQLite: a VFS over the system's one, made the default for
// every connection opened after it is installed. Once filled, every write of
// any database file, journal included, fails with SQLITE_FULL, as on a disk
// without space; the first file removed afterwards (a journal thrown away by
// a rollback) frees the space again, as it would on a real disk.

class FullDisk {
public:
    // Installs the VFS (once per process); it writes normally until filled.
    FullDisk();
    // Frees the space again.
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // From now on writes fail, until a file is removed.
    void fill();
    // From now on writes fail, however many files are removed.
    void fillForGood();
    void free();
    bool isFull() const;
    // How many writes failed since the disk was installed or last asked.
    int takeFailedWrites();
};
