#include "store/WorkingDatabase.h"

#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <future>


namespace {

QString sqliteUri(const QString &path, bool readOnly)
{
    QString uri = QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath())).toString(QUrl::FullyEncoded);
    uri += readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
    return uri;
}

// Closes and removes a named connection on every way out of a scope, unless
// it is kept. Declared before the handles to the connection, so they are gone
// by the time it is removed.
class ConnectionScope {
public:
    explicit ConnectionScope(QString name) : m_name(std::move(name)) {}
    ~ConnectionScope()
    {
        if (m_keep)
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ConnectionScope(const ConnectionScope &) = delete;
    ConnectionScope &operator=(const ConnectionScope &) = delete;
    void keep() { m_keep = true; }

private:
    QString m_name;
    bool m_keep = false;
};

// A connection name of its own for a short piece of work.
QString scratchConnectionName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

bool WorkingDatabase::restoreDataArchive()
{
    // The one check of the start reads the archive's database where it lies,
    // while it is being unpacked: the unpacked file is the same bytes.
    const QString archive = m_paths.dataArchiveFile();
    std::future<bool> check = std::async(std::launch::async, [archive] { return DatabaseCheck::archiveDatabaseIsSound(archive); });
    const QString t = m_paths.tempDir();
    // Earlier builds kept the working database under the archive's name; that
    // file is stale now.
    const QString oldWorking = t + QLatin1Char('/') + AppPaths::archiveName();
    if (oldWorking != m_paths.workingDatabase() && QFile::exists(oldWorking))
        dropFile(oldWorking);
    if (!DataArchive::unpackTwoFiles(archive, m_paths.archiveSecondMember(), m_paths.workingDatabase())) {
        // A failed unpack leaves no working database, so start-up falls back to the database copy.
        dropFile(m_paths.workingDatabase());
        m_unpackedCheck = std::shared_future<bool>();
        return true;
    }
    m_unpackedCheck = check.share();
    return true;
}

bool WorkingDatabase::backupDataArchive()
{
    if (!DataArchive::makePrivateDir(m_paths.bakDir()))
        return false;
    return DataArchive::packTwoFiles(m_paths.workingDatabase(), m_paths.archiveSecondMember(),
                                     m_paths.exitArchiveFile());
}

bool WorkingDatabase::copyExitArchiveOverDataArchive()
{
    // The archive was written and flushed once; the second name costs no copy.
    return DataArchive::placeSecondCopy(m_paths.exitArchiveFile(), m_paths.dataArchiveFile());
}

WorkingDatabase::StartFiles WorkingDatabase::prepareForStart()
{
    const QString working = m_paths.workingDatabase();
    const QString copy = m_paths.databaseBackupFile();
    const QString scratch = m_paths.mainCompactScratch();
    std::shared_future<bool> sound = std::move(m_unpackedCheck);
    m_unpackedCheck = std::shared_future<bool>();
    if (QFile::exists(working)) {
        // The one check of the start (of the unpacked archive, else of the
        // working database) runs beside the work that only reads the working
        // database too: the copy and the compaction are made under names of
        // their own and take their places once it has passed.
        if (!sound.valid())
            sound = std::async(std::launch::async, [working] { return isHealthyDatabase(working); }).share();
        const QString freshCopy = copy + QStringLiteral(".new");
        const bool copied = DataArchive::replaceWorkingFile(working, freshCopy);
        const bool compacted = vacuumInto(working, scratch, false);
        if (sound.get()) {
            // The copy holds the database as it was before this compaction.
            if (copied)
                DataArchive::moveWorkingFile(freshCopy, copy);
            QFile::remove(freshCopy);
            if (compacted)
                DataArchive::moveWorkingFile(scratch, working);
            dropFile(scratch);
            return StartFiles::Ready;
        }
        QFile::remove(freshCopy);
        dropFile(scratch);
    } else if (!QFile::exists(copy)) {
        return StartFiles::NoDatabase;
    }
    if (!isHealthyDatabase(copy))
        return StartFiles::Damaged;
    const bool damaged = QFile::exists(working);
    if (!DataArchive::replaceWorkingFile(copy, working))
        throw AppError(QStringLiteral("无法复制数据文件：") + copy);
    compactThrough(working, QFileInfo(scratch).fileName(), false);
    return damaged ? StartFiles::ReadyFromCopy : StartFiles::Ready;
}

WorkingDatabase::ExitFiles WorkingDatabase::saveAtExit()
{
    if (!isHealthyDatabase(m_paths.workingDatabase()))
        return ExitFiles::Damaged;
    return backupDataArchive() && copyExitArchiveOverDataArchive() ? ExitFiles::Saved : ExitFiles::Failed;
}

QSqlDatabase WorkingDatabase::openFile(const QString &connectionName, const QString &path, bool readOnly)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    // The connection goes again unless it opens.
    ConnectionScope scope(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(sqliteUri(path, readOnly));
    if (!db.open()) {
        const DbError error(db.lastError());
        throw error.text().isEmpty() ? DbError(QStringLiteral("无法打开数据库")) : error;
    }
    // SQLite opens lazily: make it read the file now, so a file that is no
    // database fails here (with a text the user can read).
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw DbError(q.lastError());
    scope.keep();
    return db;
}

bool WorkingDatabase::isHealthyDatabase(const QString &path) { return DatabaseCheck::fileIsSound(path); }

void WorkingDatabase::dropFile(const QString &path)
{
    QFile::remove(path);
    DataArchive::removeJournals(path);
}

bool WorkingDatabase::vacuumInto(const QString &path, const QString &scratch, bool durable)
{
    dropFile(scratch);
    bool ok = false;
    {
        const QString name = scratchConnectionName(QStringLiteral("compact-"));
        const ConnectionScope scope(name);
        try {
            QSqlQuery q(openFile(name, path, false));
            if (!durable)
                q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(scratch);
            ok = q.exec();
        } catch (const DbError &) {
            ok = false;
        }
    }
    // SQLite makes the new file with the default mode; it holds the user's data.
    if (ok && QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner))
        return true;
    dropFile(scratch);
    return false;
}

