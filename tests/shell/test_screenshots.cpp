// Pictures of the main window on each main tab and of the start-up windows,
// written into the build folder to be looked at. Each also checks that no
// caption is wider than the button or label that shows it.
#include "conditions/ui/ConditionsPage.h"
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

namespace {

void save(QWidget *w, const QString &file) { saveScreenshot(w, file); }

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override { AppFonts::apply(); }
};

TEST_F(Screenshots, MainWindowOnEachMainTab)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    const char *files[] = {"main-1-history.png", "main-2-conditions.png", "main-3-bets.png"};
    for (int tab = 1; tab <= 3; ++tab) {
        w.selectTopTab(tab);
        QCoreApplication::processEvents();
        save(&w, QString::fromLatin1(files[tab - 1]));
        EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string()) << "tab " << tab;
    }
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
            ConditionStore store(w.state(), w);
            storeBusyConditionSet(store);
        }
        for (int tab = 1; tab <= 25; ++tab) {
            w.selectConditionTab(tab);
            // Twice: a list lays out its columns and scroll bar after one more turn.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            save(&w, QStringLiteral("%1-%2.png").arg(QLatin1String(set)).arg(tab, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(cutCaptions(&w).join(QLatin1Char('\n')).toStdString(), std::string()) << set << " " << tab;
        }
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
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID<=11"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID IN (2,5,8)"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID=10"));
        WorkingDatabase::closeDatabase();
        ASSERT_TRUE(wd.backupDataArchive());
        ASSERT_TRUE(wd.copyExitArchiveOverDataArchive());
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

    AppState state;
    FirstRunDialog firstRun(state);
    firstRun.show();
    save(&firstRun, QStringLiteral("first-run.png"));
    EXPECT_EQ(cutCaptions(&firstRun).join(QLatin1Char('\n')).toStdString(), std::string());

    LotteryTypeDialog lotteryType(state);
    lotteryType.show();
    lotteryType.OptionSSC_Click(2);
    save(&lotteryType, QStringLiteral("lottery-type.png"));
    EXPECT_EQ(cutCaptions(&lotteryType).join(QLatin1Char('\n')).toStdString(), std::string());
}

}  // namespace
