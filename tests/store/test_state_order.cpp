// Which saved state the start takes is told by the order each exit writes
// into its state, whatever the file times say; only states written before
// the order was kept are told apart by their times, a time in the future
// telling nothing, and then the other sound state is kept aside once, with
// its own file time, and what each holds is known. An exit writes the next
// order; one whose archive was not replaced leaves the run in the backup,
// which the next start takes over the sound archive. What a start or an exit
// cut short left under a temporary name is finished or removed.
#include "StartFilesStates.h"
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

using namespace StartFilesTest;
using SF = WorkingDatabase::StartFiles;
using Evidence = SavedStates::Evidence;


// The files of the data folder and Bak/ under a dated name a start keeps
// states under, and any temporary name.
QStringList keptAndPartFiles(const AppPaths &paths)
{
    QStringList found;
    for (const QString &dir : {paths.dataDir(), paths.bakDir()})
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (name.contains(QRegularExpression(QStringLiteral("\\.(kept|backup|damaged)-|\\.part$"))))
                found << dir + QLatin1Char('/') + name;
    return found;
}

TEST(StateOrder, TheOrderTellsTheNewerOfCopyAndBackupWhateverTheirTimes)
{
    // The archive is cut off; the copy holds 10 draws, the backup 30.
    const struct Case {
        const char *what;
        int copyOrder, backupOrder;
        int copyAge, backupAge;  // seconds since each was written; negative: in the future
        SF result;
        bool kept;  // the other sound state kept aside
        Evidence by;
    } cases[] = {
        {"the backup's order is later, the copy's time newer", 3, 5, 10, 100, SF::ReadyFromBackup, false, Evidence::Order},
        {"the copy's order is later, the backup's time newer", 5, 3, 100, 10, SF::ReadyFromCopy, false, Evidence::Order},
        {"the same exit's state in both", 4, 4, 10, 100, SF::ReadyFromBackup, false, Evidence::Order},
        {"a backup with an order, a copy without", 0, 2, 10, 100, SF::ReadyFromBackup, false, Evidence::Order},
        {"no orders: the newer time", 0, 0, 10, 100, SF::ReadyFromCopy, true, Evidence::Time},
        {"no orders, the copy an hour ahead: the backup", 0, 0, -3600, 100, SF::ReadyFromBackup, true, Evidence::FutureTime},
        {"no orders, equal times: the backup", 0, 0, 100, 100, SF::ReadyFromBackup, true, Evidence::EqualTimes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::CutOff, {1}, "archive icon", env.root());
        QDir().mkpath(paths.bakDir());
        makeArchive(paths.exitArchiveFile(), Archive::Sound, draws(30), "backup icon", env.root(), c.backupOrder);
        makeDatabaseWith(paths.databaseBackupFile(), draws(10));
        setOrder(paths.databaseBackupFile(), c.copyOrder);
        setModifiedSecondsAgo(paths.databaseBackupFile(), c.copyAge);
        setModifiedSecondsAgo(paths.exitArchiveFile(), c.backupAge);
        const bool fromCopy = c.result == SF::ReadyFromCopy;
        const QString other = fromCopy ? paths.exitArchiveFile() : paths.databaseBackupFile();
        const QByteArray otherBytes = readFileBytes(other);
        const qint64 otherTime = modifiedNs(other);

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), c.result);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), draws(fromCopy ? 10 : 30));
        EXPECT_EQ(wd.otherStateKeptAs().isEmpty(), !c.kept);
        if (c.kept) {
            // Kept whole, with its own file time, and what each holds is known.
            EXPECT_EQ(wd.keptBy(), c.by);
            EXPECT_EQ(readFileBytes(wd.otherStateKeptAs()), otherBytes);
            EXPECT_EQ(modifiedNs(wd.otherStateKeptAs()), otherTime);
            ASSERT_TRUE(wd.takenHeld().has_value());
            ASSERT_TRUE(wd.keptHeld().has_value());
            EXPECT_EQ(wd.takenHeld()->draws, fromCopy ? 10 : 30);
            EXPECT_EQ(wd.keptHeld()->draws, fromCopy ? 30 : 10);
        }
        // The exit's order comes after both.
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        wd.removeReplacedArchives();
        const int next = std::max(c.copyOrder, c.backupOrder) + 1;
        EXPECT_EQ(DatabaseCheck::savedOrderInArchive(paths.dataArchiveFile()), next);
        EXPECT_EQ(DatabaseCheck::savedOrderInArchive(paths.exitArchiveFile()), next);
    }
}

