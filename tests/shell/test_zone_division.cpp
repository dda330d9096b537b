// The zone-division panel of the "其它" page in the main window, and the
// recount of the history's zone counts that a change of the zones brings.

#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"
#include "conditions/ZoneDivision.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "indicators/HistoryIndicatorPass.h"
#include "shell/AppFonts.h"
#include "shell/OtherPage.h"
#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "WatchedPump.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Builds a SpyWindow with three draws in the history, clears its recorded calls and the prompter
// on top tab 2, then opens the zone-division panel through the mnu_newQuJian menu item so only
// what follows is seen. Each test edits or replaces the zone division, checks that the window's
// HistoryReloadPending flag is set, and then selects top tab 1, whose visit recounts the zone
// counts stored in 历史记录. expectedCounts works out from 号码特性 what each draw's four counts should be
// and storedCounts reads what the history holds, both as text such as "3,2,2,0".
class ZoneDivisionInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<SpyWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        TestEnv::insertDraw(26030101, 1, 3, 5, 7, 9);
        TestEnv::insertDraw(26030102, 2, 4, 6, 8, 10);
        TestEnv::insertDraw(26030103, 1, 2, 3, 10, 11);
        w->selectTopTab(2);
        w->calls.clear();
        prompter.clear();
        w->menuItem(QStringLiteral("mnu_newQuJian"))->trigger();
        zones = w->otherPage()->zones();
    }
    void TearDown() override { w->Form_Unload(false); }

    // What the recount must write: the count of the draw's numbers in each zone now.
    static QString expectedCounts(qint32 issue)
    {
        QStringList out;
        // For zone k the %1 becomes k and picks column 区间k; the count is how many of the draw's
        // five numbers have that column non-zero.
        for (int k = 1; k <= 4; ++k)
            out << Sql::scalar(Sql::mainDb(),
                               QStringLiteral("SELECT count(*) FROM 号码特性 p, 历史记录 h WHERE h.期号=? AND p.区间%1<>0 AND p.号码 IN "
                                              "(h.号码1,h.号码2,h.号码3,h.号码4,h.号码5)")
                                   .arg(k),
                               {issue})
                       .toString();
        // Joined in zone order 1 to 4 with commas, the same order and separator storedCounts
        // builds with ||, so the two texts compare directly.
        return out.join(u',');
    }
    static QString storedCounts(qint32 issue)
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT 区间1||','||区间2||','||区间3||','||区间4 FROM 历史记录 WHERE 期号=?"), {issue})
            .toString();
    }
    // Clicks at the button's centre so the press lands inside it whatever its size.
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<SpyWindow> w;
    // Taken from the other page after the menu item runs; the window owns the panel, the fixture
    // only points at it.
    ZoneDivisionPanel *zones = nullptr;
};

