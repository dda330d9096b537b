/*
 * Drives the main window's start and exit, and the whole program through runPravik, against data
 * folders put into bad states, and checks what the user is told and which files stay untouched.
 * Each test builds a TestEnv and then shapes its archive, working database or database copy with
 * WorkingDatabase, DataArchive and damageDatabaseTable before the start. A ScriptedPrompter,
 * created before the window, records every box so its text, icon and buttons can be compared.
 * Files are read as bytes before and after, so any write by a start or an exit that must not write
 * shows as a changed byte. withoutPaths strips paths so a message can be checked for Latin
 * letters.
 */
#include "shell/AppMain.h"
#include "shell/MainWindow.h"
#include "store/DataArchive.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

namespace {

TEST(StartupExit, SecondInstanceIsRefusedAndTouchesNothing)
{
    TestEnv env(false);
    // The restore gives the running instance a working database to append to.
    WorkingDatabase(env.paths()).restoreDataArchive();
    // The running instance: holds the lock and has changed its working database.
    QLockFile running(env.paths().instanceLockFile());
    // tryLock(0) takes the lock without waiting; the assertion makes sure the test holds it, as a
    // running instance would.
    ASSERT_TRUE(running.tryLock(0));
    {
        QFile f(env.paths().workingDatabase());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The appended bytes make the working database differ from anything a restore would write,
        // so a second instance that restored or packed would change it.
        f.write("rows of the running session");
    }
    const QByteArray working = readFileBytes(env.paths().workingDatabase());
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());

    ScriptedPrompter prompter;
    // The refused start still returns 0, after exactly one information box.
    EXPECT_EQ(runPravik(env.paths()), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("程序正在运行,不允许同时打开多个!!!")});
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
    EXPECT_EQ(readFileBytes(env.paths().workingDatabase()), working);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
}

