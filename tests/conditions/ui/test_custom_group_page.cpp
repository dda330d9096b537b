// The custom-group page and the odd/even exclusion panel, driven by clicks,
// choices and typing; questions answered through the prompt seam.

#include "ConditionPagesFixture.h"
#include "TypeText.h"

#include "conditions/CustomGroups.h"
#include "conditions/ui/CustomGroupPanel.h"
#include "conditions/ui/OddEvenPanel.h"
#include "conditions/ConditionTexts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class CustomGroupPageTest : public ConditionPagesFixture {
protected:
    void SetUp() override
    {
        // Emptied before the page is built, so the common-group list is filled against an empty
        // history.
        TestEnv::clearHistory();
        ConditionPagesFixture::SetUp();
        // Fills the common-group list; tab 22 then shows the custom-group page.
        page->loadComboZDYcyfz();
        openTab(22);
    }
    CustomGroupPanel *groups() const { return page->customGroups(); }
    // Members are read from the store column of group g, not from the button faces.
    QList<int> members(int g) { return store.numbersWith(IdMap::customGroupColumn(g)); }
    int use(int g) { return store.readUse(IdMap::customGroupCondition(g)); }
    // A number button counts as marked when its face is 0x00C000.
    bool green(int n) const { return ConditionWidgets::buttonColour(groups()->cmm_ZDY(n)) == 0x00C000; }
    // Group g's summary is item g-1 of List_ZDY.
    QString line(int g) const { return groups()->List_ZDY()->item(g - 1)->text(); }
    // A choice from the open list of common groups, as the user makes it.
    void chooseCommon(const QString &caption)
    {
        // The index is set and textActivated emitted by hand. The page acts on that signal, and
        // setting the index alone stores nothing, as the end of the common-groups test shows.
        QComboBox *combo = groups()->ComboZDYcyfz();
        const int i = combo->findText(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        combo->setCurrentIndex(i);
        emit combo->textActivated(caption);
    }
    // A caption typed into the combo and confirmed with Enter.
    void typeCommon(const QString &caption)
    {
        QLineEdit *edit = groups()->ComboZDYcyfz()->lineEdit();
        // The current text is selected so the typing replaces it instead of adding to it.
        edit->selectAll();
        typeText(edit, caption);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(CustomGroupPageTest, TheGroupsAreChosenOnTheirTabsAndOnTheirLines)
{
    // There is one tab per group, 20 in all, with group 1 chosen on opening; the list's current
    // row is always the group number minus one.
    TabStrip *tabs = groups()->TabStrip_ZDYchose();
    EXPECT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 20);
    EXPECT_EQ(tabs->caption(20), QStringLiteral("自定义组20"));
    EXPECT_EQ(groups()->currentGroup(), 1);
    EXPECT_EQ(groups()->Check_Zdy()->text(), QStringLiteral("使用“自定义组1”过滤"));
    ASSERT_EQ(groups()->List_ZDY()->count(), 20);
    EXPECT_EQ(groups()->List_ZDY()->currentRow(), 0);

    clickTab(tabs, 12);
    EXPECT_EQ(groups()->Check_Zdy()->text(), QStringLiteral("使用“自定义组12”过滤"));
    EXPECT_EQ(groups()->List_ZDY()->currentRow(), 11);

    // A line of the list chooses its group.
    QListWidget *list = groups()->List_ZDY();
    // Clicking row 4 chooses tab 5, so the list and the tabs follow each other both ways.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    EXPECT_EQ(tabs->selectedIndex(), 5);
    EXPECT_EQ(groups()->Check_Zdy()->text(), QStringLiteral("使用“自定义组5”过滤"));

    // "设置下一组" goes on, and from group 20 back to group 1.
    click(groups()->cmmZDYnext());
    // From group 5 "next" goes to 6; from group 20 it wraps to group 1 and list row 0.
    EXPECT_EQ(tabs->selectedIndex(), 6);
    clickTab(tabs, 20);
    click(groups()->cmmZDYnext());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(CustomGroupPageTest, MembersCountsAndTheInUseBox)
{
    // Group 12 starts with no members, so its six count items, 0 to 5, and the in-use box are all
    // disabled.
    clickTab(groups()->TabStrip_ZDYchose(), 12);
    QListWidget *counts = groups()->List_ZDYset();
    QCheckBox *box = groups()->Check_Zdy();
    EXPECT_EQ(items(counts), (QStringList{"0个", "1个", "2个", "3个", "4个", "5个"}));
    EXPECT_FALSE(counts->isEnabled());
    EXPECT_FALSE(box->isEnabled());

    // Two members enable the counts but not the box, which waits for a count to be ticked.
    click(groups()->cmm_ZDY(3));
    click(groups()->cmm_ZDY(11));
    EXPECT_EQ(members(12), (QList<int>{3, 11}));
    EXPECT_TRUE(green(3) && green(11) && !green(1));
    EXPECT_TRUE(counts->isEnabled());
    EXPECT_FALSE(box->isEnabled());

    // The first count switches the group on; the box writes condition 52.
    clickMark(counts, 1);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(use(12), 1);
    // With members 3 and 11 and count 1 ticked, the line lists both numbers in full-width digits
    // and the allowed count. Unticking the box turns the line to the not-in-use text while the
    // current row stays 11.
    EXPECT_EQ(line(12), QStringLiteral("自定义组12 ——　号码：（０３,１１） 允许开出个数（１个）"));
    click(box);
    EXPECT_EQ(use(12), 0);
    EXPECT_EQ(line(12), QStringLiteral("自定义组12——　未 使 用 "));
    EXPECT_EQ(groups()->List_ZDY()->currentRow(), 11);
    click(box);
    EXPECT_EQ(use(12), 1);

    // The last count taken off switches it off again.
    clickMark(counts, 1);
    // With no count left the box is disabled and unchecked, and the use flag is 0.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(use(12), 0);

    // The last member taken off clears the counts as well.
    clickMark(counts, 2);
    click(groups()->cmm_ZDY(3));
    click(groups()->cmm_ZDY(11));
    EXPECT_FALSE(counts->isEnabled());
    EXPECT_EQ(marks(counts), QList<bool>(6, false));
    // All ten values in the block 4510–4519 are zero again, along with every count mark.
    EXPECT_EQ(store.valueBlock(4510, 4519), ValueBlock({4510, 4519}, std::vector<int>(10, 0)));
    EXPECT_EQ(use(12), 0);
}

TEST_F(CustomGroupPageTest, ClearingOneOrAllGroupsShowsThemSwitchedOff)
{
    // Groups 1–3 are set directly in the store: number g as member, the value at base + 1 set to
    // 1, and the group in use.
    for (int g : {1, 2, 3}) {
        store.writeNumberProperty(g, IdMap::customGroupColumn(g), true);
        store.writeValue(IdMap::customGroupBase(g) + 1, 1);
        store.writeUse(IdMap::customGroupCondition(g), 1);
    }
    clickTab(groups()->TabStrip_ZDYchose(), 2);
    ASSERT_TRUE(groups()->Check_Zdy()->isChecked());
    // A caption is typed before the clear, so the combo can be seen going back to its placeholder.
    typeCommon(QStringLiteral("除3余1(1路)"));
    // Button 0 clears only the current group, 2. Groups 1 and 3 keep their use flags.
    click(groups()->cmm_EmptyZDY(0));
    EXPECT_EQ(use(2), 0);
    EXPECT_EQ(members(2), QList<int>());
    EXPECT_FALSE(groups()->Check_Zdy()->isChecked());
    EXPECT_FALSE(groups()->Check_Zdy()->isEnabled());
    EXPECT_FALSE(groups()->cmm_ZDY(4)->property("faceColour").isValid());
    EXPECT_EQ(line(2), QStringLiteral("自定义组2 ——　未 使 用 "));
    EXPECT_EQ(groups()->ComboZDYcyfz()->currentText(), QStringLiteral("常用分组"));
    EXPECT_EQ(use(3), 1) << "the other groups stay";

    // Button 1 clears every group without asking, returns to group 1 and leaves all 20 use flags
    // at 0.
    click(groups()->cmm_EmptyZDY(1));
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_EQ(groups()->currentGroup(), 1);
    for (int g = 1; g <= 20; ++g)
        EXPECT_EQ(use(g), 0) << g;
    EXPECT_FALSE(groups()->Check_Zdy()->isChecked());
    EXPECT_FALSE(green(1));
}

TEST_F(CustomGroupPageTest, CommonGroupsFromTheListAndTyped)
{
    QComboBox *combo = groups()->ComboZDYcyfz();
    // 42 entries, with the placeholder current on opening.
    ASSERT_EQ(combo->count(), 42);
    EXPECT_EQ(combo->itemText(3), QStringLiteral("0期旧码(复码)"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("常用分组"));

    // This group does not depend on draws: choosing it makes 5 the only member, and its caption
    // becomes the group's alias and the combo text.
    chooseCommon(QStringLiteral("５_尾"));
    EXPECT_EQ(members(1), QList<int>{5});
    EXPECT_TRUE(green(5));
    EXPECT_EQ(store.getZDYalias(1), QStringLiteral("５_尾"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("５_尾"));
    // The group is not in use yet: its line names it and says so.
    EXPECT_EQ(line(1), QStringLiteral("５_尾 ——　未 使 用 "));

    // The separator is no group: the combo falls back to the placeholder and the members stay as
    // they were.
    chooseCommon(QStringLiteral("-------"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("常用分组"));
    EXPECT_EQ(members(1), QList<int>{5});

    // On an empty history the draw-based groups cannot be built: their message, nothing changed.
    chooseCommon(QStringLiteral("0期跳码(隔码)"));
    // The refusal also leaves the alias from the previous choice.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("无法提取上上期开奖号码！")});
    EXPECT_EQ(members(1), QList<int>{5});
    EXPECT_EQ(store.getZDYalias(1), QStringLiteral("５_尾"));

    // With draws, the list shows the coming issue and the group follows the latest draws.
    TestEnv::insertDraw(26031201, 3, 4, 6, 7, 9);
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    // The list is reloaded after the draws, so draw-based captions carry the next issue, 26031202
    // + 1.
    page->loadComboZDYcyfz();
    EXPECT_EQ(combo->itemText(6), QStringLiteral("26031203期新码(中码)"));
    chooseCommon(QStringLiteral("26031203期新码(中码)"));
    // The latest two draws cover every number but 10 (3 4 6 7 9 and 1 2 5 8 11), so the group
    // becomes {10}.
    EXPECT_EQ(members(1), QList<int>{10});
    EXPECT_EQ(store.getZDYalias(1), QStringLiteral("26031203期新码(中码)"));

    // Setting the combo's text from code stores nothing.
    const QStringList before = {store.getZDYalias(1)};
    // Neither call emits textActivated, so no group is written.
    combo->setEditText(QStringLiteral("奇数号码"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(members(1), QList<int>{10});
    EXPECT_EQ(QStringList{store.getZDYalias(1)}, before);
}

TEST_F(CustomGroupPageTest, Renaming)
{
    clickTab(groups()->TabStrip_ZDYchose(), 7);
    // The cancelled input gives a single Input prompt naming the group's current name, and the
    // alias stays.
    prompter.cancelInput();
    click(groups()->cmmChangeZDYname());
    ASSERT_EQ(prompter.records().size(), 1);
    const PromptRecord &ask = prompter.records().first();
    EXPECT_EQ(ask.kind, PromptRecord::Input);
    EXPECT_EQ(ask.text, QStringLiteral("【 自定义组7 】 名称修改为："));
    EXPECT_EQ(ask.title, QStringLiteral("修改为容易识别的名称"));
    EXPECT_EQ(store.getZDYalias(7), QStringLiteral("自定义组7"));

    prompter.clear();
    // A 51-character name is refused with a message, and the alias is left as it was.
    prompter.answerInput(QString(51, QChar(u'长')));
    click(groups()->cmmChangeZDYname());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("名称太长了，最多只能有５０个字，请重新输入！")});
    EXPECT_EQ(store.getZDYalias(7), QStringLiteral("自定义组7"));

    prompter.clear();
    // An accepted name brings an information message, is stored as the alias, appears in the line,
    // and the list stays on row 6.
    prompter.answerInput(QStringLiteral("我的热号"));
    click(groups()->cmmChangeZDYname());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("名称已修改完成！")});
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Information);
    EXPECT_EQ(store.getZDYalias(7), QStringLiteral("我的热号"));
    EXPECT_EQ(line(7), QStringLiteral("我的热号 ——　未 使 用 "));
    EXPECT_EQ(groups()->List_ZDY()->currentRow(), 6);
}

TEST_F(CustomGroupPageTest, OpeningAGroupThatCannotFilterSwitchesItOff)
{
    // In use, but without members (a file brought it so).
    store.writeUse(IdMap::customGroupCondition(9), 1);
    // A count is set as well, so only the missing members stop the group from filtering; opening
    // its tab switches the use flag off.
    store.writeValue(IdMap::customGroupBase(9) + 2, 1);
    clickTab(groups()->TabStrip_ZDYchose(), 9);
    EXPECT_EQ(use(9), 0);
    EXPECT_FALSE(groups()->Check_Zdy()->isEnabled());
    EXPECT_EQ(line(9), QStringLiteral("自定义组9 ——　未 使 用 "));
}

// ---------------------------------------------------------------------------
// The odd/even exclusion panel

class OddEvenPanelTest : public ConditionPagesFixture {
protected:
    void SetUp() override
    {
        // Cleared before the page is built, so row 0 can only reflect draws the test inserts.
        TestEnv::clearHistory();
        ConditionPagesFixture::SetUp();
    }
    OddEvenPanel *panel() const { return page->oddEvenPanel(); }
    QStringList row(int r) const
    {
        QStringList out;
        // Cells use the same index, 10*r + j, as the store ids less 5000.
        for (int j = 1; j <= 5; ++j)
            out << panel()->Combo1_dansuang(10 * r + j)->currentText();
        return out;
    }
    // A choice from a cell's list, as the user makes it.
    void chooseCell(int index, const QString &text)
    {
        QComboBox *cell = panel()->Combo1_dansuang(index);
        // Row 0's cells are disabled, so only user rows can be chosen; activated is emitted as a
        // user's choice would emit it.
        ASSERT_TRUE(cell->isEnabled());
        const int i = cell->findText(text);
        cell->setCurrentIndex(i);
        emit cell->activated(i);
    }
};

TEST_F(OddEvenPanelTest, OpensOnPageTenWithTheLatestDraw)
{
    TestEnv::insertDraw(26031201, 1, 3, 5, 7, 9);
    TestEnv::insertDraw(26031202, 2, 3, 6, 9, 10);
    // paicu_Click shows sub-page 10 and hides 0–9, and row 0 follows the latest draw, 2 3 6 9 10.
    page->paicu_Click();
    EXPECT_TRUE(page->pic_subTiaojian(10)->isVisible());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(page->pic_subTiaojian(i)->isVisible()) << i;
    EXPECT_EQ(row(0), (QStringList{"双", "单", "双", "单", "双"}));
    // The stored row 0 reads back as the same text the combos show.
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5001, 5005).rowValues()), QStringLiteral("双单双单双"));
    EXPECT_EQ(row(1), (QStringList{"单", "单", "单", "单", "单"}));
    EXPECT_EQ(row(2), (QStringList{"双", "单", "单", "单", "*"}));
    EXPECT_TRUE(panel()->Check1_paicu(0)->isChecked());
    EXPECT_FALSE(panel()->Check1_paicu(2)->isChecked());
    EXPECT_EQ(panel()->Check1_paicu(0)->text(), QStringLiteral("排除掉上一期的单双组合形式："));
    EXPECT_EQ(panel()->Check1_paicu(5)->text(), QStringLiteral("排除掉5："));
    // Row 0 is shown, not chosen; positions 6 and 7 are not this game's.
    for (int j = 1; j <= 5; ++j)
        EXPECT_FALSE(panel()->Combo1_dansuang(j)->isEnabled()) << j;
    EXPECT_FALSE(panel()->Combo1_dansuang(16)->isVisible());
    // Loading stored nothing else.
    EXPECT_EQ(store.readUse(70), 1);
    EXPECT_EQ(store.readUse(72), 0);
}

