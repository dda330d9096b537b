// The user's data is never lost: its own private folder seeded once, working
// files that are put in place without the journals of the files they replace,
// a damaged database never opened as sound nor packed, transactions that know
// when SQLite rolled them back, and compactions beside their target.
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/Errors.h"
#include "store/HistoryTextFiles.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

int drawCount(const QString &path)
{
    const QString name = QStringLiteral("count-draws");
    int n = -1;
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, true);
        n = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

// What a run killed in the middle of a write leaves beside its working
// database: the journal of a database that held 2000 draws, cut off while it
// was deleting them. Played into any other database it writes that run's pages.
QByteArray journalOfAKilledRun(const QString &folder)
{
    const QString path = folder + QStringLiteral("/killed-run.db");
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(PRAVIK_DATA_DB), path))
        throw std::runtime_error("no shipped database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString name = QStringLiteral("killed-run");
    QByteArray journal;
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, false);
        Sql::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        Sql::exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        Sql::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                                     "INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) "
                                     "SELECT 10000000+i,1,2,3,4,5 FROM n"));
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        Sql::exec(db, QStringLiteral("DELETE FROM 历史记录"));
        Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=VALUE+1"));
        journal = readFileBytes(path + QStringLiteral("-journal"));
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (journal.isEmpty())
        throw std::runtime_error("no journal was written");
    return journal;
}

TEST(DataFolder, EachDataFolderHasAWorkingFolderOfItsOwn)
{
    const QString base = QStringLiteral("/tmp/base");
    const QString uid = QString::number(geteuid());
    const AppPaths user = AppPaths::resolve(AppPaths::defaultDataDir(), base, QStringLiteral("/opt/pravik"));
    EXPECT_EQ(user.tempDir(), base + QStringLiteral("/pravik-") + uid);
    EXPECT_EQ(user.programDir(), QDir::cleanPath(AppPaths::defaultDataDir()));
    EXPECT_NE(user.programDir(), user.shippedDir());

    const AppPaths a = AppPaths::resolve(QStringLiteral("/media/stick/pravik"), base, QString());
    const AppPaths b = AppPaths::resolve(QStringLiteral("/media/stick/pravik/"), base, QString());
    const AppPaths c = AppPaths::resolve(QStringLiteral("/media/other/pravik"), base, QString());
    EXPECT_TRUE(a.tempDir().startsWith(base + QStringLiteral("/pravik-") + uid + QLatin1Char('-')));
    EXPECT_EQ(a.tempDir(), b.tempDir());
    EXPECT_NE(a.tempDir(), c.tempDir());
    EXPECT_NE(a.tempDir(), user.tempDir());
    EXPECT_EQ(a.dataArchiveFile(), QStringLiteral("/media/stick/pravik/pravik.dat"));
    EXPECT_EQ(a.instanceLockFile(), a.tempDir() + QStringLiteral("/pravik.lock"));
}

TEST(DataFolder, OnlyAFirstStartIsSeededFromTheShippedFiles)
{
    struct Case {
        const char *what;
        bool archive, copy, templ;
        bool seedsArchive, seedsTemplate;
    } cases[] = {
        {"a first start", false, false, false, true, true},
        {"a folder in use", true, true, true, false, false},
        {"an archive lost, its copy kept: the copy is the user's data", false, true, true, false, false},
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
        QDir().mkpath(paths.programDir());
        if (c.archive)
            writeFileBytes(paths.dataArchiveFile(), "user archive");
        if (c.copy)
            writeFileBytes(paths.databaseBackupFile(), "user copy");
        if (c.templ)
            writeFileBytes(paths.templateFile(), "user template");
        ::chmod(QFile::encodeName(paths.programDir()).constData(), 0755);

        paths.prepareDataDir();
        EXPECT_EQ(fileMode(paths.programDir()), 0700);
        EXPECT_EQ(readFileBytes(paths.dataArchiveFile()),
                  c.seedsArchive ? QByteArray("factory archive") : c.archive ? QByteArray("user archive") : QByteArray());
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
        // The installed files are only read.
        EXPECT_EQ(QDir(shipped).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        EXPECT_EQ(readFileBytes(shipped + QStringLiteral("/pravik.dat")), QByteArray("factory archive"));
    }
}

TEST(DataFolder, AFolderThatCannotBeMadeIsRefused)
{
    QTemporaryDir root;
    writeFileBytes(root.filePath(QStringLiteral("file")), "x");
    const AppPaths paths(root.filePath(QStringLiteral("file/data")), root.filePath(QStringLiteral("temp")));
    EXPECT_THROW(paths.prepareDataDir(), AppError);
}

TEST(Journals, AStaleJournalIsNeverPlayedIntoTheUnpackedDatabase)
{
    TestEnv env(false);
    const QByteArray journal = journalOfAKilledRun(env.root());

    // Shown first: the journal does harm where it is left lying.
    const QString control = env.root() + QStringLiteral("/control.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), control));
    QFile::setPermissions(control, QFile::ReadOwner | QFile::WriteOwner);
    writeFileBytes(control + QStringLiteral("-journal"), journal);
    EXPECT_TRUE(!WorkingDatabase::isHealthyDatabase(control) || drawCount(control) != 0);

    WorkingDatabase wd(env.paths());
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        writeFileBytes(env.paths().workingDatabase() + QLatin1String(suffix), journal);
    wd.restoreDataArchive();
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(env.paths().workingDatabase() + QLatin1String(suffix))) << suffix;
    EXPECT_TRUE(WorkingDatabase::isHealthyDatabase(env.paths().workingDatabase()));
    EXPECT_EQ(drawCount(env.paths().workingDatabase()), 0);

    // The same with no archive: the copy takes the working database's place.
    QFile::copy(QStringLiteral(PRAVIK_DATA_DB), env.paths().databaseBackupFile());
    QFile::remove(env.paths().dataArchiveFile());
    wd.restoreDataArchive();
    writeFileBytes(env.paths().workingDatabase() + QStringLiteral("-journal"), journal);
    ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Ready);
    EXPECT_FALSE(QFile::exists(env.paths().workingDatabase() + QStringLiteral("-journal")));
    wd.openDatabase();
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 0);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
}

