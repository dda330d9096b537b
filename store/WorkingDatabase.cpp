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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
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
    // An exit cut short may have left its new archive under its temporary
    // name: it takes its place before the archive is read.
    SavedStates::finishCutShortWrites(m_paths);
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
    using SavedStates::Which;
    using Verdict = DatabaseCheck::Verdict;
    const QString working = m_paths.workingDatabase();
    const QString copy = m_paths.databaseBackupFile();
    const QString scratch = m_paths.mainCompactScratch();
    m_keptAside.clear();
    m_keptInPlace = false;
    m_newerCopyFound = false;
    m_otherKeptAs.clear();
    m_backupKeptInPlace = false;
    m_archiveMissing = false;
    m_damagedCopyKeptAs.clear();
    m_damagedBackupKeptAs.clear();
    m_backupDamaged = false;
    m_keptBy = SavedStates::Evidence::Order;
    m_takenHeld.reset();
    m_keptHeld.reset();
    m_highestOrder = 0;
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
    // Each file's order and time: a look at its header, not a reading of it.
    SavedStates::Found &archive = m_found[size_t(Which::Archive)], &backup = m_found[size_t(Which::Backup)];
    archive = SavedStates::lookAtArchive(m_paths.dataArchiveFile());
    backup = SavedStates::lookAtArchive(m_paths.exitArchiveFile());
    m_found[size_t(Which::Copy)] = SavedStates::lookAtDatabase(copy);
    if (QFile::exists(working)) {
        // The one check of the start (of the unpacked archive, else of the
        // working database) runs beside the work that only reads the working
        // database too: the copy and the compaction are made under names of
        // their own and take their places once it has passed.
        if (!sound.valid())
            sound = checkBeside([working] { return DatabaseCheck::checkFile(working, kOwnSchema); }).share();
        // The archive's path may be out of SQLite's reach where the unpack
        // read it: the unpacked file holds the same bytes.
        const auto archiveVerdict = [&] {
            const Verdict verdict = sound.get();
            return verdict == Verdict::CannotOpen && unpacked == DataArchive::Unpack::Done
                       ? DatabaseCheck::checkFile(working, kOwnSchema)
                       : verdict;
        };
        std::optional<Verdict> verdict;
        // An exit cut short after its backup and before its archive left its
        // state in the backup alone: then the backup is taken. Only then is
        // the backup read.
        const SavedStates::Newer byBackup = backup.look == DatabaseCheck::Look::File
                                                ? SavedStates::newer(archive, backup)
                                                : SavedStates::Newer{};
        if (byBackup.second &&
            (byBackup.evidence == SavedStates::Evidence::Order || !SavedStates::sameBytes(archive.path, backup.path))) {
            verdict = archiveVerdict();
            backup.verdict = DatabaseCheck::checkArchive(backup.path);
            backup.checked = true;
            if (*verdict == Verdict::Sound && backup.sound()) {
                archive.verdict = *verdict;
                archive.checked = true;
                return takeNewerBackup(byBackup.evidence);
            }
        }
        // The copy is one of the two sound states recovery falls back on: it
        // is written beside the old one and flushed to the disk, and takes
        // its place in one rename once the check has passed. (Earlier builds
        // wrote it through a file of their own, which goes now.)
        QFile::remove(copy + QStringLiteral(".new"));
        DataArchive::StagedFile freshCopy = DataArchive::stageCopy(working, copy);
        const bool compacted = vacuumInto(working, scratch, false);
        if (!verdict)
            verdict = archiveVerdict();
        archive.verdict = *verdict;
        archive.checked = true;
        if (*verdict == Verdict::Sound) {
            // A copy whose order is later than the archive's holds work the
            // archive lacks (the archive was put back by hand): it goes under
            // a dated name before the new copy takes its place, or stays.
            const SavedStates::Found &oldCopy = m_found[size_t(Which::Copy)];
            bool copyFree = true;
            if (oldCopy.look == DatabaseCheck::Look::File && oldCopy.order > archive.order) {
                m_keptHeld = DatabaseCheck::held(copy);
                m_takenHeld = DatabaseCheck::held(working);
                m_otherKeptAs = SavedStates::moveAside(copy, copy + QStringLiteral(".kept-") + SavedStates::dateStamp());
                copyFree = !m_otherKeptAs.isEmpty();
                m_newerCopyFound = true;
            }
            // The copy holds the database as it was before this compaction;
            // its new name is flushed with the folder, as the exit's are.
            if (copyFree && freshCopy.putInPlace())
                DataArchive::syncFolder(m_paths.dataDir());
            if (compacted)
                DataArchive::moveWorkingFile(scratch, working);
            dropFile(scratch);
            m_highestOrder = archive.order;
            return StartFiles::Ready;
        }
        dropFile(scratch);
        // A database that could not be opened is not known to be damaged:
        // nothing older takes its place.
        if (*verdict == Verdict::CannotOpen)
            throw AppError(QStringLiteral("无法打开数据库文件进行检查：") + working);
        return recoverSavedState(unpacked == DataArchive::Unpack::Done, false);
    }
    if (unpacked == DataArchive::Unpack::Broken) {
        archive.verdict = Verdict::Damaged;
        archive.checked = true;
        return recoverSavedState(true, false);
    }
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

