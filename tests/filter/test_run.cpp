// The filter run as a whole: the steps in their order, the log, the
// tolerance, stops and failures.
#include "FilterFixture.h"

#include <numeric>
#include <set>

namespace {

// Rebuilds the log text from its entries, with an empty line before each one, as the log's append
// writes them. An empty list gives an empty string.
QString gapped(const QStringList &entries)
{
    QString out;
    for (const QString &e : entries)
        out += QStringLiteral("\r\n\r\n") + e;
    return out;
}

// --- Plain measures for the independent check --------------------------------

int sumOf(const Combo &c) { return c[0] + c[1] + c[2] + c[3] + c[4]; }
// Counts the positions of c that hold a number of s, so a number stored twice counts twice.
int countIn(const Combo &c, const std::set<int> &s)
{
    return int(std::count_if(c.begin(), c.end(), [&](int n) { return s.count(n) > 0; }));
}
// Counts the distinct differences over the 10 pairs and subtracts 4. For 01 02 03 04 05 the
// differences are {1,2,3,4}, so the AC value is 0. For 01 02 04 08 11 there are eight distinct
// differences, so it is 4.
int acOf(const Combo &c)
{
    std::set<int> d;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            d.insert(std::abs(c[i] - c[j]));
    return int(d.size()) - 4;
}
// Looks only at neighbours in stored order, so it expects an ascending row. For 01 02 03 04 05 it
// gives 1.
int largestGap(const Combo &c)
{
    int best = 0;
    for (int i = 0; i < 4; ++i)
        best = std::max(best, c[i + 1] - c[i]);
    return best;
}
// Runs of consecutive numbers: the code by longest run and numbers in runs.
int lianHao(const Combo &c)
{
    // Lengths of the maximal runs of two or more consecutive numbers. The pass with i == 5 closes
    // the last run.
    std::vector<int> runs;
    int run = 1;
    for (int i = 1; i <= 5; ++i) {
        if (i < 5 && c[i] == c[i - 1] + 1) {
            ++run;
        } else {
            if (run >= 2)
                runs.push_back(run);
            run = 1;
        }
    }
    const int longest = runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end());
    const int total = std::accumulate(runs.begin(), runs.end(), 0);
    // The key is (longest run, numbers in runs). 01 02 05 06 09 has runs {2,2}, giving (2,4) and
    // code 2. 01 02 03 07 08 gives (3,5) and code 4. 01 02 03 04 05 gives (5,5) and code 6. A row
    // with no run gives (0,0), which is not in the table, so its code is 0.
    const std::map<std::pair<int, int>, int> codes = {{{2, 2}, 1}, {{2, 4}, 2}, {{3, 3}, 3},
                                                      {{3, 5}, 4}, {{4, 4}, 5}, {{5, 5}, 6}};
    const auto it = codes.find({longest, total});
    return it == codes.end() ? 0 : it->second;
}
// True only when both a and b appear in the row.
bool holdsBoth(const Combo &c, int a, int b) { return countIn(c, {a, b}) == 2; }

