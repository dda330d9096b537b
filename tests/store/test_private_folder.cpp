// The folders that hold the user's data are the user's alone: a link or a
// folder of another user is refused, one open to others is closed, and the
// files in it lose the rights others had; the settings are written only when
// a value changes.
#include "TestEnv.h"
#include "store/AppPaths.h"
#include "store/Errors.h"
#include "store/PrivateFolder.h"
#include "store/WorkingDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void setMode(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

TEST(PrivateFolder, AFolderIsTheUsersAloneOrRefused)
{
    using S = PrivateFolder::State;
    struct Case {
        const char *what;
        std::function<void(const QString &, const QString &)> make;  // (folder, elsewhere)
        S state;
        int mode;  // after, when ready
    } cases[] = {
        {"missing: made with its parents", [](const QString &, const QString &) {}, S::Ready, 0700},
        {"open to everyone", [](const QString &d, const QString &) { QDir().mkpath(d); setMode(d, 0777); }, S::Ready, 0700},
        {"read-only for its owner: stays so", [](const QString &d, const QString &) { QDir().mkpath(d); setMode(d, 0555); },
         S::Ready, 0500},
        {"a link to a folder", [](const QString &d, const QString &e) { QDir().mkpath(QFileInfo(d).absolutePath()); QFile::link(e, d); },
         S::NotOwn, 0},
        {"a file", [](const QString &d, const QString &) { QDir().mkpath(QFileInfo(d).absolutePath()); writeFileBytes(d, "x"); },
         S::CannotMake, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString dir = root.filePath(QStringLiteral("a/b/data")), elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        setMode(elsewhere, 0755);
        c.make(dir, elsewhere);
        EXPECT_EQ(PrivateFolder::prepare(dir), c.state);
        if (c.state == S::Ready) {
            EXPECT_EQ(fileMode(dir), c.mode);
        }
        // A link is never followed: what it points at keeps its rights.
        EXPECT_EQ(fileMode(elsewhere), 0755);
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("data"));
    QDir().mkpath(dir);
    ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
    setMode(dir, 0777);
    EXPECT_EQ(PrivateFolder::prepare(dir), PrivateFolder::State::NotOwn);
    EXPECT_EQ(fileMode(dir), 0777);
    const AppPaths paths(dir, root.filePath(QStringLiteral("temp")));
    try {
        paths.prepareDataDir();
        ADD_FAILURE() << "a folder of another user was used";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("数据文件夹不安全（是链接或属于其他用户），拒绝使用：") + dir);
    }
}

TEST(PrivateFolder, TheDataFolderClosesWhatOlderRunsLeftOpen)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    const QString data = paths.dataDir();
    QDir().mkpath(data + QStringLiteral("/pravik"));
    QDir().mkpath(paths.bakDir());
    QDir().mkpath(data + QStringLiteral("/mine/deeper"));
    const QString outside = root.filePath(QStringLiteral("outside.txt"));
    struct File {
        QString path;
        mode_t before, after;
    } files[] = {
        {paths.templateFile(), 0644, 0600},
        {data + QStringLiteral("/张三.uOrvane"), 0666, 0600},
        {data + QStringLiteral("/daocuTemp.txt"), 0644, 0600},
        {data + QStringLiteral("/pravik/pravik.conf"), 0644, 0600},
        {paths.exitArchiveFile(), 0640, 0600},
        {paths.dataArchiveFile() + QStringLiteral(".damaged-20260101-120000"), 0444, 0400},
        {data + QStringLiteral("/mine.txt"), 0644, 0644},              // not one of the programs' files
        {data + QStringLiteral("/mine/deeper/kept.txt"), 0644, 0644},  // deeper than the program's own files
        {outside, 0644, 0644},
    };
    for (const File &f : files) {
        writeFileBytes(f.path, "x");
        setMode(f.path, f.before);
    }
    ASSERT_TRUE(QFile::link(outside, data + QStringLiteral("/link.txt")));
    for (const QString &dir : {data, data + QStringLiteral("/pravik"), paths.bakDir(), data + QStringLiteral("/mine")})
        setMode(dir, 0777);

    paths.prepareDataDir();
    for (const File &f : files)
        EXPECT_EQ(fileMode(f.path), int(f.after)) << f.path.toStdString();
    for (const QString &dir : {data, data + QStringLiteral("/pravik"), paths.bakDir()})
        EXPECT_EQ(fileMode(dir), 0700) << dir.toStdString();
    // A folder of the user's in it is the user's business.
    EXPECT_EQ(fileMode(data + QStringLiteral("/mine")), 0777);
}

TEST(PrivateFolder, ALinkedBakFolderIsRefusedAtStart)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    QDir().mkpath(paths.dataDir());
    QDir().mkpath(root.filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere")), paths.bakDir()));
    try {
        paths.prepareDataDir();
        ADD_FAILURE() << "a linked Bak/ was used";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("备份文件夹不安全（是链接或属于其他用户），拒绝使用：") + paths.bakDir());
    }
}

TEST(PrivateFolder, AFolderThatTakesNoFileIsToldApart)
{
    QTemporaryDir root;
    const AppPaths paths(root.path(), root.filePath(QStringLiteral("temp")));
    EXPECT_TRUE(paths.dataDirWritable());
    EXPECT_TRUE(QDir(root.path()).isEmpty()) << "the probe is removed again";
    EXPECT_FALSE(AppPaths(root.filePath(QStringLiteral("none")), QString()).dataDirWritable());
    if (::geteuid() == 0)
        return;  // root writes into a folder without the write right
    setMode(root.path(), 0500);
    EXPECT_FALSE(paths.dataDirWritable());
    setMode(root.path(), 0700);
}

// The inode and the time of the last change of a file.
std::pair<ino_t, qint64> identity(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST(Settings, TheSettingsFileIsWrittenOnlyWhenAValueChanges)
{
    QTemporaryDir root;
    const AppPaths paths(root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("temp")));
    const WorkingDatabase wd(paths);
    const QString file = wd.lockLimitSettingsFile();
    ASSERT_TRUE(file.startsWith(paths.settingsDir()));
    // The settings file the user edits by hand is never written: it keeps
    // its comments and its order.
    const QString userFile = paths.settingsFile();
    ASSERT_NE(userFile, file);
    QDir().mkpath(QFileInfo(userFile).path());
    const QByteArray userText = "; 广东的开奖网页\n[Results]\nguangdong=http://192.168.1.20/gd.html\n";
    writeFileBytes(userFile, userText);

    EXPECT_TRUE(wd.setJetMaxLocksPerFile(143165576));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(fileMode(file), 0600);
    const auto written = identity(file);
    for (int start = 0; start < 3; ++start)
        EXPECT_TRUE(wd.setJetMaxLocksPerFile(143165576));
    EXPECT_EQ(identity(file), written);

    // A changed value is written, and the file is made private whatever it was.
    setMode(file, 0644);
    EXPECT_TRUE(wd.setJetMaxLocksPerFile(1000));
    EXPECT_NE(identity(file), written);
    EXPECT_EQ(fileMode(file), 0600);
    EXPECT_EQ(QSettings(wd.lockLimitSettingsFile(), QSettings::IniFormat).value(QStringLiteral("Engine/MaxLocksPerFile")).toInt(), 1000);
    EXPECT_EQ(readFileBytes(userFile), userText);
}

}  // namespace
