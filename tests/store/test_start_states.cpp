// A start that restores an older state never loses the other one: whichever
// of the database copy and the backup of the last exit it takes (their times
// may lie), the other sound one is kept under a dated name no start or exit
// writes; and the exit's renames are flushed with their folders.
#include "StartFilesStates.h"
#include "TestEnv.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace {

using namespace StartFilesTest;
using SF = WorkingDatabase::StartFiles;

// The draws of every sound state the files of the data folder (Bak/ too)
// hold: databases as they are, archives by their database member.
QSet<QList<int>> statesIn(const AppPaths &paths, const QString &scratch)
{
    QSet<QList<int>> states;
    QDirIterator it(paths.dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString path = it.next();
        if (!DatabaseCheck::fileIsSound(path)) {
            const auto members = archiveMembers(readFileBytes(path));
            if (!members)
                continue;
            path = scratch + QStringLiteral("/member-of-archive.db");
            QFile::remove(path);
            writeFileBytes(path, members->first);
            if (!DatabaseCheck::fileIsSound(path))
                continue;
        }
        try {
            states.insert(drawsIn(path));
        } catch (...) {
            // A database without a draw history (the condition template).
        }
    }
    return states;
}

// True when some state holds every draw of state (the restored state goes on
// in the run's own).
bool heldIn(const QList<int> &state, const QSet<QList<int>> &in)
{
    for (const QList<int> &other : in)
        if (std::all_of(state.begin(), state.end(), [&](int draw) { return other.contains(draw); }))
            return true;
    return false;
}

TEST(StartStates, TheSoundStateThatIsNotRestoredIsKeptUnderADatedName)
{
    // The copy of the last start holds draw 1, the backup of the last exit
    // draws 1 and 2; the archive is cut off.
    struct Case {
        const char *what;
        int copyAge, backupAge;  // seconds since each was written
        bool copySound, backupSound;
        SF result;
        const char *kept;  // the pattern of the kept name; null: nothing kept
        QList<int> keptDraws;
    } cases[] = {
        {"the backup newer: the copy is kept", 100, 50, true, true, SF::ReadyFromBackup,
         "^pravik_copy\\.db\\.kept-[0-9]{8}-[0-9]{6}$", {1}},
        {"the copy newer (a clock set back): the backup is kept", 50, 100, true, true, SF::ReadyFromCopy,
         "^pravik\\.dat\\.backup-[0-9]{8}-[0-9]{6}$", {1, 2}},
        {"the copy newer, the backup damaged: nothing to keep", 50, 100, true, false, SF::ReadyFromCopy, nullptr, {}},
        {"the backup newer, the copy damaged: nothing to keep", 100, 50, false, true, SF::ReadyFromBackup, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchiveAndBackup(paths, Archive::CutOff, c.backupSound ? Archive::Sound : Archive::CutOff, env.root());
        if (c.copySound)
            makeDatabaseWith(paths.databaseBackupFile(), {1});
        else
            makeDatabase(paths.databaseBackupFile(), State::Damaged);
        setModifiedSecondsAgo(paths.databaseBackupFile(), c.copyAge);
        setModifiedSecondsAgo(paths.exitArchiveFile(), c.backupAge);
        const QByteArray copyBefore = readFileBytes(paths.databaseBackupFile());
        const QByteArray backupBefore = readFileBytes(paths.exitArchiveFile());
        const QSet<QList<int>> found = statesIn(paths, env.root());

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), c.result);
        EXPECT_FALSE(wd.backupKeptInPlace());
        const QString kept = wd.otherStateKeptAs();
        if (!c.kept) {
            EXPECT_EQ(kept, QString());
        } else {
            EXPECT_TRUE(QFileInfo(kept).fileName().contains(QRegularExpression(QString::fromLatin1(c.kept))))
                << kept.toStdString();
            EXPECT_EQ(QFileInfo(kept).absolutePath(), paths.dataDir());
            EXPECT_EQ(readFileBytes(kept), c.result == SF::ReadyFromBackup ? copyBefore : backupBefore);
            EXPECT_EQ(fileMode(kept), 0600);
        }

        // A run with a draw of its own, its exit, and the start after it:
        // every sound state the first start found is still in a file of the
        // data folder.
        wd.openDatabase();
        TestEnv::insertDraw(9, 1, 2, 3, 4, 5);
        WorkingDatabase::closeDatabase();
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        wd.removeReplacedArchives();
        EXPECT_EQ(found.size(), (c.copySound ? 1 : 0) + (c.backupSound ? 1 : 0));
        const QSet<QList<int>> afterExit = statesIn(paths, env.root());
        for (const QList<int> &state : found)
            EXPECT_TRUE(heldIn(state, afterExit)) << "lost at the exit: " << state.size() << " draws";
        WorkingDatabase next(paths);
        next.restoreDataArchive();
        ASSERT_EQ(next.prepareForStart(), SF::Ready);
        const QSet<QList<int>> afterNextStart = statesIn(paths, env.root());
        for (const QList<int> &state : found)
            EXPECT_TRUE(heldIn(state, afterNextStart)) << "lost at the next start: " << state.size() << " draws";
        if (c.kept) {
            EXPECT_TRUE(afterNextStart.contains(c.keptDraws));
        }
    }
}

