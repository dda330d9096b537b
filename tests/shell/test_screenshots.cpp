// Pictures of the main window on each main tab and of the start-up windows,
// written into the build folder to be looked at. Each also checks that no
// caption is wider than the button or label that shows it.
#include "conditions/ui/ConditionPanel.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/CustomGroupPanel.h"
#include "conditions/ui/QuickSetupWindow.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "shell/OtherPage.h"
#include "BusyConditionSet.h"
#include "shell/AppFonts.h"
#include "shell/FirstRunDialog.h"
#include "shell/LotteryTypeDialog.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "widgets/TabStrip.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "RandomHistory.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WidgetChecks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QRadioButton>

namespace {

void save(QWidget *w, const QString &file) { saveScreenshot(w, file); }

class Screenshots : public ::testing::Test {
protected:
    // Fonts are applied before each test builds any window, so every picture and every caption
    // width that cutCaptions measures uses the fonts AppFonts::apply sets.
    void SetUp() override { AppFonts::apply(); }
};

TEST_F(Screenshots, MainWindowOnEachMainTab)
{
    TestEnv env(false);
    // Declared before the window, the scripted prompter and dialogs are destroyed after it, so
    // they cover every step from Form_Load to Form_Unload.
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    // The assertion stops the test before any picture when the start fails, so no file is written
    // from a half-loaded window.
    ASSERT_TRUE(w.Form_Load());
    w.show();
    const char *files[] = {"main-1-history.png", "main-2-conditions.png", "main-3-bets.png"};
    // Top tabs are numbered from 1, so files[tab - 1] maps tab 1 to main-1-history.png and tab 3
    // to main-3-bets.png.
    for (int tab = 1; tab <= 3; ++tab) {
        w.selectTopTab(tab);
        // Pending layout and paint events run here, so the picture shows the tab just selected
        // rather than the previous one.
        QCoreApplication::processEvents();
        save(&w, QString::fromLatin1(files[tab - 1]));
        // Joining the cut captions with newlines and comparing the result with an empty string
        // makes a failure print every cut caption, one per line, beside the tab number.
        EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string()) << "tab " << tab;
    }
    // The fourth picture comes from the menu handler, not from selectTopTab, and is saved without
    // its own event turn or caption check.
    w.mnu_youxiguizhe_Click();
    save(&w, QStringLiteral("main-4-other.png"));
    // A wider window leaves room for the banner beside the buttons.
    w.resize(1280, 760);
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    save(&w, QStringLiteral("main-5-wide.png"));
    EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string());
    w.Form_Unload(false);
}

TEST_F(Screenshots, ConditionPages)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.selectTopTab(2);
    // Every tab with the delivered set, then with a set that uses everything.
    for (const char *set : {"conditions-tab", "conditions-busy-tab"}) {
        if (QLatin1String(set) == QLatin1String("conditions-busy-tab")) {
            // The store lives only inside this block; storeBusyConditionSet writes through it into
            // the window's state, so only the second pass shows the busy set.
            ConditionStore store(w.state());
            storeBusyConditionSet(store);
        }
        for (int tab = 1; tab <= 25; ++tab) {
            w.selectConditionTab(tab);
            // Twice: a list lays out its columns and scroll bar after one more turn.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // The tab is padded to two digits, so tab 7 of the busy pass is saved as
            // conditions-busy-tab-07.png and the files sort in tab order.
            save(&w, QStringLiteral("%1-%2.png").arg(QLatin1String(set)).arg(tab, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string()) << set << " " << tab;
        }
    }
    w.Form_Unload(false);
}

