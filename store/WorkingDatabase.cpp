#include "store/WorkingDatabase.h"

#include "store/ChosenFile.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/DataChanges.h"
#include "store/LongWrite.h"
#include "store/Errors.h"
#include "store/OwnThread.h"
#include "store/PrivateFolder.h"
#include "store/ProgramSchema.h"
#include "store/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A check of a file on a thread of its own, beside the start's or the
// exit's other work.
template <typename Check>
auto checkBeside(Check check)
{
    return std::async(std::launch::async, [check = std::move(check)] {
        OwnThread::mark("check");
        return check();
    });
}

// A connection name of its own for a short piece of work.
QString scratchConnectionName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The archive, its backup, the copy and the working database hold the
// program's schema: a file with anything else in it is damaged.
constexpr DatabaseCheck::Schema kOwnSchema = DatabaseCheck::Schema::Program;

}  // namespace

bool WorkingDatabase::restoreDataArchive()
{
    // The one check of the start reads the archive's database where it lies,
    // while it is being unpacked: the unpacked file is the same bytes.
    const QString archive = m_paths.dataArchiveFile();
    std::future<DatabaseCheck::Verdict> check = checkBeside([archive] { return DatabaseCheck::checkArchive(archive); });
    const QString t = m_paths.tempDir();
    // Earlier builds kept the working database under the archive's name; that
    // file is stale now.
    const QString oldWorking = t + QLatin1Char('/') + AppPaths::archiveName();
    if (oldWorking != m_paths.workingDatabase() && QFile::exists(oldWorking))
        dropFile(oldWorking);
    // The working database an earlier run left is never used again: the
    // archive of its exit holds it, or the start falls back on a state of
    // the data folder. Its room goes before the unpack needs it, so a
    // temporary folder with room for one database takes the new one.
    dropFile(m_paths.workingDatabase());
    m_unpacked = DataArchive::unpackArchive(archive, m_paths.archiveSecondMember(), m_paths.workingDatabase());
    if (*m_unpacked != DataArchive::Unpack::Done) {
        // No working database is left; prepareForStart decides what takes its place.
        dropFile(m_paths.workingDatabase());
        m_unpackedCheck = std::shared_future<DatabaseCheck::Verdict>();
        return true;
    }
    m_unpackedCheck = check.share();
    return true;
}

WorkingDatabase::StartFiles WorkingDatabase::prepareForStart()
{
    const QString working = m_paths.workingDatabase();
    const QString copy = m_paths.databaseBackupFile();
    const QString scratch = m_paths.mainCompactScratch();
    m_keptAside.clear();
    m_keptInPlace = false;
    m_otherKeptAs.clear();
    m_backupKeptInPlace = false;
    m_archiveMissing = false;
    m_damagedCopyKeptAs.clear();
    m_damagedBackupKeptAs.clear();
    m_backupDamaged = false;
    using Verdict = DatabaseCheck::Verdict;
    std::shared_future<Verdict> sound = std::exchange(m_unpackedCheck, std::shared_future<Verdict>());
    const std::optional<DataArchive::Unpack> unpacked = std::exchange(m_unpacked, std::nullopt);
    if (unpacked == DataArchive::Unpack::NoRoom)
        throw AppError(QStringLiteral("临时文件夹空间不足，无法把数据文件解压到：") + m_paths.tempDir());
    if (unpacked == DataArchive::Unpack::WriteFailed)
        throw AppError(QStringLiteral("无法把数据文件解压到临时文件夹：") + m_paths.tempDir());
    // An archive that cannot be read is not taken for a damaged one: nothing
    // older takes its place, and it is not put aside.
    if (unpacked == DataArchive::Unpack::Unreadable)
        throw AppError(QStringLiteral("无法读取数据文件（没有读取权限）：") + m_paths.dataArchiveFile());
    if (QFile::exists(working)) {
        // The one check of the start (of the unpacked archive, else of the
        // working database) runs beside the work that only reads the working
        // database too: the copy and the compaction are made under names of
        // their own and take their places once it has passed.
        if (!sound.valid())
            sound = checkBeside([working] { return DatabaseCheck::checkFile(working, kOwnSchema); }).share();
        // The copy is one of the two sound states recovery falls back on: it
        // is written beside the old one and flushed to the disk, and takes
        // its place in one rename once the check has passed. (Earlier builds
        // wrote it through a file of their own, which goes now.)
        QFile::remove(copy + QStringLiteral(".new"));
        DataArchive::StagedFile freshCopy = DataArchive::stageCopy(working, copy);
        const bool compacted = vacuumInto(working, scratch, false);
        Verdict verdict = sound.get();
        // The archive's path may be out of SQLite's reach where the unpack
        // read it: the unpacked file holds the same bytes.
        if (verdict == Verdict::CannotOpen && unpacked == DataArchive::Unpack::Done)
            verdict = DatabaseCheck::checkFile(working, kOwnSchema);
        if (verdict == Verdict::Sound) {
            // The copy holds the database as it was before this compaction;
            // its new name is flushed with the folder, as the exit's are.
            if (freshCopy.putInPlace())
                DataArchive::syncFolder(m_paths.dataDir());
            if (compacted)
                DataArchive::moveWorkingFile(scratch, working);
            dropFile(scratch);
            return StartFiles::Ready;
        }
        dropFile(scratch);
        // A database that could not be opened is not known to be damaged:
        // nothing older takes its place.
        if (verdict == Verdict::CannotOpen)
            throw AppError(QStringLiteral("无法打开数据库文件进行检查：") + working);
        return recoverSavedState(unpacked == DataArchive::Unpack::Done, false);
    }
    if (unpacked == DataArchive::Unpack::Broken)
        return recoverSavedState(true, false);
    // No archive (removed, lost with a copied folder): the states kept beside
    // it are looked at as for a damaged one.
    return recoverSavedState(false, true);
}

