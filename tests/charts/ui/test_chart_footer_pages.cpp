// A chart's footer repeats its tab's setting as the condition store holds it:
// exactly the tip and the ticked items the tab's page shows, whether the
// page was filled on opening or its marks were clicked since.

#include "charts/ChartFooter.h"
#include "conditions/ConditionLists.h"
#include "conditions/ui/ValueListPanels.h"
#include "tests/conditions/ui/ConditionPagesFixture.h"

#include <random>

namespace {

class ChartFooterPagesTest : public ConditionPagesFixture {
protected:
    ChartFooter::PageText shown(int tab) const
    {
        ValueListPanels *lists = page->valueLists();
        if (tab >= 16)
            return {lists->elseTiaojianTipText(), ticked(lists->List_TiaojianElse())};
        return {lists->tiaojianTipText(), ticked(lists->List_TiaoJian())};
    }
    ChartFooter::PageText stored(int tab) const
    {
        return ChartFooter::pageOfTab(store, tab, state.ElseTiaoJianTips);
    }
    // Every item of the tab's list allowed or not at random.
    void shuffleBlock(int tab, std::mt19937 &rng)
    {
        const ConditionLists::ValueList list = tab >= 16
                                                   ? ConditionLists::elseList(ConditionLists::conditionOfTab(tab))
                                                   : ConditionLists::tiaoJianList(tab);
        ASSERT_TRUE(list.block);
        for (int i = 0; i < list.items.size(); ++i)
            store.writeValue(list.base + ConditionLists::itemValue(list, i), int(rng() % 2));
    }
};

TEST_F(ChartFooterPagesTest, EveryChartTabReadsWhatItsPageShows)
{
    const QList<int> tabs = {2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21};
    std::mt19937 rng(20260309);
    for (int round = 0; round < 3; ++round) {
        for (int tab : tabs) {
            SCOPED_TRACE(tab);
            ASSERT_NO_FATAL_FAILURE(shuffleBlock(tab, rng));
            ASSERT_NO_FATAL_FAILURE(openTab(tab));
            const ChartFooter::PageText onPage = shown(tab), inStore = stored(tab);
            EXPECT_EQ(inStore.tip, onPage.tip);
            EXPECT_EQ(inStore.tickedItems, onPage.tickedItems);

            // A mark clicked on the page goes into the store and its tip.
            QListWidget *list = tab >= 16 ? page->valueLists()->List_TiaojianElse()
                                          : page->valueLists()->List_TiaoJian();
            ASSERT_GT(list->count(), 0);
            ASSERT_NO_FATAL_FAILURE(clickMark(list, int(rng() % unsigned(list->count()))));
            const ChartFooter::PageText clicked = shown(tab), clickedStore = stored(tab);
            EXPECT_EQ(clickedStore.tip, clicked.tip);
            EXPECT_EQ(clickedStore.tickedItems, clicked.tickedItems);
        }
    }
    // A tab with no value list has no page text.
    const ChartFooter::PageText none = stored(1);
    EXPECT_TRUE(none.tip.isEmpty());
    EXPECT_TRUE(none.tickedItems.isEmpty());
}

}  // namespace