TEST(StartStates, ABackupThatCannotBeKeptAsideIsNeverWrittenOver)
{
    // A sound backup older than the copy is kept under the archive's dated
    // name, a damaged one beside itself in Bak/: with every such name taken,
    // it stays where it is.
    const struct {
        const char *what;
        Archive archive, backup;
        bool inBak;  // the names taken lie in Bak/
    } cases[] = {
        {"a sound backup, the archive cut off", Archive::CutOff, Archive::Sound, false},
        {"a damaged backup, no archive", Archive::Missing, Archive::CutOff, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchiveAndBackup(paths, c.archive, c.backup, env.root());
        makeDatabaseWith(paths.databaseBackupFile(), {1});
        setModifiedSecondsAgo(paths.exitArchiveFile(), 100);
        const QByteArray backup = readFileBytes(paths.exitArchiveFile());
        // Every name the backup could be kept under is taken, for the seconds
        // the start may run in.
        const QString taken = c.inBak ? paths.exitArchiveFile() + QStringLiteral(".damaged-")
                                      : paths.dataArchiveFile() + QStringLiteral(".backup-");
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 5; ++s) {
            const QString base = taken + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            for (int n = 1; n < 100; ++n)
                writeFileBytes(n == 1 ? base : base + QLatin1Char('-') + QString::number(n), "taken");
        }

        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_EQ(wd.prepareForStart(), SF::ReadyFromCopy);
        EXPECT_TRUE(wd.backupKeptInPlace());
        EXPECT_EQ(wd.damagedBackupKeptInPlace(), c.backup != Archive::Sound);
        EXPECT_EQ(wd.otherStateKeptAs(), QString());
        EXPECT_EQ(wd.damagedBackupKeptAs(), QString());

        // The exit writes the archive only.
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
        wd.removeReplacedArchives();
        EXPECT_EQ(readFileBytes(paths.exitArchiveFile()), backup);
        const auto archive = archiveMembers(readFileBytes(paths.dataArchiveFile()));
        ASSERT_TRUE(archive.has_value());
        if (c.backup == Archive::Sound) {
            EXPECT_EQ(archive->second, QByteArray("backup icon"));
        }
        EXPECT_EQ(drawsIn(paths.workingDatabase()), QList<int>{1});
        QStringList inBak = QDir(paths.bakDir()).entryList(QDir::Files);
        inBak.removeIf([&](const QString &name) { return (paths.bakDir() + QLatin1Char('/') + name).startsWith(taken); });
        EXPECT_EQ(inBak, QStringList{AppPaths::archiveName()});
    }
}

TEST(ExitFlush, EachRenameOfTheExitIsFlushedBeforeTheNextOne)
{
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    const QByteArray before = readFileBytes(env.paths().dataArchiveFile());
    // Each flush, with what the archives held when it came.
    QStringList flushed;
    QList<QByteArray> archiveAtFlush, backupAtFlush;
    DataArchive::setFolderSync([&](const QString &dir) {
        flushed << dir;
        archiveAtFlush << readFileBytes(env.paths().dataArchiveFile());
        backupAtFlush << readFileBytes(env.paths().exitArchiveFile());
        return true;
    });
    const auto restore = qScopeGuard([] { DataArchive::setFolderSync(nullptr); });

    WorkingDatabase wd(env.paths());
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    ASSERT_NE(archive, before);
    EXPECT_EQ(flushed, (QStringList{env.paths().bakDir(), env.paths().dataDir()}));
    // The backup's new name is on the disk before the archive is replaced:
    // a power cut between them leaves the run in the backup, which the next
    // start takes by its order.
    EXPECT_EQ(backupAtFlush.value(0), archive);
    EXPECT_EQ(archiveAtFlush.value(0), before);
    EXPECT_EQ(backupAtFlush.value(1), archive);
    EXPECT_EQ(archiveAtFlush.value(1), archive);
}

TEST(ExitFlush, TheRealFlushSyncsAFolderAndRefusesWhatIsNone)
{
    TestEnv env(false);
    EXPECT_TRUE(DataArchive::syncFolder(env.paths().dataDir()));
    EXPECT_FALSE(DataArchive::syncFolder(env.root() + QStringLiteral("/none")));
    EXPECT_FALSE(DataArchive::syncFolder(env.paths().templateFile()));
}

}  // namespace
