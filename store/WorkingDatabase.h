#pragma once
// The working database: unpacked from the data archive into the temporary
// folder at start, refreshed into a plain copy, compacted, opened as the one
// connection "MainConnection", and packed back into the archive at exit.

#include "store/AppPaths.h"

#include <QSqlDatabase>
#include <QString>

#include <future>

class WorkingDatabase {
public:
    explicit WorkingDatabase(AppPaths paths) : m_paths(std::move(paths)) {}
    const AppPaths &paths() const { return m_paths; }

    // Unpacks the archive of the program folder into the temporary folder and
    // starts the quick check of its database, which prepareForStart takes. A
    // failed unpack leaves no working database, so start-up falls back to the
    // database copy.
    bool restoreDataArchive();
    // Packs the working database and the second member into Bak/.
    bool backupDataArchive();
    // Puts the archive of Bak/ in place of the archive of the program folder.
    bool copyExitArchiveOverDataArchive();

    // The working files at start, after the unpack: a sound working database
    // refreshes the database copy; a missing or damaged one is replaced by a
    // sound copy; then the working database is compacted. One quick check of
    // the working database is all a sound start costs.
    enum class StartFiles {
        Ready,
        ReadyFromCopy,  // the working database was damaged: the copy took its place
        NoDatabase,     // neither a working database nor a copy
        Damaged,        // no sound database: the working one and the copy fail the check
    };
    StartFiles prepareForStart();

    // The exit after the connection was closed: a working database that
    // passes the quick check is packed into Bak/ and put in place of the
    // archive; a damaged one is never packed, the previous archive stays.
    enum class ExitFiles { Saved, Damaged, Failed };
    ExitFiles saveAtExit();

    // Compacts a condition file in place through Temp_fuOrvane.mdb beside it.
    bool compactDataFile(const QString &path);

    // The engine lock limit has no meaning for SQLite; the value is kept in the
    // program's settings.
    static void setJetMaxLocksPerFile(qint32 value);

    // Opens MainConnection on the working database. A missing file is an
    // error, never a new empty database. Throws DbError.
    void openDatabase();
    static void closeDatabase();

    // Opens a connection of its own to another database file (condition
    // files, scratch work). Throws DbError when it does not open.
    static QSqlDatabase openFile(const QString &connectionName, const QString &path, bool readOnly);
    // True when the file is a database that passes PRAGMA quick_check. Safe
    // to call on any thread.
    static bool isHealthyDatabase(const QString &path);

private:
    // VACUUM INTO scratch (0600, in the folder of path, so the rename never
    // crosses file systems), then rename over path. False leaves path as it
    // was. Only a durable compaction waits for the disk.
    static bool compactThrough(const QString &path, const QString &scratchName, bool durable);
    // VACUUM INTO scratch (0600) alone; false leaves no scratch.
    static bool vacuumInto(const QString &path, const QString &scratch, bool durable);
    // Removes a file and the journals beside it.
    static void dropFile(const QString &path);

    AppPaths m_paths;
    // The check of the database the last unpack put in place, running.
    std::shared_future<bool> m_unpackedCheck;
};
