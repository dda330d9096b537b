// Custom groups: the common groups, the page state and the edits of a group.

#include "ConditionRows.h"
#include "ConditionsFixture.h"
#include "ScriptedPrompter.h"
#include "conditions/CustomGroups.h"
#include "store/Errors.h"

namespace {

// History is cleared for each test, so the draw-based presets start with no draws and each test
// inserts the draws it needs.
class CustomGroupsTest : public ConditionsFixture {
protected:
    CustomGroupsTest() { TestEnv::clearHistory(); }

    // Group members are the numbers whose property column for this group is set.
    QList<int> members(int group) { return store.numbersWith(IdMap::customGroupColumn(group)); }
    int use(int group) { return store.readUse(IdMap::customGroupCondition(group)); }
    // A count k is allowed when slot k of the group's value block is above zero. Only slots 0 to 9
    // are read, one per row of the ten-row block.
    QList<int> allowedCounts(int group)
    {
        QList<int> out;
        const IdRange b = IdMap::customGroupBlock(group);
        const ValueBlock block = store.valueBlock(b.first, b.last);
        for (int k = 0; k <= 9; ++k)
            if (block.slot(k) > 0)
                out << k;
        return out;
    }
    // Writes members, count flags and switch straight into the store, bypassing CustomGroups.
    // Tests can therefore set up states the page would not produce, such as in use without
    // members. clearZDYgroup first removes whatever an earlier case left.
    void fillGroup(int group, const QList<int> &numbers, const QList<int> &counts, bool inUse)
    {
        store.clearZDYgroup(group);
        for (int n : numbers)
            store.writeNumberProperty(n, IdMap::customGroupColumn(group), true);
        for (int k : counts)
            store.writeValue(IdMap::customGroupBase(group) + k, 1);
        store.writeUse(IdMap::customGroupCondition(group), inUse ? 1 : 0);
    }

