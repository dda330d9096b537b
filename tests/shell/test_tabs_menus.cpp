/*
 * Tests how the started main window's menus, tabs and small windows move the player between its
 * pages. The Started fixture loads a SpyWindow on a fresh installation, then clears its calls and
 * the prompter, so each test sees only its own effects; trigger finds a menu item by its key and
 * fires it. Tests check which top tab, shown page, condition tab and panel come into view, which
 * steps SpyWindow recorded, and which messages came. Controls are found by array-style names such
 * as name(index), and condition pages and history options are checked through those names as well.
 */
#include "bets/ui/BetsPage.h"
#include "conditions/ConditionStore.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/ValueListPanels.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "charts/ui/BallColorFrame.h"
#include "shell/HelpTexts.h"
#include "shell/MenuTable.h"
#include "widgets/MyJinDuCTL.h"
#include "shell/OtherPage.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/HistoryStore.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "store/OperationLock.h"
#include "store/Sql.h"
#include "widgets/TabStrip.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"
#include "Activation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

// A started main window on a fresh installation.
class Started : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment, prompter and dialog scripts are members built before SetUp, so the
        // window starts with them in place.
        w = std::make_unique<SpyWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        // Start-up's own calls and messages are cleared, so each test sees only what it causes.
        w->calls.clear();
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    // Declared last, the window is destroyed first, before the dialogs, prompter and environment
    // it uses.
    std::unique_ptr<SpyWindow> w;

    int conditionTab() const { return w->conditionsPage()->TabStrip_TiaoJian()->selectedIndex(); }
    void trigger(const QString &key)
    {
        // A key with no menu item fails the test with the key's name instead of dereferencing
        // null.
        QAction *a = w->menuItem(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
};

TEST(MenuTable, EveryItemWithItsCaptionInMenuOrder)
{
    // (menu caption, its items: caption, or "-" for a separator; a leading "!" marks a hidden one)
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("!文件(&F)"), {QStringLiteral("退出(&X)")}},
        {QStringLiteral("1.历史数据(&D)"),
         {QStringLiteral("下载最新开奖数据"), QStringLiteral("手工录入开奖数据"), QStringLiteral("-"),
          QStringLiteral("图表模式显示"), QStringLiteral("数据模式显示"), QStringLiteral("-"),
          QStringLiteral("显示全部记录"), QStringLiteral("只显示最近100期")}},
        {QStringLiteral("2.过滤条件(&T)"),
         {QStringLiteral("选取号码..."), QStringLiteral("-"), QStringLiteral("和值..."), QStringLiteral("奇数和值..."),
          QStringLiteral("偶数和值..."), QStringLiteral("奇偶比..."), QStringLiteral("大小比..."),
          QStringLiteral("高低尾码..."), QStringLiteral("跨度..."), QStringLiteral("最大间距..."),
          QStringLiteral("连号..."), QStringLiteral("A C 值..."), QStringLiteral("重叠号..."),
          QStringLiteral("斜位码..."), QStringLiteral("区间设置..."), QStringLiteral("定位过滤..."),
          QStringLiteral("历史数据过滤..."), QStringLiteral("尾数设置..."), QStringLiteral("头数设置..."),
          QStringLiteral("头数和值..."), QStringLiteral("尾数和值..."), QStringLiteral("温度值5"),
          QStringLiteral("温度值10"), QStringLiteral("自定义条件..."), QStringLiteral("-"),
          QStringLiteral("排除特定的单双组合"), QStringLiteral("-"), QStringLiteral("缩水设置..."), QStringLiteral("-"),
          QStringLiteral("全部还原为默认值"), QStringLiteral("-"), QStringLiteral("导出过滤条件..."),
          QStringLiteral("导入过滤条件..."), QStringLiteral("-"), QStringLiteral("查看全部设置情况")}},
        {QStringLiteral("3.生成投注号(&N)"),
         {QStringLiteral("初始化..."), QStringLiteral("过滤缩水"), QStringLiteral("精选号码"), QStringLiteral("号码导出"),
          QStringLiteral("号码导入"), QStringLiteral("删除记录"), QStringLiteral("开奖核对")}},
        {QStringLiteral("其它(&E)"),
         {QStringLiteral("设置各号码球颜色"), QStringLiteral("重新划分区间..."), QStringLiteral("使用帮助..."),
          QStringLiteral("!游戏规则...")}},
        {QStringLiteral("!帮助(&H)"), {}},
        {QStringLiteral("用户(&U)"), {QStringLiteral("切换用户")}},
    };
    const QList<MenuDef> &menus = MenuTable::mainMenus();
    ASSERT_EQ(menus.size(), expected.size());
    for (qsizetype m = 0; m < menus.size(); ++m) {
        // Hidden menus and items are written with a leading "!" and separators as "-", so one list
        // of strings gives caption, order, visibility and separators together.
        EXPECT_EQ((menus[m].hidden ? QStringLiteral("!") : QString()) + menus[m].caption, expected[m].first);
        QStringList items;
        for (const MenuItemDef &i : menus[m].items)
            items << (i.isSeparator() ? QStringLiteral("-") : (i.hidden ? QStringLiteral("!") : QString()) + i.caption);
        EXPECT_EQ(items, expected[m].second) << expected[m].first.toStdString();
    }
}

