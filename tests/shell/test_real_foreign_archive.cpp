// The program in a process of its own on a data folder whose archive or
// backup was written by something else: a trigger that dates every new draw
// 1999-09-09, a view in place of 用户表. The start never takes it, says that
// the program did not write it, keeps it aside under its dated name, never
// writes it over the sound database copy, and the draws stored afterwards
// keep their own date; no archive of the exit holds the planted object.
#include "DriverFolders.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DataArchive.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

struct Folders : DriverFolders {
    Folders() { EXPECT_TRUE(seed()); }
};

// Rewrites the database member of an archive with the statements run on it.
void plant(const QString &archive, const QStringList &statements, const QString &scratch)
{
    const auto members = archiveMembers(readFileBytes(archive));
    ASSERT_TRUE(members.has_value()) << archive.toStdString();
    const QString db = scratch + QStringLiteral("/planted.db"), icon = scratch + QStringLiteral("/planted.ico");
    QFile::remove(db);
    writeFileBytes(db, members->first);
    writeFileBytes(icon, members->second);
    execOnFile(db, statements);
    ASSERT_TRUE(DataArchive::packTwoFiles(db, icon, archive));
}

const QString kTrigger = QStringLiteral("CREATE TRIGGER 改日期 AFTER INSERT ON 历史记录 BEGIN "
                                        "UPDATE 历史记录 SET 开奖日期='1999-09-09' WHERE 期号=NEW.期号; END");

struct Case {
    const char *what;
    bool inBackup;  // planted in Bak/ (the archive is cut off), else in the archive
    QStringList statements;
    const char *said;  // the state the message says came back
};

TEST(RealForeignArchive, IsDamageAndNeverReachesTheDrawsOrTheSoundStates)
{
    const Case cases[] = {
        {"a trigger in the archive", false, {kTrigger}, "数据文件不是本程序写入的，已改用上次退出时保存的备份"},
        {"a trigger in the backup", true, {kTrigger}, "数据文件已损坏，已改用上次启动时保存的数据库副本"},
        {"a view in place of 用户表 in the archive", false,
         {QStringLiteral("DROP TABLE 用户表"), QStringLiteral("CREATE VIEW 用户表 AS SELECT 1 AS 其他")},
         "数据文件不是本程序写入的，已改用上次退出时保存的备份"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folders f;
        // A first run leaves the copy of its start and its exit's archives.
        ASSERT_TRUE(f.drive({QStringLiteral("exit")}).contains(QStringLiteral("exited")));
        const QString planted = c.inBackup ? f.paths.exitArchiveFile() : f.paths.dataArchiveFile();
        ASSERT_NO_FATAL_FAILURE(plant(planted, c.statements, f.root.path()));
        if (c.inBackup) {
            ASSERT_TRUE(QFile::resize(f.paths.dataArchiveFile(), QFileInfo(f.paths.dataArchiveFile()).size() / 2));
        }
        const QByteArray plantedBytes = readFileBytes(planted);
        const QByteArray copy = readFileBytes(f.paths.databaseBackupFile());

        const QString out = f.drive({QStringLiteral("store"), QStringLiteral("26121301")});
        ASSERT_TRUE(out.contains(QStringLiteral("started"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("message: ") + QString::fromUtf8(c.said))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("no such"))) << out.toStdString();
        // The sound copy was never written over.
        EXPECT_EQ(readFileBytes(f.paths.databaseBackupFile()), copy);
        // A planted archive is kept aside as it was, under its dated name.
        if (!c.inBackup) {
            const QStringList kept = QDir(f.data).entryList({AppPaths::archiveName() + QStringLiteral(".damaged-*")});
            ASSERT_EQ(kept.size(), 1) << out.toStdString();
            EXPECT_TRUE(kept.first().contains(QRegularExpression(QStringLiteral("^pravik\\.dat\\.damaged-[0-9]{8}-[0-9]{6}$"))));
            EXPECT_EQ(readFileBytes(f.data + QLatin1Char('/') + kept.first()), plantedBytes);
            EXPECT_TRUE(out.contains(QStringLiteral("不是本程序写入的数据文件已另存为：") + f.data + QLatin1Char('/') + kept.first()))
                << out.toStdString();
        }
        // The draw of the run keeps its own date, and neither archive of the
        // exit holds anything but the program's objects.
        for (const QString &archive : {f.paths.dataArchiveFile(), f.paths.exitArchiveFile()}) {
            SCOPED_TRACE(archive.toStdString());
            const QStringList date = queryInArchive(archive, f.root.path(),
                                                    QStringLiteral("SELECT 开奖日期 FROM 历史记录 WHERE 期号=26121301"));
            ASSERT_EQ(date.size(), 1);
            EXPECT_TRUE(date.first().contains(QRegularExpression(QStringLiteral("^20[0-9]{2}-[0-9]{2}-[0-9]{2}$"))))
                << date.first().toStdString();
            EXPECT_EQ(queryInArchive(archive, f.root.path(),
                                     QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view')")),
                      QStringList{QStringLiteral("0")});
        }
        // The next start takes the exit's archive as sound.
        const QString next = f.drive({QStringLiteral("exit")});
        EXPECT_FALSE(next.contains(QStringLiteral("损坏"))) << next.toStdString();
    }
}

}  // namespace