    // Records every message shown during a test. The tests check both its texts and its icons.
    ScriptedPrompter prompter;
    CustomGroups groups{store};
};

TEST_F(CustomGroupsTest, CommonGroupListHoldsItsFortyTwoItemsWithTheComingIssue)
{
    // The issue number only fills in the captions of the six draw-based items. The list has 42
    // entries, six of them separators.
    const QStringList items = CustomGroups::commonGroupItems(26031245);
    ASSERT_EQ(items.size(), 42);
    EXPECT_EQ(items.mid(0, 4), (QStringList{"奇数号码", "偶数号码", "-------", "26031245期旧码(复码)"}));
    EXPECT_EQ(items.mid(4, 6), (QStringList{"26031245期斜码", "26031245期孤码", "26031245期新码(中码)",
                                            "26031245期跳码(隔码)", "26031245期旧码尾数", "-------"}));
    EXPECT_EQ(items.mid(10, 4), (QStringList{"除3余0(0路)", "除3余1(1路)", "除3余2(2路)", "-------"}));
    // Items 14 to 23 are the ten tail-digit items, from tail 0 to tail 9.
    EXPECT_EQ(items[14], QStringLiteral("０_尾"));
    EXPECT_EQ(items[23], QStringLiteral("９_尾"));
    EXPECT_EQ(items.mid(24, 6), (QStringList{"-------", "除4余0", "除4余1", "除4余2", "除4余3", "-------"}));
    EXPECT_EQ(items.last(), QStringLiteral("除6余5"));
    EXPECT_EQ(items.count(QStringLiteral("-------")), 6);
    // An empty history has the coming issue 0.
    EXPECT_EQ(CustomGroups::commonGroupItems(0)[3], QStringLiteral("0期旧码(复码)"));
}

// These rules are pure arithmetic on 1 to 11. For example, 除6余5 gives 5 and 11, and ０_尾 gives only
// 10. A caption with surrounding blanks is still recognised.
TEST_F(CustomGroupsTest, FixedRulesNeedNoHistory)
{
    const std::vector<std::pair<QString, QList<int>>> cases = {
        {"奇数号码", {1, 3, 5, 7, 9, 11}},
        {"偶数号码", {2, 4, 6, 8, 10}},
        {"除3余0(0路)", {3, 6, 9}},
        {"除3余1(1路)", {1, 4, 7, 10}},
        {"除3余2(2路)", {2, 5, 8, 11}},
        {"除4余3", {3, 7, 11}},
        {"除5余0", {5, 10}},
        {"除5余4", {4, 9}},
        {"除6余0", {6}},
        {"除6余5", {5, 11}},
        {"０_尾", {10}},
        {"１_尾", {1, 11}},
        {"５_尾", {5}},
        {"９_尾", {9}},
        {"  ２_尾 ", {2}},  // typed with blanks
    };
    for (const auto &[caption, expected] : cases) {
        SCOPED_TRACE(caption.toStdString());
        const CustomGroups::Preset p = groups.commonGroup(caption);
        EXPECT_TRUE(p.recognised);
        EXPECT_TRUE(p.message.isEmpty());
        EXPECT_EQ(p.members, expected);
    }
    // Separators, the heading text, a user name and an empty string all return recognised false.
    for (const QString &other : {QStringLiteral("-------"), QStringLiteral("常用分组"), QStringLiteral("我的组"), QString()})
        EXPECT_FALSE(groups.commonGroup(other).recognised) << other.toStdString();
}

// The latest draw is 1,2,5,8,11 and the one before it is 3,4,6,7,9. The expected 斜码 is the
// neighbours of the latest draw that are not in it, 3,4,6,7,9,10. 新码 is what neither draw holds,
// 10. 孤码 is empty because every number is in the latest draw or next to it.
TEST_F(CustomGroupsTest, DrawBasedRulesReadTheLatestDraws)
{
    TestEnv::insertDraw(26031201, 3, 4, 6, 7, 9);
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    const std::vector<std::pair<QString, QList<int>>> cases = {
        {"26031203期旧码(复码)", {1, 2, 5, 8, 11}},
        {"26031203期斜码", {3, 4, 6, 7, 9, 10}},
        {"26031203期孤码", {}},
        {"26031203期新码(中码)", {10}},
        {"26031203期跳码(隔码)", {3, 4, 6, 7, 9}},
        {"26031203期旧码尾数", {1, 2, 5, 8, 11}},
        // The prefix is only a caption: an old list still reads the draws of now.
        {"1期旧码(复码)", {1, 2, 5, 8, 11}},
    };
    for (const auto &[caption, expected] : cases) {
        SCOPED_TRACE(caption.toStdString());
        const CustomGroups::Preset p = groups.commonGroup(caption);
        EXPECT_TRUE(p.recognised);
        EXPECT_EQ(p.message, QString());
        EXPECT_EQ(p.members, expected);
    }
    // 孤码 of a spread draw, 旧码尾数 with 10 alone.
    TestEnv::insertDraw(26031203, 1, 4, 7, 10, 11);
    // 1,4,7,10,11 plus its neighbours covers all eleven numbers, so 孤码 stays empty. Draw 1 to 5
    // leaves only 7 to 11 untouched.
    EXPECT_EQ(groups.commonGroup(QStringLiteral("x期孤码")).members, QList<int>());
    TestEnv::insertDraw(26031204, 2, 3, 6, 8, 10);
    // The tail digits 2,3,6,8,0 of the latest draw select 2,3,6,8,10. 10 is the only number with
    // tail 0.
    EXPECT_EQ(groups.commonGroup(QStringLiteral("x期旧码尾数")).members, (QList<int>{2, 3, 6, 8, 10}));
    EXPECT_EQ(groups.commonGroup(QStringLiteral("x期孤码")).members, (QList<int>{}));
    TestEnv::insertDraw(26031205, 1, 2, 3, 4, 5);
    EXPECT_EQ(groups.commonGroup(QStringLiteral("x期孤码")).members, (QList<int>{7, 8, 9, 10, 11}));
}

// With no draws, every draw-based rule reports a message. After one draw, only 新码 (it needs the
// last two draws) and 跳码 (it needs the draw before the last) still do.
TEST_F(CustomGroupsTest, DrawBasedRulesSayWhatIsMissing)
{
    const QString latest = QStringLiteral("无法提取上期开奖号码！"), two = QStringLiteral("无法提取最近2期的开奖号码！"),
                  before = QStringLiteral("无法提取上上期开奖号码！");
    struct Case {
        QString caption;
        QString emptyHistory;
        QString oneDraw;
    };
    const std::vector<Case> cases = {
        {"0期旧码(复码)", latest, ""}, {"0期斜码", latest, ""},  {"0期孤码", latest, ""},
        {"0期旧码尾数", latest, ""},   {"0期新码(中码)", two, two}, {"0期跳码(隔码)", before, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const CustomGroups::Preset p = groups.commonGroup(c.caption);
        EXPECT_TRUE(p.recognised);
        EXPECT_EQ(p.message, c.emptyHistory);
    }
    TestEnv::insertDraw(26031201, 1, 2, 5, 8, 11);
    for (const Case &c : cases)
        EXPECT_EQ(groups.commonGroup(c.caption).message, c.oneDraw) << c.caption.toStdString();
}

// One draw is enough for 斜码. Its members replace the group's, and the alias becomes the caption
// exactly as passed.
TEST_F(CustomGroupsTest, AChosenPresetReplacesTheGroupAndNamesIt)
{
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    fillGroup(7, {3, 4, 10}, {1, 2}, true);
    EXPECT_EQ(groups.ComboZDYcyfz_Click(7, QStringLiteral("26031203期斜码")), CustomGroups::ComboOutcome::Applied);
    EXPECT_EQ(members(7), (QList<int>{3, 4, 6, 7, 9, 10}));
    EXPECT_EQ(store.getZDYalias(7), QStringLiteral("26031203期斜码"));
    // Counts and switch are the user's and stay.
    EXPECT_EQ(allowedCounts(7), (QList<int>{1, 2}));
    EXPECT_EQ(use(7), 1);
    EXPECT_TRUE(prompter.messages().isEmpty());

    EXPECT_EQ(groups.ComboZDYcyfz_Click(7, QStringLiteral("０_尾")), CustomGroups::ComboOutcome::Applied);
    EXPECT_EQ(members(7), QList<int>{10});
    EXPECT_EQ(store.getZDYalias(7), QStringLiteral("０_尾"));
}

// 跳码 cannot be built from one draw. The outcome is NotBuilt, one information prompt carries
// commonGroup's message, and the members and the alias stay.
TEST_F(CustomGroupsTest, APresetThatCannotBeBuiltLeavesTheGroupAndItsName)
{
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    fillGroup(12, {3, 4}, {1}, true);
    store.setZDYalias(12, QStringLiteral("我的组"));
    EXPECT_EQ(groups.ComboZDYcyfz_Click(12, QStringLiteral("26031203期跳码(隔码)")), CustomGroups::ComboOutcome::NotBuilt);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("无法提取上上期开奖号码！")});
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
    EXPECT_EQ(members(12), (QList<int>{3, 4}));
    EXPECT_EQ(store.getZDYalias(12), QStringLiteral("我的组"));
}