TEST_F(Started, ControlNamesMeanTheWindowsControlsNotTheProgressControlsInnerOnes)
{
    // A control name finds the window's own control, here the bets page's stop button, though the
    // progress control holds one of its own.
    EXPECT_EQ(w->control(QStringLiteral("cmm_stop")), static_cast<QWidget *>(w->betsPage()->cmm_stop()));
    QWidget *bar = w->control(QStringLiteral("ProgressBar_TouZu_Busy"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(w->betsPage()->isAncestorOf(bar));
    EXPECT_EQ(w->control(QStringLiteral("myJinDuCTL1")), w->myJinDuCTL1());
    // The inside of the progress control is its own.
    EXPECT_EQ(w->control(QStringLiteral("FrameStop")), nullptr);
}

TEST_F(Started, ZoneAndPositionCaptionsNameTheirNumberInFullWidthDigits)
{
    auto caption = [&](const char *array, int index) {
        const QString n = QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
        auto *b = qobject_cast<QAbstractButton *>(w->control(n));
        // A missing control gives a caption that fails the comparison rather than a null
        // dereference.
        return b ? b->text() : QStringLiteral("<missing>");
    };
    // Indices 16 to 19 are zones 1 to 4 and 30 to 36 positions 1 to 7, each number shown in
    // full-width digits.
    EXPECT_EQ(caption("Check_useTiaojiao", 16), QStringLiteral("使用“区间１”过滤"));
    EXPECT_EQ(caption("Check_useTiaojiao", 19), QStringLiteral("使用“区间４”过滤"));
    EXPECT_EQ(caption("Check_useDingWeiTiaojiao", 30), QStringLiteral("使用第１位定位过滤"));
    EXPECT_EQ(caption("Check_useDingWeiTiaojiao", 36), QStringLiteral("使用第７位定位过滤"));
    EXPECT_EQ(caption("Option_DingweiRongcuo", 0), QStringLiteral("０"));
    EXPECT_EQ(caption("Option_DingweiRongcuo", 7), QStringLiteral("７"));
}

TEST_F(Started, TheMenuBarShowsTheVisibleMenusAndItems)
{
    QStringList shown;
    for (QAction *a : w->menuBar()->actions())
        if (a->isVisible())
            shown << a->text();
    // Single-user mode: no user menu.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.历史数据(&D)"), QStringLiteral("2.过滤条件(&T)"),
                                  QStringLiteral("3.生成投注号(&N)"), QStringLiteral("其它(&E)")}));
    EXPECT_FALSE(w->menuItem(QStringLiteral("mnu_TiaojianDingYi"))->isVisible());
    EXPECT_EQ(w->menuItem(QStringLiteral("mnu_Tiaojian(110)"))->text(), QStringLiteral("A C 值..."));
}

