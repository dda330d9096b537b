#include "store/WorkingDatabase.h"

#include "store/DataArchive.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <cstdio>

namespace {

QString sqliteUri(const QString &path, bool readOnly)
{
    QString uri = QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath())).toString(QUrl::FullyEncoded);
    uri += readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
    return uri;
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

bool WorkingDatabase::restoreDataArchive()
{
    const QString t = m_paths.tempDir();
    if (!DataArchive::unpackTwoFiles(m_paths.dataArchiveFile(), t + QLatin1Char('/') + AppPaths::secondMemberName(),
                                     t + QLatin1Char('/') + AppPaths::archiveName())) {
        // As before: a failed unpack leaves no working database behind.
        QFile::remove(m_paths.workingDatabase());
    }
    return true;
}

bool WorkingDatabase::backupDataArchive()
{
    QDir().mkpath(m_paths.bakDir());
    return DataArchive::packTwoFiles(m_paths.workingDatabase(), m_paths.archiveSecondMember(),
                                     m_paths.exitArchiveFile());
}

bool WorkingDatabase::copyExitArchiveOverDataArchive()
{
    return DataArchive::replaceFileAtomically(m_paths.exitArchiveFile(), m_paths.dataArchiveFile());
}

QSqlDatabase WorkingDatabase::openFile(const QString &connectionName, const QString &path, bool readOnly)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(sqliteUri(path, readOnly));
    if (!db.open()) {
        QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(text.isEmpty() ? QStringLiteral("无法打开数据库") : text);
    }
    // SQLite opens lazily: make it read the file now, so a file that is no
    // database fails here.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        QString text = q.lastError().text();
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(text);
    }
    return db;
}

bool WorkingDatabase::isHealthyDatabase(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool healthy = false;
    try {
        QSqlDatabase db = openFile(name, path, true);
        {
            QSqlQuery q(db);
            healthy = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                      q.value(0).toString() == QLatin1String("ok");
        }
        db.close();
    } catch (const DbError &) {
        healthy = false;
    }
    QSqlDatabase::removeDatabase(name);
    return healthy;
}

bool WorkingDatabase::compactThrough(const QString &path, const QString &scratch)
{
    if (!QFile::exists(path))
        return false;
    QFile::remove(scratch);
    const QString name = QStringLiteral("compact-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    try {
        QSqlDatabase db = openFile(name, path, false);
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(scratch);
            ok = q.exec();
        }
        db.close();
    } catch (const DbError &) {
        ok = false;
    }
    QSqlDatabase::removeDatabase(name);
    // The original stays until the compacted copy replaces it in one rename.
    if (ok && isHealthyDatabase(scratch) && renameOver(scratch, path))
        return true;
    QFile::remove(scratch);
    return false;
}

void WorkingDatabase::compactMainDatabase(const QString &path, bool makeBackup)
{
    if (!QFile::exists(path))
        return;
    if (makeBackup && isHealthyDatabase(path))
        DataArchive::replaceFileAtomically(path, m_paths.databaseBackupFile());
    compactThrough(path, m_paths.mainCompactScratch());
}

bool WorkingDatabase::compactDataFile(const QString &path, bool)
{
    return compactThrough(path, m_paths.dataCompactScratch());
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
        QString text = q.lastError().text();
        q = QSqlQuery();
        closeDatabase();
        throw DbError(text);
    }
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