void WorkingDatabase::ensureSecondMember() const
{
    const QString second = m_paths.archiveSecondMember();
    if (QFileInfo(second).size() > 0)
        return;
    QStringList sources{m_paths.exitArchiveFile()};
    if (!m_paths.shippedDir().isEmpty())
        sources << m_paths.shippedArchiveFile();
    for (const QString &archive : sources)
        if (DataArchive::unpackSecondMember(archive, second) == DataArchive::Unpack::Done)
            return;
}

namespace {

// When a file was last written, to the nanosecond; nullopt when it is not there.
std::optional<qint64> modifiedAt(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

WorkingDatabase::StartFiles WorkingDatabase::recoverSavedState(bool archiveDamaged, bool archiveMissing)
{
    const QString working = m_paths.workingDatabase();
    const QString copy = m_paths.databaseBackupFile();
    const QString backup = m_paths.exitArchiveFile();
    m_archiveMissing = archiveMissing;
    // The copy is the database of the last start, the backup the archive of
    // the last exit, each written whole at its time: the newer one that is
    // sound is likely to hold the most of the user's work. Times can lie, so
    // the other sound one is kept too.
    using Verdict = DatabaseCheck::Verdict;
    std::future<Verdict> backupCheck = checkBeside([backup] { return DatabaseCheck::checkArchive(backup); });
    const Verdict copyVerdict = DatabaseCheck::checkFile(copy, kOwnSchema);
    const Verdict backupVerdict = backupCheck.get();
    // A state that cannot be read is not known to be damaged: it might hold
    // the most, so nothing else is taken in its place unsaid.
    if (copyVerdict == Verdict::CannotOpen)
        throw AppError(QStringLiteral("无法打开数据库副本：") + copy);
    if (backupVerdict == Verdict::CannotOpen)
        throw AppError(QStringLiteral("无法打开备份文件：") + backup);
    if (archiveMissing && copyVerdict == Verdict::Missing && backupVerdict == Verdict::Missing)
        return StartFiles::NoDatabase;
    const std::optional<qint64> copyAt = copyVerdict == Verdict::Sound ? modifiedAt(copy) : std::nullopt;
    const std::optional<qint64> backupAt = backupVerdict == Verdict::Sound ? modifiedAt(backup) : std::nullopt;
    // Without a sound state nothing is touched: the files stay as they are
    // for whoever mends them.
    if (!copyAt && !backupAt)
        return StartFiles::Damaged;

    StartFiles restored = StartFiles::Damaged;
    if (backupAt && (!copyAt || *backupAt >= *copyAt) &&
        DataArchive::unpackArchive(backup, m_paths.archiveSecondMember(), working) == DataArchive::Unpack::Done) {
        restored = StartFiles::ReadyFromBackup;
    } else if (copyAt && DataArchive::replaceWorkingFile(copy, working)) {
        restored = StartFiles::ReadyFromCopy;
        ensureSecondMember();
    } else {
        throw AppError(QStringLiteral("无法复制数据文件：") + (copyAt ? copy : backup));
    }
    compactThrough(working, QFileInfo(m_paths.mainCompactScratch()).fileName(), false);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    keepOtherStateAside(restored, copyAt.has_value(), backupAt.has_value(), stamp);
    // A damaged or foreign copy or backup is never taken, but may hold the
    // user's work: the next start (the copy) or this run's exit (the backup)
    // would write over it, so it goes under a name no start or exit writes.
    if (restored == StartFiles::ReadyFromBackup && copyVerdict == Verdict::Damaged)
        m_damagedCopyKeptAs = DataArchive::moveAside(copy, copy + QStringLiteral(".damaged-") + stamp);
    if (restored == StartFiles::ReadyFromCopy && backupVerdict == Verdict::Damaged) {
        m_backupDamaged = true;
        m_damagedBackupKeptAs = DataArchive::moveAside(backup, backup + QStringLiteral(".damaged-") + stamp);
        m_backupKeptInPlace = m_damagedBackupKeptAs.isEmpty();
    }
    // The next exit would write over the damaged archive: it is kept, under a
    // name no exit writes.
    if (archiveDamaged) {
        m_keptAside = putDamagedArchiveAside(stamp);
        m_keptInPlace = m_keptAside.isEmpty() && QFileInfo::exists(m_paths.dataArchiveFile());
    }
    // The backup is the last exit's archive: it takes the archive's place at
    // once, so a run that ends without an exit starts from it again, not
    // from the older copy.
    if (restored == StartFiles::ReadyFromBackup && !QFileInfo::exists(m_paths.dataArchiveFile()) &&
        DataArchive::stageCopy(backup, m_paths.dataArchiveFile()).putInPlace())
        DataArchive::syncFolder(m_paths.dataDir());
    return restored;
}

void WorkingDatabase::keepOtherStateAside(StartFiles restored, bool copySound, bool backupSound, const QString &stamp)
{
    // The copy is written again by the next start, the backup by this run's
    // exit: the one not restored goes under a dated name in the data folder.
    QString other, base;
    if (restored == StartFiles::ReadyFromBackup && copySound) {
        other = m_paths.databaseBackupFile();
        base = other + QStringLiteral(".kept-") + stamp;
    } else if (restored == StartFiles::ReadyFromCopy && backupSound) {
        other = m_paths.exitArchiveFile();
        base = m_paths.dataArchiveFile() + QStringLiteral(".backup-") + stamp;
    } else {
        return;
    }
    // A copy leaves the file where the user knows it; without the room for
    // one, the file itself is moved.
    m_otherKeptAs = DataArchive::copyAside(other, base);
    if (m_otherKeptAs.isEmpty())
        m_otherKeptAs = DataArchive::moveAside(other, base);
    m_backupKeptInPlace = m_otherKeptAs.isEmpty() && restored == StartFiles::ReadyFromCopy;
}

QString WorkingDatabase::putDamagedArchiveAside(const QString &stamp) const
{
    // Never over a file that is there, not even an older damaged archive.
    return DataArchive::moveAside(m_paths.dataArchiveFile(), m_paths.dataArchiveFile() + QStringLiteral(".damaged-") + stamp);
}

WorkingDatabase::ExitFiles WorkingDatabase::saveAtExit()
{
    const QString working = m_paths.workingDatabase();
    // A file still in write-ahead-log mode would be packed without what its
    // log holds.
    if (!LongWrite::leaveLogMode(working) && QFile::exists(working))
        return ExitFiles::Failed;
    // The check reads the database on a connection of its own while the pack
    // reads it too; nothing writes it any more.
    std::future<bool> sound = checkBeside([working] { return DatabaseCheck::fileIsSound(working, kOwnSchema); });
    removeReplacedArchives();
    DataArchive::StagedFile backup, archive;
    if (m_backupKeptInPlace) {
        // A sound backup this start could not keep aside is not written over.
        if (!m_keptInPlace)
            archive = DataArchive::stagePack(working, m_paths.archiveSecondMember(), m_paths.dataArchiveFile());
    } else if (PrivateFolder::prepare(m_paths.bakDir()) == PrivateFolder::State::Ready) {
        backup = DataArchive::stagePack(working, m_paths.archiveSecondMember(), m_paths.exitArchiveFile());
        if (backup.ready() && !m_keptInPlace)
            archive = DataArchive::stageCopy(backup.part(), m_paths.dataArchiveFile());
    }
    // Unless both are put in place, they go with their scope.
    if (!sound.get())
        return ExitFiles::Damaged;
    if (m_backupKeptInPlace ? !archive.ready() : (!backup.ready() || (!archive.ready() && !m_keptInPlace)))
        return ExitFiles::Failed;
    // The backup first: until the archive follows, the old archive is the
    // last exit's, the new backup this one's. The old files are removed
    // later, when this object goes (after the window). A damaged archive
    // that stayed in place is not written over: the next start finds it
    // damaged again and takes this backup.
    if ((backup.ready() && !backup.swapInPlace()) || (archive.ready() && !archive.swapInPlace()))
        return ExitFiles::Failed;
    // The renames are entries of the folders: flushed, a power cut cannot
    // bring the old names back.
    if (!m_backupKeptInPlace)
        DataArchive::syncFolder(m_paths.bakDir());
    if (!m_keptInPlace)
        DataArchive::syncFolder(m_paths.dataDir());
    m_replaced = {std::move(backup), std::move(archive)};
    return ExitFiles::Saved;
}

QSqlDatabase WorkingDatabase::openFile(const QString &connectionName, const QString &path, bool readOnly)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    // The connection goes again unless it opens.
    ConnectionScope scope(connectionName);
    DatabaseCheck::useLongPaths();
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

QString WorkingDatabase::lockLimitSettingsFile() const
{
    // A file of its own beside pravik.conf: that one is the user's to edit,
    // and a write through QSettings would drop the user's comments.
    return m_paths.lockLimitFile();
}

bool WorkingDatabase::setJetMaxLocksPerFile(qint32 value) const
{
    // The whole file, as an ini file holds the one value.
    const QByteArray text = "[Engine]\nMaxLocksPerFile=" + QByteArray::number(value) + "\n";
    const QString file = lockLimitSettingsFile();
    // Every start sets the same value: the file is written only when it
    // changes. It is read without blocking and never through a link.
    QFile current;
    if (ChosenFile::openOwn(current, file, nullptr, 4096) == ChosenFile::Own::Ready && current.readAll() == text)
        return true;
    current.close();
    // Written beside it and renamed over it, 0600: a link there is replaced,
    // and so is a FIFO or a file of another user.
    return PrivateFolder::prepare(m_paths.settingsDir()) == PrivateFolder::State::Ready &&
           DataArchive::writeFileAtomically(file, text);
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
    // An archive from before the indexes of the draw history and of the bet
    // grid's order gets them once; without them (a full disk) the same
    // answers are only slower.
    for (const QString &statement : ProgramSchema::upgradeStatements())
        q.exec(statement);
}

void WorkingDatabase::closeDatabase()
{
    const QString name = QLatin1String(kMainConnection);
    if (!QSqlDatabase::contains(name))
        return;
    // A write given up at a stop ends first: it uses the connection.
    LongWrite::waitForEarlierWritesHere();
    QString logFile;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        logFile = LongWrite::fileInLogMode(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Whatever was copied of the database goes with it.
    DataChanges::working().wholeHistoryWritten();
    DataChanges::working().betListWritten();
    // A long write that could not take the database back to its journal
    // (the connection was still reading) left it in the log's mode: the
    // file is left a plain database, with nothing beside it.
    if (!logFile.isEmpty())
        LongWrite::leaveLogMode(logFile);
}