class Run : public FilterFixture {
protected:
    // Every condition of the first group of steps, each cutting a little.
    void useEveryValueStep()
    {
        // use() switches a condition on and allow/allowRange sets the values it lets through. Each
        // range is chosen so that the step cuts at least a little or is checked to cut nothing.
        use(1), allowRange(1, 19, 40);
        use(43), allow(43, {0, 1});
        use(44), allowRange(44, 10, 30);
        use(2), allowRange(2, 1, 30);
        use(3), allowRange(3, 0, 24);
        use(10), allowRange(10, 1, 4);
        use(11), allowRange(11, 1, 3);
        use(12), allowRange(12, 1, 4);
        use(13), allowRange(13, 1, 4);
        use(14), allowRange(14, 0, 3);
        use(15), allowRange(15, 2, 5);
        use(16), allowRange(16, 1, 4);
        use(17), allowRange(17, 1, 4);
        use(18), allow(18, {0});
        // The alias replaces group 1's label in the log with "[我的组]". Group 11 has no alias and
        // keeps its own name.
        setMembers(QStringLiteral("自定义组1"), {1, 2, 3});
        ASSERT_EQ(store.setZDYalias(1, QStringLiteral("我的组")), 1);
        use(20), allowRange(20, 0, 2);
        setMembers(QStringLiteral("自定义组11"), {4, 8});
        use(51), allowRange(51, 0, 1);
        use(4), allowRange(4, 5, 10);
        use(5), allowRange(5, 2, 5);
        use(6), allowRange(6, 0, 3);
        use(9), allowRange(9, 2, 5);
        use(37), allow(37, {0});
        use(42), allow(42, {1, 2});
        // Switched on, but no step applies them.
        for (int c : {38, 39, 40, 41, 45})
            use(c);
    }
    // The same conditions, written plainly, in the order of the run.
    static std::vector<std::pair<QString, std::function<bool(const Combo &)>>> everyValueStep()
    {
        // The number classes over 01-11 used by the plain check. highTail holds only 05-09,
        // because 10 and 11 end in 0 and 1.
        const std::set<int> odd{1, 3, 5, 7, 9, 11}, even{2, 4, 6, 8, 10}, big{6, 7, 8, 9, 10, 11},
            small{1, 2, 3, 4, 5}, highTail{5, 6, 7, 8, 9};
        // Both bounds are inclusive, like the ranges given to allowRange.
        auto between = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
        // The order must follow the run's steps, because each count below is taken after the steps
        // before it. The head sum is computed by counting 10 and 11, and the tail sum takes 10 off
        // the sum for each of them.
        return {
            {QStringLiteral("[ 和 值 ]"), [=](const Combo &c) { return between(sumOf(c), 19, 40); }},
            {QStringLiteral("[头数和值]"), [=](const Combo &c) { return !holdsBoth(c, 10, 11); }},
            {QStringLiteral("[尾数和值]"),
             [=](const Combo &c) { return between(sumOf(c) - 10 * countIn(c, {10, 11}), 10, 30); }},
            {QStringLiteral("[奇数和值]"),
             [=](const Combo &c) {
                 int s = 0;
                 for (int n : c)
                     s += n % 2 ? n : 0;
                 return between(s, 1, 30);
             }},
            {QStringLiteral("[偶数和值]"),
             [=](const Combo &c) {
                 int s = 0;
                 for (int n : c)
                     s += n % 2 ? 0 : n;
                 return between(s, 0, 24);
             }},
            {QStringLiteral("[奇数个数]"), [=](const Combo &c) { return between(countIn(c, odd), 1, 4); }},
            {QStringLiteral("[偶数个数]"), [=](const Combo &c) { return between(countIn(c, even), 1, 3); }},
            {QStringLiteral("[大数个数]"), [=](const Combo &c) { return between(countIn(c, big), 1, 4); }},
            {QStringLiteral("[小数个数]"), [=](const Combo &c) { return between(countIn(c, small), 1, 4); }},
            {QStringLiteral("[高尾码个数]"), [=](const Combo &c) { return between(countIn(c, highTail), 0, 3); }},
            {QStringLiteral("[低尾码个数]"), [=](const Combo &c) { return between(5 - countIn(c, highTail), 2, 5); }},
            {QStringLiteral("[区间1]"), [=](const Combo &c) { return between(countIn(c, small), 1, 4); }},
            {QStringLiteral("[区间2]"), [=](const Combo &c) { return between(countIn(c, big), 1, 4); }},
            {QStringLiteral("[区间3]"), [=](const Combo &) { return true; }},
            {QStringLiteral("[我的组]"), [=](const Combo &c) { return countIn(c, {1, 2, 3}) <= 2; }},
            {QStringLiteral("[自定义组11]"), [=](const Combo &c) { return countIn(c, {4, 8}) <= 1; }},
            {QStringLiteral("[ 跨 度 ]"), [=](const Combo &c) { return between(c[4] - c[0], 5, 10); }},
            {QStringLiteral("[最大间距]"), [=](const Combo &c) { return between(largestGap(c), 2, 5); }},
            {QStringLiteral("[连号]"), [=](const Combo &c) { return lianHao(c) <= 3; }},
            {QStringLiteral("[AC值]"), [=](const Combo &c) { return between(acOf(c), 2, 5); }},
            {QStringLiteral("[尾数形式]"), [=](const Combo &c) { return !holdsBoth(c, 1, 11); }},
            {QStringLiteral("[头数形式]"), [=](const Combo &c) { return !holdsBoth(c, 10, 11); }},
        };
    }
    // Expands all 462 five-number rows out of 11 numbers. It then clears every recorder so that
    // the checks see only what the run itself does.
    void expandAll()
    {
        pickAll();
        ASSERT_EQ(run.initChoseNumber(kIssue).rows, 462);
        prompter.clear();
        log.setText(QString());
        services.gridRefreshes = 0;
        services.userSwitch.clear();
        progress = BusyRecorder();
        pump.pumps = 0;
        pump.onPump = nullptr;
    }
    // Presses stop once the step labelled label has judged `rows` rows.
    void stopInStepOf(const QString &label, int rows)
    {
        // The step's start entry is its label followed by the in-progress text, so the stop fires
        // only inside that step.
        stopInStep(label + QStringLiteral("过滤正在进行中．．．"), rows);
    }
    const QString prep = QStringLiteral("正读取数据[２６０３０１０１期]．．．");
    const QString before462 = QStringLiteral("过滤缩水之前共：４６２注．");
};

