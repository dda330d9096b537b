#pragma once
// Which thread closes, removes, truncates and syncs SQLite's files: a VFS
// over the system's one, made the default for every connection opened after
// it is installed, that notes each such call with the file's name and
// whether the main thread made it, and every call on a file made by another
// thread than the one that opened it. It changes nothing of what the calls do.

#include <QString>
#include <QStringList>

class FileCalls {
public:
    // Installs the VFS (once per process); notes nothing until start().
    FileCalls();
    ~FileCalls();
    FileCalls(const FileCalls &) = delete;
    FileCalls &operator=(const FileCalls &) = delete;

    // Forgets what was noted and notes from now on.
    void start();
    // The calls noted, as "close pravik_work.db-wal (0 bytes)" (the file's
    // name without its folder; its size then, for a close or a removal),
    // made on the main thread and on any other.
    QStringList onTheMainThread() const;
    QStringList elsewhere() const;
    // The calls of any kind on a file made by another thread than the one
    // that opened it, as "pravik_work.db-wal".
    QStringList byAnotherThread() const;
};