TEST_F(ZoneDivisionInWindow, ShowsTheDivisionAndEditsItByClicks)
{
    // The menu item shows page 5 with the panel, zone 1 chosen and the current division listed in
    // the text box.
    EXPECT_EQ(w->shownPage(), 5);
    EXPECT_FALSE(zones->isHidden());
    EXPECT_TRUE(zones->Text_QujianHuafen()->toPlainText().startsWith(QStringLiteral(" 区间1：　０１  ０２")));
    EXPECT_TRUE(zones->Option_QujianDingyi(1)->isChecked());

    // Clicking radio option 3 chooses zone 3, so the number buttons clicked next add 03 and 11 to
    // it.
    QTest::mouseClick(zones->Option_QujianDingyi(3), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_EQ(zones->chosenZone(), 3);
    click(zones->cmm_QujianHuafen(3));
    click(zones->cmm_QujianHuafen(11));
    EXPECT_TRUE(w->state().HistoryReloadPending);
    // The box shows the lines with plain line breaks.
    EXPECT_EQ(zones->Text_QujianHuafen()->toPlainText().split(QStringLiteral("\n\n")).value(2),
              QStringLiteral(" 区间3：　０３  １１  "));
    // 03 is in zones 1 and 3 now: grey; 11 in zones 2 and 3 as well.
    EXPECT_EQ(zones->cmm_QujianHuafen(3)->palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    // Numbers in a single zone keep that zone's colour; these are the exact colours expected for
    // 01 and 06.
    EXPECT_EQ(zones->cmm_QujianHuafen(1)->palette().color(QPalette::Button), QColor(255, 128, 128));
    EXPECT_EQ(zones->cmm_QujianHuafen(6)->palette().color(QPalette::Button), QColor(128, 128, 255));

    // The history's zone counts follow at the next visit of the history tab, for every draw.
    EXPECT_NE(storedCounts(26030101), expectedCounts(26030101));
    // Before the visit the stored counts are stale; the visit shows the recount message once and
    // rewrites all three draws.
    w->selectTopTab(1);
    EXPECT_FALSE(w->state().HistoryReloadPending);
    EXPECT_EQ(prompter.messages().count(HistoryIndicatorPass::zoneRecountMessage()), 1);
    for (qint32 issue : {26030101, 26030102, 26030103})
        EXPECT_EQ(storedCounts(issue), expectedCounts(issue)) << issue;
    // Draw 26030103 is 1, 2, 3, 10, 11: zone 3 now holds only 03 and 11, both drawn, so its count
    // is 2, and zone 4 counts none.
    EXPECT_EQ(storedCounts(26030103), QStringLiteral("3,2,2,0"));
}

TEST_F(ZoneDivisionInWindow, ClearingSwitchesTheZoneConditionsOffEvenIfTheirPageWasNeverShown)
{
    // Zone conditions 16 to 19 are switched on in the table and on any checkbox found; a box can
    // be missing because its page was never shown, and findChild's null result then skips it.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 BETWEEN 16 AND 19"));
    for (int k = 16; k <= 19; ++k)
        if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("Check_useTiaojiao(%1)").arg(k)))
            box->setChecked(true);
    // Clearing must show one message with no icon, turn the four conditions off in the table and
    // on the boxes, list every zone as 无号码, drop every number button's faceColour property and
    // mark the history for a recount.
    click(zones->cmm_CLSQujianHuafen());
    EXPECT_EQ(prompter.messages(), QStringList{ZoneDivision::clearedMessage()});
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT sum(使用情况) FROM 过滤条件使用情况 WHERE 条件 BETWEEN 16 AND 19"))
                  .toInt(),
              0);
    for (int k = 16; k <= 19; ++k)
        if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("Check_useTiaojiao(%1)").arg(k))) {
            EXPECT_FALSE(box->isChecked()) << k;
        }
    EXPECT_EQ(zones->Text_QujianHuafen()->toPlainText(),
              QStringLiteral(" 区间1：　无号码\n\n 区间2：　无号码\n\n 区间3：　无号码\n\n 区间4：　无号码"));
    for (int n = 1; n <= 11; ++n)
        EXPECT_FALSE(zones->cmm_QujianHuafen(n)->property("faceColour").isValid()) << n;
    EXPECT_TRUE(w->state().HistoryReloadPending);
    // With every zone empty, each draw's recount gives 0 in all four zones.
    w->selectTopTab(1);
    for (qint32 issue : {26030101, 26030102, 26030103})
        EXPECT_EQ(storedCounts(issue), QStringLiteral("0,0,0,0")) << issue;
}

TEST_F(ZoneDivisionInWindow, AnImportWithOtherZonesRecountsTheHistoryToo)
{
    // A set whose zones are 奇 and 偶, written the way an export writes it.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间1=号码%2, 区间2=1-号码%2"));
    const QString file = env.root() + QStringLiteral("/odd-even.Orvane");
    prompter.answerFile(file);
    w->menuItem(QStringLiteral("daocu"))->trigger();
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间1=号码<=5, 区间2=号码>5"));
    w->selectTopTab(1);  // counts as they are now
    // Cleared by hand so that only the import can set the flag again.
    w->state().HistoryReloadPending = false;

    prompter.clear();
    prompter.answerFile(file);
    w->menuItem(QStringLiteral("daoru"))->trigger();
    // The import must show just its own message and mark the history for a recount.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导入完成！")});
    EXPECT_TRUE(w->state().HistoryReloadPending);
    w->selectTopTab(1);
    // 26030101 is all odd (5,0,0,0), 26030102 all even (0,5,0,0), and 26030103 has 1, 3, 11 odd
    // and 2, 10 even (3,2,0,0), so the counts follow the imported zones and not the 1-5 and 6-11
    // split.
    EXPECT_EQ(storedCounts(26030101), QStringLiteral("5,0,0,0"));
    EXPECT_EQ(storedCounts(26030102), QStringLiteral("0,5,0,0"));
    EXPECT_EQ(storedCounts(26030103), QStringLiteral("3,2,0,0"));
}