TEST(StateOrder, ABackupLaterThanASoundArchiveIsTaken)
{
    // The archive holds draws 1..3, the backup 1..5.
    const struct Case {
        const char *what;
        int archiveOrder, backupOrder;
        int archiveAge, backupAge;
        Archive backup;
        bool sameBytes;  // the backup is the archive, byte for byte
        SF result;
        bool archiveKept;
    } cases[] = {
        {"the backup's order is later", 2, 3, 10, 100, Archive::Sound, false, SF::ReadyFromNewerBackup, false},
        {"the archive's order is later", 3, 2, 100, 10, Archive::Sound, false, SF::Ready, false},
        {"the backup's order is later, but it is cut off", 2, 3, 10, 100, Archive::CutOff, false, SF::Ready, false},
        {"no orders, the backup newer by its time", 0, 0, 100, 10, Archive::Sound, false, SF::ReadyFromNewerBackup,
         true},
        {"no orders, the backup newer by its time but the same file", 0, 0, 100, 10, Archive::Sound, true, SF::Ready,
         false},
        {"no orders, the backup an hour ahead", 0, 0, 100, -3600, Archive::Sound, false, SF::Ready, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::Sound, draws(3), "archive icon", env.root(), c.archiveOrder);
        QDir().mkpath(paths.bakDir());
        if (c.sameBytes)
            ASSERT_TRUE(QFile::copy(paths.dataArchiveFile(), paths.exitArchiveFile()));
        else
            makeArchive(paths.exitArchiveFile(), c.backup, draws(5), "backup icon", env.root(), c.backupOrder);
        setModifiedSecondsAgo(paths.dataArchiveFile(), c.archiveAge);
        setModifiedSecondsAgo(paths.exitArchiveFile(), c.backupAge);
        const QByteArray archive = readFileBytes(paths.dataArchiveFile());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), c.result);
        const bool fromBackup = c.result == SF::ReadyFromNewerBackup;
        EXPECT_EQ(drawsIn(paths.workingDatabase()), draws(fromBackup ? 5 : 3));
        EXPECT_EQ(readFileBytes(paths.archiveSecondMember()), fromBackup ? QByteArray("backup icon") : QByteArray("archive icon"));
        // The archive is left for the exit; kept aside first when only its
        // time said it was older.
        EXPECT_EQ(readFileBytes(paths.dataArchiveFile()), archive);
        EXPECT_EQ(wd.otherStateKeptAs().isEmpty(), !c.archiveKept);
        if (c.archiveKept) {
            EXPECT_TRUE(QFileInfo(wd.otherStateKeptAs())
                            .fileName()
                            .contains(QRegularExpression(QStringLiteral("^pravik\\.dat\\.kept-[0-9]{8}-[0-9]{6}$"))));
            EXPECT_EQ(readFileBytes(wd.otherStateKeptAs()), archive);
            EXPECT_EQ(wd.keptBy(), Evidence::Time);
            ASSERT_TRUE(wd.keptHeld().has_value());
            EXPECT_EQ(wd.keptHeld()->draws, 3);
        }
        // The run goes on from there, and its exit keeps it in both.
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        wd.removeReplacedArchives();
        WorkingDatabase next(paths);
        next.restoreDataArchive();
        ASSERT_EQ(next.prepareForStart(), SF::Ready);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), draws(fromBackup ? 5 : 3));
    }
}

TEST(StateOrder, ACopyLaterThanASoundArchiveIsKeptBeforeTheStartWritesItsOwn)
{
    // The archive (draws 1..3) was put back by hand over a later one whose
    // start left its copy (draws 1..7) behind; a copy of an earlier or the
    // same order is the start's to write over.
    const struct Case {
        const char *what;
        int archiveOrder, copyOrder;
        bool kept;
    } cases[] = {
        {"the copy's order is later", 2, 5, true},
        {"the copy's order is the archive's", 4, 4, false},
        {"the copy's order is earlier", 4, 3, false},
        {"a copy without an order", 2, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::Sound, draws(3), "archive icon", env.root(), c.archiveOrder);
        makeDatabaseWith(paths.databaseBackupFile(), draws(7));
        setOrder(paths.databaseBackupFile(), c.copyOrder);
        const QByteArray copyBytes = readFileBytes(paths.databaseBackupFile());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), SF::Ready);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), draws(3));
        EXPECT_EQ(wd.newerCopyFound(), c.kept);
        EXPECT_EQ(drawsIn(paths.databaseBackupFile()), draws(3));
        if (c.kept) {
            EXPECT_TRUE(QFileInfo(wd.otherStateKeptAs())
                            .fileName()
                            .contains(QRegularExpression(QStringLiteral("^pravik_copy\\.db\\.kept-[0-9]{8}-[0-9]{6}$"))));
            EXPECT_EQ(readFileBytes(wd.otherStateKeptAs()), copyBytes);
            ASSERT_TRUE(wd.keptHeld().has_value());
            EXPECT_EQ(wd.keptHeld()->draws, 7);
            ASSERT_TRUE(wd.takenHeld().has_value());
            EXPECT_EQ(wd.takenHeld()->draws, 3);
        } else {
            EXPECT_TRUE(wd.otherStateKeptAs().isEmpty());
            EXPECT_TRUE(keptAndPartFiles(paths).isEmpty()) << keptAndPartFiles(paths).join(u' ').toStdString();
        }
    }
}