TEST_F(Started, ConditionItemsOpenTheirConditionTab)
{
    const struct {
        const char *key;
        int tab;
    } cases[] = {
        {"mnu_TiaojianChoseNumber", 1}, {"mnu_Tiaojian(2)", 2},   {"mnu_Tiaojian(13)", 13}, {"mnu_Tiaojian(105)", 5},
        {"mnu_Tiaojian(110)", 10},      {"mnu_Tiaojian(208)", 8}, {"mnu_Tiaojian(215)", 15}, {"mnu_Tiaojian(223)", 23},
        {"mnu_Tiaojian(316)", 16},      {"mnu_Tiaojian(322)", 22}, {"mnu_TiaojianShuosui", 24}, {"mnu_TiaojianView", 25},
    };
    for (const auto &k : cases) {
        // Each case starts from top tab 1, so the item itself must bring up top tab 2.
        w->selectTopTab(1);
        trigger(QString::fromLatin1(k.key));
        EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 2) << k.key;
        EXPECT_EQ(w->shownPage(), 1) << k.key;
        EXPECT_EQ(conditionTab(), k.tab) << k.key;
        // The tab's page is the one in view.
        const int page = k.tab == 15 ? 8 : k.tab == 23 ? 7 : k.tab == 22 ? 4 : k.tab == 24 ? 5 : k.tab == 25 ? 6
                       : k.tab >= 16 ? 9 : k.tab >= 11 ? 2 : k.tab >= 2 ? 1 : 0;
        for (int p = 0; p <= 10; ++p)
            EXPECT_EQ(!w->conditionsPage()->pic_subTiaojian(p)->isHidden(), p == page) << k.key << " page " << p;
    }
}

TEST_F(Started, BetItemsOpenTheBetsPage)
{
    trigger(QStringLiteral("mnu_ShengCeng(3)"));
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 3);
    EXPECT_EQ(w->shownPage(), 2);
    // Opening the bets page this way refreshes its grid.
    EXPECT_TRUE(w->calls.contains(QStringLiteral("refreshGrid_RZ")));
}

TEST_F(Started, HistoryItemsOpenTheHistoryPageAndSetItsOptions)
{
    const struct {
        const char *key;
        const char *option;
        int index;
    } cases[] = {{"mnu_HistoryData", "Option_TorD", 0},        {"mnu_HistoryTubiao", "Option_TorD", 1},
                 {"mnu_HistoryShowAll", "OptionHistoryMode", 1}, {"mnu_HistoryShow100", "OptionHistoryMode", 0}};
    for (const auto &k : cases) {
        // Each case starts from top tab 2, so the item itself must bring back the history page.
        w->selectTopTab(2);
        trigger(QString::fromLatin1(k.key));
        EXPECT_EQ(w->shownPage(), 0) << k.key;
        auto *o = qobject_cast<QRadioButton *>(w->control(QStringLiteral("%1(%2)").arg(QLatin1String(k.option)).arg(k.index)));
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->isChecked()) << k.key;
    }
    trigger(QStringLiteral("mnu_AutoUpdate"));
    // The download item begins one download.
    EXPECT_EQ(downloadsBegun(prompter), 1);
    trigger(QStringLiteral("mnu_InputKaiJian"));
    // Manual entry only tells how to proceed, with no icon.
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("请输入开奖号码,然后点击“添加记录”"));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::None);
}

