// The steps that read the draw history before the issue: repeats and
// diagonal neighbours of the previous draw, the temperatures and the odd/even
// patterns with the previous draw's pattern, each in runs where its condition
// is the one in use.
#include "FilterFixture.h"

namespace {

class HistorySteps : public FilterFixture {
protected:
    void SetUp() override
    {
        FilterFixture::SetUp();
        // The draws 26030101..05 and two later ones.
        storeDraws({{26030101, {1, 2, 3, 4, 5}},
                    {26030102, {1, 2, 3, 6, 7}},
                    {26030103, {1, 8, 9, 10, 11}},
                    {26030104, {2, 4, 6, 8, 10}},
                    {26030105, {1, 3, 5, 7, 9}},
                    {26030106, {1, 2, 3, 4, 5}},
                    {26030107, {1, 2, 3, 4, 5}}});
    }
    static QString note(const QString &step)
    {
        return QStringLiteral("注意，本次过滤使用了[") + step + QStringLiteral("]这个过滤条件,[") + step +
               QStringLiteral("]的设置与历史开奖记录相关！\r\n\r\n在不同的期号中由于对应的历史记录不同,"
                              "有可能得出不同的结果。这是正常情况。\r\n\r\n[下次不再提示！]");
    }
};

TEST_F(HistorySteps, RepeatsAndNeighboursOfTheDrawBeforeTheIssue)
{
    // The draw before 26030106 is 01 03 05 07 09; later draws play no part.
    const qint32 issue = 26030106;
    struct Case {
        int condition;
        int value;
        std::vector<Combo> kept;
    } cases[] = {
        {7, 3, {{1, 2, 3, 4, 5}}},
        {7, 0, {{2, 4, 6, 8, 10}}},
        {8, 5, {{2, 4, 6, 8, 10}}},
        {8, 0, {{1, 3, 5, 7, 9}}},
        {8, 2, {{1, 2, 3, 4, 5}, {1, 2, 3, 10, 11}}},
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        SetUp();
        storeRows({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}, {1, 2, 3, 10, 11}}, issue);
        use(c.condition);
        allow(c.condition, {c.value});
        EXPECT_EQ(runIssue(issue), int(c.kept.size()));
        EXPECT_EQ(combos(issue), c.kept) << c.condition << " = " << c.value;
        use(c.condition, 0);
    }
}

TEST_F(HistorySteps, WithoutAnEarlierDrawThePreviousDrawIsEmpty)
{
    const qint32 issue = 26030101;
    storeRows({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}}, issue);
    use(7), allow(7, {0});
    use(8), allow(8, {0});
    EXPECT_EQ(runIssue(issue), 2);
    EXPECT_TRUE(entries().contains(QStringLiteral("[重叠号]过滤后余：２ 注")));
    EXPECT_TRUE(entries().contains(QStringLiteral("[斜位码]过滤后余：２ 注")));
}

