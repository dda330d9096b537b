// Users in the main window: the login at start-up in multi-user mode, the
// user switch, the save at exit, and the condition-set menu items and
// deferred actions of the quick setup window.

#include "ConditionRows.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "bets/ui/BetsPage.h"
#include "filter/BetGridModel.h"
#include "filter/FilterRun.h"
#include "shell/MainWindow.h"
#include "store/DataArchive.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "widgets/TabStrip.h"
#include "Activation.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QUuid>

namespace {

// Drives the main window in multi-user mode through scripted login dialogs and prompts, then
// checks the title, the user files and the data archive that each path leaves. Every test sets
// dialogs.onLogin before the call that opens a login, either Form_Load at start-up or the
// mnu_UserQiehuan menu item, because that script is what answers the dialog. The fixture's SetUp
// first rewrites the program folder's archive into multi-user state. kDash sits between
// BaseCaption and the user name in an expected window title, as in BaseCaption + kDash + "bob".
const QString kDash = QStringLiteral("  —— ");

// A file that cannot be opened reads as an empty byte array, so a before-and-after comparison of
// archive bytes still runs when the file is missing.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The archive of the program folder as a run in multi-user mode left it.
void multiUserArchive(const AppPaths &paths)
{
    // Restores the archive into the working database, adds one draw, sets 用户模式.模式 to 2 and saves
    // it back at exit, which must report Saved. The exit archive this save leaves is then removed,
    // so the tests that expect no exit archive start without one. An ASSERT failure here returns
    // only from this function, but gtest then skips the test body because SetUp had a fatal
    // failure.
    WorkingDatabase wd(paths);
    ASSERT_TRUE(wd.restoreDataArchive());
    wd.openDatabase();
    TestEnv::insertDraw(26030801, 1, 3, 5, 7, 9);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=2"));
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    QFile::remove(paths.exitArchiveFile());
}

QStringList fileRows(const QString &path)
{
    // Reads a user file's condition rows through its own connection named by a fresh UUID, so it
    // never collides with the main connection; the QSqlDatabase copy lives in the inner block so
    // it is gone before removeDatabase, which Qt warns about otherwise.
    const QString name = QStringLiteral("peek-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList rows;
    {
        QSqlDatabase db = WorkingDatabase::openFile(name, path, true);
        rows = conditionRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

std::function<void(LoginWindow &)> logIn(const QString &name, const QString &password)
{
    return [=](LoginWindow &d) {
        ScriptedDialogs::typeLogin(d, name, password);
        d.cmdOK_Click();
    };
}

void alterConditions(int seed)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=? WHERE ID IN (2, 1030, 3900)"), {seed});
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间4=1, 自定义组7=1 WHERE 号码=?"), {seed % 11 + 1});
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 最小值=?"), {seed});
}

class MultiUser : public ::testing::Test {
protected:
    // env is a member built before SetUp runs, so its paths already exist here.
    void SetUp() override { multiUserArchive(env.paths()); }
    // A user's conditions live in the data folder under the user name plus the .uOrvane suffix,
    // e.g. bob.uOrvane.
    QString userFile(const QString &name) const { return env.paths().inDataDir(name + QStringLiteral(".uOrvane")); }
    void trigger(MainWindow &w, const QString &key) { w.menuItem(key)->trigger(); }

    TestEnv env{false};
    ScriptedPrompter prompter;  // answers Yes to the new-user question
    ScriptedDialogs dialogs;
};

// The name typed at the start-up login, in the dialog recorded as frmODBCLogon, becomes
// CurrentUserName, the title's suffix and the name of a new user file.
TEST_F(MultiUser, StartUpLogsInAndPutsTheNameIntoTheTitle)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_TRUE(dialogs.opened.contains(QStringLiteral("frmODBCLogon")));
    EXPECT_EQ(w.state().CurrentUserName, QStringLiteral("bob"));
    EXPECT_EQ(w.windowTitle(), w.state().BaseCaption + kDash + QStringLiteral("bob"));
    EXPECT_TRUE(w.menu(QStringLiteral("mnu_User"))->menuAction()->isVisible());
    EXPECT_TRUE(QFile::exists(userFile(QStringLiteral("bob"))));
    w.Form_Unload(false);
}

// Both ways out of the start-up login, closing the dialog and its 退出系统 button, must make Form_Load
// return false with no user, ask no exit question, leave the archive untouched and write no exit
// archive.
TEST_F(MultiUser, LeavingTheLoginAtStartUpEndsWithoutTheExitPath)
{
    const struct {
        const char *how;
        std::function<void(LoginWindow &)> script;
    } cases[] = {
        {"closed", [](LoginWindow &d) { d.reject(); }},
        {"退出系统", [](LoginWindow &d) { d.cmd_End_Click(); }},
    };
    for (const auto &k : cases) {
        // Taken before each case, so each case is compared with the state it started from.
        const QByteArray archive = bytesOf(env.paths().dataArchiveFile());
        prompter.clear();
        dialogs.onLogin = k.script;
        {
            // The window is destroyed at the end of this block, so the checks below also see what
            // its teardown did.
            MainWindow w(env.paths());
            EXPECT_FALSE(w.Form_Load()) << k.how;
            EXPECT_TRUE(w.state().CurrentUserName.isEmpty());
        }
        EXPECT_FALSE(prompter.messages().contains(QStringLiteral("确认要退出吗？"))) << k.how;
        EXPECT_EQ(bytesOf(env.paths().dataArchiveFile()), archive) << k.how;
        EXPECT_FALSE(QFile::exists(env.paths().exitArchiveFile())) << k.how;
        // Closed after each case so the next case's Form_Load starts without the connection the
        // last one left.
        WorkingDatabase::closeDatabase();
    }
}

TEST_F(MultiUser, UserSwitchSavesTheSetAndLoadsTheNextUsersSet)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Seed 7 makes bob's set differ from the factory set, so the checks below can tell whose set
    // is loaded.
    alterConditions(7);
    const QStringList bobs = conditionRows(Sql::mainDb());

    dialogs.onLogin = logIn(QStringLiteral("amy"), QStringLiteral("pw"));
    // Tab 3 is selected before the switch; the switch must leave tab 1 selected.
    w.selectTopTab(3);
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    // The switch first saves bob's set to his file, which fileRows reads back through a separate
    // connection.
    EXPECT_EQ(fileRows(userFile(QStringLiteral("bob"))), bobs);
    EXPECT_EQ(w.state().CurrentUserName, QStringLiteral("amy"));
    EXPECT_EQ(w.windowTitle(), w.state().BaseCaption + kDash + QStringLiteral("amy"));
    EXPECT_EQ(w.TabStrip_Top()->selectedIndex(), 1);
    EXPECT_NE(conditionRows(Sql::mainDb()), bobs);  // amy starts from the factory set

    // Logging in as BOB must bring back the user bob: the name is matched regardless of case, the
    // stored spelling is kept, and his saved set replaces amy's.
    dialogs.onLogin = logIn(QStringLiteral("BOB"), QStringLiteral("pw"));
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    EXPECT_EQ(w.state().CurrentUserName, QStringLiteral("bob"));
    EXPECT_EQ(conditionRows(Sql::mainDb()), bobs);
    w.Form_Unload(false);
}

// The switch deletes the bet list of the user before: the bets page shows an
// empty grid to the next one.
TEST_F(MultiUser, AUserSwitchLeavesTheNextUserAnEmptyBetGrid)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Picking five of eleven numbers gives C(11,5) = 462 bets in the grid for draw 26030802.
    ASSERT_EQ(w.betsPage()->filterRun().initChoseNumber(26030802).rows, 462);
    w.selectTopTab(3);
    ASSERT_EQ(w.betsPage()->gridModel().rowCount(), 462);