TEST(StartupExit, MissingWorkingDatabaseFallsBackToTheCopy)
{
    TestEnv env(false);
    // The archive is unreadable, so creation leaves no working database; the
    // copy of the program folder takes its place.
    QFile::copy(QStringLiteral(PRAVIK_DATA_DB), env.paths().databaseBackupFile());
    QFile::setPermissions(env.paths().databaseBackupFile(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(env.paths().dataArchiveFile());
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // The copy holds no draws, so the history is empty and the start asks for draws to be added.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 0);
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！")));
    w.Form_Unload(false);
}

TEST(StartupExit, NoDatabaseAndNoCopyEndsWithAMessage)
{
    TestEnv env(false);
    // With no archive and no copy, Form_Load fails after exactly one message and leaves no working
    // database behind.
    QFile::remove(env.paths().dataArchiveFile());
    ScriptedPrompter prompter;
    MainWindow w(env.paths());
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(env.paths().workingDatabase()));
}

// The message with every path of the data folder and the files' own names
// taken out: what is left is the program's own words.
QString withoutPaths(QString text, const AppPaths &paths)
{
    // Removes the data folder path and everything after it up to whitespace or a full-width colon,
    // where the messages end a path.
    text.remove(QRegularExpression(QRegularExpression::escape(paths.dataDir()) + QStringLiteral("[^\\s：]*")));
    // Removes any run of file-name characters around the archive or copy name, for example a name
    // with a suffix or a trailing ellipsis.
    text.remove(QRegularExpression(QStringLiteral("[A-Za-z0-9_./-]*(%1|%2)[A-Za-z0-9_./…-]*")
                                       .arg(QRegularExpression::escape(AppPaths::archiveName()),
                                            QRegularExpression::escape(AppPaths::databaseCopyName()))));
    return text.remove(QStringLiteral("Bak"));
}

TEST(StartupExit, ADatabaseThatDoesNotOpenEndsWithEachFileAndWhatToDo)
{
    TestEnv env(false);
    // An archive whose first member is no database at all.
    QFile junk(env.root() + QStringLiteral("/junk"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A 4096-byte file of 'j' and a small second file are packed, so the archive itself unpacks
    // but its first member is not a database.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    QFile icon(env.root() + QStringLiteral("/icon"));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write("icon");
    icon.close();
    ASSERT_TRUE(DataArchive::packTwoFiles(junk.fileName(), icon.fileName(), env.paths().dataArchiveFile()));
    ScriptedPrompter prompter;
    MainWindow w(env.paths());
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString said = prompter.lastMessage();
    // The message opens with the summary line and then the data folder line, each ended by \r\n.
    EXPECT_TRUE(said.startsWith(QStringLiteral("数据文件已损坏，数据库副本和备份也无法使用！\r\n数据文件夹：") +
                                env.paths().dataDir() + QStringLiteral("\r\n")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("数据文件 ") + env.paths().dataArchiveFile() + QStringLiteral("：已损坏。")));
    // Reinstalling changes nothing of the data folder: not what to do.
    EXPECT_FALSE(said.contains(QStringLiteral("需要重新安装")));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Information);
    // Said in the program's own words, not the database engine's.
    EXPECT_FALSE(withoutPaths(said, env.paths()).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << said.toStdString();
}

TEST(StartupExit, ADamagedWorkingDatabaseFallsBackToTheCopyAndSaysSo)
{
    TestEnv env(false);
    // The copy of the last start holds one draw; the archive's database is damaged.
    WorkingDatabase(env.paths()).restoreDataArchive();
    {
        WorkingDatabase wd(env.paths());
        wd.openDatabase();
        TestEnv::insertDraw(26010101, 1, 3, 5, 7, 9);
        WorkingDatabase::closeDatabase();
    }
    // The working database with its one draw becomes the copy; the archive is then rebuilt from a
    // damaged working database.
    ASSERT_TRUE(DataArchive::replaceFileAtomically(env.paths().workingDatabase(), env.paths().databaseBackupFile()));
    damageDatabaseTable(env.paths().workingDatabase(), QStringLiteral("过滤条件"));
    ASSERT_TRUE(DataArchive::packTwoFiles(env.paths().workingDatabase(), env.paths().archiveSecondMember(),
                                          env.paths().dataArchiveFile()));

    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    // The bytes are read before Form_Load so the file set aside can be compared with the archive
    // as it was.
    const QByteArray damaged = readFileBytes(env.paths().dataArchiveFile());
    ASSERT_TRUE(w.Form_Load());
    // The damaged archive is kept aside, where no exit writes.
    const QStringList aside =
        QDir(env.paths().dataDir()).entryList({AppPaths::archiveName() + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFileBytes(env.paths().inDataDir(aside.first())), damaged);
    EXPECT_EQ(prompter.messages().first(),
              QStringLiteral("数据文件已损坏，已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。\r\n"
                             "损坏的数据文件已另存为：") +
                  env.paths().inDataDir(aside.first()));
    // One draw in the history shows the copy was loaded, and quick_check shows it is sound.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(), 1);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    w.Form_Unload(false);
}

TEST(StartupExit, NoSoundDatabaseEndsTheStartWithAMessage)
{
    // The two cases differ only in the copy: damaged or absent, which the fourth line of the
    // message reports as 已损坏 or 不存在.
    for (bool copyDamaged : {true, false}) {
        SCOPED_TRACE(copyDamaged ? "copy damaged" : "no copy");
        TestEnv env(false);
        WorkingDatabase(env.paths()).restoreDataArchive();
        if (copyDamaged) {
            QFile::copy(env.paths().workingDatabase(), env.paths().databaseBackupFile());
            damageDatabaseTable(env.paths().databaseBackupFile(), QStringLiteral("过滤条件"));
        }
        damageDatabaseTable(env.paths().workingDatabase(), QStringLiteral("过滤条件"));
        ASSERT_TRUE(DataArchive::packTwoFiles(env.paths().workingDatabase(), env.paths().archiveSecondMember(),
                                              env.paths().dataArchiveFile()));
        const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());

        ScriptedPrompter prompter;
        MainWindow w(env.paths());
        EXPECT_FALSE(w.Form_Load());
        ASSERT_EQ(prompter.messages().size(), 1);
        // Only the first four \r\n-separated lines are compared; anything after them is not
        // checked.
        EXPECT_EQ(prompter.lastMessage().section(QStringLiteral("\r\n"), 0, 3),
                  QStringLiteral("数据文件已损坏，数据库副本和备份也无法使用！\r\n数据文件夹：%1\r\n"
                                 "数据文件 %2：已损坏。\r\n数据库副本 %3：%4。")
                      .arg(env.paths().dataDir(), env.paths().dataArchiveFile(), env.paths().databaseBackupFile(),
                           copyDamaged ? QStringLiteral("已损坏") : QStringLiteral("不存在")));
        EXPECT_FALSE(QSqlDatabase::contains(QLatin1String(kMainConnection)));
        EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    }
}

TEST(StartupExit, ADatabaseDamagedDuringTheRunIsNotPackedAtExit)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    // The main connection is closed before the table is damaged, and the prompter is cleared so
    // the only record counted comes from Form_Unload.
    WorkingDatabase::closeDatabase();
    damageDatabaseTable(env.paths().workingDatabase(), QStringLiteral("过滤条件"));
    prompter.clear();
    EXPECT_TRUE(w.Form_Unload(false));
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(
        QStringLiteral("数据库已损坏，本次运行的修改无法保存，数据文件保留上次退出时的内容！")));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Critical);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    // No exit archive is written when the damaged database is not packed.
    EXPECT_FALSE(QFile::exists(env.paths().exitArchiveFile()));
}

TEST(StartupExit, ConfirmedExitPacksTheRunIntoTheArchive)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    TestEnv::insertDraw(26010101, 1, 3, 5, 7, 9);

    // No keeps everything as it is.
    prompter.answerMessage(PromptAnswer::No);
    // Answering No makes Form_Unload return false and leaves the main connection open, so the run
    // goes on.
    EXPECT_FALSE(w.Form_Unload());
    EXPECT_TRUE(QSqlDatabase::contains(QLatin1String(kMainConnection)));

    prompter.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(w.Form_Unload());
    EXPECT_EQ(prompter.records().last().text, QStringLiteral("确认要退出吗？"));
    EXPECT_EQ(prompter.records().last().buttons, PromptButtons::YesNo);
    const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
    // After a confirmed exit the archive and the exit archive are byte-equal, and the archive's
    // first member is the working database.
    EXPECT_EQ(archive, readFileBytes(env.paths().exitArchiveFile()));
    const auto members = archiveMembers(archive);
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->first, readFileBytes(env.paths().workingDatabase()));
}

TEST(StartupExit, FailedPackAtExitSaysSoAndKeepsThePreviousArchive)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    const QByteArray before = readFileBytes(env.paths().dataArchiveFile());
    // Without the second member the pack fails; Form_Unload still returns true, shows a critical
    // box and leaves the archive's bytes as they were.
    QFile::remove(env.paths().archiveSecondMember());
    EXPECT_TRUE(w.Form_Unload(false));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Critical);
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), before);
}

}  // namespace