TEST_F(Screenshots, GroupsZonesOddEvenPanelAndQuickWindowWithData)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // The two draws are added after Form_Load, giving the panels below data to show.
    TestEnv::insertDraw(26031201, 3, 4, 6, 7, 9);
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    w.showStatusBar();
    // Each panel state below gets the same two event turns, picture and caption check, and a
    // failure names its file.
    auto check = [&](const QString &file) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        save(&w, file);
        EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string()) << file.toStdString();
    };

    // Groups 1 and 12 from common groups, group 12 with two allowed counts and in use.
    w.selectTopTab(2);
    w.selectConditionTab(22);
    CustomGroupPanel *groups = w.conditionsPage()->customGroups();
    groups->ComboZDYcyfz_Click(QStringLiteral("26031203期斜码"));
    groups->TabStrip_ZDYchose()->selectTab(12);
    groups->ComboZDYcyfz_Click(QStringLiteral("除3余1(1路)"));
    // Ticking rows 1 and 2 of the set list gives group 12 the two allowed counts named above.
    ConditionWidgets::setTicked(groups->List_ZDYset(), 1, true);
    ConditionWidgets::setTicked(groups->List_ZDYset(), 2, true);
    check(QStringLiteral("custom-groups.png"));

    w.conditionsPage()->paicu_Click();
    check(QStringLiteral("odd-even-panel.png"));

    w.mnu_newQuJian_Click();
    // Option 3 of the zone definitions is checked before the divisions at 3 and 9 are clicked.
    w.otherPage()->zones()->Option_QujianDingyi(3)->setChecked(true);
    w.otherPage()->zones()->cmm_QujianHuafen_Click(3);
    w.otherPage()->zones()->cmm_QujianHuafen_Click(9);
    check(QStringLiteral("zone-division.png"));

    w.conditionsPage()->cmm_kuaisusezi_Click();
    QuickSetupWindow *quick = w.conditionsPage()->quickSetupWindow();
    // The quick window is reached only through this pointer, so a null stops the test before it is
    // used.
    ASSERT_NE(quick, nullptr);
    quick->show();
    // Each turn saves a picture and then toggles, so page 0 is the rows and page 1 the buttons;
    // the toggle after page 1 is not pictured.
    for (int page = 0; page < 2; ++page) {
        QCoreApplication::processEvents();
        save(quick, page == 0 ? QStringLiteral("quick-setup-rows.png") : QStringLiteral("quick-setup-buttons.png"));
        EXPECT_EQ(cutCaptions(quick).join(QLatin1Char('\n')).toStdString(), std::string()) << page;
        quick->Label_page_togglePage();
    }
    w.Form_Unload(false);
}

TEST_F(Screenshots, DistributionViewAndBallColours)
{
    TestEnv env(false);
    {
        // A history of 150 draws, as a run that downloaded them left it.
        WorkingDatabase wd(env.paths());
        ASSERT_TRUE(wd.restoreDataArchive());
        wd.openDatabase();
        insertRandomDraws(150, 21);
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=1"));
        // The updates run in this order because each later one overwrites part of the earlier: ID
        // 4 ends with 0, ID 5 with 1 and ID 10 with 2.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID<=11"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID IN (2,5,8)"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID=10"));
        // The database is closed and saved through saveAtExit before the window exists, so
        // Form_Load starts from an archive holding the 150 draws and these settings.
        WorkingDatabase::closeDatabase();
        ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
    }
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.selectTopTab(1);
    QCoreApplication::processEvents();
    save(&w, QStringLiteral("main-history-distribution.png"));
    EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string());
    w.mnu_setBallColor_Click();
    QCoreApplication::processEvents();
    save(&w, QStringLiteral("main-ball-colours.png"));
    EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string());
    w.Form_Unload(false);
}

TEST_F(Screenshots, StartUpWindows)
{
    TestEnv env;
    SplashWindow splash;
    splash.show();
    save(&splash, QStringLiteral("splash.png"));

    // A default AppState, not one loaded from a folder, is what the first-run window is built on
    // here.
    AppState state;
    FirstRunDialog firstRun(state);
    firstRun.show();
    save(&firstRun, QStringLiteral("first-run.png"));
    EXPECT_EQ(cutCaptions(&firstRun).join(QLatin1Char('\n')).toStdString(), std::string());

    LotteryTypeDialog lotteryType;
    lotteryType.show();
    // An option is clicked before the picture, so the dialog is shown with a choice made.
    lotteryType.OptionSSC_Click(2);
    save(&lotteryType, QStringLiteral("lottery-type.png"));
    EXPECT_EQ(cutCaptions(&lotteryType).join(QLatin1Char('\n')).toStdString(), std::string());
}

}  // namespace