TEST_F(Run, EveryValueStepInItsOrderWithTheGoldenLog)
{
    // Every condition is switched on before the rows exist, so the expansion does not depend on
    // them.
    useEveryValueStep();
    expandAll();
    run.runGuoLuShuoSui(kIssue);

    const QString golden = QStringLiteral(
        "\r\n\r\n正读取数据[２６０３０１０１期]．．．"
        "\r\n\r\n过滤缩水之前共：４６２注．"
        "\r\n\r\n[ 和 值 ]过滤后余：４４３ 注"
        "\r\n\r\n[头数和值]过滤后余：３７０ 注"
        "\r\n\r\n[尾数和值]过滤后余：３５８ 注"
        "\r\n\r\n[奇数和值]过滤后余：３５０ 注"
        "\r\n\r\n[偶数和值]过滤后余：３４０ 注"
        "\r\n\r\n[奇数个数]过滤后余：３３７ 注"
        "\r\n\r\n[偶数个数]过滤后余：３２１ 注"
        "\r\n\r\n[大数个数]过滤后余：３２０ 注"
        "\r\n\r\n[小数个数]过滤后余：３２０ 注"
        "\r\n\r\n[高尾码个数]过滤后余：３０４ 注"
        "\r\n\r\n[低尾码个数]过滤后余：３０４ 注"
        "\r\n\r\n[区间1]过滤后余：３０４ 注"
        "\r\n\r\n[区间2]过滤后余：３０４ 注"
        "\r\n\r\n[区间3]过滤后余：３０４ 注"
        "\r\n\r\n[我的组]过滤后余：２８３ 注"
        "\r\n\r\n[自定义组11]过滤后余：２２９ 注"
        "\r\n\r\n[ 跨 度 ]过滤后余：２２７ 注"
        "\r\n\r\n[最大间距]过滤后余：２２０ 注"
        "\r\n\r\n[连号]过滤后余：１９６ 注"
        "\r\n\r\n[AC值]过滤后余：１９５ 注"
        "\r\n\r\n[尾数形式]过滤后余：１５９ 注"
        "\r\n\r\n[头数形式]过滤后余：１５９ 注"
        "\r\n\r\n[保五型]缩水后余：１５９ 注"
        "\r\n\r\n全部过滤缩水完成,余：１５９ 注");
    // Each switched-on step that a step applies writes one entry, even when it removes nothing, as
    // for 区间3.
    EXPECT_EQ(log.text(), golden);

    // The survivors and each step's count, computed plainly.
    std::vector<Combo> expected = allCombos();
    QStringList entries{prep, before462};
    // Each step removes its failures from the survivors of the steps before it. Because the counts
    // taken this way must match the golden log, the order matters.
    for (const auto &[label, passes] : everyValueStep()) {
        std::erase_if(expected, [&](const Combo &c) { return !passes(c); });
        entries << label + QStringLiteral("过滤后余：") + fw(qint64(expected.size())) + QStringLiteral(" 注");
    }
    entries << QStringLiteral("[保五型]缩水后余：") + fw(qint64(expected.size())) + QStringLiteral(" 注");
    entries << QStringLiteral("全部过滤缩水完成,余：") + fw(qint64(expected.size())) + QStringLiteral(" 注");
    EXPECT_EQ(gapped(entries), golden);
    // The table keeps the rows in the order of allCombos after every step.
    EXPECT_EQ(combos(), expected);

    // Each step renumbers its passes, so 序号 runs 1..n. Each of the 22 steps adds one pass to 过滤标记.
    QList<int> seq;
    for (int i = 1; i <= int(expected.size()); ++i)
        seq << i;
    EXPECT_EQ(column(QStringLiteral("序号")), seq);
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(seq.size(), 22)) << "one pass per step";
    // The grid is refreshed once, at the end. The user input is switched off and then back on, and
    // the busy display finishes once.
    EXPECT_EQ(services.gridRefreshes, 1);
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true}));
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.finishes, 1) << "the display stays on from the first step to the last";
    EXPECT_FALSE(state.operations.lock().busy());
    EXPECT_TRUE(prompter.records().isEmpty());
}

