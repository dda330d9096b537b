#pragma once
// SQLite's PRAGMA quick_check of a database file, on a connection straight on
// SQLite, so that it can run on a thread of its own beside other work: of a
// plain file, or of the database inside a data archive, read where it lies
// (the start checks it while it is being unpacked). A file of the working
// database must hold the program's schema too (ProgramSchema): one with
// anything else in it is no file of the program's, and is taken for damaged.

#include <QString>

#include <optional>

namespace DatabaseCheck {

// What a check found.
enum class Verdict {
    Sound,       // a database that passes PRAGMA quick_check (and holds the program's schema)
    Damaged,     // no database, one that fails the check, or no regular file
    Foreign,     // a sound database that holds anything but the program's schema: not written by it
    Missing,     // there is no file at the path
    CannotOpen,  // the file is there but could not be opened (its rights, no handles left)
};

// What a database must hold besides passing the check.
enum class Schema {
    Any,      // a condition file, the template, a scratch file
    Program,  // the working database, its copy: the program's schema
};

Verdict checkFile(const QString &path, Schema schema = Schema::Any);
// The same for member 1 of the data archive at path, read in place, which
// must hold the program's schema; an archive that is no archive is damaged.
Verdict checkArchive(const QString &archive);

// True when the file is a database that passes PRAGMA quick_check.
bool fileIsSound(const QString &path, Schema schema = Schema::Any);

// What lies at a path, looked at without waiting and never through a link:
// why a file that is no database of the program's cannot be used, told
// apart for the user.
enum class Look {
    File,          // a regular file, which may be read
    Missing,       // nothing there
    Link,          // a symbolic link, which the program never follows
    Folder,        // a folder
    Special,       // a FIFO, a device or a socket
    NoPermission,  // a file the user may not read
    CannotOpen,    // anything else that keeps it from being opened (no handles left, ...)
};
Look look(const QString &path);

// The order the program's exit writes into each saved state (SQLite's user
// version, in the database's header), read from the header alone: the start
// weighs the states by it without opening them. 0 when there is none: a
// state written before the order was kept, or no database at all. The order
// says something only of a state the check found sound.
qint32 savedOrder(const QString &path);
// The same for the database inside an archive.
qint32 savedOrderInArchive(const QString &archive);

// How many draws and bets a sound database of the program's holds (a plain
// file, or the database inside an archive, read in place); nullopt when it
// cannot be read. Counting reads the whole of both tables: only for what a
// message must say.
struct Held {
    qint64 draws = 0;
    qint64 bets = 0;
};
std::optional<Held> held(const QString &path);
std::optional<Held> heldInArchive(const QString &archive);

// SQLite's own file layer takes paths of up to 512 bytes, and a data folder
// may lie deeper than that (about 165 Chinese characters). Makes every
// connection of the program (Qt's too) go through a layer that takes any path
// the system takes: a longer one is reached through the process's handle of
// its folder. That layer opens no FIFO, device or folder as a database: the
// open could block for good. Called before the first connection; more calls
// do nothing.
// Every connection opened after it also runs with SQLite's trusted_schema
// off: whatever a file's schema holds (a view, a trigger, a default) calls
// no function of the program's and none with side effects, whoever wrote it.
void useLongPaths();

}  // namespace DatabaseCheck
