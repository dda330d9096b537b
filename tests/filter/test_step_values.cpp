// What each condition step computes for a combination, and how one step
// marks, numbers and removes the rows.
#include "FilterFixture.h"

#include "filter/FilterSteps.h"

namespace {

using DI = DrawIndicators;

// One row of the table below: the step's name as FilterSteps::valueStep looks it up, a
// combination, and the value the step must give for it.
struct ValueCase {
    const char *step;
    Combo numbers;
    int expected;
};

// The measures of the steps that need nothing but the five numbers and the
// shipped number classes.
TEST(StepValues, MeasuresOfFiveNumbers)
{
    // Order does not count, and a repeated number counts each time: {11, 1, 2, 3, 4} gives the
    // same largest gap (4 to 11, 7) as the sorted row, and the sum of {1, 1, 2, 3, 4} is 11. The
    // AC cases fit distinct pairwise differences less four. {1, 2, 4, 7, 11} has nine distinct
    // differences, so 5. Five equal numbers have one, so -3.
    const ValueCase cases[] = {
        {"GuoLu_HeZhi", {1, 2, 3, 4, 5}, 15},      {"GuoLu_HeZhi", {7, 8, 9, 10, 11}, 45},
        {"GuoLu_KuaDu", {1, 2, 3, 4, 5}, 4},       {"GuoLu_KuaDu", {1, 3, 5, 7, 11}, 10},
        {"GuoLu_JianJuMax", {1, 2, 3, 4, 5}, 1},   {"GuoLu_JianJuMax", {1, 2, 3, 4, 11}, 7},
        {"GuoLu_JianJuMax", {1, 3, 5, 7, 9}, 2},   {"GuoLu_JianJuMax", {11, 1, 2, 3, 4}, 7},
        {"GuoLu_JianJuMax", {5, 1, 2, 3, 4}, 1},   {"GuoLu_JianJuMax", {3, 3, 3, 3, 3}, 0},
        {"GuoLu_AC", {1, 2, 3, 4, 5}, 0},          {"GuoLu_AC", {1, 2, 4, 7, 11}, 5},
        {"GuoLu_AC", {1, 1, 1, 1, 1}, -3},         {"GuoLu_LianHao", {1, 2, 3, 4, 5}, 6},
        {"GuoLu_LianHao", {1, 2, 4, 5, 7}, 2},     {"GuoLu_LianHao", {1, 3, 5, 7, 9}, 0},
        {"GuoLu_JiShuHeZhi", {1, 3, 5, 7, 9}, 25}, {"GuoLu_JiShuHeZhi", {2, 4, 6, 8, 10}, 0},
        {"GuoLu_JiShuHeZhi", {3, 5, 7, 9, 11}, 35}, {"GuoLu_OuShuHeZhi", {2, 4, 6, 8, 10}, 30},
        {"GuoLu_OuShuHeZhi", {1, 3, 5, 7, 9}, 0},  {"GuoLu_TouShuHeZhi", {1, 2, 3, 4, 5}, 0},
        {"GuoLu_TouShuHeZhi", {1, 2, 3, 10, 11}, 2}, {"GuoLu_WeiShuHeZhi", {1, 2, 3, 10, 11}, 7},
        {"GuoLu_WeiShuHeZhi", {5, 6, 7, 8, 9}, 35}, {"GuoLu_JiShuGeShu", {1, 3, 5, 7, 9}, 5},
        {"GuoLu_OuShuGeShu", {1, 3, 5, 7, 9}, 0},  {"GuoLu_OuShuGeShu", {2, 4, 6, 8, 10}, 5},
        {"GuoLu_HeZhi", {1, 1, 2, 3, 4}, 11},      {"GuoLu_JiShuHeZhi", {1, 1, 2, 3, 4}, 5},
    };
    // Each case starts from a copy of these default inputs, so no class mask set for one step
    // carries over to the next.
    const StepInputs none;
    for (const ValueCase &c : cases) {
        const ValueStep &step = FilterSteps::valueStep(c.step);
        StepInputs in = none;
        // The mask is built from a default snapshot and the step's own preparation, so class-based
        // steps such as the odd sums see the classes the store holds.
        in.classMask = FilterSteps::classMaskOf(ConditionSnapshot(), step.preparation);
        EXPECT_EQ(step.value(in, c.numbers), c.expected) << c.step << " " << c.numbers[0] << c.numbers[1] << c.numbers[2]
                                                         << c.numbers[3] << c.numbers[4];
    }
}

// Steps that read the previous draw or the hit counts rather than the five numbers alone.
TEST(StepValues, PreviousDrawAndTemperature)
{
    StepInputs in;
    in.previousDraw = DI::numberMask({1, 3, 5, 7, 9});
    const struct {
        const char *step;
        Combo numbers;
        int expected;
    } cases[] = {
        {"GuoLu_CongDie", {1, 2, 3, 4, 5}, 3},  {"GuoLu_CongDie", {2, 4, 6, 8, 10}, 0},
        {"GuoLu_XieWeiMa", {2, 4, 6, 8, 10}, 5}, {"GuoLu_XieWeiMa", {1, 3, 5, 7, 9}, 0},
        {"GuoLu_XieWeiMa", {1, 2, 3, 10, 11}, 2}, {"GuoLu_CongDie", {1, 1, 3, 4, 6}, 3},
    };
    // Against the previous draw 01 03 05 07 09, CongDie counts shared numbers, so 1, 3 and 5 give
    // 3, and the doubled 1 of {1, 1, 3, 4, 6} counts twice. XieWeiMa counts numbers one away from
    // a previous number: in {1, 2, 3, 10, 11} only 2 and 10 are.
    for (const auto &c : cases)
        EXPECT_EQ(FilterSteps::valueStep(c.step).value(in, c.numbers), c.expected) << c.step;

    // Hit counts of the five draws 01-05, 01 02 03 06 07, 01 08-11, the even ones, the odd 01-09.
    in.hits = {0, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1};
    // Hits are indexed by number, index 0 unused. 01-05 sum 4+3+3+2+2 = 14, and 01 02 03 06 11 sum
    // 4+3+3+2+1 = 13. The ten-draw step reads the same array and counts the doubled 1 twice:
    // 4+4+3+3+2 = 16.
    EXPECT_EQ(FilterSteps::valueStep("GuoLu_WenDu5").value(in, {1, 2, 3, 4, 5}), 14);
    EXPECT_EQ(FilterSteps::valueStep("GuoLu_WenDu5").value(in, {1, 2, 3, 6, 11}), 13);
    EXPECT_EQ(FilterSteps::valueStep("GuoLu_WenDu10").value(in, {1, 1, 2, 3, 4}), 16);
}

// Both form tables map the same pair, the largest class count and the number of classes hit, to an
// id. The head table names fewer cells: (4,2) is tail 5 but head 1, and (3,3) is tail 3 but head
// 0.
TEST(StepValues, FormIdsOfTheTwoFormTables)
{
    struct Case {
        int largest, hit, tail, head;
    } cases[] = {
        {1, 5, 0, 0}, {2, 4, 1, 0}, {2, 3, 2, 0}, {3, 3, 3, 0}, {3, 2, 4, 0}, {4, 2, 5, 1}, {5, 1, 6, 2},
        // cells no form names, and shapes outside the tables: form 0
        {1, 4, 0, 0}, {0, 0, 0, 0}, {1, 6, 0, 0}, {2, 6, 0, 0}, {5, 5, 0, 0}, {1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FilterSteps::tailFormId({c.largest, c.hit}), c.tail) << c.largest << "," << c.hit;
        EXPECT_EQ(FilterSteps::headFormId({c.largest, c.hit}), c.head) << c.largest << "," << c.hit;
    }
}

// One condition step in a run of its own: the condition the test puts in use
// is the only one.
class OneStep : public FilterFixture {};

// Sums 15, 45, 19 and 29 against 19 to 40: the two ends are inclusive, so 19 passes. Survivors are
// renumbered from 1 and marked 1.
TEST_F(OneStep, PassingRowsAreCountedAndRenumberedFailuresGo)
{
    storeRows({{1, 2, 3, 4, 5}, {7, 8, 9, 10, 11}, {1, 2, 3, 4, 9}, {2, 3, 5, 8, 11}});
    use(1);
    allowRange(1, 19, 40);
    EXPECT_EQ(runIssue(), 2);
    EXPECT_EQ(combos(), (std::vector<Combo>{{1, 2, 3, 4, 9}, {2, 3, 5, 8, 11}}));
    EXPECT_EQ(column(QStringLiteral("序号")), (QList<int>{1, 2}));
    EXPECT_EQ(column(QStringLiteral("过滤标记")), (QList<int>{1, 1}));
    EXPECT_EQ(entries(), runEntries(4, {QStringLiteral("[ 和 值 ]过滤后余：２ 注")}, 2));
    EXPECT_FALSE(progress.shown);
}

// With a tolerance of 1, a single failed step is forgiven, so all four rows stay. The log gains a
// second line for the tolerance.
TEST_F(OneStep, WithAToleranceFailingRowsKeepTheirMarkAndNumber)
{
    storeRows({{1, 2, 3, 4, 5}, {7, 8, 9, 10, 11}, {1, 2, 3, 4, 9}, {2, 3, 5, 8, 11}});
    state.GuoLuRongCuo = 1;
    use(1);
    allowRange(1, 19, 40);
    EXPECT_EQ(runIssue(), 4);
    // Ordered by 序号 then ID: the renumbered passes 1, 2 beside the old 1, 2.
    EXPECT_EQ(column(QStringLiteral("序号")), (QList<int>{1, 1, 2, 2}));
    EXPECT_EQ(column(QStringLiteral("过滤标记")), (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(entries(), runEntries(4,
                                    {QStringLiteral("[ 和 值 ]过滤后余：２ 注"),
                                     QStringLiteral("以上条件容错１后余：４ 注")},
                                    4));
}

// The loop variable hides the member use(), hence this->use. Use values 0, 2 and -1 each leave the
// row and only the start and end entries.
TEST_F(OneStep, AConditionNotInUseOrAnIssueWithoutRowsLeavesNoTrace)
{
    storeRows({{1, 2, 3, 4, 5}});
    allowRange(1, 19, 40);
    for (int use : {0, 2, -1}) {
        this->use(1, use);
        log.setText(QString());
        EXPECT_EQ(runIssue(), 1) << use;
        EXPECT_EQ(entries(), runEntries(1, {}, 1)) << use;
    }
    use(1);
    log.setText(QString());
    progress = BusyRecorder();
    // The next issue has no rows: the run returns 0, leaves the stored issue's row alone, logs one
    // line and never starts the busy display.
    EXPECT_EQ(runIssue(kIssue + 1), 0);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("表格中无[２６０３０１０２]期数据．")});
    EXPECT_EQ(progress.starts, 0);
}

// Condition 9 is the AC step. Of the three rows only {1, 2, 4, 7, 11}, with AC 5, stays.
TEST_F(OneStep, ValuesOutsideTheBlockAreNotAllowed)
{
    // An imported row of five equal numbers has the AC value -3; it fails even
    // when every value of the block is allowed.
    storeRows({{1, 1, 1, 1, 1}, {1, 2, 4, 7, 11}, {1, 2, 3, 4, 12}});
    use(9);
    allowRange(9, 0, 30);
    EXPECT_EQ(runIssue(), 1);
    EXPECT_EQ(combos(), (std::vector<Combo>{{1, 2, 4, 7, 11}}));
}

// Each case checks both ways: allowing only the expected count keeps the row, and allowing every
// count but that one drops it.
TEST_F(OneStep, ClassCountsFollowTheNumberPropertiesAsStored)
{
    const Combo evens{2, 4, 6, 8, 10}, tails{5, 6, 7, 10, 11};
    struct Case {
        const char *step;
        int condition;
        Combo numbers;
        int count;
    } cases[] = {
        {"big", 12, evens, 3}, {"small", 13, evens, 2}, {"high tail", 14, tails, 3}, {"low tail", 15, tails, 2},
        {"small", 13, {1, 2, 3, 4, 5}, 5}, {"low tail", 15, {1, 2, 3, 10, 11}, 5},
    };
    // The low-tail column disagrees with the high-tail one here; the run reads only 高尾码.
    ASSERT_TRUE(store.writeNumberProperty(5, QStringLiteral("低尾码"), true));
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        storeRows({c.numbers});
        use(c.condition);
        allow(c.condition, {c.count});
        EXPECT_EQ(runIssue(), 1) << c.step;
        allow(c.condition, {0, 1, 2, 3, 4, 5});
        // The block's first cell plus the count is the cell for that count; writing 0 there takes
        // it out of the allowed set.
        store.writeValue(IdMap::blockOfCondition(c.condition)->first + c.count, 0);
        EXPECT_EQ(runIssue(), 0) << c.step;
        // The condition is switched off again, so the next case runs its own condition alone.
        use(c.condition, 0);
    }
}

