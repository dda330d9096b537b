// The user's data is never lost: its own private folder seeded once, working
// files that are put in place without the journals of the files they replace,
// a damaged database never opened as sound nor packed, transactions that know
// when SQLite rolled them back, and compactions beside their target.
#include "Recorders.h"
#include "store/AppState.h"
#include "StartFilesStates.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/DataChanges.h"
#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/HistoryTextFiles.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ctime>

#include <fcntl.h>

#include <sys/stat.h>

namespace {

using namespace StartFilesTest;

// What a run killed in the middle of a write leaves beside its working
// database: the journal of a database that held 2000 draws, cut off while it
// was deleting them. Played into any other database it writes that run's pages.
QByteArray journalOfAKilledRun(const QString &folder)
{
    // Builds the journal on a private copy of the shipped database, named killed-run.db inside
    // folder; any leftover from an earlier call is removed first.
    const QString path = folder + QStringLiteral("/killed-run.db");
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(PRAVIK_DATA_DB), path))
        throw std::runtime_error("no shipped database");
    // Owner read and write are set so SQLite can write the copy whatever mode QFile::copy gave it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString name = QStringLiteral("killed-run");
    QByteArray journal;
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, false);
        // synchronous=OFF only makes the 2000 inserts quicker; journal_mode=DELETE makes SQLite
        // keep its rollback journal in a "-journal" file beside the database, which is the file
        // read below.
        Sql::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The recursive CTE counts from 1 to 2000, so draws 10000001 to 10002000 are added and
        // committed before the transaction opens.
        Sql::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                                     "INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) "
                                     "SELECT 10000000+i,1,2,3,4,5 FROM n"));
        // BEGIN is sent by hand, so the transaction stays open while the journal is read.
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        Sql::exec(db, QStringLiteral("DELETE FROM 历史记录"));
        Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=VALUE+1"));
        // Read while the transaction is still open, the journal holds the pages from before the
        // delete and update, the ones with 2000 draws.
        journal = readFileBytes(path + QStringLiteral("-journal"));
        // The rollback puts the copy back and SQLite deletes its journal; only the bytes read
        // above survive.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    // removeDatabase runs only after the block has destroyed the last QSqlDatabase handle on this
    // connection.
    QSqlDatabase::removeDatabase(name);
    // No journal means the setup did not reach the point it imitates, so the test cannot show
    // anything.
    if (journal.isEmpty())
        throw std::runtime_error("no journal was written");
    return journal;
}

TEST(DataFolder, EachDataFolderHasAWorkingFolderOfItsOwn)
{
    const QString base = QStringLiteral("/tmp/base");
    const QString uid = QString::number(geteuid());
    // resolve takes the data folder, the base of the temporary folders and the install folder.
    const AppPaths user = AppPaths::resolve(AppPaths::defaultDataDir(), base, QStringLiteral("/opt/pravik"));
    // The default data folder gets the plain temporary name base/pravik-<effective uid>.
    EXPECT_EQ(user.tempDir(), base + QStringLiteral("/pravik-") + uid);
    EXPECT_EQ(user.dataDir(), QDir::cleanPath(AppPaths::defaultDataDir()));
    EXPECT_NE(user.dataDir(), user.shippedDir());

    const AppPaths a = AppPaths::resolve(QStringLiteral("/media/stick/pravik"), base, QString());
    const AppPaths b = AppPaths::resolve(QStringLiteral("/media/stick/pravik/"), base, QString());
    const AppPaths c = AppPaths::resolve(QStringLiteral("/media/other/pravik"), base, QString());
    // Any other data folder adds a suffix after the uid that depends on the folder, so a trailing
    // slash changes nothing while a different folder gets a different name.
    EXPECT_TRUE(a.tempDir().startsWith(base + QStringLiteral("/pravik-") + uid + QLatin1Char('-')));
    EXPECT_EQ(a.tempDir(), b.tempDir());
    EXPECT_NE(a.tempDir(), c.tempDir());
    EXPECT_NE(a.tempDir(), user.tempDir());
    EXPECT_EQ(a.dataArchiveFile(), QStringLiteral("/media/stick/pravik/pravik.dat"));
    EXPECT_EQ(a.instanceLockFile(), a.tempDir() + QStringLiteral("/pravik.lock"));
}