TEST_F(HistorySteps, EachNoteShowsOnceAndOnlyWhenItsStepWorks)
{
    const qint32 issue = 26030108;
    use(7), allowRange(7, 0, 5);
    use(46), allowRange(46, 0, 19);
    // The sum lets no row through: no row is left for the later steps. The
    // temperature note shows all the same, the repeats note waits for rows.
    storeRows({{1, 2, 3, 4, 5}}, issue);
    use(1), allow(1, {});
    EXPECT_EQ(runIssue(issue), 0);
    EXPECT_EQ(prompter.messages(), QStringList{note(QStringLiteral("温度值5"))});
    EXPECT_EQ(prompter.records().first().buttons, PromptButtons::Ok);
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
    use(1, 0);
    storeRows({{1, 2, 3, 4, 5}}, issue);
    EXPECT_EQ(runIssue(issue), 1);
    EXPECT_EQ(runIssue(issue), 1);
    EXPECT_EQ(prompter.messages(), (QStringList{note(QStringLiteral("温度值5")), note(QStringLiteral("重叠号"))}));
    // Switched off (斜位码, 温度值10): nothing, not even the note.
    EXPECT_EQ(store.readUse(8), 0);
    EXPECT_EQ(store.readUse(47), 0);
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(HistorySteps, TemperaturesCountTheDrawsOfTheWindowBeforeTheIssue)
{
    // Before 26030106 the five latest draws give the counts 4 3 3 2 2 2 2 2 2 2 1.
    struct Case {
        qint32 issue;
        int condition;
        Combo row;
        int temperature;
    } cases[] = {
        {26030106, 46, {1, 2, 3, 4, 5}, 14},
        {26030106, 46, {1, 2, 3, 6, 11}, 13},
        {26030106, 47, {1, 2, 3, 6, 11}, 13},  // only five draws lie below
        {26030106, 46, {1, 1, 2, 3, 4}, 16},   // a number twice counts twice
        {26030104, 46, {1, 2, 3, 4, 5}, 9},    // three draws below
        {26030101, 47, {1, 2, 3, 4, 5}, 0},    // none below
        {26030107, 46, {2, 4, 6, 8, 10}, 11},  // the window ends below the issue
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        SetUp();
        storeRows({c.row}, c.issue);
        use(c.condition);
        allow(c.condition, {c.temperature});
        EXPECT_EQ(runIssue(c.issue), 1) << c.issue << " " << c.condition;
        allow(c.condition, {c.temperature + 1});
        EXPECT_EQ(runIssue(c.issue), 0) << c.issue << " " << c.condition;
        use(c.condition, 0);
    }
}

TEST_F(HistorySteps, ATemperatureAboveTheListAlwaysFails)
{
    // Five draws 01-05 below 26030108 give 01-05 the temperature 25.
    TestEnv::clearHistory();
    storeDraws({{26030103, {1, 2, 3, 4, 5}}, {26030104, {1, 2, 3, 4, 5}}, {26030105, {1, 2, 3, 4, 5}},
                {26030106, {1, 2, 3, 4, 5}}, {26030107, {1, 2, 3, 4, 5}}});
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 6, 7}}, 26030108);
    use(46), allowRange(46, 0, 19);
    EXPECT_EQ(runIssue(26030108), 1);
    EXPECT_EQ(combos(26030108), (std::vector<Combo>{{1, 2, 3, 6, 7}}));
}

// --- Odd/even patterns --------------------------------------------------------

class Patterns : public HistorySteps {
protected:
    void setPattern(int row, std::initializer_list<int> values)
    {
        int j = 1;
        for (int v : values)
            ASSERT_TRUE(store.writeValue(5000 + 10 * row + j++, v));
    }
    QList<int> storedPattern(int row)
    {
        QList<int> out;
        for (int j = 1; j <= 5; ++j)
            out << store.readValue(5000 + 10 * row + j);
        return out;
    }
};

TEST_F(Patterns, ARowFailsWhenItsParityMatchesEveryPosition)
{
    const qint32 issue = 26030108;
    struct Case {
        std::initializer_list<int> pattern;
        std::vector<Combo> rows;
        std::vector<Combo> kept;
    } cases[] = {
        {{1, 0, 1, 0, 1}, {{1, 2, 3, 4, 5}, {1, 2, 3, 5, 6}}, {{1, 2, 3, 5, 6}}},
        {{2, 2, 2, 2, 2}, {{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}}, {}},
        {{0, 0, 0, 0, 0}, {{2, 4, 6, 8, 10}, {2, 4, 6, 8, 11}, {1, 2, 3, 4, 5}}, {{2, 4, 6, 8, 11}, {1, 2, 3, 4, 5}}},
        // Positions as stored: an imported row out of order.
        {{1, 0, 1, 0, 1}, {{5, 4, 3, 2, 1}, {2, 1, 3, 4, 5}}, {{2, 1, 3, 4, 5}}},
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        storeRows(c.rows, issue);
        setPattern(3, c.pattern);
        use(73);
        EXPECT_EQ(runIssue(issue), int(c.kept.size()));
        EXPECT_EQ(combos(issue), c.kept);
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("\r\n\r\n[排除掉单双组合3：]单双单双单\r\n\r\n过滤后余：１ 注\r\n\r\n")));
}