// Without a property row, 05 counts as neither big nor small: 01-05 has 0 big and 4 small, and
// both steps pass.
TEST_F(OneStep, ANumberWithoutPropertiesIsInNoClass)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 号码特性 WHERE 号码=5"));
    storeRows({{1, 2, 3, 4, 5}});
    use(12);
    allow(12, {0});
    use(13);
    allow(13, {4});
    EXPECT_EQ(runIssue(), 1);
    EXPECT_EQ(entries(), runEntries(1,
                                    {QStringLiteral("[大数个数]过滤后余：１ 注"),
                                     QStringLiteral("[小数个数]过滤后余：１ 注")},
                                    1));
}

TEST_F(OneStep, FormsOutsideTheTableAreFormZero)
{
    // 05 in no tail class: 01-05 gives largest 1 over 4 classes, a cell without a form.
    ASSERT_TRUE(store.writeNumberProperty(5, QStringLiteral("尾5"), false));
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 10, 11}, {2, 3, 4, 5, 6}});
    use(37);
    allow(37, {0});
    EXPECT_EQ(runIssue(), 2);
    EXPECT_EQ(combos(), (std::vector<Combo>{{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}}));
    // Head forms: 3,2 for both 10 and 11, 4,1 for one, 5 for none.
    use(37, 0);
    use(42);
    for (int form = 0; form < 3; ++form) {
        allow(42, {form});
        TestEnv::clearHistory();
        storeRows({{1, 2, 3, 10, 11}, {1, 2, 3, 4, 10}, {2, 3, 4, 5, 6}});
        EXPECT_EQ(runIssue(), 1) << form;
        // Traced through the head table: 01 02 03 10 11 is (3,2), form 0; 01 02 03 04 10 is (4,2),
        // form 1; 02-06 is (5,1), form 2.
        const std::vector<Combo> expected[] = {{{1, 2, 3, 10, 11}}, {{1, 2, 3, 4, 10}}, {{2, 3, 4, 5, 6}}};
        EXPECT_EQ(combos(), expected[form]) << form;
    }
}