TEST(DataFolder, OnlyAFirstStartIsSeededFromTheShippedFiles)
{
    // archive, copy and templ say which user files exist before the start; seedsArchive and
    // seedsTemplate say which are expected from the shipped files; backup adds an exit archive
    // under Bak/.
    struct Case {
        const char *what;
        bool archive, copy, templ;
        bool seedsArchive, seedsTemplate;
        bool backup = false;
    } cases[] = {
        {"a first start", false, false, false, true, true},
        {"a folder in use", true, true, true, false, false},
        {"an archive lost, its copy kept: the copy is the user's data", false, true, true, false, false},
        {"an archive and its copy lost, the backup kept: the backup is the user's data", false, false, true, false,
         false, true},
        {"only the template lost", true, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString shipped = root.filePath(QStringLiteral("install"));
        QDir().mkpath(shipped);
        writeFileBytes(shipped + QStringLiteral("/pravik.dat"), "factory archive");
        writeFileBytes(shipped + QStringLiteral("/TJmode.tjmod"), "factory template");
        const AppPaths paths(root.filePath(QStringLiteral("home/data")), root.filePath(QStringLiteral("temp")), shipped);
        QDir().mkpath(paths.dataDir());
        if (c.archive)
            writeFileBytes(paths.dataArchiveFile(), "user archive");
        if (c.copy)
            writeFileBytes(paths.databaseBackupFile(), "user copy");
        if (c.templ)
            writeFileBytes(paths.templateFile(), "user template");
        if (c.backup) {
            QDir().mkpath(paths.bakDir());
            writeFileBytes(paths.exitArchiveFile(), "user backup");
        }
        ::chmod(QFile::encodeName(paths.dataDir()).constData(), 0755);

        paths.prepareDataDir();
        EXPECT_EQ(fileMode(paths.dataDir()), 0700);
        // The shipped archive appears only on a first start; where a user archive existed it
        // stays, and where only the copy or the backup remained, no archive is made from the
        // shipped one.
        EXPECT_EQ(readFileBytes(paths.dataArchiveFile()),
                  c.seedsArchive ? QByteArray("factory archive") : c.archive ? QByteArray("user archive") : QByteArray());
        // The template is seeded whenever it alone is missing, whatever else exists.
        EXPECT_EQ(readFileBytes(paths.templateFile()), c.seedsTemplate ? QByteArray("factory template") : QByteArray("user template"));
        if (c.seedsArchive) {
            EXPECT_EQ(fileMode(paths.dataArchiveFile()), 0600);
        }
        if (c.seedsTemplate) {
            EXPECT_EQ(fileMode(paths.templateFile()), 0600);
        }
        if (c.copy) {
            EXPECT_EQ(readFileBytes(paths.databaseBackupFile()), QByteArray("user copy"));
        }
        if (c.backup) {
            EXPECT_EQ(readFileBytes(paths.exitArchiveFile()), QByteArray("user backup"));
        }
        // The installed files are only read.
        EXPECT_EQ(QDir(shipped).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        EXPECT_EQ(readFileBytes(shipped + QStringLiteral("/pravik.dat")), QByteArray("factory archive"));
    }
}

TEST(DataFolder, AFolderThatCannotBeMadeIsRefusedWithTheReason)
{
    QTemporaryDir root;
    writeFileBytes(root.filePath(QStringLiteral("file")), "x");
    // The data folder would lie under a regular file, so it cannot be made, and the error must
    // give the path and that reason.
    const AppPaths paths(root.filePath(QStringLiteral("file/data")), root.filePath(QStringLiteral("temp")));
    try {
        paths.prepareDataDir();
        ADD_FAILURE() << "a data folder under a file";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("无法创建数据文件夹：%1\r\n原因：路径中有一部分是文件，不是文件夹。").arg(paths.dataDir()));
    }

    // A file where Bak/ belongs.
    const AppPaths withBak(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    QDir().mkpath(withBak.dataDir());
    // A regular file occupies the Bak/ name; prepareDataDir must refuse with its own message and
    // leave that file's bytes in place.
    writeFileBytes(withBak.bakDir(), "a file");
    try {
        withBak.prepareDataDir();
        ADD_FAILURE() << "a file in place of Bak/";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("无法创建备份文件夹：%1\r\n原因：这里已有一个同名的文件，不是文件夹。").arg(withBak.bakDir()));
    }
    EXPECT_EQ(readFileBytes(withBak.bakDir()), QByteArray("a file"));
}

TEST(Journals, AStaleJournalIsNeverPlayedIntoTheUnpackedDatabase)
{
    TestEnv env(false);
    const QByteArray journal = journalOfAKilledRun(env.root());

    // Shown first: the journal does harm where it is left lying.
    const QString control = env.root() + QStringLiteral("/control.db");
    // The control is a plain copy of the shipped database with the journal left beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), control));
    QFile::setPermissions(control, QFile::ReadOwner | QFile::WriteOwner);
    writeFileBytes(control + QStringLiteral("-journal"), journal);
    // Opened there, the journal is played in: the database either fails the check or comes back
    // with draws.
    EXPECT_TRUE(!DatabaseCheck::fileIsSound(control) || !drawsIn(control).isEmpty());

    WorkingDatabase wd(env.paths());
    // The journal is planted under all three sidecar names before the restore.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        writeFileBytes(env.paths().workingDatabase() + QLatin1String(suffix), journal);
    // restoreDataArchive must remove every sidecar, so the unpacked database is sound and holds no
    // draws.
    wd.restoreDataArchive();
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(env.paths().workingDatabase() + QLatin1String(suffix))) << suffix;
    EXPECT_TRUE(DatabaseCheck::fileIsSound(env.paths().workingDatabase()));
    EXPECT_EQ(drawsIn(env.paths().workingDatabase()), QList<int>());

    // The same with no archive: the copy takes the working database's place.
    QFile::copy(QStringLiteral(PRAVIK_DATA_DB), env.paths().databaseBackupFile());
    QFile::remove(env.paths().dataArchiveFile());
    wd.restoreDataArchive();
    writeFileBytes(env.paths().workingDatabase() + QStringLiteral("-journal"), journal);
    ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::ReadyFromCopy);
    EXPECT_FALSE(QFile::exists(env.paths().workingDatabase() + QStringLiteral("-journal")));
    wd.openDatabase();
    // A count of 0 shows the journal's 2000 draws were not played into the database taken from the
    // copy, and quick_check shows its pages are whole.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 0);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
}

