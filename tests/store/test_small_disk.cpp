// Starts on a disk with little room: a temporary folder with room for one
// working database starts after every normal exit, one without room for it
// says that it is full, and a data folder without room for the first start's
// archive says that, and where.
#include "SmallFolder.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/Errors.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using SF = WorkingDatabase::StartFiles;

// A run as the program makes it: the start, then the exit.
void runOnce(const AppPaths &paths)
{
    WorkingDatabase db(paths);
    db.restoreDataArchive();
    ASSERT_EQ(db.prepareForStart(), SF::Ready);
    db.openDatabase();
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(db.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
}

TEST(SmallDisk, ATemporaryFolderWithRoomForOneDatabaseStartsAfterEveryExit)
{
    TestEnv env(false);
    const qint64 database = QFileInfo(QStringLiteral(PRAVIK_DATA_DB)).size();
    ASSERT_GT(database, 0);
    // Room for the working database and its second member, not for two.
    const SmallFolder temp(env.paths().tempDir(), database * 8 / 5);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(runOnce(env.paths()));
        // The exit leaves the working database where it was.
        ASSERT_TRUE(QFileInfo::exists(env.paths().workingDatabase()));
    }
    // The folder was small indeed: its one other use, the compaction beside
    // the database, found no room.
    EXPECT_GT(temp.refusedWrites(), 0);
}

TEST(SmallDisk, ATemporaryFolderWithoutRoomForTheDatabaseIsSaidToBeFull)
{
    TestEnv env(false);
    const SmallFolder temp(env.paths().tempDir(), QFileInfo(QStringLiteral(PRAVIK_DATA_DB)).size() / 2);
    WorkingDatabase db(env.paths());
    db.restoreDataArchive();
    try {
        db.prepareForStart();
        FAIL() << "started without room for the database";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("临时文件夹空间不足，无法把数据文件解压到：") + env.paths().tempDir());
    }
    // Nothing half written is left there, and the archive is as it was.
    EXPECT_EQ(QDir(env.paths().tempDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), readFileBytes(QStringLiteral(PRAVIK_DATA_ARCHIVE)));
}

TEST(SmallDisk, AFirstStartOnAFullDiskSaysSoAndWhere)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const AppPaths paths = AppPaths::resolve(data, root.filePath(QStringLiteral("tmp")), QStringLiteral(PRAVIK_BIN_DIR));
    const SmallFolder full(data, 0);
    try {
        paths.prepareDataDir();
        FAIL() << "the first start went on without its archive";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("磁盘空间不足，无法把数据文件复制到数据文件夹：") + paths.dataDir());
    }
    EXPECT_GT(full.refusedWrites(), 0);
    EXPECT_FALSE(QFileInfo::exists(paths.dataArchiveFile()));
    EXPECT_FALSE(QFileInfo::exists(paths.dataArchiveFile() + QStringLiteral(".part")));
}

}  // namespace