TEST_F(OddEvenPanelTest, AChoiceIsStoredAndExcludesItsRow)
{
    page->paicu_Click();
    // "*" is stored as 2 at 5023 and ticks row 2, setting condition 72.
    chooseCell(23, QStringLiteral("*"));
    EXPECT_EQ(store.readValue(5023), 2);
    EXPECT_TRUE(panel()->Check1_paicu(2)->isChecked());
    EXPECT_EQ(store.readUse(72), 1);
    // A second choice leaves row 2 on, and the row now reads 单单*单*.
    chooseCell(21, QStringLiteral("单"));
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5021, 5025).rowValues()), QStringLiteral("单单*单*"));
    EXPECT_EQ(store.readUse(72), 1);
    // Unticking keeps the pattern.
    click(panel()->Check1_paicu(2));
    EXPECT_EQ(store.readUse(72), 0);
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5021, 5025).rowValues()), QStringLiteral("单单*单*"));
    // Unticking row 0 switches condition 70 off the same way.
    click(panel()->Check1_paicu(0));
    EXPECT_EQ(store.readUse(70), 0);
}

TEST_F(OddEvenPanelTest, AnEmptyHistoryLeavesRowZeroAsStored)
{
    page->paicu_Click();
    EXPECT_TRUE(prompter.records().isEmpty());
    // Without draws there is no prompt, and row 0 keeps its delivered 0,0,1,0,1.
    EXPECT_EQ(row(0), (QStringList{"双", "双", "单", "双", "单"}));
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5001, 5005).rowValues()), QStringLiteral("双双单双单"));
}

}  // namespace