TEST_F(OneStep, ZonesAndGroupsCountTheirMembersAndLogTheirNames)
{
    storeRows({{1, 2, 3, 4, 5}, {3, 4, 6, 8, 11}, {6, 7, 8, 9, 10}});
    // 01-05 has no zone-2 number, 03 04 06 08 11 has three and 06-10 has five, so allowing 3 keeps
    // the middle row.
    use(17);  // zone 2: 06-11 as shipped
    allow(17, {3});
    EXPECT_EQ(runIssue(), 1);
    EXPECT_EQ(combos(), (std::vector<Combo>{{3, 4, 6, 8, 11}}));
    EXPECT_EQ(entries(), runEntries(3, {QStringLiteral("[区间2]过滤后余：１ 注")}, 1));

    use(17, 0);
    TestEnv::clearHistory();
    storeRows({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    setMembers(QStringLiteral("自定义组12"), {1, 6, 7});
    // The log names the group by its alias: against members 01 06 07, 01-05 counts 1 and 06-10
    // counts 2, both allowed.
    ASSERT_EQ(store.setZDYalias(12, QStringLiteral("冷号")), 12);
    use(52);
    allow(52, {1, 2});
    log.setText(QString());
    EXPECT_EQ(runIssue(), 2);
    EXPECT_EQ(entries(), runEntries(2, {QStringLiteral("[冷号]过滤后余：２ 注")}, 2));

    // An empty group allowing count 0 passes everything; without 0 it fails
    // everything, and the group after it finds no row left.
    use(21);
    allow(21, {2, 4});
    log.setText(QString());
    EXPECT_EQ(runIssue(), 0);
    EXPECT_EQ(entries(), runEntries(2, {QStringLiteral("[自定义组2]过滤后余：０ 注")}, 0));
}

}  // namespace

#include "filter/HistoryMatch.h"

namespace {

// A match needs the threshold within one draw: {1, 2, 6, 7, 10} shares two with each draw, four in
// all, yet fails at 3. Thresholds 0 and 6 never match. Numbers 0 and 12 do not stop {0, 12, 1, 2,
// 3} matching at 3.
TEST(DrawSubsetsTest, SharedNumbersWithAnyDrawOfTheWindow)
{
    DrawSubsets window;
    EXPECT_FALSE(window.matches({1, 2, 3, 4, 5}, 1)) << "no draw";
    window.addDraw({1, 2, 3, 4, 5});
    window.addDraw({5, 6, 7, 8, 9});
    struct Case {
        Combo row;
        int threshold;
        bool matches;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 5, true},  {{1, 2, 3, 4, 6}, 5, false}, {{1, 2, 3, 4, 6}, 4, true},
        {{1, 2, 6, 7, 10}, 3, false}, {{1, 2, 6, 7, 10}, 2, true}, {{10, 11, 1, 6, 9}, 2, true},
        {{10, 11, 1, 6, 11}, 2, false}, {{1, 1, 6, 10, 11}, 2, true},  // a number twice counts twice
        {{1, 2, 3, 4, 5}, 0, false}, {{1, 2, 3, 4, 5}, 6, false},  {{0, 12, 1, 2, 3}, 3, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(window.matches(c.row, c.threshold), c.matches)
            << c.row[0] << c.row[1] << c.row[2] << c.row[3] << c.row[4] << " M=" << c.threshold;
}

// The loops walk all 462 five-number combinations of 01-11.
TEST(DrawSubsetsTest, CompleteOnceEveryCombinationWasDrawn)
{
    DrawSubsets window;
    int added = 0;
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 8; ++b)
            for (int c = b + 1; c <= 9; ++c)
                for (int d = c + 1; d <= 10; ++d)
                    for (int e = d + 1; e <= 11; ++e) {
                        EXPECT_FALSE(window.complete());
                        window.addDraw({a, b, c, d, e});
                        // Adding the same draw again does not bring completeness early: it stays
                        // false until the last new combination goes in.
                        window.addDraw({a, b, c, d, e});
                        ++added;
                    }
    EXPECT_EQ(added, 462);
    EXPECT_TRUE(window.complete());
}

}  // namespace