TEST_F(Run, TheShippedConditionSetOnAFixtureHistory)
{
    // The delivered switches and values: sum, span, largest gap, AC, repeats,
    // neighbours, both temperatures, the last draw's odd/even pattern, the
    // history match over 5 draws at 4 numbers and the wheel type 5.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=(SELECT d.使用情况 FROM "
                                            "默认过滤条件使用情况 d WHERE d.条件=过滤条件使用情况.条件)"));
    store.writeHistoryMatchInUse(1);
    const std::vector<std::pair<qint32, Combo>> history = {
        {26030101, {1, 2, 3, 4, 5}},  {26030102, {1, 2, 3, 6, 7}}, {26030103, {1, 8, 9, 10, 11}},
        {26030104, {2, 4, 6, 8, 10}}, {26030105, {1, 3, 5, 7, 9}}, {26030106, {3, 5, 7, 10, 11}},
        {26030107, {2, 3, 6, 9, 11}}, {26030108, {1, 4, 5, 8, 10}}, {26030109, {4, 6, 7, 9, 11}},
        {26030110, {2, 5, 6, 8, 11}}, {26030111, {1, 3, 4, 7, 10}}, {26030112, {3, 5, 6, 8, 9}}};
    storeDraws(history);
    const qint32 issue = 26030113;
    pickAll();
    ASSERT_EQ(run.initChoseNumber(issue).rows, 462);
    log.setText(QString());
    prompter.clear();
    run.runGuoLuShuoSui(issue);

    // The pattern entry shows the last draw, 03 05 06 08 09, as 单单双双单.
    const QString golden = QStringLiteral(
        "\r\n\r\n正读取数据[２６０３０１１３期]．．．"
        "\r\n\r\n过滤缩水之前共：４６２注．"
        "\r\n\r\n[ 和 值 ]过滤后余：４４３ 注"
        "\r\n\r\n[温度值5]过滤后余：４４３ 注"
        "\r\n\r\n[温度值10]过滤后余：４４３ 注"
        "\r\n\r\n[ 跨 度 ]过滤后余：４３８ 注"
        "\r\n\r\n[最大间距]过滤后余：４３８ 注"
        "\r\n\r\n[AC值]过滤后余：４３５ 注"
        "\r\n\r\n[重叠号]过滤后余：４３４ 注"
        "\r\n\r\n[斜位码]过滤后余：４３４ 注"
        "\r\n\r\n[排除掉上期单双组合：]单单双双单\r\n\r\n过滤后余：４１５ 注"
        "\r\n\r\n[历史数据过滤]过滤后余：２８１ 注"
        "\r\n\r\n[保五型]缩水后余：２８１ 注"
        "\r\n\r\n全部过滤缩水完成,余：２８１ 注");
    EXPECT_EQ(log.text(), golden);
    // A note is shown only for the steps that depend on the history, once each.
    EXPECT_EQ(prompter.messages().size(), 4) << "the notes of 温度值5, 温度值10, 重叠号 and 斜位码";

    // The same plainly: hit counts over the 5 and 10 draws before the issue,
    // the last draw's numbers and odd/even pattern, the 5 draws of the window.
    auto hits = [&](int window) {
        // Hit counts indexed by number, with index 0 unused, taken over the last `window` draws of
        // the history.
        std::array<int, 12> h{};
        for (size_t i = history.size() - size_t(window); i < history.size(); ++i)
            for (int n : history[i].second)
                ++h[size_t(n)];
        return h;
    };
    const std::array<int, 12> h5 = hits(5), h10 = hits(10);
    const Combo last = history.back().second;
    // Adds the hit counts of the five numbers. Over the last 5 draws, 01 02 03 04 05 has the
    // counts 2, 1, 2, 3 and 3, which gives 11.
    auto temperature = [](const std::array<int, 12> &h, const Combo &c) {
        return h[size_t(c[0])] + h[size_t(c[1])] + h[size_t(c[2])] + h[size_t(c[3])] + h[size_t(c[4])];
    };
    // Counts how many numbers of a also appear in b.
    auto shared = [](const Combo &a, const Combo &b) { return countIn(a, std::set<int>(b.begin(), b.end())); };
    // Counts the numbers that sit one away from any number of the last draw.
    auto neighbours = [&](const Combo &c) {
        const std::set<int> prev(last.begin(), last.end());
        return int(std::count_if(c.begin(), c.end(), [&](int n) { return prev.count(n - 1) || prev.count(n + 1); }));
    };
    std::vector<Combo> expected;
    for (const Combo &c : allCombos()) {
        // These bounds are the ones the plain check encodes for the shipped settings, applied in
        // the run's order.
        bool pass = sumOf(c) >= 19 && sumOf(c) <= 40;
        pass = pass && temperature(h5, c) >= 3 && temperature(h5, c) <= 16;
        pass = pass && temperature(h10, c) >= 9 && temperature(h10, c) <= 25;
        pass = pass && c[4] - c[0] >= 5 && largestGap(c) >= 2 && acOf(c) >= 1;
        pass = pass && shared(c, last) <= 4 && neighbours(c) >= 1;
        // A row fails when its parity matches the last draw's in every position, taken as stored.
        bool sameParity = true;
        for (int j = 0; j < 5; ++j)
            sameParity = sameParity && c[size_t(j)] % 2 == last[size_t(j)] % 2;
        pass = pass && !sameParity;
        // The history match rejects a row that shares four or more numbers with any of the 5
        // latest draws.
        for (size_t i = history.size() - 5; i < history.size(); ++i)
            pass = pass && shared(c, history[i].second) < 4;
        if (pass)
            expected.push_back(c);
    }
    EXPECT_EQ(combos(issue), expected);
    EXPECT_EQ(int(expected.size()), 281);
    // Pattern 0 now holds the last draw's odd/even pattern.
    QList<int> pattern;
    for (int j = 1; j <= 5; ++j)
        pattern << store.readValue(5000 + j);
    // Odd is written as 1 and even as 0, so 03 05 06 08 09 becomes 1 1 0 0 1.
    EXPECT_EQ(pattern, (QList<int>{1, 1, 0, 0, 1}));
}

