// The positional lists and tolerance, the history-match window and match
// value, the wheel type and the optimisation box, driven by clicks and choices.

#include "ConditionPagesFixture.h"

#include "conditions/ui/PositionalPanel.h"
#include "conditions/ui/SettingsPanels.h"

namespace {

// The accessors ask the page each time they are called, so they return whatever panel the page
// holds after the latest openTab.
class SettingsPageTest : public ConditionPagesFixture {
protected:
    PositionalPanel *positional() const { return page->positionalPanel(); }
    HistoryMatchPanel *historyMatch() const { return page->historyMatchPanel(); }
    WheelPanel *wheel() const { return page->wheelPanel(); }
};

// --- Positional lists ----------------------------------------------------------

TEST_F(SettingsPageTest, TheDeliveredPositionsAreEmptyAndSwitchedOff)
{
    // Tab 15 shows the positional panel. Each of its five lists has 11 rows, and the in-use box of
    // position k is condition 29 + k, so positions 1 to 5 use switches 30 to 34.
    openTab(15);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(marks(positional()->List_DingweiNumber(k)), QList<bool>(11, false)) << k;
        EXPECT_FALSE(positional()->Check_useDingWeiTiaojiao(29 + k)->isEnabled()) << k;
        EXPECT_FALSE(positional()->Check_useDingWeiTiaojiao(29 + k)->isChecked()) << k;
    }
    // In the delivered store, tolerance option 0 is the chosen one.
    EXPECT_TRUE(positional()->Option_DingweiRongcuo(0)->isChecked());
}

TEST_F(SettingsPageTest, MarkingANumberAllowsItAndSwitchesThePositionOn)
{
    openTab(15);
    QListWidget *list2 = positional()->List_DingweiNumber(2);
    QCheckBox *box31 = positional()->Check_useDingWeiTiaojiao(31);

    // Row r of a position list stands for number r + 1. Row 2 writes number 3 into the column for
    // position 2, and box 31 becomes enabled and checked with use 1 stored.
    clickMark(list2, 2);  // "03"
    EXPECT_TRUE(store.readNumberProperty(3, QStringLiteral("第2位")));
    EXPECT_TRUE(box31->isEnabled());
    EXPECT_TRUE(box31->isChecked());
    EXPECT_EQ(store.readUse(31), 1);

    // A second number leaves the switch as it is, even when the user turned it off.
    click(box31);
    // Clicking the box writes its switch directly, while number 3 stays marked.
    EXPECT_EQ(store.readUse(31), 0);
    clickMark(list2, 10);  // "11"
    EXPECT_TRUE(store.readNumberProperty(11, QStringLiteral("第2位")));
    EXPECT_EQ(store.readUse(31), 1) << "a mark ticks the box again";

    // Unmarking rows 2 and 10 removes both numbers, which leaves position 2 empty. The box is then
    // disabled and unchecked, and its switch is stored as off.
    clickMark(list2, 2);
    clickMark(list2, 10);
    EXPECT_FALSE(store.readNumberProperty(3, QStringLiteral("第2位")));
    EXPECT_FALSE(box31->isEnabled());
    EXPECT_FALSE(box31->isChecked());
    EXPECT_EQ(store.readUse(31), 0) << "the last number gone switches the position off";
    EXPECT_EQ(store.numbersWith(QStringLiteral("第1位")), QList<int>()) << "other positions untouched";
}

TEST_F(SettingsPageTest, ToleranceOptions)
{
    openTab(15);
    // Each option index is written as it is to value 3901. The loop ends on 0, the option that was
    // checked at the start.
    for (int i : {2, 5, 0}) {
        click(positional()->Option_DingweiRongcuo(i));
        EXPECT_EQ(store.readValue(3901), i);
    }
    // Options 6 and 7 exist as widgets on this panel but stay hidden.
    EXPECT_FALSE(positional()->Option_DingweiRongcuo(6)->isVisible());
    EXPECT_FALSE(positional()->Option_DingweiRongcuo(7)->isVisible());
}

TEST_F(SettingsPageTest, AnImportBehindThePagesBackShowsExactlyWhatItHolds)
{
    openTab(15);
    clickMark(positional()->List_DingweiNumber(1), 0);
    clickMark(positional()->List_DingweiNumber(4), 6);
    // Tab 2 is open while the store changes behind the positional page. Reopening tab 15 must
    // rebuild every list from the store, so the earlier marks on rows 0 and 6 must not survive.
    openTab(2);
    // Another set replaces the positions: 1 holds 05 and 06 only, 4 nothing.
    store.clearNumberProperties({QStringLiteral("第1位"), QStringLiteral("第4位")});
    store.writeNumberProperty(5, QStringLiteral("第1位"), true);
    store.writeNumberProperty(6, QStringLiteral("第1位"), true);
    store.writeUse(30, 1);
    store.writeValue(3901, 3);
    openTab(15);
    QList<bool> expected1(11, false);
    // Numbers 5 and 6 sit at rows 4 and 5.
    expected1[4] = expected1[5] = true;
    EXPECT_EQ(marks(positional()->List_DingweiNumber(1)), expected1);
    EXPECT_EQ(marks(positional()->List_DingweiNumber(4)), QList<bool>(11, false)) << "no stale mark";
    EXPECT_TRUE(positional()->Check_useDingWeiTiaojiao(30)->isChecked());
    // Box 33 belongs to position 4. That position now has no numbers, so its switch reads 0.
    EXPECT_EQ(store.readUse(33), 0);
    EXPECT_TRUE(positional()->Option_DingweiRongcuo(3)->isChecked());
}

