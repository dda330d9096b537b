// The value lists of the condition pages (items, the row an item writes, what
// is ticked for a stored block), their tips, the help texts of the form pages,
// the odd/even and custom-group texts, and the pick shortcuts.

#include "ConditionsFixture.h"

#include "ScriptedPrompter.h"
#include "conditions/ConditionLists.h"
#include "conditions/ConditionTexts.h"
#include "conditions/ElseTips.h"
#include "store/IssueQueries.h"

#include <QRegularExpression>

namespace {

using namespace ConditionLists;

// Checks the value lists that ConditionLists builds for the condition pages: each item's text, the
// 过滤条件 ID it writes (the list's base plus itemValue), and which items ticks() marks for a stored
// block. Further cases cover the page tips, the use-box captions and the maps between tabs and
// conditions, ElseTips::split over the design text, ConditionTexts::danShuangText and the
// custom-group lines of zdyListLines. ListsTest cases read and change the fixture's store and
// database, while the plain TEST cases use no store.
const QString CRLF = QStringLiteral("\r\n");

// Adds nothing to ConditionsFixture; it only groups the store-backed cases under one name.
class ListsTest : public ConditionsFixture {};

// ---------------------------------------------------------------------------
// Items and the rows they write

struct ListCase {
    const char *what;
    ValueList list;
    // Checked with ASSERT_EQ before first() and last() are read, so a list of the wrong length
    // stops the test instead of reading past its items.
    int count;
    const char *first;
    const char *last;
    std::vector<std::pair<int, int>> itemToId;  // item index -> ID it writes
};

TEST_F(ListsTest, ItemsAndTheRowsTheyWrite)
{
    // The IDs trace base + itemValue: for 和值 item 0 gives 1015 and item 30 gives 1045, so the 31
    // items cover 1015..1045. For 连号 the last text is "连号=5" yet item 6 writes 3456, so the ID
    // follows the item's index, not the number in its text.
    const std::vector<ListCase> cases = {
        {"和值 15..45", tiaoJianList(2), 31, "和值=15", "和值=45", {{0, 1015}, {4, 1019}, {30, 1045}}},
        {"奇数和值", tiaoJianList(3), 46, "奇数和值=0", "奇数和值=45", {{0, 2000}, {45, 2045}}},
        {"偶数和值", tiaoJianList(4), 46, "偶数和值=0", "偶数和值=45", {{7, 3007}}},
        {"跨度 4..10", tiaoJianList(5), 7, "跨度=4", "跨度=10", {{0, 3304}, {6, 3310}}},
        {"最大间距 1..7", tiaoJianList(6), 7, "最大间距=1", "最大间距=7", {{0, 3401}}},
        {"连号 by index, not by the text", tiaoJianList(7), 7, "连号=0", "连号=5", {{1, 3451}, {2, 3452}, {6, 3456}}},
        {"重叠号", tiaoJianList(8), 6, "重叠码个数=0", "重叠码个数=5", {{5, 3475}}},
        {"斜位码", tiaoJianList(9), 6, "斜位码个数=0", "斜位码个数=5", {{0, 3490}}},
        {"AC值 1..10", tiaoJianList(10), 10, "AC值=1", "AC值=10", {{0, 3601}, {9, 3610}}},
        {"奇数个数", tjList(11, 0), 6, "奇数个数=0", "奇数个数=5", {{3, 3643}}},
        {"偶数个数", tjList(11, 1), 6, "偶数个数=0", "偶数个数=5", {{3, 3653}}},
        {"大数个数", tjList(12, 0), 6, "大数个数=0", "大数个数=5", {{2, 3662}}},
        {"小数个数 on 大小比", tjList(12, 1), 6, "小数个数=0", "小数个数=5", {{2, 3672}}},
        {"高尾码个数", tjList(13, 0), 6, "高尾码个数=0", "高尾码个数=5", {{0, 3680}}},
        {"低尾码个数", tjList(13, 1), 6, "低尾码个数=0", "低尾码个数=5", {{5, 3695}}},
        {"区间1", qjList(1), 6, "区间1开出个数=0", "区间1开出个数=5", {{0, 3700}}},
        {"区间3 value 1", qjList(3), 6, "区间3开出个数=0", "区间3开出个数=5", {{1, 3721}}},
        {"区间4", qjList(4), 6, "区间4开出个数=0", "区间4开出个数=5", {{5, 3735}}},
        {"尾数形式 forms", elseList(37), 7, "1,1,1,1,1", "5", {{0, 4000}, {6, 4006}}},
        {"头数形式 forms", elseList(42), 3, "3,2", "5", {{2, 4072}}},
        {"头数和值 0..10", elseList(43), 11, "0", "10", {{3, 4083}, {10, 4090}}},
        {"尾数和值 0..41", elseList(44), 42, "0", "41", {{41, 4141}}},
        {"温度值5 0..19", elseList(46), 20, "0", "19", {{19, 4179}}},
        {"温度值10 0..29", elseList(47), 30, "0", "29", {{29, 4209}}},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.list.items.size(), c.count);
        EXPECT_EQ(c.list.items.first().toStdString(), c.first);
        EXPECT_EQ(c.list.items.last().toStdString(), c.last);
        for (const auto &[item, id] : c.itemToId) {
            // itemValue turns the item's index into the offset added to the list's base, and the
            // sum must equal the ID in the table.
            EXPECT_EQ(c.list.base + itemValue(c.list, item), id) << "item " << item;
            // Exactly one 过滤条件 row must carry the ID, so each item points at a row that exists.
            EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID=?"), {id}).toInt(), 1);
            // Every row a list writes lies in the block it is ticked from.
            ASSERT_TRUE(c.list.block.has_value());
            EXPECT_TRUE(c.list.block->contains(id));
        }
    }
}