TEST_F(Run, ToleranceKeepsTheRowsThatFailedAtMostTConditions)
{
    // Three counted conditions: sum 19-40, span 5-9, AC 2-5.
    auto fails = [](const Combo &c) {
        return int(!(sumOf(c) >= 19 && sumOf(c) <= 40)) + int(!(c[4] - c[0] >= 5 && c[4] - c[0] <= 9)) +
               int(!(acOf(c) >= 2 && acOf(c) <= 5));
    };
    // Each tolerance gets a fresh history and a fresh expansion, so the runs do not feed into each
    // other.
    for (int t : {0, 1, 2, 3}) {
        TestEnv::clearHistory();
        use(1), allowRange(1, 19, 40);
        use(4), allowRange(4, 5, 9);
        use(9), allowRange(9, 2, 5);
        expandAll();
        state.GuoLuRongCuo = t;
        run.runGuoLuShuoSui(kIssue);

        std::vector<Combo> expected;
        for (const Combo &c : allCombos())
            if (fails(c) <= t)
                expected.push_back(c);
        std::vector<Combo> kept = combos();
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, expected) << "T = " << t;
        if (t > 0) {
            // Every row keeps its pass count; the tolerance entry stands three
            // empty lines above the run's last entry.
            for (const int mark : column(QStringLiteral("过滤标记")))
                EXPECT_GE(mark, 3 - t);
            EXPECT_TRUE(log.text().endsWith(QStringLiteral("以上条件容错") + fw(t) + QStringLiteral("后余：") +
                                            fw(qint64(expected.size())) +
                                            QStringLiteral(" 注\r\n\r\n\r\n\r\n[保五型]缩水后余：") +
                                            fw(qint64(expected.size())) +
                                            QStringLiteral(" 注\r\n\r\n全部过滤缩水完成,余：") +
                                            fw(qint64(expected.size())) + QStringLiteral(" 注")))
                << log.text().toStdString();
            // The last step renumbers only its passes; failing rows keep their
            // old numbers, so numbers repeat.
            const QList<int> seq = column(QStringLiteral("序号"));
            // A set smaller than the list shows that some 序号 appear twice.
            EXPECT_LT(QSet<int>(seq.begin(), seq.end()).size(), seq.size()) << "T = " << t;
        } else {
            EXPECT_FALSE(log.text().contains(QStringLiteral("容错")));
        }
        // The tolerance does not change which conditions are counted.
        EXPECT_EQ(run.getUsedTiaoJianCount(), 3);
    }
}

TEST_F(Run, UsedConditionCountCountsOnlyConditionsExactlyInUse)
{
    // Only the value 1 counts. Some conditions, such as 30 and 38, do not count even when they are
    // on, while 60, 70 and 75 do. Values 2 and -1 count as off.
    struct Case {
        std::map<int, int> use;
        int count;
    } cases[] = {
        {{}, 0},
        {{{1, 1}, {4, 1}, {9, 1}}, 3},
        {{{30, 1}, {34, 1}, {36, 1}, {38, 1}, {41, 1}, {45, 1}}, 0},
        {{{1, 2}, {2, -1}, {70, 1}, {75, 1}, {60, 1}}, 3},
        {{{37, 1}, {42, 1}, {43, 1}, {44, 1}, {46, 1}, {47, 1}}, 6},
    };
    for (const Case &c : cases) {
        // Switches everything off first, so each case starts from nothing.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        for (const auto &[condition, value] : c.use)
            use(condition, value);
        EXPECT_EQ(run.getUsedTiaoJianCount(), c.count);
    }
}

