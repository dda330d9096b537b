/*
 * Drives the main window's start-up through SpyWindow, with ScriptedDialogs answering the
 * first-run, lottery-type and login windows and ScriptedPrompter recording each message, and
 * checks what every start asks, stores and shows. Each test builds a TestEnv, sets the dialog
 * scripts, calls Form_Load and reads the results from the names of the opened dialogs, the
 * prompter's records, the window's calls list and the main database. Several tests start twice on
 * the same TestEnv paths, so the second start sees only what the first left in the data archive.
 * seedArchive writes such an archive directly, without a window.
 */
#include "shell/FirstRunDialog.h"
#include "shell/LotteryTypeDialog.h"
#include "shell/MainStatusBar.h"
#include "shell/SiteLinks.h"
#include "shell/SplashWindow.h"
#include "conditions/ui/ConditionsPage.h"
#include "store/ui/HistoryPage.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"
#include "Activation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include <functional>

namespace {

// The message start-up gives when the history holds no draw. The empty-history test expects it to
// be the only message, and the order test expects it between the first distribution build and the
// lottery-type window.
const QString kEmptyHistory = QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！");

// Reads the stored user mode from the main database rather than from the window state, so a test
// can tell what the first-run choice actually left in storage.
int storedUserMode() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 模式 FROM 用户模式")).toInt(); }

// Puts draws into the shipped archive of the program folder, as a run that
// downloaded them and exited would have.
void seedArchive(const AppPaths &paths, const QList<qint32> &issues, int userMode = 0)
{
    WorkingDatabase wd(paths);
    // The shipped archive is restored into the working database before it is opened, so the draws
    // are added on top of a complete installation.
    ASSERT_TRUE(wd.restoreDataArchive());
    wd.openDatabase();
    for (qint32 issue : issues)
        TestEnv::insertDraw(issue, 1, 3, 5, 7, 9);
    // Storing a nonzero mode is what lets the next start skip the first-run window; the test with
    // draws seeds mode 1 and expects no dialog at all.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=?"), {userMode});
    // The connection is closed before saveAtExit, and Saved must come back, so the archive of the
    // program folder holds the draws when the caller's window starts.
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
}

TEST(StartupSequence, FirstStartAsksForTheUserModeAndTheNextStartDoesNot)
{
    // Option 1 is single-user mode with no user menu; option 2 is multi-user mode, which shows the
    // user menu and opens the login window.
    const struct {
        int option;
        bool userMenu;
    } cases[] = {{1, false}, {2, true}};
    for (const auto &k : cases) {
        TestEnv env(false);
        {
            ScriptedPrompter prompter;
            ScriptedDialogs dialogs;
            dialogs.onFirstRun = [&](FirstRunDialog &d) {
                d.Option_userMode_Click(k.option);
                d.cmdOK_Click();
            };
            SpyWindow w(env.paths());
            ASSERT_TRUE(w.Form_Load());
            // value(0) gives an empty string when no dialog opened, so a missing first-run window
            // fails the comparison instead of reading past the list.
            EXPECT_EQ(dialogs.opened.value(0), QStringLiteral("frmFirstrun"));
            EXPECT_EQ(w.state().UserMode, k.option);
            EXPECT_EQ(storedUserMode(), k.option);
            EXPECT_EQ(w.menu(QStringLiteral("mnu_User"))->menuAction()->isVisible(), k.userMenu);
            // Multi-user mode logs a user in (here the guest) and adds the name to the title.
            EXPECT_EQ(dialogs.opened.contains(QStringLiteral("frmODBCLogon")), k.userMenu);
            // Only in multi-user mode does the guest login add its suffix to the base caption; in
            // single-user mode the title is the base caption alone.
            EXPECT_EQ(w.windowTitle(),
                      k.userMenu ? w.state().BaseCaption + QStringLiteral("  —— 临时用户") : w.state().BaseCaption);
            EXPECT_FALSE(w.state().BaseCaption.isEmpty());
            w.Form_Unload(false);
        }
        ScriptedPrompter prompter;
        ScriptedDialogs dialogs;
        SpyWindow again(env.paths());
        ASSERT_TRUE(again.Form_Load());
        // The second start on the same paths reads the stored mode and must not ask again, yet it
        // ends with the same UserMode.
        EXPECT_FALSE(dialogs.opened.contains(QStringLiteral("frmFirstrun")));
        EXPECT_EQ(again.state().UserMode, k.option);
        again.Form_Unload(false);
    }
}

// "退出系统", Escape and the close box all end the program before a mode is
// kept: the next start asks again.
TEST(StartupSequence, EndingInTheFirstRunWindowLeavesTheArchiveAsItWas)
{
    const struct {
        const char *how;
        std::function<void(FirstRunDialog &)> leave;
    } cases[] = {
        {"退出系统", [](FirstRunDialog &d) { d.cmd_End_Click(); }},
        {"Escape", [](FirstRunDialog &d) { d.reject(); }},
        {"close box", [](FirstRunDialog &d) { d.close(); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.how);
        TestEnv env(false);
        // The archive's bytes are taken before any start, so a leaving start can be checked to
        // have written nothing to it.
        const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
        {
            ScriptedPrompter prompter;
            ScriptedDialogs dialogs;
            dialogs.onFirstRun = [&](FirstRunDialog &d) {
                // A mode is chosen before leaving, to show that even a chosen mode is not kept
                // when the window is left without OK.
                d.Option_userMode_Click(2);
                k.leave(d);
            };
            {
                // The window is destroyed inside its own block before the files are checked, so
                // anything it would write on destruction shows up in the checks below.
                SpyWindow w(env.paths());
                EXPECT_FALSE(w.Form_Load());
            }
            // Leaving from the first-run window ends at once, without the exit confirmation the
            // main window asks for.
            EXPECT_FALSE(prompter.messages().contains(QStringLiteral("确认要退出吗？")));
            EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
            // No exit archive is written either, so nothing of this start reaches the next one.
            EXPECT_FALSE(QFile::exists(env.paths().exitArchiveFile()));
        }
        ScriptedPrompter prompter;
        ScriptedDialogs dialogs;
        SpyWindow again(env.paths());
        ASSERT_TRUE(again.Form_Load());
        // Because nothing was kept, the next start opens the first-run window as its first dialog
        // again.
        EXPECT_EQ(dialogs.opened.value(0), QStringLiteral("frmFirstrun"));
        again.Form_Unload(false);
    }
}

TEST(StartupSequence, EmptyHistoryAsksForTheLotteryTypeAndDownloadsOnActivation)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    dialogs.onLotteryType = [](LotteryTypeDialog &d) {
        // Game 4 is picked and confirmed; the group_concat below must give exactly "4", so no
        // other row may be left in use.
        d.OptionSSC_Click(4);
        d.cmdOK_Click();
    };
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(dialogs.opened, (QStringList{QStringLiteral("frmFirstrun"), QStringLiteral("frmDB")}));
    ASSERT_EQ(prompter.messages(), QStringList{kEmptyHistory});
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM 彩票类型 WHERE 使用=1")).toString(),
              QStringLiteral("4"));