TEST(StateOrder, AnExitWhoseArchiveIsNotReplacedLeavesTheRunInTheBackupForTheNextStart)
{
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    {
        const auto cannotReplace = archiveThatCannotBeReplaced(env.paths());
        WorkingDatabase wd(env.paths());
        EXPECT_NE(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    }
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);

    // The next start takes the run from the backup; its exit writes both.
    WorkingDatabase next(env.paths());
    next.restoreDataArchive();
    ASSERT_EQ(next.prepareForStart(), SF::ReadyFromNewerBackup);
    EXPECT_EQ(drawsIn(env.paths().workingDatabase()), QList<int>{26010101});
    ASSERT_EQ(next.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    next.removeReplacedArchives();
    WorkingDatabase third(env.paths());
    third.restoreDataArchive();
    ASSERT_EQ(third.prepareForStart(), SF::Ready);
    EXPECT_EQ(drawsIn(env.paths().workingDatabase()), QList<int>{26010101});
}

TEST(StateOrder, AnExitsArchiveLeftUnderItsTemporaryNameIsPutInPlaceOnlyWhenLater)
{
    // An exit cut short after it wrote its archive whole leaves it under the
    // temporary name (a later order); one cut short after the swap leaves
    // the old archive there (an earlier one); a cut-off one is no state.
    const struct Case {
        const char *what;
        int partOrder;
        Archive part;
        bool takes;
    } cases[] = {
        {"a later state written whole", 3, Archive::Sound, true},
        {"the archive an exit replaced", 1, Archive::Sound, false},
        {"a later state cut off while it was written", 3, Archive::CutOff, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::Sound, draws(2), "icon", env.root(), 2);
        QDir().mkpath(paths.bakDir());
        makeArchive(paths.exitArchiveFile(), Archive::Sound, draws(2), "icon", env.root(), 2);
        const QString part = DataArchive::stagedName(paths.exitArchiveFile());
        makeArchive(part, c.part, draws(c.partOrder), "icon", env.root(), c.partOrder);
        const QByteArray partBytes = readFileBytes(part);

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), c.takes ? SF::ReadyFromNewerBackup : SF::Ready);
        EXPECT_EQ(drawsIn(paths.workingDatabase()), draws(c.takes ? 3 : 2));
        EXPECT_FALSE(QFileInfo::exists(part));
        if (c.takes) {
            EXPECT_EQ(readFileBytes(paths.exitArchiveFile()), partBytes);
        }
        EXPECT_EQ(keptAndPartFiles(paths), QStringList());
    }
}

TEST(StateOrder, AStartCutShortKeepsAStateAsideOnceAndLeavesNoTemporaryFile)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    // No archive; the copy (draw 1) looks newer than the backup (draws 1, 2):
    // the backup is kept aside.
    ASSERT_TRUE(QFile::remove(paths.dataArchiveFile()));
    QDir().mkpath(paths.bakDir());
    makeArchive(paths.exitArchiveFile(), Archive::Sound, draws(2), "icon", env.root());
    makeDatabaseWith(paths.databaseBackupFile(), draws(1));
    setModifiedSecondsAgo(paths.exitArchiveFile(), 100);
    setModifiedSecondsAgo(paths.databaseBackupFile(), 10);
    QString kept;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // What a start killed while it kept a state aside leaves behind.
        if (start > 0) {
            writeFileBytes(paths.dataArchiveFile() + QStringLiteral(".backup-20260101-000000.part"), "half a copy");
            writeFileBytes(paths.databaseBackupFile() + QStringLiteral(".kept-20260101-000000.part"), "half a copy");
        }
        // Each start ends without an exit.
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), SF::ReadyFromCopy);
        if (start == 0) {
            // As if kept by a start on another day.
            kept = paths.dataArchiveFile() + QStringLiteral(".backup-20250101-000000");
            ASSERT_TRUE(QFile::rename(wd.otherStateKeptAs(), kept));
            continue;
        }
        EXPECT_EQ(wd.otherStateKeptAs(), kept);
        EXPECT_EQ(keptAndPartFiles(paths), QStringList{kept});
    }
}

TEST(StateOrder, AFolderInPlaceOfTheBackupIsMovedAsideClosedToOthers)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    ASSERT_TRUE(QFile::remove(paths.dataArchiveFile()));
    makeDatabaseWith(paths.databaseBackupFile(), draws(1));
    ASSERT_TRUE(QDir().mkpath(paths.exitArchiveFile() + QStringLiteral("/inside")));
    ::chmod(QFile::encodeName(paths.exitArchiveFile()).constData(), 0755);

    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    ASSERT_EQ(wd.prepareForStart(), SF::ReadyFromCopy);
    ASSERT_FALSE(wd.damagedBackupKeptAs().isEmpty());
    EXPECT_TRUE(QFileInfo(wd.damagedBackupKeptAs()).isDir());
    EXPECT_EQ(fileMode(wd.damagedBackupKeptAs()), 0700);
    EXPECT_TRUE(QFileInfo::exists(wd.damagedBackupKeptAs() + QStringLiteral("/inside")));
}

}  // namespace