TEST(Journals, EveryFilePutInPlaceTakesTheOldJournalsAway)
{
    TestEnv env(false);
    const QString db = env.root() + QStringLiteral("/source.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), db));
    const QString target = env.root() + QStringLiteral("/target.db");
    // Each of the three ways a file is put in place must remove the target's -journal, -wal and
    // -shm files along with the old target.
    struct Case {
        const char *what;
        std::function<bool()> put;
    } cases[] = {
        {"replaced", [&] { return DataArchive::replaceFileAtomically(db, target); }},
        {"replaced as a working file", [&] { return DataArchive::replaceWorkingFile(db, target); }},
        {"renamed over", [&] {
             // renameOver moves a name that already exists, so the copy is made under target.new
             // first.
             QFile::copy(db, target + QStringLiteral(".new"));
             return DataArchive::renameOver(target + QStringLiteral(".new"), target);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(db, target));
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            writeFileBytes(target + QLatin1String(suffix), "stale");
        ASSERT_TRUE(c.put());
        for (const char *suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(target + QLatin1String(suffix))) << suffix;
        EXPECT_TRUE(DatabaseCheck::fileIsSound(target));
    }
}

TEST(StartFiles, ADamagedWorkingDatabaseIsNeverOpenedAsSound)
{
    using SF = WorkingDatabase::StartFiles;
    struct Case {
        const char *what;
        State working, copy;
        SF result;
        // copyRefreshed means the start rewrites the copy from the working database, which happens
        // only when the working database itself is sound.
        bool copyRefreshed;
    } cases[] = {
        {"both sound", State::Sound, State::Sound, SF::Ready, true},
        {"working sound, copy damaged", State::Sound, State::Damaged, SF::Ready, true},
        {"working sound, no copy", State::Sound, State::Missing, SF::Ready, true},
        {"working damaged: the copy takes its place", State::Damaged, State::Sound, SF::ReadyFromCopy, false},
        {"working missing: the copy takes its place", State::Missing, State::Sound, SF::ReadyFromCopy, false},
        {"working damaged, copy damaged", State::Damaged, State::Damaged, SF::Damaged, false},
        {"working damaged, no copy", State::Damaged, State::Missing, SF::Damaged, false},
        {"working missing, copy damaged", State::Missing, State::Damaged, SF::Damaged, false},
        {"neither", State::Missing, State::Missing, SF::NoDatabase, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const QString working = env.paths().workingDatabase(), copy = env.paths().databaseBackupFile();
        makeDatabase(working, c.working);
        makeDatabase(copy, c.copy);
        const QByteArray workingBefore = readFileBytes(working), copyBefore = readFileBytes(copy);

        WorkingDatabase wd(env.paths());
        EXPECT_EQ(wd.prepareForStart(), c.result);
        // On a usable start the working database is sound, holds the one draw a sound test
        // database carries, and both files are 0600.
        if (c.result == SF::Ready || c.result == SF::ReadyFromCopy) {
            EXPECT_TRUE(DatabaseCheck::fileIsSound(working));
            EXPECT_EQ(drawsIn(working), QList<int>{26010101});
            EXPECT_EQ(readFileBytes(copy), c.copyRefreshed ? workingBefore : copyBefore);
            EXPECT_EQ(fileMode(working), 0600);
            EXPECT_EQ(fileMode(copy), 0600);
        } else {
            // Nothing is put anywhere.
            EXPECT_EQ(readFileBytes(working), workingBefore);
            EXPECT_EQ(readFileBytes(copy), copyBefore);
        }
    }
}

TEST(StartFiles, ADamagedArchiveIsPutAsideAndTheNewerSoundStateTakesItsPlace)
{
    using SF = WorkingDatabase::StartFiles;
    // The copy of the last start holds draw 1, the backup of the last exit
    // draws 1 and 2, the archive 1, 2 and 3.
    struct Case {
        const char *what;
        Archive archive, backup;
        State copy;
        // The ages decide between the copy and the exit backup when the archive cannot be used:
        // the newer sound one is taken.
        int copyAge, backupAge;  // seconds since each was written
        SF result;
        QList<int> draws;
        bool keptAside;
    } cases[] = {
        {"a cut-off archive: the newer backup", Archive::CutOff, Archive::Sound, State::Sound, 100, 50,
         SF::ReadyFromBackup, {1, 2}, true},
        {"a cut-off archive, the copy newer than the backup", Archive::CutOff, Archive::Sound, State::Sound, 50, 100,
         SF::ReadyFromCopy, {1}, true},
        {"a cut-off archive without a backup", Archive::CutOff, Archive::Missing, State::Sound, 100, 50,
         SF::ReadyFromCopy, {1}, true},
        {"an archive shorter than its header, the backup cut off too", Archive::ShorterThanItsHeader, Archive::CutOff,
         State::Sound, 100, 50, SF::ReadyFromCopy, {1}, true},
        {"an archive whose database fails the check", Archive::DatabaseDamaged, Archive::Sound, State::Sound, 100, 50,
         SF::ReadyFromBackup, {1, 2}, true},
        {"a cut-off archive, the copy damaged: the older backup", Archive::CutOff, Archive::Sound, State::Damaged, 50,
         100, SF::ReadyFromBackup, {1, 2}, true},
        {"a cut-off archive, nothing sound", Archive::CutOff, Archive::CutOff, State::Damaged, 100, 50, SF::Damaged, {},
         false},
        {"a sound archive", Archive::Sound, Archive::Sound, State::Sound, 100, 50, SF::Ready, {1, 2, 3}, false},
        {"no archive: the newer backup, as for a damaged one", Archive::Missing, Archive::Sound, State::Sound, 100, 50,
         SF::ReadyFromBackup, {1, 2}, false},
        {"no archive, the copy newer than the backup", Archive::Missing, Archive::Sound, State::Sound, 50, 100,
         SF::ReadyFromCopy, {1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchiveAndBackup(paths, c.archive, c.backup, env.root());
        if (c.copy == State::Sound)
            makeDatabaseWith(paths.databaseBackupFile(), {1});
        else
            makeDatabase(paths.databaseBackupFile(), c.copy);
        // Backdating both files by different amounts makes the newer one unambiguous; the copy's
        // age is set even where it is damaged.
        setModifiedSecondsAgo(paths.databaseBackupFile(), c.copyAge);
        setModifiedSecondsAgo(paths.exitArchiveFile(), c.backupAge);
        const QByteArray archiveBefore = readFileBytes(paths.dataArchiveFile());
        const QByteArray copyBefore = readFileBytes(paths.databaseBackupFile());
        const QByteArray backupBefore = readFileBytes(paths.exitArchiveFile());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), c.result);
        if (c.result != SF::Damaged) {
            EXPECT_EQ(drawsIn(paths.workingDatabase()), c.draws);
        }
        // A start from the backup also brings back the backup's own second member.
        if (c.result == SF::ReadyFromBackup) {
            EXPECT_EQ(readFileBytes(paths.archiveSecondMember()), QByteArray("backup icon"));
        }
        // Nothing the user might still need is written over: a damaged
        // backup the exit would write over, or a damaged copy the next start
        // would, is moved under a dated name.
        const bool backupMoved = c.result == SF::ReadyFromCopy && c.backup != Archive::Missing && c.backup != Archive::Sound;
        const bool copyMoved = c.result == SF::ReadyFromBackup && c.copy == State::Damaged;
        // keptAs is empty exactly when nothing was moved; otherwise it lies in the same folder as
        // the file, named after it plus ".damaged-" and a yyyyMMdd-HHmmss stamp.
        const auto movedAside = [](const QString &keptAs, bool moved, const QString &file) {
            EXPECT_EQ(keptAs.isEmpty(), !moved);
            if (moved) {
                EXPECT_EQ(QFileInfo(keptAs).absolutePath(), QFileInfo(file).absolutePath());
                EXPECT_TRUE(QFileInfo(keptAs).fileName().contains(QRegularExpression(
                    QLatin1Char('^') + QRegularExpression::escape(QFileInfo(file).fileName()) +
                    QStringLiteral("\\.damaged-[0-9]{8}-[0-9]{6}$"))));
            }
        };
        movedAside(wd.damagedBackupKeptAs(), backupMoved, paths.exitArchiveFile());
        movedAside(wd.damagedCopyKeptAs(), copyMoved, paths.databaseBackupFile());
        // Whether moved or not, the backup's bytes survive, under whichever name now holds them.
        EXPECT_EQ(readFileBytes(backupMoved ? wd.damagedBackupKeptAs() : paths.exitArchiveFile()), backupBefore);
        EXPECT_FALSE(wd.backupKeptInPlace());
        // A Ready start refreshes the copy, so only the other results must keep its old bytes.
        if (c.result != SF::Ready) {
            EXPECT_EQ(readFileBytes(copyMoved ? wd.damagedCopyKeptAs() : paths.databaseBackupFile()), copyBefore);
        }
        EXPECT_EQ(wd.archiveWasMissing(), c.archive == Archive::Missing);
        // A damaged archive is kept in the data folder as pravik.dat.damaged-<stamp>,
        // byte-identical to what the start found.
        if (c.keptAside) {
            const QString aside = wd.damagedArchiveKeptAs();
            EXPECT_TRUE(QFileInfo(aside).fileName().contains(
                QRegularExpression(QStringLiteral("^pravik\\.dat\\.damaged-[0-9]{8}-[0-9]{6}$"))))
                << aside.toStdString();
            EXPECT_EQ(QFileInfo(aside).absolutePath(), paths.dataDir());
            EXPECT_EQ(readFileBytes(aside), archiveBefore);
        } else {
            EXPECT_EQ(wd.damagedArchiveKeptAs(), QString());
        }
        // The backup restored is the archive again at once; the copy is there
        // for a start without one, as ever.
        if (c.result == SF::ReadyFromBackup) {
            // After a start from the backup the archive file is the backup's bytes; after one from
            // the copy no archive file is left; in the other cases it stays as it was.
            EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), backupBefore);
        } else if (c.result == SF::ReadyFromCopy) {
            EXPECT_FALSE(QFileInfo::exists(paths.dataArchiveFile()));
        } else {
            EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), archiveBefore);
        }
    }
}