TEST_F(Run, AConditionMarkedTwoNeitherRunsNorCounts)
{
    // A condition file from elsewhere may hold 2; the step does not run, so
    // the tolerance must not hold its missing pass against any row.
    use(1, 2), allowRange(1, 19, 40);
    use(4), allowRange(4, 5, 9);
    expandAll();
    state.GuoLuRongCuo = 1;
    // With the sum step skipped, each row can fail only the span step, so tolerance 1 keeps all
    // 462 rows.
    run.runGuoLuShuoSui(kIssue);
    EXPECT_FALSE(log.text().contains(QStringLiteral("和 值")));
    EXPECT_EQ(rowCount(), 462);
    EXPECT_TRUE(log.text().contains(QStringLiteral("以上条件容错１后余：４６２ 注")));
}

TEST_F(Run, NothingInUseReportsTheUnchangedCount)
{
    expandAll();
    run.runGuoLuShuoSui(kIssue);
    // With nothing in use there are no step entries and no tolerance entry, and the marks stay at
    // 0.
    EXPECT_EQ(log.text(), gapped({prep, before462, QStringLiteral("[保五型]缩水后余：４６２ 注"),
                                  QStringLiteral("全部过滤缩水完成,余：４６２ 注")}));
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(462, 0));
}

TEST_F(Run, AnIssueWithoutRowsOnlySaysSo)
{
    storeRows({{1, 2, 3, 4, 5}});
    use(1);
    // The stop flag is cleared even though no step runs.
    state.UserStop = true;
    // Rows exist only for kIssue, so the next issue finds none.
    run.runGuoLuShuoSui(kIssue + 1);
    EXPECT_EQ(log.text(), QStringLiteral("\r\n\r\n表格中无[２６０３０１０２]期数据．"));
    EXPECT_EQ(services.gridRefreshes, 0);
    EXPECT_FALSE(state.UserStop);
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true}));
    // No step starts, so the progress bar never starts. The input is still switched off and back
    // on.
    EXPECT_EQ(progress.starts, 0);

    log.setText(QString());
    // Issue 0 writes nothing to the log.
    run.runGuoLuShuoSui(0);
    EXPECT_TRUE(log.text().isEmpty());
}

// Rows of the issue still marked as failed (a list from elsewhere may hold
// them) are reset by the run and judged again; a stop while they are read
// leaves them as they were.
TEST_F(Run, RowsStillMarkedAsFailedAreJudgedAgain)
{
    const struct {
        const char *what;
        bool stopWhileReading;
        int left;
    } cases[] = {
        {"a run resets every mark", false, 3},
        {"a stop while the rows are read", true, 3},
    };
    use(30);
    setMembers(QStringLiteral("第1位"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeRows({{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}});
        // Rows 2 and 3 start marked -1.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 过滤标记=-1 WHERE 序号>1"));
        DataChanges::working().betListWritten();
        pump.nowToo = c.stopWhileReading;
        // Sets the stop flag while the reading entry is the last one in the log, which is before
        // any step judges a row.
        pump.onPump = [&](int) {
            if (c.stopWhileReading && log.text().endsWith(QStringLiteral("期]．．．")))
                state.UserStop = true;
        };
        EXPECT_EQ(runIssue(), c.left);
        // After a full run every row has one pass. After the stop, the marks stay as stored, and
        // all three rows are left either way.
        EXPECT_EQ(column(QStringLiteral("过滤标记")), c.stopWhileReading ? (QList<int>{0, -1, -1}) : (QList<int>{1, 1, 1}));
    }
}

TEST_F(Run, ALogOfMoreThanThirtyCharactersIsDropped)
{
    expandAll();
    const QString thirty = QString(30, QChar(u'记'));
    // A log of exactly 30 characters is kept in front of the run's entries.
    log.setText(thirty);
    run.runGuoLuShuoSui(kIssue);
    EXPECT_TRUE(log.text().startsWith(thirty + QStringLiteral("\r\n\r\n") + prep));
    // One character more, and the old text is cleared before the run writes.
    log.setText(thirty + QLatin1Char('x'));
    run.runGuoLuShuoSui(kIssue);
    EXPECT_TRUE(log.text().startsWith(QStringLiteral("\r\n\r\n") + prep));
}

TEST_F(Run, AStaleStopFlagDoesNotEndTheRun)
{
    use(1), allowRange(1, 19, 40);
    expandAll();
    // A stop flag set before the run is cleared at its start, so the run goes on to the end and
    // leaves 443 rows.
    state.UserStop = true;
    run.runGuoLuShuoSui(kIssue);
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("全部过滤缩水完成,余：４４３ 注")));
}

