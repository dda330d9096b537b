// The data folder and the system folder pass the look pravik gives its data
// folder: a link or another user's folder is refused with pravik's words,
// one open to others is closed, and nothing is made inside a refused one.
#include "RepairTestSupport.h"
#include "SystemFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace tollisk;
using namespace tollisk::test;

namespace {

// Another user's uid, for the folders a test running as root hands over.
constexpr uid_t kOtherUser = 65534;

enum class Kind { LinkToOwnFolder, OtherUsersOpenFolder, OwnOpenFolder };

struct FolderCase {
    const char *label;
    const char *folder;  // "data", "data/pravik-system" or "home/.local/lib/pravik-system"
    Kind kind;
    const char *refusal;  // what the message names; null: accepted and closed
};
TOLLISK_PRINT_BY_LABEL(FolderCase)

class FolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderCheck, AsPravikLooksAtItsDataFolder)
{
    const FolderCase &c = GetParam();
    if (c.kind == Kind::OtherUsersOpenFolder && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + '/' + c.folder;
    const QString elsewhere = root.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dir).absolutePath()));
    const QByteArray native = QFile::encodeName(dir);
    switch (c.kind) {
    case Kind::LinkToOwnFolder:
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QFile::link(elsewhere, dir));
        break;
    case Kind::OtherUsersOpenFolder:
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        ASSERT_EQ(::chown(native.constData(), kOtherUser, kOtherUser), 0);
        break;
    case Kind::OwnOpenFolder:
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        break;
    }

    ScopedEnv env;
    env.set("HOME", root.path() + "/home");
    if (QString::fromLatin1(c.folder).startsWith("data"))
        env.set("PRAVIK_DATA_DIR", root.path() + "/data");
    else
        env.unset("PRAVIK_DATA_DIR");

    QString error;
    const QString got = QString::fromLatin1(c.folder) == QLatin1String("data") ? getDataDir(&error)
                                                                               : getSystemDir(&error);
    if (!c.refusal) {
        EXPECT_EQ(got, dir);
        struct stat st {};
        ASSERT_EQ(::lstat(native.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "closed to others";
        return;
    }
    EXPECT_EQ(got, QString());
    EXPECT_EQ(error, QString::fromUtf8(c.refusal) + "不安全（是链接或属于其他用户），拒绝使用：" + dir);
    // Nothing is made through the link, nor in another user's folder.
    EXPECT_EQ(QDir(c.kind == Kind::LinkToOwnFolder ? elsewhere : dir)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, FolderCheck, ::testing::Values(
    FolderCase{"data folder a link", "data", Kind::LinkToOwnFolder, "数据文件夹"},
    FolderCase{"data folder another user's, open to all", "data", Kind::OtherUsersOpenFolder, "数据文件夹"},
    FolderCase{"data folder open to all", "data", Kind::OwnOpenFolder, nullptr},
    FolderCase{"portable system folder a link", "data/pravik-system", Kind::LinkToOwnFolder, "系统文件夹"},
    FolderCase{"portable system folder another user's", "data/pravik-system", Kind::OtherUsersOpenFolder, "系统文件夹"},
    FolderCase{"portable system folder open to all", "data/pravik-system", Kind::OwnOpenFolder, nullptr},
    FolderCase{"home's system folder a link", "home/.local/lib/pravik-system", Kind::LinkToOwnFolder, "系统文件夹"},
    FolderCase{"home's system folder another user's", "home/.local/lib/pravik-system", Kind::OtherUsersOpenFolder,
               "系统文件夹"}));

// A portable install whose data folder is a link gets no system folder
// through it either: the data folder is looked at first.
TEST(FolderCheck, ARefusedDataFolderGetsNoSystemFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", root.path() + "/data"));
    ScopedEnv env;
    env.set("PRAVIK_DATA_DIR", root.path() + "/data");
    QString error;
    EXPECT_EQ(getSystemDir(&error), QString());
    EXPECT_EQ(error, "数据文件夹不安全（是链接或属于其他用户），拒绝使用：" + root.path() + "/data");
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/elsewhere/pravik-system"));
}

// A relative data folder is made absolute once, against the folder the
// tool was started in, so that every later look and pravik agree on it.
TEST(FolderCheck, ARelativeDataFolderIsMadeAbsoluteOnce)
{
    QTemporaryDir root;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    ScopedEnv env;
    env.set("PRAVIK_DATA_DIR", "portable/../data");
    makeDataDirAbsolute();
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(qEnvironmentVariable("PRAVIK_DATA_DIR"), root.path() + "/data");
    QString error;
    EXPECT_EQ(getDataDir(&error), root.path() + "/data") << error.toStdString();

    env.set("PRAVIK_DATA_DIR", "/already/absolute");
    makeDataDirAbsolute();
    EXPECT_EQ(qEnvironmentVariable("PRAVIK_DATA_DIR"), "/already/absolute");
}

} // namespace
