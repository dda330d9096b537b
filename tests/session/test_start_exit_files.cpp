// What the start and the exit say of the data files, without a window: the
// evidence the state taken rests on and what each state holds where only
// file times told them apart (a time in the future or equal times telling
// nothing), a backup taken over the sound archive, and an exit whose
// archive could not be replaced.
#include "ScriptedPrompter.h"
#include "StartFilesStates.h"
#include "TestEnv.h"
#include "session/StartExitFiles.h"
#include "store/DataArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using namespace StartFilesTest;


TEST(StartMessages, WhereOnlyTheTimesTellTheStartSaysWhatEachStateHolds)
{
    // The archive is cut off; the backup holds 30 draws.
    const struct Case {
        const char *what;
        // Draws put into the database copy; the backup always holds 30 (draws(30) below), so this
        // count alone decides which side the message calls larger.
        int copyDraws;
        int copyAge, backupAge;  // seconds; negative: in the future
        int order;               // the exit's order in both, 0: none
        // Whether the start is expected to take the database copy rather than the backup; it picks
        // the expected first line of the message.
        bool fromCopy;
        QString lines;  // what follows the line that names the kept state
    } cases[] = {
        {"a copy dated an hour ahead, a larger backup", 10, -3600, 100, 0, false,
         QStringLiteral("\r\n有文件的时间晚于现在（电脑的时钟可能设置有误），无法据此判断哪个较新，按规则使用了备份。"
                        "\r\n开奖数据：本次使用的备份 30 期，另存的数据库副本 10 期，备份较多；"
                        "投注号码：备份 0 注，数据库副本 0 注，一样多。")},
        {"equal times, a larger copy", 40, 100, 100, 0, false,
         QStringLiteral("\r\n两者的文件时间相同，无法判断哪个较新，按规则使用了备份。"
                        "\r\n开奖数据：本次使用的备份 30 期，另存的数据库副本 40 期，数据库副本较多；"
                        "投注号码：备份 0 注，数据库副本 0 注，一样多。"
                        "\r\n如果另存的数据库副本才是最新的，请退出程序后把 pravik.dat 和 Bak 文件夹中的 pravik.dat "
                        "移出数据文件夹，再把另存的文件改名为 pravik_copy.db，再启动程序。")},
        {"the copy newer by its time", 10, 10, 100, 0, true,
         QStringLiteral("\r\n两者哪个较新只能按文件时间判断，而文件时间可能不准。"
                        "\r\n开奖数据：本次使用的数据库副本 10 期，另存的备份 30 期，备份较多；"
                        "投注号码：数据库副本 0 注，备份 0 注，一样多。"
                        "\r\n如果另存的备份才是最新的，请退出程序后把 Bak 文件夹中的 pravik.dat 移出数据文件夹，"
                        "再用另存的文件替换 pravik.dat，再启动程序。")},
        {"the same exit's state, whatever the times", 10, -3600, 100, 4, false, QString()},
    };
    // Each case gets its own TestEnv, so no file from an earlier case is seen by the next start.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        // The data archive is cut off and holds one draw, so the start has to fall back on the
        // backup or the copy.
        makeArchive(paths.dataArchiveFile(), Archive::CutOff, {1}, "icon", env.root());
        QDir().mkpath(paths.bakDir());
        makeArchive(paths.exitArchiveFile(), Archive::Sound, draws(30), "icon", env.root(), c.order);
        makeDatabaseWith(paths.databaseBackupFile(), draws(c.copyDraws));
        // Both states get the same order. In the last case that is 4, which marks them as written
        // by the same exit, so no second state is kept and the message has no trailing lines.
        setOrder(paths.databaseBackupFile(), c.order);
        // Worked cases: a copy age of -3600 is an hour ahead, so the backup is used; 100 and 100
        // are equal, so the backup is used by rule; 10 against 100 makes the copy the newer, so it
        // is taken.
        setModifiedSecondsAgo(paths.databaseBackupFile(), c.copyAge);
        setModifiedSecondsAgo(paths.exitArchiveFile(), c.backupAge);

        ScriptedPrompter ask;
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_TRUE(StartExitFiles::prepare(wd, ask));
        ASSERT_EQ(ask.messages().size(), 1);
        const QString said = ask.lastMessage();
        const QString taken = c.fromCopy ? QStringLiteral("数据文件已损坏，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。")
                                         : QStringLiteral("数据文件已损坏，已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。");
        // The kept line appears only when the other state was saved aside. It names the state not
        // used: the backup when the copy was taken, the copy otherwise.
        const QString kept = wd.otherStateKeptAs().isEmpty()
                                 ? QString()
                                 : (c.fromCopy ? QStringLiteral("\r\n上次退出时保存的备份也完好，已另存为：")
                                               : QStringLiteral("\r\n上次启动时保存的数据库副本也完好，已另存为：")) +
                                       wd.otherStateKeptAs();
        // The one message is built in order: the state taken, where the damaged archive went, the
        // kept line, then the case's lines.
        EXPECT_EQ(said, taken + QStringLiteral("\r\n损坏的数据文件已另存为：") + wd.damagedArchiveKeptAs() + kept + c.lines);
        // The trailing lines appear exactly when a second state was kept aside.
        EXPECT_EQ(kept.isEmpty(), c.lines.isEmpty());
    }
}

