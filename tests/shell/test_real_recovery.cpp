// The program in a process of its own, started and ended on a data folder of
// the test's: a damaged archive with a database copy that looks newer than
// the backup of the last exit (a clock set back, a folder copied without its
// times) loses neither, and the exit's order wins over the times; a settings
// folder that is a link is refused.
#include "DriverFolders.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "store/DatabaseCheck.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A data folder of its own, seeded, and the environment that names it.
struct Folders : DriverFolders {
    Folders() { EXPECT_TRUE(seed()); }
};

// The number of draws a database file holds; -1 when it is none.
int drawCount(const QString &db)
{
    if (!DatabaseCheck::fileIsSound(db))
        return -1;
    int count = -1;
    const QString name = QStringLiteral("draw-count");
    {
        QSqlDatabase conn = WorkingDatabase::openFile(name, db, true);
        QSqlQuery q(conn);
        if (q.exec(QStringLiteral("SELECT count(*) FROM 历史记录")) && q.next())
            count = q.value(0).toInt();
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// The same for a file that may be an archive: its database member's.
int drawCountOfFile(const QString &path, const QString &scratch)
{
    const int plain = drawCount(path);
    if (plain >= 0)
        return plain;
    const auto members = archiveMembers(readFileBytes(path));
    if (!members)
        return -1;
    const QString db = scratch + QStringLiteral("/member.db");
    QFile::remove(db);
    writeFileBytes(db, members->first);
    return drawCount(db);
}

void setModified(const QString &path, time_t at)
{
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

TEST(RealRecovery, ACopyThatLooksNewerThanTheBackupLosesNothing)
{
    // The backup as an exit of this program writes it, which the start tells
    // newer by its order; and as one written before the order was kept,
    // where only the times tell, which then lie.
    for (const bool ordered : {true, false}) {
        SCOPED_TRACE(ordered ? "the backup's order tells" : "only the times tell");
        Folders f;
        // A first run makes the copy of its start (no draws) and its exit's archives.
        ASSERT_TRUE(f.drive({QStringLiteral("exit")}).contains(QStringLiteral("exited")));
        ASSERT_EQ(drawCount(f.paths.databaseBackupFile()), 0);

        // The last exit's backup holds 50 draws.
        const auto members = archiveMembers(readFileBytes(f.paths.exitArchiveFile()));
        ASSERT_TRUE(members.has_value());
        const QString db = f.root.filePath(QStringLiteral("fifty.db")), icon = f.root.filePath(QStringLiteral("icon"));
        writeFileBytes(db, members->first);
        writeFileBytes(icon, members->second);
        QStringList inserts;
        for (int i = 1; i <= 50; ++i)
            inserts << QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                                      "VALUES (%1,'2026-01-01',1,2,3,4,%2)")
                           .arg(26010100 + i)
                           .arg(5 + i % 7);
        if (!ordered)
            inserts << QStringLiteral("PRAGMA user_version=0");
        execOnFile(db, inserts);
        ASSERT_TRUE(DataArchive::packTwoFiles(db, icon, f.paths.exitArchiveFile()));
        ASSERT_EQ(drawCountOfFile(f.paths.exitArchiveFile(), f.root.path()), 50);
        // The times reversed: the copy (0 draws) looks an hour newer; the archive
        // is damaged.
        setModified(f.paths.exitArchiveFile(), ::time(nullptr) - 3600);
        setModified(f.paths.databaseBackupFile(), ::time(nullptr));
        ASSERT_TRUE(QFile::resize(f.paths.dataArchiveFile(), QFileInfo(f.paths.dataArchiveFile()).size() / 2));

        const QString out = f.drive({QStringLiteral("exit")});
        ASSERT_TRUE(out.contains(QStringLiteral("exited"))) << out.toStdString();
        const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("^message: 数据文件已损坏.*$"),
                                                                QRegularExpression::MultilineOption)
                                                 .match(out);
        ASSERT_TRUE(said.hasMatch()) << out.toStdString();
        // Every file the message names, and the run's own archive: one of
        // them holds the 50 draws.
        QStringList named{f.paths.dataArchiveFile()};
        auto names = QRegularExpression(QStringLiteral("：(/[^\\s：]+)")).globalMatch(said.captured(0));
        while (names.hasNext())
            named << names.next().captured(1);
        bool fifty = false;
        for (const QString &path : named)
            fifty = fifty || drawCountOfFile(path, f.root.path()) == 50;
        EXPECT_TRUE(fifty) << out.toStdString();
        if (ordered) {
            // The backup is taken, and the older copy is no state to keep.
            EXPECT_TRUE(said.captured(0).startsWith(QStringLiteral("message: 数据文件已损坏，已改用上次退出时保存的备份")))
                << out.toStdString();
            EXPECT_FALSE(said.captured(0).contains(QStringLiteral("也完好"))) << out.toStdString();
        } else {
            EXPECT_TRUE(said.captured(0).contains(QStringLiteral("上次退出时保存的备份也完好，已另存为：") + f.data))
                << out.toStdString();
            // Which of the two holds more is said.
            EXPECT_TRUE(said.captured(0).contains(QStringLiteral(
                "开奖数据：本次使用的数据库副本 0 期，另存的备份 50 期，备份较多；投注号码：数据库副本 0 注，备份 0 注，一样多。")))
                << out.toStdString();
        }

        // The next run starts from the archive of this exit; the 50 draws stay
        // where the message said, or in the archive.
        EXPECT_FALSE(f.drive({QStringLiteral("exit")}).contains(QStringLiteral("损坏")));
        bool stillFifty = false;
        for (const QString &path : named)
            stillFifty = stillFifty || drawCountOfFile(path, f.root.path()) == 50;
        EXPECT_TRUE(stillFifty);
    }
}

TEST(RealRecovery, ASettingsFolderThatIsALinkIsRefusedAtStart)
{
    Folders f;
    const QString elsewhere = f.root.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ::chmod(QFile::encodeName(elsewhere).constData(), 0755);
    writeFileBytes(elsewhere + QStringLiteral("/pravik.conf"), "[Links]\nsite=https://elsewhere.example/\n");
    ASSERT_TRUE(QFile::link(elsewhere, f.paths.settingsDir()));

    const QString out = f.drive({QStringLiteral("exit")}, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("message: 设置文件夹不安全（是链接或属于其他用户），拒绝使用：") +
                             f.paths.settingsDir()))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("started")));
    // Nothing was written there, nothing opened up or closed.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pravik.conf")});
    EXPECT_EQ(fileMode(elsewhere), 0755);
}

}  // namespace