TEST_F(Started, OtherItemsShowOnePanelOfTheOtherPage)
{
    const struct {
        const char *key;
        bool zones, balls, text;
        QString shows;
    } cases[] = {
        {"mnu_newQuJian", true, false, false, {}},
        {"mnu_setBallColor", false, true, false, {}},
        {"mnu_youxiguizhe", false, false, true, HelpTexts::Text_yxgz(w->state().paths.settingsFile())},
        {"mnu_TiaojianDingYi", false, false, true, HelpTexts::Text_dingyi()},
    };
    OtherPage *other = w->otherPage();
    for (const auto &k : cases) {
        trigger(QString::fromLatin1(k.key));
        EXPECT_EQ(w->shownPage(), 5) << k.key;
        EXPECT_EQ(!other->zones()->isHidden(), k.zones) << k.key;
        // The zone item also shows the zone text box.
        EXPECT_EQ(!w->control(QStringLiteral("Text_QujianHuafen"))->isHidden(), k.zones) << k.key;
        EXPECT_EQ(!other->ballColours()->isHidden(), k.balls) << k.key;
        EXPECT_EQ(!other->Text_TiaojianDY()->isHidden(), k.text) << k.key;
        if (k.text) {
            EXPECT_EQ(other->Text_TiaojianDY()->toPlainText(),
                      QString(k.shows).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }
    // The help ends with a rule of full-width "＃".
    EXPECT_TRUE(HelpTexts::Text_yxgz(w->state().paths.settingsFile()).endsWith(QStringLiteral("＃＃＃")));
}

TEST_F(Started, UsageStepsButtonShowsTheSteps)
{
    w->cmm_sybz_Click();
    EXPECT_EQ(prompter.lastMessage(), HelpTexts::Text_sybz(w->state().paths.settingsFile()));
    // The steps come in a plain OK message with no title.
    EXPECT_EQ(prompter.records().last().buttons, PromptButtons::Ok);
    EXPECT_TRUE(prompter.records().last().title.isEmpty());
}

TEST_F(Started, TheUsageStepsNameOnlyControlsThePlayerCanReach)
{
    // A tab, a button that is not kept hidden, or a menu item (without its
    // access key).
    QStringList reachable;
    auto *tabs = w->findChild<TabStrip *>(QStringLiteral("TabStrip_Top"));
    ASSERT_NE(tabs, nullptr);
    for (int i = 1; i <= tabs->count(); ++i)
        reachable << tabs->caption(i).trimmed();
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (!b->isHidden())
            reachable << b->text();
    for (QAction *a : w->menuBar()->findChildren<QAction *>())
        reachable << a->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));

    const QString steps = HelpTexts::Text_sybz(w->state().paths.settingsFile());
    // Every name the steps put in “ ” quotes must be a reachable control, and at least nine are
    // named.
    QRegularExpressionMatchIterator named = QRegularExpression(QStringLiteral("“([^”]+)”")).globalMatch(steps);
    int count = 0;
    while (named.hasNext()) {
        const QString control = named.next().captured(1);
        EXPECT_TRUE(reachable.contains(control)) << control.toStdString();
        ++count;
    }
    EXPECT_GE(count, 9);
    // The download of the first step is the history page's own button; the
    // expansion and the filter run are the bets page's first two, named as
    // they read.
    EXPECT_TRUE(steps.contains(QStringLiteral("“") + w->historyPage()->cmmUpdateHistory(1)->text() + QStringLiteral("”")));
    // A newcomer's first step names the other ways in too: the import of a
    // text file, and the settings file the download's address goes in.
    const QString first = steps.section(QStringLiteral("2、"), 0, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("点击“导入数据”"))) << first.toStdString();
    EXPECT_TRUE(first.contains(w->state().paths.settingsFile())) << first.toStdString();
    for (int button : {0, 1})
        EXPECT_TRUE(steps.contains(QStringLiteral("点击“") + w->betsPage()->cmmTouZhu(button)->text() + QStringLiteral("”")))
            << w->betsPage()->cmmTouZhu(button)->text().toStdString();
}