TEST(StartMessages, ABackupLaterThanTheSoundArchiveIsSaid)
{
    // Ordered: the backup's order 7 beats the data file's 6, although the data file is the newer
    // by time. Unordered: both orders are 0, so the backup, written 10 s ago against 100 s, wins
    // by its time.
    for (const bool ordered : {true, false}) {
        SCOPED_TRACE(ordered ? "by the exit's order" : "by the file times");
        TestEnv env(false);
        const AppPaths &paths = env.paths();
        makeArchive(paths.dataArchiveFile(), Archive::Sound, draws(3), "icon", env.root(), ordered ? 6 : 0);
        QDir().mkpath(paths.bakDir());
        makeArchive(paths.exitArchiveFile(), Archive::Sound, draws(5), "icon", env.root(), ordered ? 7 : 0);
        setModifiedSecondsAgo(paths.dataArchiveFile(), ordered ? 10 : 100);
        setModifiedSecondsAgo(paths.exitArchiveFile(), ordered ? 100 : 10);

        ScriptedPrompter ask;
        WorkingDatabase wd(paths);
        wd.restoreDataArchive();
        ASSERT_TRUE(StartExitFiles::prepare(wd, ask));
        ASSERT_EQ(ask.messages().size(), 1);
        // Nothing was lost in either run, so the message comes with the information icon.
        EXPECT_EQ(ask.records().first().icon, PromptIcon::Information);
        if (ordered) {
            EXPECT_EQ(ask.lastMessage(), QStringLiteral("上次退出时只保存完了备份（Bak 文件夹），数据文件没有来得及更新："
                                                        "已改用备份，上次运行中的修改都在。"));
        } else {
            // Only the time-based choice keeps the data file aside and compares the two, here 5
            // draws against 3.
            EXPECT_EQ(ask.lastMessage(),
                      QStringLiteral("上次退出时保存的备份（Bak 文件夹）比数据文件新，已改用备份。"
                                     "\r\n原来的数据文件也完好，已另存为：") +
                          wd.otherStateKeptAs() +
                          QStringLiteral("\r\n两者哪个较新只能按文件时间判断，而文件时间可能不准。"
                                         "\r\n开奖数据：本次使用的备份 5 期，另存的数据文件 3 期，备份较多；"
                                         "投注号码：备份 0 注，数据文件 0 注，一样多。"));
        }
    }
}

TEST(StartMessages, ACopyLaterThanTheSoundArchiveIsSaidWithWhereItIsKept)
{
    TestEnv env(false);
    const AppPaths &paths = env.paths();
    // The copy's order 5 is later than the data file's 2. The data file is still used, and the
    // copy is kept aside; no file times are set, so the order alone tells them apart.
    makeArchive(paths.dataArchiveFile(), Archive::Sound, draws(3), "icon", env.root(), 2);
    makeDatabaseWith(paths.databaseBackupFile(), draws(7));
    setOrder(paths.databaseBackupFile(), 5);

    ScriptedPrompter ask;
    WorkingDatabase wd(paths);
    wd.restoreDataArchive();
    ASSERT_TRUE(StartExitFiles::prepare(wd, ask));
    ASSERT_EQ(ask.messages().size(), 1);
    EXPECT_EQ(ask.records().first().icon, PromptIcon::Information);
    EXPECT_EQ(ask.lastMessage(),
              QStringLiteral("上次启动时保存的数据库副本比数据文件新（数据文件可能被换成了较早的文件），程序使用了数据文件。"
                             "\r\n数据库副本已另存为：") +
                  wd.otherStateKeptAs() +
                  QStringLiteral("\r\n开奖数据：数据文件 3 期，数据库副本 7 期；投注号码：数据文件 0 注，数据库副本 0 注。"
                                 "\r\n如果数据库副本才是要用的数据，请退出程序后把 pravik.dat 和 Bak 文件夹中的 pravik.dat "
                                 "移出数据文件夹，再把另存的文件改名为 pravik_copy.db，再启动程序。"));
}

TEST(ExitMessages, AnArchiveThatCannotBeReplacedLeavesTheRunInTheBackupAndSaysSo)
{
    TestEnv env;
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    WorkingDatabase::closeDatabase();
    // The returned object is held until the end of the test, so the archive stays unreplaceable
    // through the save.
    const auto cannotReplace = archiveThatCannotBeReplaced(env.paths());
    ScriptedPrompter ask;
    WorkingDatabase wd(env.paths());
    StartExitFiles::save(wd, ask);
    ASSERT_EQ(ask.messages().size(), 1);
    // The message names the backup that holds the run's changes, then the data file it could not
    // update.
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("数据文件无法更新，本次运行的修改已保存在备份中，下次启动时程序会使用它：") +
                                     env.paths().exitArchiveFile() + QStringLiteral("\r\n") + env.paths().dataArchiveFile());
    // This case takes the exclamation icon, unlike the information icon the start messages use.
    EXPECT_EQ(ask.records().first().icon, PromptIcon::Exclamation);
}

}  // namespace