    dialogs.onLogin = logIn(QStringLiteral("amy"), QStringLiteral("pw"));
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    ASSERT_EQ(w.state().CurrentUserName, QStringLiteral("amy"));
    w.selectTopTab(3);
    // After the switch 日志表 holds no rows, and the bets page shows none either.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(), 0);
    EXPECT_EQ(w.betsPage()->gridModel().rowCount(), 0);
    w.Form_Unload(false);
}

TEST_F(MultiUser, ClosedSwitchKeepsTheCurrentUser)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Closing the switch's login dialog changes nothing: bob stays logged in and in the title.
    dialogs.onLogin = [](LoginWindow &d) { d.reject(); };
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    EXPECT_EQ(w.state().CurrentUserName, QStringLiteral("bob"));
    EXPECT_EQ(w.windowTitle(), w.state().BaseCaption + kDash + QStringLiteral("bob"));
    w.Form_Unload(false);
}

TEST_F(MultiUser, EndingTheProgramAtASwitchSkipsTheExitPath)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Taken after the load, so the check shows that neither the switch nor the unload wrote the
    // archive.
    const QByteArray archive = bytesOf(env.paths().dataArchiveFile());
    dialogs.onLogin = [](LoginWindow &d) { d.cmd_End_Click(); };
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    // Cleared after the switch so only what the unload asks is counted; Form_Unload(true) must
    // then ask nothing and return true.
    prompter.clear();
    EXPECT_TRUE(w.Form_Unload(true));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(bytesOf(env.paths().dataArchiveFile()), archive);
}

// bob's changed set is written to his file at exit; a session as 临时用户 with no password writes no
// user file and leaves the template file byte for byte as it was.
TEST_F(MultiUser, ExitSavesTheUsersSetButNothingForTheGuest)
{
    {
        dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
        MainWindow w(env.paths());
        ASSERT_TRUE(w.Form_Load());
        alterConditions(4);
        const QStringList bobs = conditionRows(Sql::mainDb());
        ASSERT_TRUE(w.Form_Unload(false));
        EXPECT_EQ(fileRows(userFile(QStringLiteral("bob"))), bobs);
    }
    {
        dialogs.onLogin = logIn(QStringLiteral("临时用户"), QString());
        MainWindow w(env.paths());
        ASSERT_TRUE(w.Form_Load());
        const QByteArray tpl = bytesOf(env.paths().templateFile());
        ASSERT_TRUE(w.Form_Unload(false));
        EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("临时用户"))));
        EXPECT_EQ(bytesOf(env.paths().templateFile()), tpl);
    }
}