TEST_F(Run, AStopInsideAStepKeepsItsStartEntryAndDeletesTheFailuresSoFar)
{
    use(1), allowRange(1, 19, 40);
    use(4), allowRange(4, 5, 9);
    use(9), allowRange(9, 2, 5);
    expandAll();
    // Presses stop after the span step has judged 99 rows.
    stopInStepOf(QStringLiteral("[ 跨 度 ]"), 99);
    run.runGuoLuShuoSui(kIssue);
    ASSERT_GE(pressedAt, 99);
    const size_t judged = size_t(judgedAtStop());

    // The sum step removed its failures; the span step judged its first rows
    // up to the stop; the AC step never ran.
    std::vector<Combo> afterSum;
    for (const Combo &c : allCombos())
        if (sumOf(c) >= 19 && sumOf(c) <= 40)
            afterSum.push_back(c);
    std::vector<Combo> expected;
    // The sum step has already deleted its failures. The span step walks the survivors in
    // allCombos order, so only the first `judged` rows may have been removed by it.
    for (size_t i = 0; i < afterSum.size(); ++i) {
        const int span = afterSum[i][4] - afterSum[i][0];
        if (i >= judged || (span >= 5 && span <= 9))
            expected.push_back(afterSum[i]);
    }
    std::vector<Combo> kept = combos();
    EXPECT_EQ(kept, expected);
    // The span step gets no result entry, and the AC step gets no entry at all.
    EXPECT_EQ(log.text(), gapped({prep, before462, QStringLiteral("[ 和 值 ]过滤后余：４４３ 注"),
                                  QStringLiteral("[ 跨 度 ]过滤正在进行中．．．"),
                                  QStringLiteral("用户中止,当前记录余：") + fw(qint64(expected.size())) +
                                      QStringLiteral(" 注")}));
    EXPECT_FALSE(state.UserStop);
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(services.gridRefreshes, 1);
}

TEST_F(Run, AStopInsideTheZoneLoopSkipsTheRestOfItAndTheGroups)
{
    // Zone 1 allows 0-5 numbers, so all 462 rows pass it. The group step after the zones is never
    // reached.
    use(16), allowRange(16, 0, 5);
    use(17), allowRange(17, 1, 4);
    use(18), allow(18, {0});
    setMembers(QStringLiteral("自定义组1"), {1});
    use(20), allow(20, {0});
    expandAll();
    stopInStepOf(QStringLiteral("[区间2]"), 2);
    run.runGuoLuShuoSui(kIssue);
    ASSERT_GE(pressedAt, 2);
    // 01 02 03 04 05, 01 02 03 04 06 ..: the first, with no number of zone 2,
    // fails; the next hundreds hold one to three.
    EXPECT_EQ(rowCount(), 461);
    EXPECT_EQ(log.text(), gapped({prep, before462, QStringLiteral("[区间1]过滤后余：４６２ 注"),
                                  QStringLiteral("[区间2]过滤正在进行中．．．"),
                                  QStringLiteral("用户中止,当前记录余：４６１ 注")}));
}

TEST_F(Run, AStopInsideTheGroupLoopSkipsTheRemainingGroups)
{
    setMembers(QStringLiteral("自定义组1"), {1});
    use(20), allow(20, {0, 1});
    setMembers(QStringLiteral("自定义组2"), {2});
    use(21), allow(21, {0});
    use(4), allowRange(4, 5, 9);
    expandAll();
    // Stops before group 1 judges any row, so neither group 2 nor the span step runs and no row is
    // removed.
    stopInStepOf(QStringLiteral("[自定义组1]"), 0);
    run.runGuoLuShuoSui(kIssue);
    ASSERT_GE(pressedAt, 0);
    EXPECT_EQ(rowCount(), 462);
    EXPECT_TRUE(log.text().endsWith(gapped({QStringLiteral("[自定义组1]过滤正在进行中．．．"),
                                            QStringLiteral("用户中止,当前记录余：４６２ 注")})));
}

