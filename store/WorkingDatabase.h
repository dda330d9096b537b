#pragma once
// The working database: unpacked from the data archive into the temporary
// folder at start, refreshed into a plain copy, compacted, opened as the one
// connection "MainConnection", and packed back into the archive at exit.

#include "store/AppPaths.h"

#include <QSqlDatabase>
#include <QString>

class WorkingDatabase {
public:
    explicit WorkingDatabase(AppPaths paths) : m_paths(std::move(paths)) {}
    const AppPaths &paths() const { return m_paths; }

    // Unpacks the archive of the program folder into the temporary folder. A
    // failed unpack leaves no working database, so start-up falls back to the
    // database copy.
    bool restoreDataArchive();
    // Packs the working database and the second member into Bak/.
    bool backupDataArchive();
    // Replaces the archive of the program folder with the one in Bak/.
    bool copyExitArchiveOverDataArchive();

    // Compacts the database at path through Temp_fu.mdb; with makeBackup it
    // first refreshes the database copy of the program folder, but only from a
    // database that opens and passes a quick check.
    void compactMainDatabase(const QString &path, bool makeBackup);
    // Compacts a condition file in place through Temp_fuOrvane.mdb.
    bool compactDataFile(const QString &path, bool makeBackup = false);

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
    // True when the file is a database that passes PRAGMA quick_check.
    static bool isHealthyDatabase(const QString &path);

private:
    // VACUUM INTO scratch, then rename over path. False leaves path as it was.
    bool compactThrough(const QString &path, const QString &scratch);

    AppPaths m_paths;
};
