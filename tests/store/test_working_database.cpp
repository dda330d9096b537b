/*
 * Drives WorkingDatabase through its file life: restoreDataArchive unpacks the shipped archive
 * into the working database, prepareForStart checks it, copies it aside and compacts it,
 * openDatabase registers the main connection, and saveAtExit packs it back. TestEnv(false) leaves
 * no working database, so restoreDataArchive is what writes one, while a plain TestEnv gives an
 * open database that a test fills and then shuts with closeDatabase before handing the file to
 * WorkingDatabase. The checks compare file bytes with readFileBytes and use
 * DatabaseCheck::fileIsSound for soundness. The last test covers AppPaths::ensurePrivateDir on its
 * own.
 */
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "TestEnv.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

TEST(WorkingDatabase, RestoreUnpacksTheShippedArchive)
{
    TestEnv env(false);
    WorkingDatabase wd(env.paths());
    EXPECT_TRUE(wd.restoreDataArchive());
    EXPECT_TRUE(QFile::exists(env.paths().workingDatabase()));
    EXPECT_EQ(QFileInfo(env.paths().archiveSecondMember()).size(), 4286);
    EXPECT_TRUE(DatabaseCheck::fileIsSound(env.paths().workingDatabase()));
    const auto members = archiveMembers(readFileBytes(env.paths().dataArchiveFile()));
    ASSERT_TRUE(members.has_value());
    // The working database is the archive's first member byte for byte.
    EXPECT_EQ(readFileBytes(env.paths().workingDatabase()), members->first);
}

// The working database is a plain SQLite file with a name of its own; only
// the packed archive carries the archive's name.
TEST(WorkingDatabase, TheWorkingDatabaseHasItsOwnName)
{
    TestEnv env(false);
    const QString working = QFileInfo(env.paths().workingDatabase()).fileName();
    EXPECT_EQ(working, QStringLiteral("pravik_work.db"));
    // The working name must differ from the archive, the backup copy and the second member.
    for (const QString &other : {AppPaths::archiveName(), AppPaths::databaseCopyName(), AppPaths::secondMemberName()})
        EXPECT_NE(working, other);
    EXPECT_EQ(QFileInfo(env.paths().dataArchiveFile()).fileName(), AppPaths::archiveName());

    // A working database an earlier build left under the archive's name, with
    // its journal, goes at the next unpack; nothing else in the folder does.
    const QString stale = env.paths().tempDir() + QLatin1Char('/') + AppPaths::archiveName();
    writeFileBytes(stale, QByteArray(4096, 'x'));
    writeFileBytes(stale + QStringLiteral("-journal"), QByteArray(512, 'j'));
    writeFileBytes(env.paths().tempDir() + QStringLiteral("/other.txt"), "keep");
    WorkingDatabase wd(env.paths());
    wd.restoreDataArchive();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(stale + QStringLiteral("-journal")));
    EXPECT_TRUE(QFile::exists(env.paths().tempDir() + QStringLiteral("/other.txt")));
    EXPECT_TRUE(DatabaseCheck::fileIsSound(env.paths().workingDatabase()));
}

TEST(WorkingDatabase, RestoreFromAMissingOrBadArchiveLeavesNoWorkingDatabase)
{
    // Each pass first restores a sound database, then breaks the archive, by removing it or by
    // overwriting it with a few bytes, and restores again; the working database from the first
    // restore must be gone afterwards.
    for (bool missing : {true, false}) {
        TestEnv env(false);
        WorkingDatabase wd(env.paths());
        wd.restoreDataArchive();
        ASSERT_TRUE(QFile::exists(env.paths().workingDatabase()));
        if (missing) {
            QFile::remove(env.paths().dataArchiveFile());
        } else {
            QFile f(env.paths().dataArchiveFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("\x10\x00\x00\x00\x10\x00\x00\x00short", 13);
        }
        wd.restoreDataArchive();
        EXPECT_FALSE(QFile::exists(env.paths().workingDatabase())) << missing;
    }
}

TEST(WorkingDatabase, OpeningAMissingOrForeignFileFailsAndCreatesNothing)
{
    TestEnv env(false);
    WorkingDatabase wd(env.paths());
    // With no file present, opening throws and must not leave a new empty file behind.
    EXPECT_THROW(wd.openDatabase(), DbError);
    EXPECT_FALSE(QFile::exists(env.paths().workingDatabase()));
    QFile f(env.paths().workingDatabase());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    f.close();
    // A file of filler bytes is refused the same way.
    EXPECT_THROW(wd.openDatabase(), DbError);
    // A failed open leaves no connection registered under the main name.
    EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(kMainConnection)));
}