TEST(StartFiles, AStartFromTheCopyAloneIsSavedAgainAtExit)
{
    // The second member comes with the archive: without the archive (or with
    // a damaged one) and with the temporary folder emptied since the last
    // run, it is taken from the shipped archive, so the exit can pack.
    for (Archive archive : {Archive::Missing, Archive::CutOff}) {
        SCOPED_TRACE(archive == Archive::Missing ? "no archive" : "a cut-off archive");
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeDatabaseWith(paths.databaseBackupFile(), {1});
        makeArchive(paths.dataArchiveFile(), archive, {1, 2}, "icon", env.root());
        // The second member is taken from the temporary folder, as after a reboot that emptied it.
        QFile::remove(paths.archiveSecondMember());
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_NE(wd.prepareForStart(), WorkingDatabase::StartFiles::Damaged);
        // The second member now exists at the shipped size the test expects, 4286 bytes, so the
        // exit has both members to pack.
        EXPECT_EQ(QFileInfo(paths.archiveSecondMember()).size(), 4286);
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        // The archive written at exit parses and carries that 4286-byte member.
        const auto members = archiveMembers(readFileBytes(paths.dataArchiveFile()));
        ASSERT_TRUE(members.has_value());
        EXPECT_EQ(members->second.size(), 4286);
    }
}