// The recount at the history tab's visit: its message first, the grid away
// while the counts change, then the view that was chosen shown again; a
// recount that fails gives the grid back and keeps the counts stale.
TEST_F(ZoneDivisionInWindow, TheRecountHidesTheGridAndShowsTheChosenViewAgain)
{
    // Three cases run in order in one window: table view, distribution view, and table view with a
    // draw whose 号码1 is 0.
    HistoryPage *page = w->historyPage();
    const struct {
        const char *what;
        int view;  // Option_TorD: 0 the table, 1 the distribution
        bool badDraw;
    } cases[] = {{"table view", 0, false}, {"distribution view", 1, false}, {"a bad draw in the table view", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving the history tab first makes the next selectTopTab(1) a fresh visit.
        w->selectTopTab(2);
        page->selectTorD(c.view);
        if (c.badDraw) {
            // Puts 0 in draw 26030102's first number so the recount fails on it.
            Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码1=0 WHERE 期号=26030102"));
            DataChanges::working().historyWritten({26030102});
        }
        // Forced on, since each earlier case's recount cleared it.
        w->state().HistoryReloadPending = true;
        w->calls.clear();
        prompter.clear();
        QList<bool> hiddenAtMessage, hiddenWhileCounting;
        // Records, at each message, whether the grid is hidden at that moment.
        prompter.onMessage = [&](const PromptRecord &) { hiddenAtMessage << page->TDBGridHistory()->isHidden(); };
        // The recount lets events through under its bar.
        WatchedPump pump;
        // Samples the grid only while the progress bar is shown, that is while the counts are
        // being written.
        pump.onPump = [&] {
            if (!page->ProgressBar_TuBiao()->isHidden())
                hiddenWhileCounting << page->TDBGridHistory()->isHidden();
        };

        w->selectTopTab(1);

        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().first(), HistoryIndicatorPass::zoneRecountMessage());
        EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
        // In the table view the grid is still shown when the message appears; in the distribution
        // view it is already hidden, hence view == 1.
        EXPECT_EQ(hiddenAtMessage.value(0), c.view == 1) << "the message comes before the grid goes";
        ASSERT_FALSE(hiddenWhileCounting.isEmpty());
        EXPECT_FALSE(hiddenWhileCounting.contains(false)) << "no grid while the counts change";
        if (c.badDraw) {
            // The failure adds a second message with the exclamation icon, leaves the flag set and
            // brings the grid back; the draw is then set back to 2 and reported again.
            EXPECT_EQ(prompter.messages().size(), 2);
            EXPECT_EQ(prompter.records().last().icon, PromptIcon::Exclamation);
            EXPECT_TRUE(w->state().HistoryReloadPending);
            EXPECT_FALSE(page->TDBGridHistory()->isHidden()) << "the grid comes back";
            Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码1=2 WHERE 期号=26030102"));
            DataChanges::working().historyWritten({26030102});
        } else {
            EXPECT_EQ(prompter.messages().size(), 1);
            EXPECT_FALSE(w->state().HistoryReloadPending);
            for (qint32 issue : {26030101, 26030102, 26030103})
                EXPECT_EQ(storedCounts(issue), expectedCounts(issue)) << issue;
        }
        if (c.view == 0) {
            EXPECT_FALSE(page->TDBGridHistory()->isHidden());
            EXPECT_TRUE(page->TDBGrid_FenBu()->isHidden());
            // In the table view the distribution for 26030103 is not built at all.
            EXPECT_FALSE(w->calls.contains(QStringLiteral("buildHaoMaFenBu(26030103,1)")));
        } else {
            // Rebuilt by the recount, then by the tab's own visit of the view.
            EXPECT_EQ(w->calls.count(QStringLiteral("buildHaoMaFenBu(26030103,1)")), 2);
        }
    }
}

}  // namespace