TEST_F(Started, HistoryTabRecountsZonesOnceAfterAZoneChange)
{
    TestEnv::insertDraw(26010101, 1, 3, 5, 7, 9);
    TestEnv::insertDraw(26010102, 2, 4, 6, 8, 10);
    // The zone counts of both draws are cleared, and the pending flag asks the history tab to
    // recount them.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 区间1=NULL,区间2=NULL,区间3=NULL,区间4=NULL"));
    w->state().HistoryReloadPending = true;
    // Waits while another tab is chosen.
    w->selectTopTab(2);
    // Choosing another tab leaves the recount pending.
    EXPECT_TRUE(w->state().HistoryReloadPending);
    w->selectTopTab(1);
    EXPECT_FALSE(w->state().HistoryReloadPending);
    EXPECT_EQ(prompter.messages().count(HistoryIndicatorPass::zoneRecountMessage()), 1);
    // Every stored draw now carries the count of its numbers in each zone.
    for (int k = 1; k <= 4; ++k) {
        const QString zone = QStringLiteral("区间%1").arg(k);
        // The expected count is how many of draw 26010101's numbers 1, 3, 5, 7 and 9 have a
        // nonzero value in that zone's column.
        const int expected =
            Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 号码特性 WHERE 号码 IN (1,3,5,7,9) AND ") + zone +
                                           QStringLiteral("<>0"))
                .toInt();
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT ") + zone + QStringLiteral(" FROM 历史记录 WHERE 期号=26010101"))
                      .toInt(),
                  expected)
            << k;
        // The second draw is only checked to have a count at all.
        EXPECT_FALSE(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT ") + zone + QStringLiteral(" FROM 历史记录 WHERE 期号=26010102"))
                         .isNull());
    }
    // In the distribution view the tab rebuilds it up to the latest issue.
    EXPECT_TRUE(w->calls.contains(QStringLiteral("buildHaoMaFenBu(26010102,1)")));
    EXPECT_EQ(w->calls.last(), QStringLiteral("showChoseNumberTip"));
    // A second visit recounts nothing.
    w->selectTopTab(1);
    // The flag was cleared by the first visit, so a second visit gives no new recount message.
    EXPECT_EQ(prompter.messages().count(HistoryIndicatorPass::zoneRecountMessage()), 1);
}

TEST_F(Started, AZoneRecountWaitsWhileAnotherOperationRuns)
{
    w->state().HistoryReloadPending = true;
    {
        // The guard holds the operation lock for this block, so the tab chosen inside it finds
        // another operation running.
        OperationGuard run(w->state().operations.lock(), QStringLiteral("download"));
        w->selectTopTab(1);
    }
    // The recount stays pending and says nothing; the next free visit does it.
    EXPECT_TRUE(w->state().HistoryReloadPending);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// A draw deleted with the Delete key in the history grid, which brings the
// omission page up to date with nothing: the conditions tab hears of it from
// what the deletion said, says so once and does it.
TEST_F(Started, ConditionsTabAnnouncesDeletedRowsOnce)
{
    for (int i = 0; i < 3; ++i)
        TestEnv::insertDraw(26010101 + i, 1, 3, 5, 7, 9 + i);
    w->selectTopTab(1);
    w->historyPage()->selectTorD(0);
    w->historyPage()->setupHistoryGrid();
    QTableView *left = w->historyPage()->TDBGridHistory()->leftView();
    left->setFocus();
    left->selectRow(0);
    // The Delete key on the grid's left view deletes the selected draw, with no message then.
    QTest::keyClick(left, Qt::Key_Delete);
    ASSERT_EQ(HistoryStore().getHistoryCount(), 2);
    EXPECT_TRUE(prompter.messages().isEmpty());
    w->calls.clear();

    w->selectTopTab(2);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("之前有删除记录的操作,需要刷新数据...")});
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::None);
    const QStringList firstVisit = w->calls;
    // The first visit says it is refreshing and then reloads the history-match list, the omission
    // page and the pick buttons.
    EXPECT_EQ(firstVisit, (QStringList{QStringLiteral("loadHistoryGuoLu"), QStringLiteral("loadCombo_QSofYLFX"),
                                       QStringLiteral("showYLFX"), QStringLiteral("refreshPickButtons"),
                                       QStringLiteral("showChoseNumberTip")}));
    w->calls.clear();
    // Once the history-match list shows a value it is not reloaded.
    w->conditionsPage()->Combo_HistoryGuoLu(0)->addItem(QStringLiteral("10"));
    w->selectTopTab(2);
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(w->calls, (QStringList{QStringLiteral("refreshPickButtons"), QStringLiteral("showChoseNumberTip")}));
    // A change of the draws that deleted none says nothing there.
    TestEnv::insertDraw(26010104, 2, 4, 6, 8, 10);
    w->selectTopTab(1);
    w->selectTopTab(2);
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(Started, TheConditionPageInViewFollowsChangesMadeWhileAwayFromIt)
{
    w->selectTopTab(2);
    w->selectConditionTab(2);
    QListWidget *list = w->conditionsPage()->valueLists()->List_TiaoJian();
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);  // 和值=15
    EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);    // 和值=19
    w->selectTopTab(1);
    // Another user's set, say, comes in meanwhile.
    ConditionStore store(w->state());
    // The values of the sums 15 and 19 are flipped in storage while the conditions tab is away.
    store.writeValue(1015, 1);
    store.writeValue(1019, 0);
    w->selectTopTab(2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(4)->checkState(), Qt::Unchecked);
    // Redisplaying the list read the stored values and wrote none back.
    EXPECT_EQ(store.readValue(1015), 1) << "showing it wrote nothing back";
}