TEST(StartFiles, ADamagedArchiveIsNeverPutOverAnEarlierOne)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    makeDatabaseWith(paths.databaseBackupFile(), {1});
    QStringList kept;
    for (int start = 0; start < 2; ++start) {
        // Each start's cut-off archive holds a different third draw, so the two kept-aside files
        // differ.
        makeArchive(paths.dataArchiveFile(), Archive::CutOff, {1, 2, start + 3}, "icon", env.root());
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::ReadyFromCopy);
        kept << wd.damagedArchiveKeptAs();
    }
    // Two starts within the same second: two names.
    ASSERT_EQ(kept.size(), 2);
    // Both starts run within one second, so the second name must differ from the first by more
    // than its time stamp, and neither file replaces the other.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_TRUE(QFile::exists(kept[0]));
    EXPECT_TRUE(QFile::exists(kept[1]));
}

TEST(StartFiles, ADamagedArchiveThatCannotBePutAsideIsNeverWrittenOver)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    makeDatabaseWith(paths.databaseBackupFile(), {1});
    setModifiedSecondsAgo(paths.databaseBackupFile(), 100);
    makeArchiveAndBackup(paths, Archive::CutOff, Archive::Sound, env.root());
    const QByteArray damaged = readFileBytes(paths.dataArchiveFile());
    // Every name the damaged archive could be put aside under is taken, for
    // the seconds the start may run in.
    const QDateTime now = QDateTime::currentDateTime();
    // For each of the next five seconds, the bare stamp and the stamp with suffixes -2 to -99 are
    // all taken, so no free name remains while the start runs.
    for (int s = 0; s < 5; ++s) {
        const QString base = paths.dataArchiveFile() + QStringLiteral(".damaged-") +
                             now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (int n = 1; n < 100; ++n)
            writeFileBytes(n == 1 ? base : base + QLatin1Char('-') + QString::number(n), "taken");
    }

    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    // The start still goes ahead from the backup, but reports that the damaged archive stayed
    // where it was and gives no kept-aside name.
    ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::ReadyFromBackup);
    EXPECT_TRUE(wd.damagedArchiveKeptInPlace());
    EXPECT_EQ(wd.damagedArchiveKeptAs(), QString());
    EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), damaged);

    // The exit writes the backup only; the next start takes it again.
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    wd.removeReplacedArchives();
    EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), damaged);
    EXPECT_EQ(drawsIn(paths.workingDatabase()), (QList<int>{1, 2}));
    const auto backup = archiveMembers(readFileBytes(paths.exitArchiveFile()));
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->second, QByteArray("backup icon"));
}