TEST(Journals, EveryFilePutInPlaceTakesTheOldJournalsAway)
{
    TestEnv env(false);
    const QString db = env.root() + QStringLiteral("/source.db");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PRAVIK_DATA_DB), db));
    const QString target = env.root() + QStringLiteral("/target.db");
    struct Case {
        const char *what;
        std::function<bool()> put;
    } cases[] = {
        {"replaced", [&] { return DataArchive::replaceFileAtomically(db, target); }},
        {"replaced as a working file", [&] { return DataArchive::replaceWorkingFile(db, target); }},
        {"renamed over", [&] {
             QFile::copy(db, target + QStringLiteral(".new"));
             return DataArchive::renameOver(target + QStringLiteral(".new"), target);
         }},
        {"compacted", [&] { return WorkingDatabase(env.paths()).compactDataFile(target); }},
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
        EXPECT_TRUE(WorkingDatabase::isHealthyDatabase(target));
    }
}

enum class State { Sound, Damaged, Missing };

void makeDatabase(const QString &path, State state)
{
    QFile::remove(path);
    if (state == State::Missing)
        return;
    if (!QFile::copy(QStringLiteral(PRAVIK_DATA_DB), path))
        throw std::runtime_error("no shipped database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    execOnFile(path, {QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (26010101,1,2,3,4,5)")});
    if (state == State::Damaged)
        damageDatabaseTable(path, QStringLiteral("过滤条件"));
}

TEST(StartFiles, ADamagedWorkingDatabaseIsNeverOpenedAsSound)
{
    using SF = WorkingDatabase::StartFiles;
    struct Case {
        const char *what;
        State working, copy;
        SF result;
        bool copyRefreshed;
    } cases[] = {
        {"both sound", State::Sound, State::Sound, SF::Ready, true},
        {"working sound, copy damaged", State::Sound, State::Damaged, SF::Ready, true},
        {"working sound, no copy", State::Sound, State::Missing, SF::Ready, true},
        {"working damaged: the copy takes its place", State::Damaged, State::Sound, SF::ReadyFromCopy, false},
        {"working missing: the copy takes its place", State::Missing, State::Sound, SF::Ready, false},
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
        if (c.result == SF::Ready || c.result == SF::ReadyFromCopy) {
            EXPECT_TRUE(WorkingDatabase::isHealthyDatabase(working));
            EXPECT_EQ(drawCount(working), 1);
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

TEST(ExitFiles, ADamagedDatabaseIsNeverPackedAndTheLastArchiveStays)
{
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    WorkingDatabase wd(env.paths());
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    const QByteArray exitArchive = readFileBytes(env.paths().exitArchiveFile());
    EXPECT_EQ(archive, exitArchive);
    EXPECT_EQ(fileMode(env.paths().bakDir()), 0700);
    EXPECT_EQ(fileMode(env.paths().exitArchiveFile()), 0600);
    EXPECT_EQ(fileMode(env.paths().dataArchiveFile()), 0600);

    wd.openDatabase();
    TestEnv::insertDraw(26010102, 1, 2, 3, 4, 6);
    WorkingDatabase::closeDatabase();
    damageDatabaseTable(env.paths().workingDatabase(), QStringLiteral("过滤条件"));
    EXPECT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Damaged);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    EXPECT_EQ(readFileBytes(env.paths().exitArchiveFile()), exitArchive);
}

TEST(ExitFiles, TheSecondArchiveIsTheSameFileAndAReplacedOneStaysWhole)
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
    // Both names hold the new archive; nothing is left of the old one's
    // bytes under either name, and no scratch name stays behind.
    EXPECT_NE(readFileBytes(env.paths().dataArchiveFile()), first);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), readFileBytes(env.paths().exitArchiveFile()));
    EXPECT_EQ(QDir(env.paths().programDir()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(env.paths().bakDir()).entryList(QDir::Files), QStringList{AppPaths::archiveName()});
}