TEST_F(MultiUser, AUserFileThatDidNotLoadIsNeverWrittenOver)
{
    // bob's file exists, then is damaged before his next login.
    {
        dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
        MainWindow w(env.paths());
        ASSERT_TRUE(w.Form_Load());
        ASSERT_TRUE(w.Form_Unload(false));
    }
    // Overwrites bob's file with bytes that are not a database, so his next login cannot load it.
    writeFileBytes(userFile(QStringLiteral("bob")), "what is left of bob's conditions");
    const QByteArray damaged = bytesOf(userFile(QStringLiteral("bob")));

    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // The login still succeeds with a damaged user file, and this message is shown.
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral(
        "用户文件丢失或损坏,无法打开！\r\n本次登录的条件设置不会保存到该用户文件，文件保持原样。")));
    alterConditions(5);
    // Neither the switch to another user nor the exit saves over it.
    dialogs.onLogin = logIn(QStringLiteral("amy"), QStringLiteral("pw"));
    trigger(w, QStringLiteral("mnu_UserQiehuan"));
    // The switch to amy leaves bob's damaged file exactly as it was.
    EXPECT_EQ(bytesOf(userFile(QStringLiteral("bob"))), damaged);
    // amy's own file loaded: hers is saved again.
    alterConditions(6);
    const QStringList amys = conditionRows(Sql::mainDb());
    ASSERT_TRUE(w.Form_Unload(false));
    EXPECT_EQ(bytesOf(userFile(QStringLiteral("bob"))), damaged);
    EXPECT_EQ(fileRows(userFile(QStringLiteral("amy"))), amys);
}

TEST_F(MultiUser, AFailedSaveAtTheSessionsEndIsNotAskedAndTheRunIsPacked)
{
    dialogs.onLogin = logIn(QStringLiteral("bob"), QStringLiteral("pw"));
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Adds a draw so the working database now differs from the archive made in SetUp.
    TestEnv::insertDraw(26030802, 2, 4, 6, 8, 10);
    // Something in the file's place that no file replaces.
    ASSERT_TRUE(QFile::remove(userFile(QStringLiteral("bob"))));
    ASSERT_TRUE(QDir().mkdir(userFile(QStringLiteral("bob"))));
    prompter.clear();
    // The session end must show no message for the failed save, and the archive's first member
    // must equal the working database as it is now, so the draw added above was packed.
    w.sessionEnding();
    EXPECT_TRUE(prompter.messages().isEmpty());
    const auto members = archiveMembers(bytesOf(env.paths().dataArchiveFile()));
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->first, bytesOf(env.paths().workingDatabase()));
}

// Runs without the MultiUser archive and drives export, import and restore twice each, once by
// menu item and once by setDialogActionCode plus activate, which must reset the code to 0.
TEST(ConditionSetMenus, MenuItemsAndDeferredActionsRunTheCommands)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    const QString file = env.root() + QStringLiteral("/set.Orvane");
    // Counts the 过滤条件 rows with ID below 40 that are not 0; a restore must bring this to 0.
    const auto picked = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID<40 AND VALUE<>0")).toInt();
    };
    const struct {
        const char *menuItem;  // or nullptr: the deferred action `code`
        int code;
        bool withFile;
        const char *message;
    } cases[] = {
        {"daocu", 0, true, "导出完成！"},
        {"daoru", 0, true, "导入完成！"},
        {"huanyuan", 0, false, "全部过滤条件已还原为默认值！"},
        {nullptr, 1, true, "导出完成！"},
        {nullptr, 2, true, "导入完成！"},
        {nullptr, 3, false, "全部过滤条件已还原为默认值！"},
    };
    for (const auto &k : cases) {
        prompter.clear();
        // Every case starts with IDs 1 to 11 at 1, so a restore has picked values to clear.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID<=11"));
        if (k.withFile) {
            prompter.answerFile(file);
            // From the second export on the file exists, so the overwrite question is answered Yes
            // before it is asked.
            if (QFile::exists(file))
                prompter.answerMessage(PromptAnswer::Yes);  // overwrite
        }
        if (k.menuItem) {
            w.menuItem(QString::fromLatin1(k.menuItem))->trigger();
        } else {
            w.setDialogActionCode(k.code);
            activate(w);
            EXPECT_EQ(w.dialogActionCode(), 0);
        }
        // The menu cases all have code 0, so the code printed with a failure tells apart only the
        // deferred-action cases.
        EXPECT_EQ(prompter.lastMessage(), QString::fromUtf8(k.message)) << k.code;
        if (QString::fromUtf8(k.message).startsWith(QStringLiteral("全部"))) {
            EXPECT_EQ(picked(), 0) << k.code;
        }
        if (QString::fromUtf8(k.message).startsWith(QStringLiteral("导入"))) {
            // An import must leave top tab index 2 selected.
            EXPECT_EQ(w.TabStrip_Top()->selectedIndex(), 2) << k.code;
        }
    }
    w.Form_Unload(false);
}

}  // namespace