TEST(StartFiles, ASoundArchiveThatCannotBeUnpackedEndsTheStartAndStaysAsItIs)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    makeDatabaseWith(paths.databaseBackupFile(), {1});
    const QByteArray archive = readFileBytes(paths.dataArchiveFile());
    // The temporary folder cannot take the members: a folder lies at the
    // working database's temporary name.
    QDir().mkpath(paths.workingDatabase() + QStringLiteral(".part/x"));
    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    EXPECT_THROW(wd.prepareForStart(), AppError);
    EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), archive);
    EXPECT_FALSE(QFile::exists(paths.workingDatabase()));
}

// Gives 0 when stat fails, so two missing paths compare equal.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The names a write leaves beside its targets while it runs.
QStringList partFiles(const AppPaths &paths)
{
    return QDir(paths.dataDir()).entryList({QStringLiteral("*.part")}, QDir::Files) +
           QDir(paths.bakDir()).entryList({QStringLiteral("*.part")}, QDir::Files);
}

TEST(ExitFiles, ADamagedDatabaseIsNeverPackedAndTheLastArchiveStays)
{
    // This environment opens the database, so draws can be inserted; it is closed before each
    // save.
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    WorkingDatabase wd(env.paths());
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    const QByteArray exitArchive = readFileBytes(env.paths().exitArchiveFile());
    // The first save writes the same bytes to the archive and to the exit backup, with the private
    // modes below.
    EXPECT_EQ(archive, exitArchive);
    EXPECT_EQ(fileMode(env.paths().bakDir()), 0700);
    EXPECT_EQ(fileMode(env.paths().exitArchiveFile()), 0600);
    EXPECT_EQ(fileMode(env.paths().dataArchiveFile()), 0600);

    wd.openDatabase();
    TestEnv::insertDraw(26010102, 1, 2, 3, 4, 6);
    WorkingDatabase::closeDatabase();
    // A second draw is added and then a table is damaged, so the exit must find the fault.
    damageDatabaseTable(env.paths().workingDatabase(), QStringLiteral("过滤条件"));
    EXPECT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Damaged);
    // A Damaged exit leaves both archives holding the first save's bytes.
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    EXPECT_EQ(readFileBytes(env.paths().exitArchiveFile()), exitArchive);
    // What the pack wrote beside them, while the check ran, is gone again.
    EXPECT_EQ(partFiles(env.paths()), QStringList());
}