TEST(WorkingDatabase, StartRefreshesTheCopyAndCompactsKeepingTheRows)
{
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TABLE scratch_fill (x BLOB)"));
    // A two-million-byte blob is written and then dropped, leaving free pages that keep the file
    // large until it is compacted.
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO scratch_fill VALUES (zeroblob(2000000))"));
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TABLE scratch_fill"));
    // The connection is shut so the start works on the file alone.
    WorkingDatabase::closeDatabase();

    const QString path = env.paths().workingDatabase();
    const qint64 before = QFileInfo(path).size();
    const QByteArray uncompacted = readFileBytes(path);
    WorkingDatabase wd(env.paths());
    EXPECT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Ready);
    // Compaction must win back more than a million of those bytes.
    EXPECT_LT(QFileInfo(path).size(), before - 1000000);
    // The copy holds the database as it was before the compaction.
    EXPECT_EQ(readFileBytes(env.paths().databaseBackupFile()), uncompacted);
    EXPECT_FALSE(QFile::exists(env.paths().mainCompactScratch()));
    wd.openDatabase();
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 1);
}

TEST(WorkingDatabase, AStartWithoutASoundDatabaseLeavesTheFileAndTheCopyAlone)
{
    TestEnv env(false);
    const QString path = env.paths().workingDatabase();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'q'));
    f.close();
    QFile copy(env.paths().databaseBackupFile());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("good copy");
    copy.close();
    WorkingDatabase wd(env.paths());
    // An unsound file is reported as Damaged, and neither it nor the existing copy is rewritten.
    EXPECT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Damaged);
    EXPECT_EQ(readFileBytes(path), QByteArray(8192, 'q'));
    EXPECT_EQ(readFileBytes(env.paths().databaseBackupFile()), QByteArray("good copy"));
    // Nothing at the path: nothing is put there.
    QFile::remove(path);
    // A missing file is Damaged too, and no file is made at the path.
    EXPECT_EQ(wd.prepareForStart(), WorkingDatabase::StartFiles::Damaged);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WorkingDatabase, BackupAndCopyOverTheArchiveRoundTrip)
{
    TestEnv env;
    TestEnv::insertDraw(26010102, 2, 4, 6, 8, 10);
    WorkingDatabase::closeDatabase();
    WorkingDatabase wd(env.paths());
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    // The archive written at exit is byte for byte the data archive.
    EXPECT_EQ(readFileBytes(env.paths().exitArchiveFile()), readFileBytes(env.paths().dataArchiveFile()));
    // The next start sees the stored draw.
    QFile::remove(env.paths().workingDatabase());
    wd.restoreDataArchive();
    wd.openDatabase();
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 号码5 FROM 历史记录 WHERE 期号=26010102")).toInt(), 10);
}

TEST(WorkingDatabase, LockLimitGoesToTheSettings)
{
    TestEnv env(false);
    const WorkingDatabase wd(env.paths());
    EXPECT_EQ(wd.lockLimitSettingsFile(), env.paths().settingsDir() + QStringLiteral("/engine.conf"));
    // The limit is written to the INI file under Engine/MaxLocksPerFile and read back with
    // QSettings.
    EXPECT_TRUE(wd.setJetMaxLocksPerFile(143165576));
    EXPECT_EQ(QSettings(wd.lockLimitSettingsFile(), QSettings::IniFormat).value(QStringLiteral("Engine/MaxLocksPerFile")).toInt(), 143165576);
}

TEST(WorkingDatabase, PrivateTemporaryFolderRefusesLinksAndForeignFolders)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    AppPaths::ensurePrivateDir(real);
    // The new folder grants no read to group or others and no write to others.
    EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(real, link));
    // A symbolic link to a private folder is refused, as is a plain file below.
    EXPECT_THROW(AppPaths::ensurePrivateDir(link), AppError);
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_THROW(AppPaths::ensurePrivateDir(file), AppError);
}

}  // namespace