TEST_F(Started, ExitItemAsksFirst)
{
    // Answering No to the exit question leaves the window open.
    prompter.answerMessage(PromptAnswer::No);
    trigger(QStringLiteral("mnu_Exit"));
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("确认要退出吗？"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Started, UserSwitchPutsTheUserIntoTheTitleAndShowsTheHistory)
{
    dialogs.onLogin = [](LoginWindow &d) {
        ScriptedDialogs::typeLogin(d, QStringLiteral("王五"), QStringLiteral("pw"));
        // The login script types a name and password and confirms.
        d.cmdOK_Click();  // a new user: the scripted prompter answers Yes
    };
    // Starting from top tab 3 shows that the switch itself brings up the history tab.
    w->selectTopTab(3);
    trigger(QStringLiteral("mnu_UserQiehuan"));
    EXPECT_EQ(w->windowTitle(), w->state().BaseCaption + QStringLiteral("  —— 王五"));
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1);
    // The switch ends by refreshing the pick buttons.
    EXPECT_EQ(w->calls.last(), QStringLiteral("refreshPickButtons"));
}

TEST_F(Started, ActionCodesOfTheSmallWindows)
{
    const struct {
        int code;
        int conditionTab;  // 0: no condition tab is opened
        bool download;     // the history page's download begins
    } cases[] = {
        {4, 7, false},  {5, 17, false}, {6, 16, false},  {7, 18, false}, {8, 17, false},
        {9, 19, false}, {10, 20, false}, {11, 23, false}, {12, 22, false}, {14, 24, false},
        {15, 15, false}, {16, 0, true}, {17, 0, false}, {0, 0, false}, {-3, 0, false},
    };
    for (const auto &k : cases) {
        w->selectTopTab(1);
        // Each case starts from top tab 1 and condition tab 1, so any change below comes from the
        // code.
        w->conditionsPage()->TabStrip_TiaoJian()->setSelectedQuietly(1);
        w->calls.clear();
        prompter.clear();
        w->setDialogActionCode(k.code);
        activate(*w);
        // A positive code is used up and set to 0 on activation; zero and negative codes are left
        // as they are.
        EXPECT_EQ(w->dialogActionCode(), k.code > 0 ? 0 : k.code) << k.code;
        if (k.conditionTab) {
            EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 2) << k.code;
            EXPECT_EQ(conditionTab(), k.conditionTab) << k.code;
        } else {
            EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1) << k.code;
        }
        EXPECT_EQ(downloadsBegun(prompter), k.download ? 1 : 0) << k.code;
        if (!k.conditionTab && !k.download) {
            // A code that opens nothing must record no call at all.
            EXPECT_TRUE(w->calls.isEmpty()) << k.code;
        }
    }
}

}  // namespace