bool WorkingDatabase::compactThrough(const QString &path, const QString &scratchName, bool durable)
{
    if (!QFile::exists(path))
        return false;
    const QString scratch = QFileInfo(path).absolutePath() + QLatin1Char('/') + scratchName;
    // The original stays until the compacted copy replaces it in one rename.
    if (vacuumInto(path, scratch, durable) && DataArchive::renameOver(scratch, path))
        return true;
    dropFile(scratch);
    return false;
}

bool WorkingDatabase::compactDataFile(const QString &path)
{
    return compactThrough(path, QFileInfo(m_paths.dataCompactScratch()).fileName(), true);
}

void WorkingDatabase::setJetMaxLocksPerFile(qint32 value)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Engine/MaxLocksPerFile"), value);
}

void WorkingDatabase::openDatabase()
{
    closeDatabase();
    QSqlDatabase db = openFile(QLatin1String(kMainConnection), m_paths.workingDatabase(), false);
    // The working database is scratch: the archive is the durable copy.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // The draw history must be there to be read.
    if (!q.exec(QStringLiteral("SELECT 期号 FROM 历史记录 ORDER BY 期号 ASC LIMIT 1"))) {
        const DbError error(q.lastError());
        q = QSqlQuery();
        closeDatabase();
        throw error;
    }
    // An archive from before the indexes of the draw history gets them once;
    // without them (a full disk) the same answers are only slower.
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS 历史记录_开奖日期 ON 历史记录 (开奖日期)"));
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS 历史记录_期号 ON 历史记录 (期号)"));
}

void WorkingDatabase::closeDatabase()
{
    const QString name = QLatin1String(kMainConnection);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