TEST_F(ListsTest, ListsOutsideTheirTabsAreEmptyAndWriteNothing)
{
    // Tabs outside the list pages yield no items; the same holds below for tjList sides other than
    // 0 and 1 and for zones outside 1..4.
    for (int tab : {0, 1, 11, 25})
        EXPECT_TRUE(tiaoJianList(tab).items.isEmpty()) << tab;
    EXPECT_TRUE(tjList(10, 0).items.isEmpty());
    EXPECT_TRUE(tjList(11, 2).items.isEmpty());
    EXPECT_TRUE(qjList(0).items.isEmpty());
    EXPECT_TRUE(qjList(5).items.isEmpty());
    // The forms over the 九, 七, 十一 and 十二 classes have no page that stores them.
    for (int condition : {38, 39, 40, 41, 45, 0}) {
        const ValueList list = elseList(condition);
        // These conditions still get the seven form items but with base 0, unlike elseList(37),
        // whose base is its block's first ID, 4000.
        EXPECT_EQ(list.items.size(), 7) << condition;
        EXPECT_EQ(list.base, 0) << condition;
    }
}

// valueAfterEquals reads the ASCII digits right after the first '=' and stops at the first other
// character, so "连号=3+2" gives 3 and "a=1=2" gives 1. No '=', nothing after it, a letter first or
// a full-width digit all give 0.
TEST(ListTexts, ValueAfterTheFirstEquals)
{
    const std::vector<std::pair<const char *, int>> cases = {
        {"和值=19", 19}, {"AC值=10", 10}, {"区间1开出个数=3", 3}, {"连号=2+2", 2}, {"连号=3+2", 3},
        {"无等号", 0},   {"和值=", 0},    {"和值=x5", 0},          {"a=1=2", 1},    {"跨度=７", 0},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(valueAfterEquals(QString::fromUtf8(text)), value) << text;
}

// ---------------------------------------------------------------------------
// What is ticked for the stored blocks

QList<bool> tickedOnly(int count, std::initializer_list<int> indexes)
{
    QList<bool> out(count, false);
    for (int i : indexes)
        out[i] = true;
    return out;
}

// Both ends are inclusive: tickedRange(31, 4, 25) ticks the 22 items 4..25.
QList<bool> tickedRange(int count, int from, int to)
{
    QList<bool> out(count, false);
    for (int i = from; i <= to; ++i)
        out[i] = true;
    return out;
}

TEST_F(ListsTest, TicksOfTheDeliveredStore)
{
    // Reads the stored block over the list's own ID range and lets ticks() mark the items it
    // allows; the list must carry a block, as ItemsAndTheRowsTheyWrite asserts.
    auto ticksOf = [this](const ValueList &list) { return ticks(list, store.valueBlock(list.block->first, list.block->last)); };
    // 和值 19..40 of the items 15..45.
    EXPECT_EQ(ticksOf(tiaoJianList(2)), tickedRange(31, 4, 25));
    // 连号 codes 0..5 allowed: "连号=0" to "连号=4", not "连号=5" (code 6).
    EXPECT_EQ(ticksOf(tiaoJianList(7)), tickedRange(7, 0, 5));
    // AC值 1..6 of the items 1..10.
    EXPECT_EQ(ticksOf(tiaoJianList(10)), tickedRange(10, 0, 5));
    // 跨度 5..14 allowed, the items are 4..10.
    EXPECT_EQ(ticksOf(tiaoJianList(5)), tickedRange(7, 1, 6));
    // Zones 1-3 counts 0..4, zone 4 only 0.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(ticksOf(qjList(k)), tickedRange(6, 0, 4)) << k;
    // Zone 4 allows only a count of 0, so only its first item is ticked.
    EXPECT_EQ(ticksOf(qjList(4)), tickedOnly(6, {0}));
    // The 小数个数 side of tab 12 allows counts 0..4, the first five of its six items.
    EXPECT_EQ(ticksOf(tjList(12, 1)), tickedRange(6, 0, 4));
    // Head forms: codes 0..2 of the block's 0-4, 6, 7 have items.
    EXPECT_EQ(ticksOf(elseList(42)), tickedRange(3, 0, 2));
    // 温度值10 9..25 of the items 0..29.
    EXPECT_EQ(ticksOf(elseList(47)), tickedRange(30, 9, 25));
}

TEST_F(ListsTest, AnyPositiveValueTicksAndValuesPastTheListAreNotShown)
{
    // The expected ticks {0, 5, 19} show that the positive values 2, 1 and 7 all tick, whatever
    // their size, while the -1 at offset 1 and every other offset stay unticked.
    setBlock(4160, 4179, {{0, 2}, {1, -1}, {5, 1}, {19, 7}});
    const ValueList list = elseList(46);
    EXPECT_EQ(ticks(list, store.valueBlock(4160, 4179)), tickedOnly(20, {0, 5, 19}));
    // A block cut short (a row missing) ticks only what it holds.
    EXPECT_EQ(ticks(list, store.valueBlock(4160, 4164)), tickedOnly(20, {0}));
}

// ---------------------------------------------------------------------------
// In-use boxes

TEST(ListBoxes, CaptionsAndConditionsOfTheUseBoxes)
{
    // For tabs 2..10 the use box names the tab's own condition, whose number is the tab's minus
    // one.
    const std::vector<std::pair<int, const char *>> captions = {
        {2, "使用“和值”过滤"},   {3, "使用“奇数和值”过滤"}, {4, "使用“偶数和值”过滤"},
        {5, "使用“跨度”过滤"},   {6, "使用“最大间距”过滤"}, {7, "使用“连号”过滤"},
        {8, "使用“重叠号”过滤"}, {9, "使用“斜位码”过滤"},   {10, "使用“ＡＣ值”过滤"},
    };
    for (const auto &[tab, caption] : captions) {
        EXPECT_EQ(useBoxCaption(tab).toStdString(), caption);
        EXPECT_EQ(conditionOfTab(tab), tab - 1);
    }
    // Tab 11 holds two lists, so it has no single caption; its boxes come from tjUseBox by side.
    EXPECT_EQ(useBoxCaption(11), QString());

    // Each tuple is tab, side, caption, condition; the condition is 10 + 2 × (tab − 11) + side, so
    // tab 12 side 1 gives 13.
    const std::vector<std::tuple<int, int, const char *, int>> pairs = {
        {11, 0, "使用“奇数个数”过滤", 10}, {11, 1, "使用“偶数个数”过滤", 11},
        {12, 0, "使用“大数个数”过滤", 12}, {12, 1, "使用“小数个数”过滤", 13},
        {13, 0, "使用“高尾码个数”过滤", 14}, {13, 1, "使用“低尾码个数”过滤", 15},
    };
    for (const auto &[tab, side, caption, condition] : pairs) {
        EXPECT_EQ(tjUseBox(tab, side).caption.toStdString(), caption);
        EXPECT_EQ(tjUseBox(tab, side).condition, condition);
    }

    // Tabs 16..21 map to their conditions and back, and each list's base is the first ID of that
    // condition's block.
    const std::vector<std::pair<int, int>> elseTabs = {{16, 37}, {17, 42}, {18, 43}, {19, 44}, {20, 46}, {21, 47}};
    for (const auto &[tab, condition] : elseTabs) {
        EXPECT_EQ(conditionOfTab(tab), condition);
        EXPECT_EQ(elseTabOfCondition(condition), tab);
        EXPECT_EQ(elseList(condition).base, IdMap::blockOfCondition(condition)->first);
    }
    for (int tab : {1, 11, 14, 15, 22, 25})
        EXPECT_EQ(conditionOfTab(tab), 0) << tab;
}

// ---------------------------------------------------------------------------
// Tips

TEST_F(ListsTest, TipsOfTheListPages)
{
    const auto tips = ElseTips::split(ElseTips::designText());
    // A list tip is CR LF, the caption, two CR LFs and the allowed range in full-width digits;
    // 19..40 is the same 和值 range the tick test sees.
    EXPECT_EQ(tiaojianTip(store, 2), CRLF + QStringLiteral("当前取值阅览：") + CRLF + CRLF + QStringLiteral("[１９-４０]"));
    EXPECT_EQ(tiaojianTip(store, 6), CRLF + QStringLiteral("当前取值阅览：") + CRLF + CRLF + QStringLiteral("[２-１０]"));
    // Tabs 1 and 7..11 get an empty tip.
    for (int tab : {1, 7, 8, 9, 10, 11})
        EXPECT_EQ(tiaojianTip(store, tab), QString()) << tab;

    // Tabs 16 and 17 show whole explanation texts, the first and the sixth piece of the design
    // text; tabs 18 and 19 show a caption with the range, and tabs 20 and 21 a fixed description.
    EXPECT_EQ(elseTip(store, 16, tips), tips[1]);
    EXPECT_EQ(elseTip(store, 17, tips), tips[6]);
    EXPECT_EQ(elseTip(store, 18, tips), CRLF + QStringLiteral("头数和值") + CRLF + CRLF + QStringLiteral("[０-４]"));
    EXPECT_EQ(elseTip(store, 19, tips), CRLF + QStringLiteral("尾数和值") + CRLF + CRLF + QStringLiteral("[８-３３]"));
    EXPECT_EQ(elseTip(store, 20, tips).toStdString(),
              "\r\n温度值5：指的是本期开奖的5个号码在最近号码5期中各码开出次数之和。反映的是整注号码相对于最近５期的冷热程度。");
    EXPECT_EQ(elseTip(store, 21, tips).toStdString(),
              "\r\n温度值10：指的是本期开奖的5个号码在最近号码10期中各码开出次数之和。反映的是整注号码相对于最近１０期的冷热程度。");

    // With nothing allowed the range part is empty and the caption stays.
    store.setTiaoJianValues(4080, 4099, 0);
    EXPECT_EQ(elseTip(store, 18, tips), CRLF + QStringLiteral("头数和值") + CRLF + CRLF);
}

TEST(ElseTips, CutsTheSixTextsAtTheMarkers)
{
    // The markers #1..#5 cut the text into six pieces numbered 1..6; the bare "1" in "A1" is no
    // marker and stays in the first piece.
    const auto tips = ElseTips::split(QStringLiteral("A1\r\n#1\r\nB\r\n#2C#3D#4E#5\r\nF"));
    EXPECT_EQ(tips[1], QStringLiteral("A1\r\n"));
    EXPECT_EQ(tips[2], QStringLiteral("\r\nB\r\n"));
    EXPECT_EQ(tips[3], QStringLiteral("C"));
    EXPECT_EQ(tips[5], QStringLiteral("E"));
    // After "#5" less its first character.
    EXPECT_EQ(tips[6], QStringLiteral("\nF"));
    // A missing marker (#3 here) or markers out of order throw AppError instead of giving fewer
    // pieces.
    EXPECT_THROW(ElseTips::split(QStringLiteral("A#1B#2C#4D#5E")), AppError);
    EXPECT_THROW(ElseTips::split(QStringLiteral("A#2B#1C#3D#4E#5F")), AppError);
}

TEST(ElseTips, TheDesignTextHoldsSixGroupings)
{
    const auto tips = ElseTips::split(ElseTips::designText());
    const char *heads[] = {"尾数", "间距九", "间距七", "间距十一", "间距十二", "头数"};
    // Each piece, trimmed, must open with its grouping's heading in marker order, 尾数 first and 头数
    // last.
    for (int k = 1; k <= 6; ++k)
        EXPECT_TRUE(tips[size_t(k)].trimmed().startsWith(QString::fromUtf8(heads[k - 1]))) << k;
}

TEST(ElseTips, TheShownTextsCarryNoMarkerAndReadAsExplanations)
{
    const auto tips = ElseTips::split(ElseTips::designText());
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(tips[size_t(k)].contains(QLatin1Char('#')));
        // The chart footers tell an explanation from a value tip by these.
        EXPECT_TRUE(tips[size_t(k)].contains(QStringLiteral("把")));
        EXPECT_TRUE(tips[size_t(k)].contains(QStringLiteral("～")));
        // Lines end in CR LF only.
        EXPECT_FALSE(tips[size_t(k)].trimmed().contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }
    EXPECT_TRUE(tips[1].startsWith(QStringLiteral("尾数设置说明：\r\n把01～11按尾数")));
    EXPECT_TRUE(tips[6].startsWith(QStringLiteral("头数设置说明：\r\n把01～11按头数")));
}

// ---------------------------------------------------------------------------
// Odd/even and custom-group texts

TEST(ConditionTexts, OddEvenPatterns)
{
    // Values map by position: 1 gives 单, 0 gives 双 and 2 gives *; positions past the given values
    // read as 双, and values past the fifth are ignored. The {2, 1, 0, 9, 1} case expects a
    // four-character text.
    const std::vector<std::pair<std::vector<int>, const char *>> cases = {
        {{1, 1, 1, 1, 1}, "单单单单单"}, {{0, 1, 1, 1, 2}, "双单单单*"}, {{0, 0, 1, 0, 1}, "双双单双单"},
        {{2, 1, 0, 9, 1}, "*单双单"},     {{1, 2}, "单*双双双"},          {{}, "双双双双双"},
        {{1, 1, 1, 1, 1, 0, 0}, "单单单单单"},
    };
    for (const auto &[values, text] : cases)
        EXPECT_EQ(ConditionTexts::danShuangText(values).toStdString(), text);
}

TEST_F(ListsTest, OddEvenTextOfStoredRows)
{
    // Rows 5011..5015 hold five 1s and rows 5021..5025 hold 0, 1, 1, 1, 2, so the texts follow
    // from the rules above.
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5011, 5015).rowValues()), QStringLiteral("单单单单单"));
    EXPECT_EQ(ConditionTexts::danShuangText(store.valueBlock(5021, 5025).rowValues()), QStringLiteral("双单单单*"));
}