TEST_F(Patterns, PatternZeroFollowsTheDrawBeforeTheIssueEvenWhenOff)
{
    setPattern(0, {1, 0, 1, 0, 1});
    storeRows({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}}, 26030105);
    storeRows({{1, 2, 3, 4, 5}}, 26030106);
    // Off: the pattern is rewritten from the draw before the issue, nothing else happens.
    EXPECT_EQ(runIssue(26030105), 2);
    EXPECT_EQ(storedPattern(0), (QList<int>{0, 0, 0, 0, 0})) << "02 04 06 08 10";
    EXPECT_EQ(runIssue(26030106), 1);
    EXPECT_EQ(storedPattern(0), (QList<int>{1, 1, 1, 1, 1})) << "01 03 05 07 09";
    EXPECT_FALSE(log.text().contains(QStringLiteral("单双组合")));
    EXPECT_EQ(rowCount(26030105), 2);

    use(70);
    log.setText(QString());
    EXPECT_EQ(runIssue(26030105), 1);
    EXPECT_EQ(combos(26030105), (std::vector<Combo>{{1, 2, 3, 4, 5}}));
    EXPECT_EQ(log.text(), QStringLiteral("\r\n\r\n正读取数据[２６０３０１０５期]．．．\r\n\r\n过滤缩水之前共：２注．"
                                         "\r\n\r\n[排除掉上期单双组合：]双双双双双\r\n\r\n过滤后余：１ 注"
                                         "\r\n\r\n[保五型]缩水后余：１ 注\r\n\r\n全部过滤缩水完成,余：１ 注"));
}

TEST_F(Patterns, WithoutAnEarlierDrawPatternZeroStaysAsStored)
{
    setPattern(0, {1, 0, 1, 0, 1});
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 5, 6}}, 26030101);
    use(70);
    EXPECT_EQ(runIssue(26030101), 1);
    EXPECT_EQ(storedPattern(0), (QList<int>{1, 0, 1, 0, 1}));
}

TEST_F(Patterns, WithoutCandidatesThePatternEntryStays)
{
    // The sum lets no row through: the pattern finds none left.
    storeRows({{1, 2, 3, 4, 5}}, 26030108);
    use(1), allow(1, {});
    setPattern(1, {1, 1, 2, 0, 7});
    use(71);
    EXPECT_EQ(runIssue(26030108), 0);
    EXPECT_EQ(entries(), runEntries(1,
                                    {QStringLiteral("[ 和 值 ]过滤后余：０ 注"),
                                     QStringLiteral("[排除掉单双组合1：] 单单*双")},
                                    0, 26030108));
}

TEST_F(Patterns, AToleranceKeepsMatchingRowsAndAStopBeforeThePatternsLeavesPatternZero)
{
    const qint32 issue = 26030108;
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 5, 6}}, issue);
    setPattern(2, {1, 0, 1, 0, 1});
    use(72);
    state.GuoLuRongCuo = 2;
    EXPECT_EQ(runIssue(issue), 2);
    EXPECT_TRUE(log.text().contains(QStringLiteral("过滤后余：１ 注")));
    EXPECT_EQ(column(QStringLiteral("过滤标记"), issue), (QList<int>{0, 1}));
    EXPECT_EQ(column(QStringLiteral("序号"), issue), (QList<int>{1, 1}));

    // A stop in an earlier step: the patterns, pattern 0's refresh among
    // them, are not reached.
    setPattern(0, {0, 0, 0, 0, 0});
    use(1), allowRange(1, 15, 45);
    log.setText(QString());
    stopInStep(QStringLiteral("[ 和 值 ]过滤正在进行中．．．"), 0);
    EXPECT_EQ(runIssue(issue), 2);
    EXPECT_GE(pressedAt, 0) << "pressed in the sum step";
    EXPECT_EQ(storedPattern(0), (QList<int>{0, 0, 0, 0, 0})) << "no refresh after a stop";
    EXPECT_FALSE(log.text().contains(QStringLiteral("单双组合")));
}

}  // namespace
