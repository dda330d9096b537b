#pragma once
// A folder as small as a test wants it, without a disk of that size: while
// one is set, a write into a file that lies directly in that folder which
// would take the folder's files past the size fails with ENOSPC, as on a full
// disk. It stands in for the calls the program writes with (write, pwrite,
// fallocate, copy_file_range, a clone), in the test program that links it
// and every library that program loads: the data archive's files and
// SQLite's alike. Every other write goes through untouched. Link it only into
// a test program of its own.

#include <QString>

class SmallFolder {
public:
    // The files directly in folder may hold at most bytes from now on.
    SmallFolder(const QString &folder, qint64 bytes);
    // The folder is as large as its disk again.
    ~SmallFolder();
    SmallFolder(const SmallFolder &) = delete;
    SmallFolder &operator=(const SmallFolder &) = delete;

    // What the folder's files hold now, in bytes.
    static qint64 used(const QString &folder);
    // How many writes it refused since it was set.
    int refusedWrites() const;
};