TEST(Compaction, TheScratchFileLiesBesideItsTarget)
{
    TestEnv env(false);
    // No temporary folder at all: a condition file's compaction never goes there.
    const AppPaths noTemp(env.paths().programDir(), env.root() + QStringLiteral("/no-such-temp"));
    WorkingDatabase wd(noTemp);
    ::chmod(QFile::encodeName(env.paths().templateFile()).constData(), 0644);
    EXPECT_TRUE(wd.compactDataFile(env.paths().templateFile()));
    EXPECT_TRUE(WorkingDatabase::isHealthyDatabase(env.paths().templateFile()));
    EXPECT_EQ(fileMode(env.paths().templateFile()), 0600) << "the compacted template holds the last saved set";
    EXPECT_FALSE(QFile::exists(noTemp.dataCompactScratch()));
    EXPECT_FALSE(QFileInfo::exists(noTemp.tempDir()));

    // A temporary folder on another file system, where a rename from it fails.
    const QString shm = QStringLiteral("/dev/shm");
    struct stat a {}, b {};
    if (::stat(QFile::encodeName(shm).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(env.root()).constData(), &b) != 0 || a.st_dev == b.st_dev || !QFileInfo(shm).isWritable())
        GTEST_SKIP() << "no second file system to compact across";
    QTemporaryDir otherFs(shm + QStringLiteral("/pravik-test-XXXXXX"));
    ASSERT_TRUE(otherFs.isValid());
    const AppPaths across(env.paths().programDir(), otherFs.path());
    const QByteArray before = readFileBytes(env.paths().templateFile());
    execOnFile(env.paths().templateFile(), {QStringLiteral("UPDATE 过滤条件 SET VALUE=7 WHERE ID=1")});
    EXPECT_TRUE(WorkingDatabase(across).compactDataFile(env.paths().templateFile()));
    EXPECT_TRUE(WorkingDatabase::isHealthyDatabase(env.paths().templateFile()));
    EXPECT_TRUE(QDir(otherFs.path()).isEmpty());
}

TEST(Transactions, AStatementAfterSQLiteRolledBackIsRefusedNotCommittedAlone)
{
    TestEnv env;
    TestEnv::clearHistory();
    const QSqlDatabase db = Sql::mainDb();
    const QString insert = QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,1,2,3,4,5)");
    {
        Transaction batch(db);
        Sql::exec(db, insert, {11031501});
        // What SQLite does by itself on a full disk or an I/O error.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        try {
            Sql::exec(db, insert, {11031502});
            ADD_FAILURE() << "a statement ran outside its batch";
        } catch (const TransactionLost &e) {
            EXPECT_TRUE(e.isStorageFault());
        }
        EXPECT_THROW(batch.ensureOpen(), TransactionLost);
        EXPECT_THROW(batch.commit(), TransactionLost);
    }
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 0);
    // Outside any batch statements run as ever, also while a committed one
    // is still in scope.
    Sql::exec(db, insert, {11031503});
    {
        Transaction batch(db);
        Sql::exec(db, insert, {11031504});
        batch.commit();
        Sql::exec(db, insert, {11031505});
        EXPECT_NO_THROW(batch.ensureOpen());
    }
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 3);
}

// Every file the data operations write holds the user's data: 0600 in
// folders of 0700, whatever the umask of the process.
TEST(PrivateFiles, EveryFileWrittenIsPrivate)
{
    const mode_t oldMask = ::umask(022);
    {
        QTemporaryDir install;
        QFile::copy(QStringLiteral(PRAVIK_DATA_ARCHIVE), install.filePath(AppPaths::archiveName()));
        QFile::copy(QStringLiteral(PRAVIK_DATA_TEMPLATE), install.filePath(AppPaths::templateName()));
        QTemporaryDir root;
        const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")), install.path());
        paths.prepareDataDir();
        AppPaths::ensurePrivateDir(paths.tempDir());
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Ready);
        wd.openDatabase();
        TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
        {
            ScriptedPrompter ask;
            RecordingServices services;
            RecordingView view;
            RecordingProgress progress;
            HistoryTextFiles(paths, services, view, progress).exportHistoryText(HistoryTextFiles::exportFileName());
            EXPECT_TRUE(ask.records().isEmpty());
        }
        wd.compactDataFile(paths.templateFile());
        WorkingDatabase::closeDatabase();
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);

        QStringList seen;
        for (const QString &folder : {paths.programDir(), paths.tempDir()}) {
            EXPECT_EQ(fileMode(folder), 0700) << folder.toStdString();
            QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                seen << QFileInfo(path).fileName();
                EXPECT_EQ(fileMode(path), QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
            }
        }
        seen.sort();
        QStringList expected{QStringLiteral("Bak"),         AppPaths::templateName(),     HistoryTextFiles::exportFileName(),
                             AppPaths::archiveName(),       AppPaths::archiveName(),      AppPaths::workingDatabaseName(),
                             AppPaths::secondMemberName(), AppPaths::databaseCopyName()};
        expected.sort();
        EXPECT_EQ(seen, expected) << "no scratch file stays behind";
    }
    ::umask(oldMask);
}

}  // namespace