WorkingDatabase::StartFiles WorkingDatabase::takeNewerBackup(SavedStates::Evidence evidence)
{
    using SavedStates::Which;
    const QString backup = m_paths.exitArchiveFile();
    if (DataArchive::unpackArchive(backup, m_paths.archiveSecondMember(), m_paths.workingDatabase()) !=
        DataArchive::Unpack::Done)
        throw AppError(QStringLiteral("无法复制数据文件：") + backup);
    compactThrough(m_paths.workingDatabase(), QFileInfo(m_paths.mainCompactScratch()).fileName(), false);
    m_highestOrder = std::max(m_found[size_t(Which::Archive)].order, m_found[size_t(Which::Backup)].order);
    // The archive stays as it is until this run's exit writes it; the next
    // start takes the backup again should this run end without one.
    if (evidence != SavedStates::Evidence::Order)
        keepOtherStateAside(Which::Archive, evidence, SavedStates::dateStamp());
    return StartFiles::ReadyFromNewerBackup;
}

WorkingDatabase::StartFiles WorkingDatabase::recoverSavedState(bool archiveDamaged, bool archiveMissing)
{
    using SavedStates::Which;
    using Verdict = DatabaseCheck::Verdict;
    const QString working = m_paths.workingDatabase();
    const QString copy = m_paths.databaseBackupFile();
    const QString backup = m_paths.exitArchiveFile();
    m_archiveMissing = archiveMissing;
    // The copy is the database of the last start, the backup the archive of
    // the last exit, each written whole at its time.
    SavedStates::Found &copyFound = m_found[size_t(Which::Copy)], &backupFound = m_found[size_t(Which::Backup)];
    std::future<Verdict> backupCheck = checkBeside([backup] { return DatabaseCheck::checkArchive(backup); });
    copyFound.verdict = DatabaseCheck::checkFile(copy, kOwnSchema);
    backupFound.verdict = backupCheck.get();
    copyFound.checked = backupFound.checked = true;
    // A state that cannot be read is not known to be damaged: it might hold
    // the most, so nothing else is taken in its place, and nothing touched.
    if (copyFound.verdict == Verdict::CannotOpen || backupFound.verdict == Verdict::CannotOpen)
        return StartFiles::Unreadable;
    if (archiveMissing && copyFound.verdict == Verdict::Missing && backupFound.verdict == Verdict::Missing)
        return StartFiles::NoDatabase;
    const bool copySound = copyFound.sound(), backupSound = backupFound.sound();
    // Without a sound state nothing is touched: the files stay as they are
    // for whoever mends them.
    if (!copySound && !backupSound)
        return StartFiles::Damaged;

    // Where nothing tells them apart, the backup, the last exit's archive, is
    // taken rather than the copy of a start.
    const SavedStates::Newer byCopy = copySound && backupSound ? SavedStates::newer(backupFound, copyFound)
                                                               : SavedStates::Newer{copySound};
    StartFiles restored = StartFiles::Damaged;
    if (!byCopy.second &&
        DataArchive::unpackArchive(backup, m_paths.archiveSecondMember(), working) == DataArchive::Unpack::Done) {
        restored = StartFiles::ReadyFromBackup;
    } else if (copySound && DataArchive::replaceWorkingFile(copy, working)) {
        restored = StartFiles::ReadyFromCopy;
        ensureSecondMember();
    } else {
        throw AppError(QStringLiteral("无法复制数据文件：") + (byCopy.second ? copy : backup));
    }
    compactThrough(working, QFileInfo(m_paths.mainCompactScratch()).fileName(), false);
    m_highestOrder = std::max(copySound ? copyFound.order : 0, backupSound ? backupFound.order : 0);
    const QString stamp = SavedStates::dateStamp();
    // The other sound state holds nothing the one taken lacks when their
    // orders say so; else it is kept.
    const bool tookTheNewer = (restored == StartFiles::ReadyFromCopy) == byCopy.second;
    if (copySound && backupSound && (byCopy.evidence != SavedStates::Evidence::Order || !tookTheNewer))
        keepOtherStateAside(restored == StartFiles::ReadyFromBackup ? Which::Copy : Which::Backup, byCopy.evidence,
                            stamp);
    // A damaged or foreign copy or backup is never taken, but may hold the
    // user's work: the next start (the copy) or this run's exit (the backup)
    // would write over it, so it goes under a name no start or exit writes.
    const auto unusable = [](const SavedStates::Found &f) {
        return f.verdict == Verdict::Damaged || f.verdict == Verdict::Foreign;
    };
    if (restored == StartFiles::ReadyFromBackup && unusable(copyFound))
        m_damagedCopyKeptAs = SavedStates::moveAside(copy, copy + QStringLiteral(".damaged-") + stamp);
    if (restored == StartFiles::ReadyFromCopy && unusable(backupFound)) {
        m_backupDamaged = true;
        m_damagedBackupKeptAs = SavedStates::moveAside(backup, backup + QStringLiteral(".damaged-") + stamp);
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

void WorkingDatabase::keepOtherStateAside(SavedStates::Which other, SavedStates::Evidence evidence, const QString &stamp)
{
    using SavedStates::Which;
    // The copy is written again by the next start, the backup and the
    // archive by this run's exit: the one not taken goes under a dated name
    // in the data folder.
    const QString path = m_found[size_t(other)].path;
    const QString kind = other == Which::Copy     ? path + QStringLiteral(".kept-")
                         : other == Which::Backup ? m_paths.dataArchiveFile() + QStringLiteral(".backup-")
                                                  : m_paths.dataArchiveFile() + QStringLiteral(".kept-");
    // What each holds is said with it: the times it was chosen by can lie.
    m_keptBy = evidence;
    m_keptHeld = other == Which::Copy ? DatabaseCheck::held(path) : DatabaseCheck::heldInArchive(path);
    m_takenHeld = DatabaseCheck::held(m_paths.workingDatabase());
    m_otherKeptAs = SavedStates::keepAside(path, kind, stamp);
    if (m_otherKeptAs.isEmpty() && other == Which::Backup)
        m_backupKeptInPlace = true;
    if (m_otherKeptAs.isEmpty() && other == Which::Archive)
        m_keptInPlace = true;
}

QString WorkingDatabase::putDamagedArchiveAside(const QString &stamp) const
{
    // Never over a file that is there, not even an older damaged archive.
    return SavedStates::moveAside(m_paths.dataArchiveFile(), m_paths.dataArchiveFile() + QStringLiteral(".damaged-") + stamp);
}

bool WorkingDatabase::writeOrder(qint32 order) const
{
    const QString name = scratchConnectionName(QStringLiteral("order-"));
    const ConnectionScope scope(name);
    try {
        QSqlQuery q(openFile(name, m_paths.workingDatabase(), false));
        // A field of the header changes in place: nothing waits for the disk
        // (the pack is flushed), and the journal needs no room there.
        return q.exec(QStringLiteral("PRAGMA synchronous=OFF")) && q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) &&
               q.exec(QStringLiteral("PRAGMA user_version=%1").arg(order));
    } catch (const DbError &) {
        return false;
    }
}

WorkingDatabase::ExitFiles WorkingDatabase::saveAtExit()
{
    const QString working = m_paths.workingDatabase();
    // A file still in write-ahead-log mode would be packed without what its
    // log holds.
    if (!LongWrite::leaveLogMode(working) && QFile::exists(working))
        return ExitFiles::Failed;
    // This exit's state comes after every state the start weighed: the next
    // start tells it by this order, whatever the file times say.
    const qint32 order = std::max(m_highestOrder, DatabaseCheck::savedOrder(working));
    if (QFile::exists(working) && !writeOrder(order < INT32_MAX ? order + 1 : order))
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
    const bool writesBackup = backup.ready(), writesArchive = archive.ready();
    if (m_backupKeptInPlace ? !writesArchive : (!writesBackup || (!writesArchive && !m_keptInPlace)))
        return ExitFiles::Failed;
    // The backup first, its new name flushed: from then on this exit's state
    // is where the next start takes it, whether the archive follows or not.
    // The old files are removed later, when this object goes (after the
    // window). A damaged archive that stayed in place is not written over:
    // the next start finds it damaged again and takes this backup.
    if (writesBackup) {
        if (!backup.swapInPlace())
            return ExitFiles::Failed;
        DataArchive::syncFolder(m_paths.bakDir());
    }
    if (writesArchive) {
        if (!archive.swapInPlace()) {
            m_replaced = {std::move(backup), DataArchive::StagedFile()};
            return writesBackup ? ExitFiles::SavedInBackupOnly : ExitFiles::Failed;
        }
        DataArchive::syncFolder(m_paths.dataDir());
    }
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
