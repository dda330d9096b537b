#pragma once
// Data folders in the states a start may find them in: databases with given
// draws, sound or damaged, archives whole, cut off or with a damaged
// database, and files that look older than they are.

#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>

#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

namespace StartFilesTest {

// The first column of a query's rows, read from a database file on a
// connection of its own.
inline QVariantList valuesIn(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("values-in");
    QVariantList values;
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, true);
        QSqlQuery q = Sql::exec(db, sql);
        while (q.next())
            values << q.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

// The issues stored in a database file.
inline QList<int> drawsIn(const QString &path)
{
    QList<int> issues;
    for (const QVariant &issue : valuesIn(path, QStringLiteral("SELECT 期号 FROM 历史记录 ORDER BY 期号")))
        issues << issue.toInt();
    return issues;
}

// The issues 1..n.
inline QList<int> draws(int n)
{
    QList<int> issues;
    for (int i = 1; i <= n; ++i)
        issues << i;
    return issues;
}

inline void makeDatabaseWith(const QString &path, const QList<int> &issues)
{
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(PRAVIK_DATA_DB), path))
        throw std::runtime_error("no shipped database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QStringList inserts;
    for (int issue : issues)
        inserts << QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (%1,1,2,3,4,5)").arg(issue);
    execOnFile(path, inserts);
}

enum class State { Sound, Damaged, Missing };

inline void makeDatabase(const QString &path, State state)
{
    QFile::remove(path);
    if (state == State::Missing)
        return;
    makeDatabaseWith(path, {26010101});
    if (state == State::Damaged)
        damageDatabaseTable(path, QStringLiteral("过滤条件"));
}

// Sets the order an exit of the program writes into its state (0: none,
// as in a state written before the order was kept).
inline void setOrder(const QString &path, int order)
{
    execOnFile(path, {QStringLiteral("PRAGMA user_version=%1").arg(order)});
}

enum class Archive { Sound, CutOff, ShorterThanItsHeader, DatabaseDamaged, Missing };

// An archive of a database with the given draws, the exit's order and the
// second member icon, in the given state.
inline void makeArchive(const QString &path, Archive state, const QList<int> &issues, const QByteArray &icon,
                        const QString &scratch, int order = 0)
{
    QFile::remove(path);
    if (state == Archive::Missing)
        return;
    const QString db = scratch + QStringLiteral("/member.db"), second = scratch + QStringLiteral("/member.ico");
    makeDatabaseWith(db, issues);
    if (order != 0)
        setOrder(db, order);
    if (state == Archive::DatabaseDamaged)
        damageDatabaseTable(db, QStringLiteral("过滤条件"));
    writeFileBytes(second, icon);
    if (!DataArchive::packTwoFiles(db, second, path))
        throw std::runtime_error("no archive");
    // Cut off in place, as a full disk or a faulty copy leaves it.
    if (state == Archive::CutOff)
        QFile::resize(path, QFileInfo(path).size() / 2);
    if (state == Archive::ShorterThanItsHeader)
        QFile::resize(path, 5);
}

// The archive (draws 1, 2 and 3) and the backup of the last exit (draws 1
// and 2) of a data folder, each in the given state, with second members of
// their own.
inline void makeArchiveAndBackup(const AppPaths &paths, Archive archive, Archive backup, const QString &scratch)
{
    makeArchive(paths.dataArchiveFile(), archive, {1, 2, 3}, "archive icon", scratch);
    QDir().mkpath(paths.bakDir());
    makeArchive(paths.exitArchiveFile(), backup, {1, 2}, "backup icon", scratch);
}

// An exit whose archive cannot take its place: the archive's new file goes
// between the backup's rename and its own (at the flush of Bak/). The
// flush is the disk's again once the returned guard goes.
[[nodiscard]] inline auto archiveThatCannotBeReplaced(const AppPaths &paths)
{
    DataArchive::setFolderSync([paths](const QString &dir) {
        if (dir == paths.bakDir())
            QFile::remove(DataArchive::stagedName(paths.dataArchiveFile()));
        return true;
    });
    return qScopeGuard([] { DataArchive::setFolderSync(nullptr); });
}

// Negative: in the future.
inline void setModifiedSecondsAgo(const QString &path, int seconds)
{
    const struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// When a file was last written, in nanoseconds; -1 when it is not there.
inline qint64 modifiedNs(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace StartFilesTest