TEST_F(Run, AfterAStopTheToleranceHoldsRowsOnlyToTheStepsThatJudgedThem)
{
    use(1), allowRange(1, 19, 40);
    use(4), allowRange(4, 5, 9);
    use(9), allowRange(9, 2, 5);
    expandAll();
    state.GuoLuRongCuo = 1;
    stopInStepOf(QStringLiteral("[ 跨 度 ]"), 199);
    run.runGuoLuShuoSui(kIssue);
    ASSERT_GE(pressedAt, 199);
    const size_t judged = size_t(judgedAtStop());

    // The sum step renumbers its passes and leaves the failures their old
    // numbers; the span step walks them in that order. The first rows up to
    // the stop met the sum and the span step and may fail one of them; the
    // others met only the sum step and stay whatever it said.
    struct Row {
        int seq, id;
        Combo c;
        bool sumOk;
    };
    std::vector<Row> order;
    // The sum step gives each pass the next number and leaves each failure its own id. In
    // allCombos order, which starts 01 02 03 04 05, 01 02 03 04 06, the first row has sum 15 and
    // keeps 序号 1, while 01 02 03 04 09 (id 5, sum 19) is the first pass and also gets 1.
    int passed = 0, id = 0;
    for (const Combo &c : allCombos()) {
        const bool ok = sumOf(c) >= 19 && sumOf(c) <= 40;
        ++id;
        order.push_back({ok ? ++passed : id, id, c, ok});
    }
    // Sorting by 序号 and then id gives the order in which the span step meets the rows, failures of
    // the sum step interleaved with its passes.
    std::sort(order.begin(), order.end(), [](const Row &a, const Row &b) {
        return a.seq != b.seq ? a.seq < b.seq : a.id < b.id;
    });
    std::vector<Combo> expected;
    for (size_t i = 0; i < order.size(); ++i) {
        const int span = order[i].c[4] - order[i].c[0];
        // A row the span step judged is kept when it fails at most one of the two steps. A row it
        // never reached stays, whatever the sum step said.
        if (i >= judged || int(!order[i].sumOk) + int(!(span >= 5 && span <= 9)) <= 1)
            expected.push_back(order[i].c);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<Combo> kept = combos();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
    EXPECT_FALSE(log.text().contains(QStringLiteral("容错"))) << "no tolerance entry after a stop";
    EXPECT_TRUE(log.text().endsWith(gapped({QStringLiteral("[ 跨 度 ]过滤正在进行中．．．"),
                                            QStringLiteral("用户中止,当前记录余：") + fw(qint64(expected.size())) +
                                                QStringLiteral(" 注")})));
}

TEST_F(Run, TheRunAppliesTheConditionsStoredWhenItStarted)
{
    use(1), allowRange(1, 19, 40);
    use(4), allowRange(4, 5, 9);
    expandAll();
    // The user switches the span off while the sum step lets events through.
    pump.onPump = [this](int) {
        if (log.text().endsWith(QStringLiteral("[ 和 值 ]过滤正在进行中．．．")) && store.isInUse(4))
            store.writeUse(4, 0);
    };
    run.runGuoLuShuoSui(kIssue);
    EXPECT_FALSE(store.isInUse(4)) << "switched off during the run";
    // The span step still runs, because the run uses the conditions it read when it started.
    EXPECT_TRUE(log.text().contains(QStringLiteral("[ 跨 度 ]过滤后余：")));
}

TEST_F(Run, ASecondRunStartsCountingAnew)
{
    use(1), allowRange(1, 19, 40);
    expandAll();
    run.runGuoLuShuoSui(kIssue);
    run.runGuoLuShuoSui(kIssue);
    // A second run over the 443 survivors gives each of them 1 pass, not 2, and starts from 443.
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(443, 1));
    EXPECT_TRUE(log.text().endsWith(gapped({QStringLiteral("过滤缩水之前共：４４３注．"),
                                            QStringLiteral("[ 和 值 ]过滤后余：４４３ 注"),
                                            QStringLiteral("[保五型]缩水后余：４４３ 注"),
                                            QStringLiteral("全部过滤缩水完成,余：４４３ 注")})));
}

TEST_F(Run, AFailureLeavesTheTableAsBeforeTheRunAndRestoresEverything)
{
    use(1), allowRange(1, 19, 40);
    expandAll();
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 临时数据=7, 过滤标记=3"));
    DataChanges::working().betListWritten();
    // The trigger makes every delete on the table fail with this message.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON 日志表 "
                                            "BEGIN SELECT RAISE(ABORT, '数据库已锁定'); END"));
    run.runGuoLuShuoSui(kIssue);
    // The failure is shown once, with the database's message.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("数据库已锁定")));
    // Rows, temporary data and marks are all as they were before the run, and the display, input,
    // busy lock and stop flag are all restored.
    EXPECT_EQ(rowCount(), 462);
    EXPECT_EQ(column(QStringLiteral("临时数据")), QList<int>(462, 7));
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(462, 3));
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true}));
    EXPECT_FALSE(state.operations.lock().busy());
    EXPECT_FALSE(state.UserStop);
}

}  // namespace