TEST_F(SettingsPageTest, ATolerancePastTheOptionsChoosesNoneAndIsKept)
{
    // The stored tolerance of 9 has no matching option. It is written before the tab opens, so the
    // page loads it on first show.
    store.writeValue(3901, 9);
    openTab(15);
    // None of the eight option widgets is checked, hidden ones included, and the page does not
    // replace the stored 9 with a valid choice.
    for (int i = 0; i <= 7; ++i)
        EXPECT_FALSE(positional()->Option_DingweiRongcuo(i)->isChecked()) << i;
    EXPECT_EQ(store.readValue(3901), 9);
}

// --- History match --------------------------------------------------------------

TEST_F(SettingsPageTest, HistoryMatchWindowAndValue)
{
    // Tab 23 holds the history-match panel. Combo 0 offers 100 window sizes and the match combo
    // offers 5 values.
    openTab(23);
    QComboBox *window = historyMatch()->Combo_HistoryGuoLu(0);
    QComboBox *value = historyMatch()->Combo_PiPei();
    EXPECT_EQ(window->count(), 100);
    EXPECT_EQ(window->currentText(), QStringLiteral("5"));
    EXPECT_EQ(value->count(), 5);
    EXPECT_EQ(value->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(historyMatch()->Check_Historyguolu()->isChecked());
    // The second window combo stays hidden on this page.
    EXPECT_FALSE(historyMatch()->Combo_HistoryGuoLu(1)->isVisible());

    // choose picks an item by its text, and the panel stores that text's number: "30" becomes
    // window 30.
    choose(window, QStringLiteral("30"));
    EXPECT_EQ(store.readHistoryMatch().window, 30);
    choose(value, QStringLiteral("3"));
    EXPECT_EQ(store.readHistoryMatch().threshold, 3);
    // The check box toggles inUse between 0 and 1 in the stored settings.
    click(historyMatch()->Check_Historyguolu());
    EXPECT_EQ(store.readHistoryMatch().inUse, 0);
    click(historyMatch()->Check_Historyguolu());
    EXPECT_EQ(store.readHistoryMatch().inUse, 1);
    EXPECT_EQ(store.readHistoryMatch().secondWindow, 2008266) << "the hidden list writes nothing";
}

TEST_F(SettingsPageTest, StoredHistoryValuesWithoutAnItemChooseNoneAndAreKept)
{
    // The template's window, and a match value past the list.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=0, 最小值=2007001, 最大值=2007030, 匹配值=9"));
    // The UPDATE has no WHERE clause, so it sets every row of the table. The snapshot taken after
    // it is the baseline that showing the page must leave untouched.
    const ConditionSnapshot before = store.snapshot();
    openTab(23);
    // Neither the stored window nor the match value 9 matches a combo item. Both combos therefore
    // show no selection (index -1) rather than falling back to a default.
    EXPECT_EQ(historyMatch()->Combo_HistoryGuoLu(0)->currentIndex(), -1);
    EXPECT_EQ(historyMatch()->Combo_PiPei()->currentIndex(), -1);
    EXPECT_FALSE(historyMatch()->Check_Historyguolu()->isChecked());
    EXPECT_EQ(store.snapshot(), before);
}

// --- Wheel --------------------------------------------------------------------------

TEST_F(SettingsPageTest, WheelTypeAndOptimisation)
{
    // Tab 24 holds the wheel panel, with type 5 checked in the delivered store. Clicking an option
    // stores its index as the type in value 3900.
    openTab(24);
    EXPECT_TRUE(wheel()->Option_ShuoSuiLeiXing(5)->isChecked());
    EXPECT_FALSE(wheel()->Check_auto()->isChecked());
    for (int type : {3, 4, 5}) {
        click(wheel()->Option_ShuoSuiLeiXing(type));
        EXPECT_EQ(store.readValue(3900), type);
    }
    // Options 6 and 7 exist on the panel but stay hidden.
    EXPECT_FALSE(wheel()->Option_ShuoSuiLeiXing(6)->isVisible());
    EXPECT_FALSE(wheel()->Option_ShuoSuiLeiXing(7)->isVisible());
    // Check_auto toggles the switch of condition 45.
    click(wheel()->Check_auto());
    EXPECT_EQ(store.readUse(45), 1);
    click(wheel()->Check_auto());
    EXPECT_EQ(store.readUse(45), 0);
}

TEST_F(SettingsPageTest, AWheelTypeWithoutAnOptionChoosesNoneAndIsKept)
{
    // The stored values 0, 2, 8 and a large number all fall outside options 3 to 7. Opening tab 1
    // before tab 24 makes the wheel page load again for each value.
    for (int stored : {0, 2, 8, 2007001}) {
        SCOPED_TRACE(stored);
        store.writeValue(3900, stored);
        openTab(1);
        openTab(24);
        // No option from 3 to 7 is checked, including the hidden ones, and the stored type stays
        // as written.
        for (int type = 3; type <= 7; ++type)
            EXPECT_FALSE(wheel()->Option_ShuoSuiLeiXing(type)->isChecked()) << type;
        EXPECT_EQ(store.readValue(3900), stored);
    }
}

}  // namespace
