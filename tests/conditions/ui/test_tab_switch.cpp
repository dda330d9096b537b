// The condition tab switch: each tab shows its page filled from the store,
// writes nothing back (except switching off a position without numbers), asks
// for the tab's chart once, and shows a set changed behind its back exactly.

#include "BusyConditionSet.h"
#include "ConditionPagesFixture.h"

#include "conditions/ConditionLists.h"
#include "conditions/ConditionSummary.h"
#include "conditions/ConditionTabs.h"
#include "conditions/IdMap.h"
#include "conditions/ui/CustomGroupPanel.h"
#include "conditions/ui/OddEvenPanel.h"
#include "conditions/ui/PositionalPanel.h"
#include "conditions/ui/SettingsPanels.h"
#include "conditions/ui/ValueListPanels.h"

#include <QPlainTextEdit>

namespace {

// Adds helpers that check which sub-page is visible and that each tab's widgets match the store.
class TabSwitchTest : public ConditionPagesFixture {
protected:
    // Scans all kPageCount sub-pages and returns the index of the page that is not hidden, or -1
    // when every page is hidden. If a second page is visible the test fails, and the later index
    // is returned.
    int shownPage() const
    {
        int shown = -1;
        for (int p = 0; p < ConditionTabs::kPageCount; ++p)
            if (!page->pic_subTiaojian(p)->isHidden()) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = p;
            }
        return shown;
    }

    // Whether the switch of a condition is stored at exactly 1 (the only value
    // a run takes), read from the table itself.
    static bool storedInUse(int condition)
    {
        // Reads the raw 使用情况 column rather than using store.readUse, so a stored 2 counts as not
        // in use. A missing row gives a null QVariant, whose toInt is 0, so it also counts as not
        // in use.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=?"), {condition})
                   .toInt() == 1;
    }