    // The download waits for the window to be active; it runs once.
    EXPECT_EQ(w.dialogActionCode(), 16);
    EXPECT_EQ(downloadsBegun(prompter), 0);
    activate(w);
    // The second activation finds the code already back at 0, so only one download begins.
    activate(w);
    EXPECT_EQ(downloadsBegun(prompter), 1);
    EXPECT_EQ(w.dialogActionCode(), 0);
    w.Form_Unload(false);
}

TEST(StartupSequence, ClosingTheLotteryTypeWindowKeepsTheChoiceAndStartsNoDownload)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    // The window is left without OK: the pick is stored at once on the option click, but no action
    // code is left, so activation starts nothing.
    dialogs.onLotteryType = [](LotteryTypeDialog &d) { d.OptionSSC_Click(7); };
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.dialogActionCode(), 0);
    activate(w);
    EXPECT_EQ(downloadsBegun(prompter), 0);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 序号 FROM 彩票类型 WHERE 使用=1")).toInt(), 7);
    w.Form_Unload(false);
}

TEST(StartupSequence, StepsRunInTheirOrder)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    // The scripts capture this pointer by reference and read it only when called, so it may be set
    // after the window is built but must be set before Form_Load.
    SpyWindow *window = nullptr;
    // Each window and message takes its place among the calls.
    dialogs.onFirstRun = [&](FirstRunDialog &d) {
        window->calls << QStringLiteral("frmFirstrun");
        // The splash window is gone and the main window shown by now.
        EXPECT_EQ(window->splash(), nullptr);
        EXPECT_TRUE(window->isVisible());
        d.cmdOK_Click();
    };
    dialogs.onLotteryType = [&](LotteryTypeDialog &) { window->calls << QStringLiteral("frmDB"); };
    // Every message text joins the calls list too, so dialogs, messages and the window's recorded
    // steps all show in one order.
    prompter.onMessage = [&](const PromptRecord &r) { window->calls << r.text; };
    SpyWindow w(env.paths());
    window = &w;
    ASSERT_TRUE(w.Form_Load());
    // The status bar refills the common groups itself; start-up does once more at its end.
    // The history page's switch to the distribution view builds it; the
    // omission page is built once the history is there.
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("refreshPickButtons"), QStringLiteral("showStatusBar"),
                                    QStringLiteral("loadComboZDYcyfz"), QStringLiteral("frmFirstrun"),
                                    QStringLiteral("buildHaoMaFenBu(0,1)"), kEmptyHistory, QStringLiteral("frmDB"),
                                    QStringLiteral("loadCombo_QSofYLFX"), QStringLiteral("showYLFX"),
                                    QStringLiteral("loadComboZDYcyfz")}));
    // Start-up leaves the quick-setup page on its first page: the button offers the next page and
    // the second page is hidden.
    EXPECT_EQ(w.conditionsPage()->quickSetupPage().KuaiSuPageCaption, QStringLiteral("下一页>"));
    EXPECT_FALSE(w.conditionsPage()->quickSetupPage().KuaiSuPage2Visible);
    w.Form_Unload(false);
}