TEST(ExitFiles, TheBackupIsAFileOfItsOwnAndAReplacedOneStaysWhole)
{
    TestEnv env;
    WorkingDatabase::closeDatabase();
    WorkingDatabase wd(env.paths());
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    const QByteArray first = readFileBytes(env.paths().dataArchiveFile());
    wd.openDatabase();
    TestEnv::insertDraw(26010103, 3, 4, 5, 6, 7);
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    // Both hold the new archive; nothing is left of the old one's bytes under
    // either name, and no scratch name stays behind.
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    // The second save's archive includes the new draw, so it differs from the first, and the
    // backup holds the same bytes.
    EXPECT_NE(archive, first);
    EXPECT_EQ(archive, readFileBytes(env.paths().exitArchiveFile()));
    // The replaced ones are removed after what the user waits for.
    EXPECT_EQ(partFiles(env.paths()).size(), 2);
    wd.removeReplacedArchives();
    EXPECT_EQ(partFiles(env.paths()), QStringList());
    // Bak/ then holds the archive's name and nothing else.
    EXPECT_EQ(QDir(env.paths().bakDir()).entryList(QDir::Files), QStringList{AppPaths::archiveName()});

    // Two files, not two names of one: damage to the archive in place is no
    // damage to the backup.
    EXPECT_NE(inodeOf(env.paths().dataArchiveFile()), inodeOf(env.paths().exitArchiveFile()));
    ASSERT_TRUE(QFile::resize(env.paths().dataArchiveFile(), archive.size() / 2));
    EXPECT_EQ(readFileBytes(env.paths().exitArchiveFile()), archive);
}