    // What the open tab's lists and boxes show, against the store.
    void expectTabShowsTheStore(int tab)
    {
        SCOPED_TRACE(tab);
        // The branches follow how tabs group onto panels. Tabs 2 to 10 share one main list and box
        // 1. Tabs 11 to 13 have two side lists with boxes 10 and 11, tab 14 has four zone lists
        // with boxes 16 to 19, and tab 15 has five positions. Tabs 16 to 21 have one second list,
        // 23 is history match, 24 is the wheel and 25 is the summary. Tabs 1 and 22 get no check
        // here.
        ValueListPanels *lists = page->valueLists();
        // ticksOf reads a list's stored value block from block->first to block->last and turns it
        // into the ticks that list should show.
        auto ticksOf = [this](const ConditionLists::ValueList &v) {
            return ConditionLists::ticks(v, store.valueBlock(v.block->first, v.block->last));
        };
        if (tab >= 2 && tab <= 10) {
            EXPECT_EQ(items(lists->List_TiaoJian()), ConditionLists::tiaoJianList(tab).items);
            EXPECT_EQ(marks(lists->List_TiaoJian()), ticksOf(ConditionLists::tiaoJianList(tab)));
            // On tabs 2 to 10 the shared box carries condition tab - 1, so on tab 2 it is checked
            // against condition 1.
            EXPECT_EQ(lists->Check_useTiaojiao(1)->isChecked(), storedInUse(tab - 1));
        } else if (tab >= 11 && tab <= 13) {
            for (int side = 0; side <= 1; ++side) {
                EXPECT_EQ(marks(lists->List_TJ(side)), ticksOf(ConditionLists::tjList(tab, side)));
                EXPECT_EQ(lists->Check_useTiaojiao(10 + side)->isChecked(),
                          storedInUse(ConditionLists::tjUseBox(tab, side).condition));
            }
        } else if (tab == 14) {
            for (int k = 1; k <= 4; ++k) {
                EXPECT_EQ(marks(lists->List_QJ(k)), ticksOf(ConditionLists::qjList(k)));
                EXPECT_EQ(lists->Check_useTiaojiao(15 + k)->isChecked(), storedInUse(15 + k));
            }
        } else if (tab == 15) {
            for (int k = 1; k <= 5; ++k) {
                QList<bool> expected(11, false);
                // A number n stored for position k ticks row n - 1, the same row-to-number shift
                // the list uses.
                for (int n : store.numbersWith(QStringLiteral("第%1位").arg(k)))
                    expected[n - 1] = true;
                EXPECT_EQ(marks(page->positionalPanel()->List_DingweiNumber(k)), expected) << k;
                EXPECT_EQ(page->positionalPanel()->Check_useDingWeiTiaojiao(29 + k)->isChecked(), storedInUse(29 + k));
            }
        } else if (tab >= 16 && tab <= 21) {
            // conditionOfTab gives the condition whose switch the second-list box carries on that
            // tab.
            const int c = ConditionLists::conditionOfTab(tab);
            EXPECT_EQ(marks(lists->List_TiaojianElse()), ticksOf(ConditionLists::elseList(c)));
            EXPECT_EQ(lists->Check_useTiaojiao_else()->isChecked(), storedInUse(c));
        } else if (tab == 23) {
            const HistoryMatchSettings h = store.readHistoryMatch();
            EXPECT_EQ(page->historyMatchPanel()->Combo_HistoryGuoLu(0)->currentText(), QString::number(h.window));
            EXPECT_EQ(page->historyMatchPanel()->Combo_PiPei()->currentText(), QString::number(h.threshold));
            // inUse counts as ticked only at exactly 1, the same rule as storedInUse.
            EXPECT_EQ(page->historyMatchPanel()->Check_Historyguolu()->isChecked(), h.inUse == 1);
        } else if (tab == 24) {
            for (int type = 3; type <= 7; ++type)
                EXPECT_EQ(page->wheelPanel()->Option_ShuoSuiLeiXing(type)->isChecked(), store.readValue(3900) == type);
            EXPECT_EQ(page->wheelPanel()->Check_auto()->isChecked(), storedInUse(45));
        } else if (tab == 25) {
            // The expected summary has its CRLF line ends turned into LF before it is compared
            // with the text edit's contents.
            EXPECT_EQ(page->Text_TiaoJianList()->toPlainText(),
                      QString(ConditionSummary::showTiaoJianList(store)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }
};

TEST_F(TabSwitchTest, EveryTabShowsItsPageAndWritesNothing)
{
    // The snapshot before walking all 25 tabs must equal the one after, so showing any tab with
    // the delivered set writes nothing.
    const ConditionSnapshot before = store.snapshot();
    for (int tab = 1; tab <= 25; ++tab) {
        SCOPED_TRACE(tab);
        // The recorded service calls are cleared for each tab, so the check below demands exactly
        // one chart request for that tab alone.
        services.calls.clear();
        openTab(tab);
        EXPECT_EQ(shownPage(), ConditionTabs::pageOfTab(tab));
        EXPECT_EQ(services.calls, QStringList{QStringLiteral("drawTiaoJianChart")}) << "the chart, once";
        // The shared flag ListLoading must be false again once each switch has finished.
        EXPECT_FALSE(state.ListLoading);
        expectTabShowsTheStore(tab);
    }
    EXPECT_EQ(store.snapshot(), before);
    // No prompt of any kind is raised while switching tabs.
    EXPECT_TRUE(prompter.records().isEmpty());
}

TEST_F(TabSwitchTest, ASetChangedBehindThePagesBackIsShownExactly)
{
    // Every tab was seen with the delivered set; then another set comes in.
    for (int tab = 1; tab <= 25; ++tab)
        openTab(tab);
    // The first pass shows every tab with the delivered set. After storeBusyConditionSet, each tab
    // must show the new values with nothing left over from that first pass.
    storeBusyConditionSet(store);
    for (int tab = 1; tab <= 25; ++tab) {
        openTab(tab);
        expectTabShowsTheStore(tab);
    }
}

TEST_F(TabSwitchTest, APositionWithoutNumbersIsSwitchedOffWhenItsPageIsShown)
{
    storeBusyConditionSet(store);  // position 5 in use without numbers
    // expected is taken before the page opens. Showing tab 15 turns switch 34 off, so writing 1
    // back must give a store equal to expected. That proves switch 34 was the only change; writing
    // 0 afterwards restores the state the page left.
    ConditionSnapshot expected = store.snapshot();
    openTab(15);
    store.writeUse(34, 1);
    EXPECT_EQ(store.snapshot(), expected) << "nothing else changed";
    store.writeUse(34, 0);
    // Box 34 is disabled because position 5 has no numbers.
    EXPECT_FALSE(page->positionalPanel()->Check_useDingWeiTiaojiao(34)->isEnabled());
    EXPECT_TRUE(page->positionalPanel()->Check_useDingWeiTiaojiao(30)->isChecked());
    EXPECT_FALSE(page->positionalPanel()->Check_useDingWeiTiaojiao(31)->isChecked()) << "使用情况 2 is not in use";
}

// A set from elsewhere may hold switches of 2. The filter run takes a
// condition only at exactly 1, so no box, list line or summary line shows such
// a condition in use: the page shows it as a set with the switch at 0.
TEST_F(TabSwitchTest, ABoxIsTickedExactlyWhenTheRunWillUseItsCondition)
{
    // Group 1 and the positions could be in use (members, counts, numbers).
    store.writeNumberProperty(1, IdMap::customGroupColumn(1), true);
    // Stores 1 in the slot after customGroupBase(1). Together with number 1 in group 1's column,
    // this gives group 1 both a member and a count.
    store.writeValue(IdMap::customGroupBase(1) + 1, 1);
    for (int k = 1; k <= 5; ++k)
        store.writeNumberProperty(k, QStringLiteral("第%1位").arg(k), true);
    // switchAll sets every condition switch and the history-match state at once, through plain SQL
    // rather than the store's writers.
    auto switchAll = [](int value) {
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=?"), {value});
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=?"), {value});
    };
    switchAll(0);
    // summaryOff is the summary with nothing in use. With every switch at 2, the summary must
    // equal it.
    const QString summaryOff = ConditionSummary::showTiaoJianList(store);

    // Value 2 runs first, while the store holds 2 for every switch; value 1 follows on the same
    // store.
    for (int value : {2, 1}) {
        SCOPED_TRACE(value);
        switchAll(value);
        const ConditionSnapshot stored = store.snapshot();
        for (int tab = 1; tab <= 25; ++tab) {
            openTab(tab);
            expectTabShowsTheStore(tab);
            if (value == 2) {
                // findChildren covers every check box on the page, so while every switch holds 2,
                // no visible box anywhere may be ticked.
                for (const QCheckBox *box : page->findChildren<QCheckBox *>())
                    EXPECT_FALSE(box->isVisible() && box->isChecked()) << tab << " " << box->objectName().toStdString();
            }
        }
        EXPECT_EQ(page->customGroups()->Check_Zdy()->isChecked(), value == 1);
        if (value == 2) {
            EXPECT_EQ(store.snapshot(), stored) << "showing wrote nothing";
        } else {
            // Positions 6 and 7 have no numbers: showing their page switches them off.
            const ConditionSnapshot after = store.snapshot();
            // With value 1, showing tab 15 turns off conditions 35 and 36, and every other stored
            // switch stays at 1.
            for (const auto &[condition, use] : after.use())
                EXPECT_EQ(use, condition == 35 || condition == 36 ? 0 : 1) << condition;
        }
        EXPECT_EQ(ConditionSummary::showTiaoJianList(store) == summaryOff, value == 2);
        // paicu_Click is called directly. Each of the six Check1_paicu boxes must then be checked
        // only when the switches are at 1.
        page->paicu_Click();
        for (int r = 0; r <= 5; ++r)
            EXPECT_EQ(page->oddEvenPanel()->Check1_paicu(r)->isChecked(), value == 1) << r;
    }
}

TEST_F(TabSwitchTest, TheGroupTabListsEveryGroup)
{
    storeBusyConditionSet(store);
    // Tab 22 shows the groups in List_ZDY, which is found by object name. Its lines must equal
    // store.zdyListLines for the busy set.
    openTab(22);
    auto *list = page->findChild<QListWidget *>(QStringLiteral("List_ZDY"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(list), store.zdyListLines());
    // Item 11 is compared with an exact string, fullwidth digits and separators included.
    EXPECT_EQ(list->item(11)->text(), QStringLiteral("常用12 ——　号码：（１０） 允许开出个数（４个）"));
}

TEST_F(TabSwitchTest, TheSummaryIsBuiltAfreshEachTime)
{
    // The first text is built from the delivered wheel type. After value 3900 changes to 4,
    // reopening tab 25 must show text built from the new value, not the earlier text.
    openTab(25);
    const QString first = page->Text_TiaoJianList()->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral(" 缩 水 类 型： 保五型")));
    store.writeValue(3900, 4);
    openTab(25);
    EXPECT_TRUE(page->Text_TiaoJianList()->toPlainText().contains(QStringLiteral(" 缩 水 类 型： 保四型")));
}

}  // namespace
