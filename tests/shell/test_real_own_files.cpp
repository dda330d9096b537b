// The program in a process of its own on data folders that an unusual
// install or a copied folder makes: one whose path is longer than SQLite's
// own file layer takes, one whose archive is a FIFO, one whose settings file
// is a link to a folder elsewhere.
#include "DriverFolders.h"
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/DatabaseCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using Verdict = DatabaseCheck::Verdict;

// The data folder of the runs lies under names of about 700 bytes, Chinese
// characters all.
struct DeepFolders : DriverFolders {
    DeepFolders()
    {
        QString deep = root.path();
        while (QFile::encodeName(deep).size() < 700)
            deep += QStringLiteral("/彩票数据文件夹里面的一层子文件夹");
        data = deep + QStringLiteral("/data");
        paths = AppPaths::resolve(data, tmp, QStringLiteral(PRAVIK_BIN_DIR));
        env.insert(QString::fromLatin1(AppPaths::dataDirVariable()), data);
        EXPECT_TRUE(seed());
    }
};

struct Folders : DriverFolders {
    Folders() { EXPECT_TRUE(seed()); }
};

TEST(RealOwnFiles, ADeepDataFolderStartsAndExitsAsAnyOther)
{
    DeepFolders f;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QString out = f.drive({QStringLiteral("exit")});
        EXPECT_TRUE(out.contains(QStringLiteral("exited"))) << out.toStdString();
        // Neither taken for damage nor said to be out of reach.
        EXPECT_FALSE(out.contains(QStringLiteral("损坏"))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("无法"))) << out.toStdString();
    }
    EXPECT_EQ(DatabaseCheck::checkArchive(f.paths.dataArchiveFile()), Verdict::Sound);
    EXPECT_EQ(DatabaseCheck::checkArchive(f.paths.exitArchiveFile()), Verdict::Sound);
    EXPECT_EQ(DatabaseCheck::checkFile(f.paths.databaseBackupFile()), Verdict::Sound);
}

TEST(RealOwnFiles, AFifoInPlaceOfTheArchiveEndsTheStartWithAMessage)
{
    Folders f;
    ASSERT_TRUE(f.drive({QStringLiteral("exit")}).contains(QStringLiteral("exited")));
    ASSERT_TRUE(QFile::remove(f.paths.dataArchiveFile()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.paths.dataArchiveFile()).constData(), 0600), 0);

    // A broken archive: the backup of the last exit takes its place, and the
    // FIFO is kept aside under the damaged archive's name.
    const QString out = f.drive({QStringLiteral("exit")});
    EXPECT_TRUE(out.contains(QStringLiteral("message: 数据文件已损坏，已改用上次退出时保存的备份"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("exited"))) << out.toStdString();
    EXPECT_EQ(DatabaseCheck::checkArchive(f.paths.dataArchiveFile()), Verdict::Sound);
    EXPECT_EQ(QDir(f.data).entryList({AppPaths::archiveName() + QStringLiteral(".damaged-*")}, QDir::System).size(), 1);
}

TEST(RealOwnFiles, ASettingsFileThatIsALinkElsewhereIsRefusedAtStart)
{
    Folders f;
    const QString elsewhere = f.root.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    writeFileBytes(elsewhere + QStringLiteral("/pravik.conf"), "[Links]\nsite=https://elsewhere.example/\n");
    QDir().mkpath(f.paths.settingsDir());
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/pravik.conf"), f.paths.settingsFile()));

    const QString out = f.drive({QStringLiteral("exit")}, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("message: 设置文件夹不安全（是链接或属于其他用户），拒绝使用：") +
                             f.paths.settingsFile()))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("started")));
}

}  // namespace