TEST(StartupSequence, TheSplashWindowStandsWhileTheSlowStepsRunAndGivesWayToAMessage)
{
    TestEnv env(false);
    // Without the data archive start-up fails and reports it, which gives a message to catch while
    // the splash window exists.
    QFile::remove(env.paths().dataArchiveFile());
    ScriptedPrompter prompter;
    SpyWindow w(env.paths());
    // The splash stands on top of every window: a message of the start-up
    // would wait unseen behind it.
    bool splashMade = false;
    // Starts true so the check below fails if no message ever arrives, besides failing on a splash
    // that is still shown.
    bool splashShown = true;
    prompter.onMessage = [&](const PromptRecord &) {
        splashMade = w.splash() != nullptr;
        splashShown = splashMade && w.splash()->isVisible();
    };
    EXPECT_FALSE(w.Form_Load());
    EXPECT_TRUE(splashMade);
    EXPECT_FALSE(splashShown);
    // The splash is gone once the failed start returns.
    EXPECT_EQ(w.splash(), nullptr);
    // The start-up's own prompter is put back.
    EXPECT_EQ(&Seams::prompter(), &prompter);
}

TEST(StartupSequence, WithDrawsTheEntryRowOffersTheComingIssue)
{
    TestEnv env(false);
    // Two draws and mode 1 are seeded, so the start shows no dialog and no message.
    seedArchive(env.paths(), {26010101, 26010102}, 1);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The entry row offers the issue after the last stored one: 26010102 + 1 = 26010103, and the
    // status bar names the same issue.
    EXPECT_EQ(w.historyPage()->TextHistory(0)->text(), QStringLiteral("26010103"));
    EXPECT_TRUE(w.StatusBar()->text(3).contains(QStringLiteral("26010103 期 于 ")));
    // The history page switched to the number distribution.
    EXPECT_TRUE(w.historyPage()->Option_TorD(1)->isChecked());
    w.Form_Unload(false);
}