TEST(ExitFiles, AnExitThatCannotWriteItsBackupKeepsBothArchives)
{
    TestEnv env;
    TestEnv::insertDraw(26010104, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    // Bak/ is a link to a folder elsewhere: nothing is written through it.
    const QString elsewhere = env.root() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // Bak/ is replaced by a link to another folder; the exit must fail, write nothing through the
    // link and leave the archive as it was.
    ASSERT_TRUE(QFile::link(elsewhere, env.paths().bakDir()));
    EXPECT_EQ(WorkingDatabase(env.paths()).saveAtExit(), WorkingDatabase::ExitFiles::Failed);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(partFiles(env.paths()), QStringList());
}

TEST(Transactions, AStatementAfterSQLiteRolledBackIsRefusedNotCommittedAlone)
{
    TestEnv env;
    TestEnv::clearHistory();
    const QSqlDatabase db = Sql::mainDb();
    const QString insert = QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,1,2,3,4,5)");
    {
        // Statements run inside this Transaction until it is committed.
        Transaction batch(db);
        Sql::exec(db, insert, {11031501});
        // What SQLite does by itself on a full disk or an I/O error.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        try {
            // After the rollback, the batch's next statement is refused with TransactionLost,
            // marked as a storage fault, instead of running and being committed on its own.
            Sql::exec(db, insert, {11031502});
            ADD_FAILURE() << "a statement ran outside its batch";
        } catch (const TransactionLost &e) {
            EXPECT_TRUE(e.isStorageFault());
        }
        // ensureOpen and commit throw as well, so no caller can go on as if the batch were still
        // open.
        EXPECT_THROW(batch.ensureOpen(), TransactionLost);
        EXPECT_THROW(batch.commit(), TransactionLost);
    }
    // A count of 0 shows the first insert went with the rollback.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 0);
    // Outside any batch statements run as ever, also while a committed one
    // is still in scope.
    Sql::exec(db, insert, {11031503});
    {
        Transaction batch(db);
        Sql::exec(db, insert, {11031504});
        batch.commit();
        Sql::exec(db, insert, {11031505});
        // After a commit, statements in the same scope run outside any batch and ensureOpen no
        // longer throws.
        EXPECT_NO_THROW(batch.ensureOpen());
    }
    // Written as the program's writers write: said.
    DataChanges::working().historyWritten({11031503, 11031504, 11031505});
    // Exactly the three draws written outside a lost batch remain.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 3);
}

// Every file the data operations write holds the user's data: 0600 in
// folders of 0700, whatever the umask of the process.
TEST(PrivateFiles, EveryFileWrittenIsPrivate)
{
    // Under umask 022 files would come out 0644 and folders 0755, so the checks below show the
    // modes are set explicitly; the old mask is put back at the end.
    const mode_t oldMask = ::umask(022);
    {
        QTemporaryDir install;
        // A private install folder holds the shipped archive and template, so the first start
        // seeds from them.
        QFile::copy(QStringLiteral(PRAVIK_DATA_ARCHIVE), install.filePath(AppPaths::archiveName()));
        QFile::copy(QStringLiteral(PRAVIK_DATA_TEMPLATE), install.filePath(AppPaths::templateName()));
        QTemporaryDir root;
        const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")), install.path());
        paths.prepareDataDir();
        AppPaths::ensurePrivateDir(paths.tempDir());
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        // With only the seeded archive present, the start is Ready.
        ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Ready);
        wd.openDatabase();
        TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
        {
            ScriptedPrompter ask;
            RecordingServices services;
            RecordingView view;
            RecordingProgress progress;
            AppState state;
            state.paths = paths;
            // A history export is made as well, so its file is checked for its mode too; the
            // prompter records nothing, so no question was asked.
            HistoryTextFiles(state, services, view, progress).exportHistoryText(HistoryTextFiles::exportFileName());
            EXPECT_TRUE(ask.records().isEmpty());
        }
        WorkingDatabase::closeDatabase();
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        wd.removeReplacedArchives();

        QStringList seen;
        for (const QString &folder : {paths.dataDir(), paths.tempDir()}) {
            EXPECT_EQ(fileMode(folder), 0700) << folder.toStdString();
            // Hidden entries and subfolders are walked too, so a leftover dot file or a file
            // inside Bak/ is seen.
            QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                seen << QFileInfo(path).fileName();
                EXPECT_EQ(fileMode(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
            }
        }
        seen.sort();
        // Eight names, the archive's twice (in the data folder and in Bak/); any extra name, such
        // as a ".part" file, makes the lists differ.
        QStringList expected{QStringLiteral("Bak"),         AppPaths::templateName(),     HistoryTextFiles::exportFileName(),
                             AppPaths::archiveName(),       AppPaths::archiveName(),      AppPaths::workingDatabaseName(),
                             AppPaths::secondMemberName(), AppPaths::databaseCopyName()};
        expected.sort();
        EXPECT_EQ(seen, expected) << "no scratch file stays behind";
    }
    ::umask(oldMask);
}

}  // namespace
