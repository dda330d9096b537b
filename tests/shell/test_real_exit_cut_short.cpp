// The program in a process of its own, its exit killed right after each of
// its file operations in turn (the backup written whole, the archive written
// whole, the backup put in place, the archive put in place): the next start
// takes the run's state (said when the archive had not been written yet),
// and its own exit keeps it in both files; nothing is left under a temporary
// name, nothing is kept aside.
#include "DriverFolders.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct Folders : DriverFolders {
    Folders() { EXPECT_TRUE(seed()); }
};

// The files of the data folder and Bak/ besides the template, sorted.
QStringList filesBesideTheTemplate(const AppPaths &paths)
{
    QStringList files = QDir(paths.dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(AppPaths::templateName());
    for (const QString &name : QDir(paths.bakDir()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files << QStringLiteral("Bak/") + name;
    files.sort();
    return files;
}

TEST(RealExitCutShort, AfterEachFileOperationTheNextStartTakesTheRunAndItsExitKeepsIt)
{
    Folders f;
    // A first run and its exit: the archive and the backup hold one draw.
    ASSERT_TRUE(f.drive({QStringLiteral("store"), QStringLiteral("26010100")}).contains(QStringLiteral("exited")));
    const QStringList saved = filesBesideTheTemplate(f.paths);
    ASSERT_EQ(saved, (QStringList{QStringLiteral("Bak/pravik.dat"), QStringLiteral("pravik.dat"),
                                  QStringLiteral("pravik_copy.db")}));

    int killed = 0;
    for (int step = 1; step < 10; ++step) {
        const QString issue = QString::number(26010100 + step);
        QProcess run;
        run.setProcessEnvironment(f.env);
        run.start(f.driver, {QStringLiteral("store"), issue, QStringLiteral("kill-at-exit"), QString::number(step)});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        SCOPED_TRACE(out.toStdString());
        ASSERT_TRUE(out.contains(QStringLiteral("started")));
        const bool cut = run.exitStatus() == QProcess::CrashExit;
        if (cut) {
            ++killed;
            EXPECT_TRUE(out.contains(QStringLiteral("killed after %1: ").arg(step)));
        } else {
            EXPECT_TRUE(out.contains(QStringLiteral("exited")));
        }

        // The next start goes on from the run's state, and says so while the
        // archive is not the run's yet; its exit keeps that state in both.
        // Once the archive too was written whole, the next start puts it in
        // place as the exit would have, and has nothing to say.
        const bool onlyTheBackupWhole = out.contains(
            QRegularExpression(QStringLiteral("^killed after [0-9]+: ") + QRegularExpression::escape(f.paths.exitArchiveFile()) +
                                   QStringLiteral("\\.part$"),
                               QRegularExpression::MultilineOption));
        const QString next = f.drive({QStringLiteral("exit")});
        SCOPED_TRACE(next.toStdString());
        ASSERT_TRUE(next.contains(QStringLiteral("exited")));
        EXPECT_EQ(next.contains(QStringLiteral("message: 上次退出时只保存完了备份（Bak 文件夹），数据文件没有来得及更新：已改用备份，"
                                               "上次运行中的修改都在。")),
                  onlyTheBackupWhole);
        EXPECT_FALSE(next.contains(QStringLiteral("损坏")));
        EXPECT_FALSE(next.contains(QStringLiteral("另存为")));
        EXPECT_FALSE(next.contains(QStringLiteral("失败")));
        for (const QString &archive : {f.paths.dataArchiveFile(), f.paths.exitArchiveFile()}) {
            SCOPED_TRACE(archive.toStdString());
            const QStringList draws = drawsInArchive(archive, f.root.path());
            EXPECT_TRUE(draws.contains(issue));
            EXPECT_EQ(draws.size(), step + 1);
        }
        // Nothing left under a temporary name, nothing kept aside.
        EXPECT_EQ(filesBesideTheTemplate(f.paths), saved);
        if (!cut)
            break;
    }
    // Written whole: the backup, then the archive; put in place: the backup
    // (its folder flushed), then the archive (its folder flushed).
    EXPECT_EQ(killed, 4);
}

}  // namespace