TEST(StartupSequence, InitialisationLeavesTheHistoryPageAndTheElevenNumbers)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.shownPage(), 0);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(w.control(QStringLiteral("Frm_Sub(%1)").arg(i))->isHidden()) << i;
    for (const char *array : {"cmm_C7", "cmm_ZDY", "cmm_QujianHuafen"}) {
        for (int n = 1; n <= 40; ++n) {
            QWidget *b = w.control(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(n));
            ASSERT_NE(b, nullptr) << array << n;
            // isVisibleTo the parent checks the button's own hidden flag whether or not the window
            // is on screen; of the 40 buttons in each array only 1 to 11 are shown and enabled.
            EXPECT_EQ(b->isVisibleTo(b->parentWidget()), n <= 11) << array << n;
            EXPECT_EQ(b->isEnabled(), n <= 11) << array << n;
        }
    }
    // Tips 1 and 6 carry the help of the tail and head settings.
    EXPECT_TRUE(w.state().ElseTiaoJianTips[1].startsWith(QStringLiteral("尾数设置说明")));
    EXPECT_TRUE(w.state().ElseTiaoJianTips[6].startsWith(QStringLiteral("头数设置说明")));
    // With an empty history the entry row keeps its text.
    EXPECT_TRUE(w.historyPage()->TextHistory(0)->text().isEmpty());
    w.Form_Unload(false);
}

TEST(StartupSequence, AFailingStepShowsTheSiteAndEndsTheProgram)
{
    // With the site set it is named and opened; without it only the failure is told.
    for (const bool siteSet : {true, false}) {
        SCOPED_TRACE(siteSet ? "site set" : "no site");
        TestEnv env(false);
        if (siteSet)
            env.setSetting(ResultsSites::siteKey(), QStringLiteral("https://pravik.lan/"));
        const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
        ScriptedPrompter prompter;
        ScriptedDialogs dialogs;
        // The user mode can no longer be stored.
        dialogs.onFirstRun = [](FirstRunDialog &d) {
            // Dropping the user-mode table during the first-run window makes storing the chosen
            // mode fail, which is the failing step.
            Sql::exec(Sql::mainDb(), QStringLiteral("DROP TABLE 用户模式"));
            d.cmdOK_Click();
        };
        {
            SpyWindow w(env.paths());
            EXPECT_FALSE(w.Form_Load());
        }
        const PromptRecord &failure = prompter.records().at(0);
        EXPECT_EQ(failure.title, QStringLiteral("程序启动失败"));
        if (siteSet) {
            EXPECT_TRUE(failure.text.startsWith(QStringLiteral("程序初始化失败，请访问网站获取帮助：")));
            EXPECT_TRUE(failure.text.endsWith(QStringLiteral("\r\n\r\nhttps://pravik.lan/")));
            ASSERT_EQ(prompter.records().size(), 2);
            EXPECT_EQ(prompter.records().last().kind, PromptRecord::OpenUrl);
            EXPECT_EQ(prompter.records().last().text, QStringLiteral("https://pravik.lan/"));
        } else {
            EXPECT_TRUE(failure.text.startsWith(QStringLiteral("程序初始化失败："))) << failure.text.toStdString();
            EXPECT_EQ(prompter.records().size(), 1) << "nothing is opened";
        }
        // A failed start leaves the archive byte for byte as it was.
        EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    }
}

}  // namespace