TEST_F(ListsTest, CustomGroupLines)
{
    struct Case {
        const char *what;
        int group;
        bool inUse;
        std::vector<int> members;
        std::vector<int> counts;
        const char *line;
    };
    // Lines not in use pad groups 1..9 with a blank before ——, but not groups 10..20; lines in use
    // always keep the blank. Members show as two full-width digits and counts 0..5 as "n个"; counts
    // above 5 are left out, so {6, 9} reads as no condition set.
    const std::vector<Case> cases = {
        {"group 9 not in use", 9, false, {1}, {2}, "自定义组9 ——　未 使 用 "},
        {"group 10 not in use: no blank", 10, false, {}, {}, "自定义组10——　未 使 用 "},
        {"group 20 not in use", 20, false, {}, {}, "自定义组20——　未 使 用 "},
        {"in use with members and counts", 3, true, {1, 11}, {2, 3}, "自定义组3 ——　号码：（０１,１１） 允许开出个数（２个,３个）"},
        {"in use, group above 10", 15, true, {5}, {0}, "自定义组15 ——　号码：（０５） 允许开出个数（０个）"},
        {"in use without members", 4, true, {}, {1}, "自定义组4 ——（ 无 号 码 ） 允许开出个数（１个）"},
        {"in use without counts", 5, true, {2, 3}, {}, "自定义组5 ——　号码：（０２,０３）（条 件 未 设 置）"},
        {"counts above 5 are not offered", 6, true, {7}, {6, 9}, "自定义组6 ——　号码：（０７）（条 件 未 设 置）"},
        {"every count", 7, true, {7}, {0, 1, 2, 3, 4, 5},
         "自定义组7 ——　号码：（０７） 允许开出个数（０个,１个,２个,３个,４个,５个）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first gives each case a group with no members, counts or switch left from
        // earlier state.
        store.clearZDYgroup(c.group);
        for (int n : c.members)
            store.writeNumberProperty(n, IdMap::customGroupColumn(c.group), true);
        // Count k is stored as the value 1 at the group's base ID plus k.
        for (int k : c.counts)
            store.writeValue(IdMap::customGroupBase(c.group) + k, 1);
        store.writeUse(IdMap::customGroupCondition(c.group), c.inUse ? 1 : 0);
        // Line k−1 belongs to group k; value() yields an empty text if the list is short, so the
        // compare fails instead of reading out of range.
        EXPECT_EQ(store.zdyListLines().value(c.group - 1).toStdString(), c.line);
    }
    EXPECT_EQ(store.zdyListLines().size(), 20);
}

}  // namespace