// conditionRows covers every row of the main database, so neither outcome writes anything, shows a
// prompt or renames the group.
TEST_F(CustomGroupsTest, SeparatorsAndUnknownTextsChangeNothing)
{
    fillGroup(2, {1}, {1}, true);
    const QStringList before = conditionRows(Sql::mainDb());
    EXPECT_EQ(groups.ComboZDYcyfz_Click(2, QStringLiteral("-------")), CustomGroups::ComboOutcome::Separator);
    EXPECT_EQ(groups.ComboZDYcyfz_Click(2, QStringLiteral("常用分组")), CustomGroups::ComboOutcome::NotAGroup);
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
    EXPECT_EQ(store.getZDYalias(2), QStringLiteral("自定义组2"));
    EXPECT_TRUE(prompter.records().isEmpty());
}

// Loading computes what the page may enable and writes the switch off when the group cannot
// filter. The expected values keep one rule: the count list follows members alone, the use box
// needs members plus a listed count, and the stored switch survives only when the box is enabled.
// Count 7 lies past the count list, so it does not count.
TEST_F(CustomGroupsTest, LoadingAGroupThatCannotFilterSwitchesItOff)
{
    struct Case {
        const char *what;
        QList<int> members, counts;
        bool inUse;
        bool listEnabled, boxEnabled, inUseAfter;
    };
    const std::vector<Case> cases = {
        {"members and counts, in use", {1, 2}, {1}, true, true, true, true},
        {"members and counts, not in use", {1, 2}, {1}, false, true, true, false},
        {"no members", {}, {1, 2}, true, false, false, false},
        {"members without counts", {4}, {}, true, true, false, false},
        {"only a count above the list", {4}, {7}, true, true, false, false},
        {"empty and off", {}, {}, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fillGroup(15, c.members, c.counts, c.inUse);
        const CustomGroups::PageState s = groups.loadZDYgroup(15);
        EXPECT_EQ(s.countListEnabled(), c.listEnabled);
        EXPECT_EQ(s.useBoxEnabled(), c.boxEnabled);
        EXPECT_EQ(s.inUse, c.inUseAfter);
        EXPECT_EQ(use(15), c.inUseAfter ? 1 : 0);
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(s.members[size_t(n)], c.members.contains(n)) << n;
        for (int k = 0; k < CustomGroups::kCountItems; ++k)
            EXPECT_EQ(s.counts[size_t(k)], c.counts.contains(k)) << k;
    }
}

TEST_F(CustomGroupsTest, MembersAndCountsSwitchTheGroup)
{
    // Group 4 starts empty and switched off, so each step below shows one transition of the
    // switch.
    fillGroup(4, {}, {}, false);
    // The first member enables the count list; the stored counts stay as they are.
    CustomGroups::PageState s = groups.toggleMember(4, 6);
    EXPECT_TRUE(s.countListEnabled());
    EXPECT_FALSE(s.useBoxEnabled());
    EXPECT_EQ(use(4), 0);
    // The first count switches the group on, the last one off.
    s = groups.storeCountChoice(4, 2, true);
    EXPECT_TRUE(s.inUse);
    EXPECT_EQ(use(4), 1);
    s = groups.storeCountChoice(4, 3, true);
    // Removing count 2 while 3 remains leaves the group on. Only removing the last count switches
    // it off and disables the use box.
    s = groups.storeCountChoice(4, 2, false);
    EXPECT_EQ(use(4), 1);
    EXPECT_EQ(allowedCounts(4), QList<int>{3});
    s = groups.storeCountChoice(4, 3, false);
    EXPECT_FALSE(s.inUse);
    EXPECT_FALSE(s.useBoxEnabled());
    EXPECT_EQ(use(4), 0);

    // Taking out the last member clears the counts and switches the group off.
    groups.storeCountChoice(4, 1, true);
    // With count 1 set, member 9 is added and 6 removed, so one member remains and the group stays
    // on. Removing 9 then empties the group.
    groups.toggleMember(4, 9);
    groups.toggleMember(4, 6);
    EXPECT_EQ(use(4), 1);
    s = groups.toggleMember(4, 9);
    EXPECT_FALSE(s.countListEnabled());
    EXPECT_EQ(members(4), QList<int>());
    EXPECT_EQ(allowedCounts(4), QList<int>());
    EXPECT_EQ(use(4), 0);
    // The other groups are untouched: group 2 keeps its delivered counts.
    EXPECT_EQ(allowedCounts(2), (QList<int>{2, 4}));
}

// clearGroup touches only its own group. Group 13 keeps its switch and its alias.
TEST_F(CustomGroupsTest, ClearingSwitchesTheGroupsOff)
{
    fillGroup(3, {1, 2}, {1}, true);
    fillGroup(13, {5}, {0}, true);
    store.setZDYalias(13, QStringLiteral("十三"));
    groups.clearGroup(3);
    EXPECT_EQ(use(3), 0);
    EXPECT_EQ(use(13), 1);
    EXPECT_EQ(store.getZDYalias(13), QStringLiteral("十三"));
    // clearAllGroups also resets each alias to the group's column name.
    groups.clearAllGroups();
    for (int g = 1; g <= 20; ++g) {
        EXPECT_EQ(use(g), 0) << g;
        EXPECT_EQ(members(g), QList<int>()) << g;
        EXPECT_EQ(allowedCounts(g), QList<int>()) << g;
        EXPECT_EQ(store.getZDYalias(g), IdMap::customGroupColumn(g)) << g;
    }
}

TEST_F(CustomGroupsTest, NamesLongerThanTheColumnAreRefused)
{
    // Fifty characters is the longest name that is stored.
    groups.rename(5, QString(50, QChar(u'名')));
    EXPECT_EQ(store.getZDYalias(5), QString(50, QChar(u'名')));
    // The FAIL after the call makes a missing AppError fail the test. The stored name must then
    // still be the 50-character one.
    try {
        groups.rename(5, QString(51, QChar(u'长')));
        FAIL() << "a 51-character name was stored";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("名称太长了，最多只能有５０个字，请重新输入！"));
    }
    EXPECT_EQ(store.getZDYalias(5), QString(50, QChar(u'名')));
    // An empty answer leaves the name.
    groups.rename(5, QString());
    EXPECT_EQ(store.getZDYalias(5), QString(50, QChar(u'名')));
}

}  // namespace
