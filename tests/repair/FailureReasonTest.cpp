// Why a copy or a write failed, as the tool says it: in Chinese, the common
// reasons named and any other with its number.
#include "ComponentFiles.h"
#include "ErrorText.h"
#include "FileReplace.h"
#include "RepairError.h"
#include "RepairTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <unistd.h>

using namespace tollisk;
using namespace tollisk::test;

namespace {

TEST(FailureReasons, AreSaidInChinese)
{
    const struct {
        int errnum;
        const char *text;
    } cases[] = {
        {EISDIR, "这是一个文件夹"},      {ENOSPC, "磁盘空间不足"},   {EDQUOT, "超出了磁盘配额"},
        {EACCES, "没有权限"},            {EPERM, "不允许这样操作"},  {EROFS, "磁盘是只读的"},
        {ENOENT, "文件或文件夹不存在"},  {ENOTDIR, "路径中有一项不是文件夹"},
        {ENAMETOOLONG, "文件名或路径太长"}, {EIO, "读写磁盘时出错"}, {4242, "系统错误 4242"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(systemErrorText(c.errnum), QString::fromUtf8(c.text)) << c.errnum;
}

struct CopyCase {
    const char *label;
    const char *source;  // relative to the test folder
    const char *target;
    const char *reason;
    bool asPlainUser = false;  // root may write anywhere
};
TOLLISK_PRINT_BY_LABEL(CopyCase)

class FailedCopy : public ::testing::TestWithParam<CopyCase> {};

// The folder holds "file", a folder "folder" and a folder "closed" that
// nobody may write into.
TEST_P(FailedCopy, SaysWhyInChinese)
{
    // Each case runs twice only when the source is the plain file, so the same target can also be
    // tried with a direct write.
    const CopyCase &c = GetParam();
    // Root bypasses the owner-only permissions on "closed", so that case can't fail for root and
    // is skipped.
    if (c.asPlainUser && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into a closed folder";
    QTemporaryDir dir;
    writeFile(dir.path() + "/file", "data");
    ASSERT_TRUE(QDir().mkdir(dir.path() + "/folder"));
    ASSERT_TRUE(QDir().mkdir(dir.path() + "/closed"));
    // With read and search permission but no write permission for the owner, creating
    // "closed/copy" fails with the permission reason for a normal user.
    ASSERT_TRUE(QFile::setPermissions(dir.path() + "/closed", QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QString why;
    // Paths are joined under the temporary folder, so "missing/copy" points into a folder that
    // doesn't exist and "file/copy" goes through a regular file.
    EXPECT_FALSE(FileReplace::copyFile(dir.path() + '/' + c.source, dir.path() + '/' + c.target, &why));
    EXPECT_EQ(why, QString::fromUtf8(c.reason));
    // A write takes no source, so only cases with an existing file as the source can expect the
    // write to fail for the same target-side reason.
    if (QString::fromLatin1(c.source) == QLatin1String("file")) {
        QString written;
        EXPECT_FALSE(FileReplace::writeFile(dir.path() + '/' + c.target, "new", &written));
        EXPECT_EQ(written, why) << "a write fails for the same reason";
    }
    // Gives the owner write permission back on "closed" before the temporary folder is removed at
    // the end of the scope.
    QFile::setPermissions(dir.path() + "/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedCopy, ::testing::Values(
    CopyCase{"a folder in the target's place", "file", "folder", "这是一个文件夹"},
    CopyCase{"no source", "missing", "copy", "文件或文件夹不存在"},
    CopyCase{"a folder as the source", "folder", "copy", "这是一个文件夹"},
    CopyCase{"the target's folder missing", "file", "missing/copy", "文件或文件夹不存在"},
    CopyCase{"a file in the place of the target's folder", "file", "file/copy", "路径中有一项不是文件夹"},
    CopyCase{"a folder closed to writing", "file", "closed/copy", "没有权限", true}));

// The report line the repair window shows for a component that cannot be
// copied.
TEST(FailureReasons, NameTheComponentAndTheReason)
{
    QTemporaryDir root;
    // The tool folder and the system folder are separate paths under one temporary root, so the
    // test controls both.
    const ToolPaths paths{root.path() + "/tool", root.path() + "/system"};
    ASSERT_TRUE(QDir().mkpath(paths.toolDir + "/Vornocx"));
    // The component's target path is made as a folder, so copying the component into the system
    // folder has to fail.
    ASSERT_TRUE(QDir().mkpath(paths.targetPath("MSVCRT.dll")));
    writeFile(paths.sourcePath("MSVCRT.dll"), "component");
    FolderComponentFiles files(paths);
    // copyIn reports the failure by throwing CopyFailed; returning normally means the copy wrongly
    // succeeded.
    try {
        files.copyIn("MSVCRT.dll");
        FAIL() << "a folder cannot be replaced by the copy";
    } catch (const CopyFailed &e) {
        // The description joins a fixed prefix, the full target path and the system reason in
        // full-width parentheses.
        EXPECT_EQ(e.description(), "无法把组件复制到系统文件夹：" + paths.targetPath("MSVCRT.dll") + "（这是一个文件夹）");
    }
}

} // namespace
