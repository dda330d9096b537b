// The steps after the tolerance: positions, the history match and the wheel,
// each in runs where its condition is the one in use.
#include "FilterFixture.h"

#include <set>

namespace {

// Counts the numbers of a that also occur in b. For rows of distinct numbers this is the size of
// their intersection: {1,2,3,4,5} and {1,2,3,4,6} give 4.
int common(const Combo &a, const Combo &b)
{
    int n = 0;
    for (int x : a)
        n += std::count(b.begin(), b.end(), x) > 0 ? 1 : 0;
    return n;
}

class FinalSteps : public FilterFixture {
protected:
    // Stores all 462 combinations under the default issue, in order.
    void storeAll() { storeRows(allCombos()); }
    // oneTo(3) is {1, 2, 3}, the sequence column expected after survivors are renumbered.
    static QList<int> oneTo(int n)
    {
        QList<int> out;
        for (int i = 1; i <= n; ++i)
            out << i;
        return out;
    }
};

// --- Positions -------------------------------------------------------------------

TEST_F(FinalSteps, PositionsRemoveRowsWithMoreWrongPositionsThanTheTolerance)
{
    struct Case {
        const char *what;
        std::map<int, std::set<int>> lists;  // position in use -> allowed numbers
        int tolerance;
        QString entry;  // "" when the rows are walked
    } cases[] = {
        {"nothing in use", {}, 0, QString()},
        {"tolerance as large as the positions in use", {{1, {1}}, {2, {2}}}, 2,
         QStringLiteral("[号码定位,容错值=2] <容错值太大无法过滤掉号码.>")},
        {"one position", {{1, {1, 2}}}, 0, QString()},
        {"one position, tolerance 1", {{1, {1, 2}}}, 1, QStringLiteral("[号码定位,容错值=1] <容错值太大无法过滤掉号码.>")},
        {"three positions, tolerance 1", {{1, {1, 2, 3}}, {2, {4, 5, 6}}, {3, {5, 6, 7, 8}}}, 1, QString()},
        {"four positions, tolerance 2", {{1, {1}}, {2, {3, 4}}, {3, {5, 6}}, {4, {7, 8}}}, 2, QString()},
        {"an empty list", {{4, {}}}, 0, QString()},
        {"a tolerance below 0", {{5, {9, 10, 11}}}, -3, QString()},
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        storeAll();
        log.setText(QString());
        // Conditions 30..36 are switched off first, so only this case's positions are in use.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0 WHERE 条件 BETWEEN 30 AND 36"));
        for (const auto &[position, numbers] : c.lists) {
            // Position p is switched on as condition 29 + p, so positions 1..5 are conditions
            // 30..34.
            use(29 + position);
            const QString column = QStringLiteral("第%1位").arg(position);
            // The column named for position p holds that position's allowed numbers. It is cleared
            // before the case writes its own numbers.
            store.clearNumberProperties({column});
            for (int n : numbers)
                ASSERT_TRUE(store.writeNumberProperty(n, column, true));
        }
        // The step's own tolerance for this case. A negative value is expected to act as 0, as the
        // next lines show.
        ASSERT_TRUE(store.writeValue(3901, c.tolerance));
        state.GuoLuRongCuo = 3;  // the run's tolerance plays no part here

        const int left = runIssue();
        // Below the model rule: count the positions whose number is missing from that position's
        // list, and keep the row when the count is within the tolerance. Because rows are sorted,
        // combo[p - 1] is the p-th smallest number. With the empty list for position 4, every row
        // is wrong once, so with tolerance 0 none is kept.
        const int tolerance = std::max(0, c.tolerance);
        std::vector<Combo> expected;
        for (const Combo &combo : allCombos()) {
            int wrong = 0;
            for (const auto &[position, numbers] : c.lists)
                wrong += numbers.count(combo[size_t(position - 1)]) ? 0 : 1;
            // No positions, or a tolerance too large to remove anything, keeps every row.
            if (c.lists.empty() || !c.entry.isEmpty() || wrong <= tolerance)
                expected.push_back(combo);
        }
        EXPECT_EQ(combos(), expected) << c.what;
        EXPECT_EQ(left, int(expected.size())) << c.what;
        // The run's tolerance entry, then the step's.
        const QString kept = QStringLiteral("以上条件容错３后余：４６２ 注");
        if (c.lists.empty()) {
            EXPECT_EQ(entries(), runEntries(462, {kept}, 462)) << c.what;
        } else if (!c.entry.isEmpty()) {
            EXPECT_EQ(entries(), runEntries(462, {kept, c.entry}, 462)) << c.what;
        } else {
            EXPECT_EQ(entries(), runEntries(462,
                                            {kept, QStringLiteral("[号码定位,容错值=%1]过滤后余：").arg(tolerance) +
                                                       fw(qint64(expected.size())) + QStringLiteral(" 注")},
                                            int(expected.size())))
                << c.what;
            // When the step walks the rows, survivors are renumbered from 1 and marked 1.
            EXPECT_EQ(column(QStringLiteral("序号")), oneTo(int(expected.size()))) << c.what;
            EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(int(expected.size()), 1)) << c.what;
        }
    }
}

TEST_F(FinalSteps, PositionsOneToFiveOnlyAndAStopKeepsTheStartEntry)
{
    storeAll();
    // With only condition 35 on, no step runs: all 462 rows stay and the log has only the run's
    // entries.
    use(35);  // position 6 has a list on the page but no step
    EXPECT_EQ(runIssue(), 462);
    EXPECT_EQ(entries(), runEntries(462, {}, 462));

    use(30);
    // Position 1 now allows only 7, so only {7, 8, 9, 10, 11} could pass.
    setMembers(QStringLiteral("第1位"), {7});
    log.setText(QString());
    stopInStep(QStringLiteral("[号码定位]过滤正在进行中．．．"), 4);
    // Every row walked first (01 ..) fails.
    const int left = runIssue();
    ASSERT_GE(pressedAt, 4);
    // Every row judged before the stop was removed, so what is left is 462 minus the judged count.
    EXPECT_EQ(left, 462 - judgedAtStop());
    // The log ends with the step's start entry and then the stop entry with the remaining count.
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n[号码定位]过滤正在进行中．．．\r\n\r\n用户中止,当前记录余：") +
                                    fw(left) + QStringLiteral(" 注")))
        << log.text().right(60).toStdString();
}

// --- History match ------------------------------------------------------------------

class HistoryMatchStep : public FinalSteps {
protected:
    static constexpr qint32 kFirst = 26000001;
    // The vector lists the 150 draws in issue order; draws[i] is issue kFirst + i.
    std::vector<Combo> draws;

    void SetUp() override
    {
        FinalSteps::SetUp();
        // 150 draws spread over the combinations.
        const std::vector<Combo> all = allCombos();
        for (int i = 0; i < 150; ++i)
            draws.push_back(all[size_t((i * 173 + 29) % 462)]);
        // All draws are inserted in one transaction and committed together.
        Transaction tx(Sql::mainDb());
        for (int i = 0; i < 150; ++i)
            TestEnv::insertDraw(kFirst + i, draws[size_t(i)][0], draws[size_t(i)][1], draws[size_t(i)][2],
                                draws[size_t(i)][3], draws[size_t(i)][4]);
        tx.commit();
    }
    void settings(int inUse, int window, int threshold)
    {
        store.writeHistoryMatchInUse(inUse);
        store.writeHistoryMatchWindow(window);
        store.writeHistoryMatchThreshold(threshold);
    }
    // One pass per draw of the window, oldest first, as plainly as it can be said.
    std::vector<Combo> survivors(qint32 issue, int window, int threshold) const
    {
        std::vector<Combo> rows = allCombos();
        // below is the number of draws before the issue. The window is cut off at kFirst: issue
        // kFirst + 120 with window 5 uses draws 115..119.
        const int below = int(issue - kFirst);
        for (int i = std::max(0, below - window); i < below; ++i)
            std::erase_if(rows, [&](const Combo &c) { return common(c, draws[size_t(i)]) >= threshold; });
        return rows;
    }
};

TEST_F(HistoryMatchStep, WindowsAndMatchValuesGiveThePerDrawResult)
{
    // coming follows the last draw. past has 120 draws before it and 30 later ones that must be
    // ignored.
    const qint32 coming = kFirst + 150, past = kFirst + 120;
    for (qint32 issue : {coming, past})
        for (int window : {1, 5, 100, 2007001})
            for (int threshold : {2, 3, 4, 5}) {
                TestEnv::clearHistory();
                // SetUp re-inserts the draws after the history is cleared. It also appends to
                // draws, so the clear at the end keeps the next pass from stacking more draws.
                SetUp();
                storeRows(allCombos(), issue);
                settings(1, window, threshold);
                state.GuoLuRongCuo = threshold;  // the run's tolerance plays no part here
                log.setText(QString());
                const std::vector<Combo> expected = survivors(issue, window, threshold);
                EXPECT_EQ(runIssue(issue), int(expected.size()));
                EXPECT_EQ(combos(issue), expected) << issue << " W=" << window << " M=" << threshold;
                EXPECT_EQ(column(QStringLiteral("序号"), issue), oneTo(int(expected.size())));
                EXPECT_EQ(column(QStringLiteral("过滤标记"), issue), QList<int>(int(expected.size()), 1));
                // The log holds the start, the run's tolerance entry, the history step's result
                // and the run's end count.
                EXPECT_EQ(entries(), runEntries(462,
                                                {QStringLiteral("以上条件容错") + fw(threshold) +
                                                     QStringLiteral("后余：４６２ 注"),
                                                 QStringLiteral("[历史数据过滤]过滤后余：") +
                                                     fw(qint64(expected.size())) + QStringLiteral(" 注")},
                                                int(expected.size()), issue));
                draws.clear();
            }
}

TEST_F(HistoryMatchStep, TheEdgesOfTheSettings)
{
    const qint32 issue = kFirst + 150;
    // last is the draw just before issue, the only one a window of 1 sees.
    const Combo last = draws.back();
    struct Case {
        const char *what;
        int inUse, window, threshold;
        std::function<bool(const Combo &)> removed;
        bool logged;
    } cases[] = {
        {"W 1, M 5: the last draw alone", 1, 1, 5, [&](const Combo &c) { return c == last; }, true},
        {"W 1, M 4", 1, 1, 4, [&](const Combo &c) { return common(c, last) >= 4; }, true},
        {"M 1: any shared number", 1, 1, 1, [&](const Combo &c) { return common(c, last) >= 1; }, true},
        {"M 0 removes nothing", 1, 5, 0, [](const Combo &) { return false; }, true},
        {"W 0: no draw", 1, 0, 4, [](const Combo &) { return false; }, true},
        {"not in use", 0, 5, 4, [](const Combo &) { return false; }, false},
        {"in use only as 1", 2, 5, 4, [](const Combo &) { return false; }, false},
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        // SetUp appends another 150 draws, so the saved copy restores exactly the original list.
        std::vector<Combo> keep = draws;
        SetUp();
        draws = keep;
        storeRows(allCombos(), issue);
        settings(c.inUse, c.window, c.threshold);
        log.setText(QString());
        std::vector<Combo> expected = allCombos();
        std::erase_if(expected, c.removed);
        EXPECT_EQ(runIssue(issue), int(expected.size())) << c.what;
        EXPECT_EQ(combos(issue), expected) << c.what;
        QStringList steps;
        if (c.logged)
            steps << QStringLiteral("[历史数据过滤]过滤后余：") + fw(qint64(expected.size())) + QStringLiteral(" 注");
        EXPECT_EQ(entries(), runEntries(462, steps, int(expected.size()), issue)) << c.what;
        draws.resize(150);
    }
}

TEST_F(HistoryMatchStep, WithoutAnEarlierDrawTheRowsStayAndTheCountIsLogged)
{
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}}, kFirst);
    // Marks are preset to 3 so the test can show that the run, not the step, resets them.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 过滤标记=3"));
    settings(1, 5, 4);
    EXPECT_EQ(runIssue(kFirst), 2);
    EXPECT_EQ(entries(), runEntries(2, {QStringLiteral("[历史数据过滤]过滤后余：２ 注")}, 2, kFirst));
    // The step changes no row: what changed is the run's reset of the marks.
    EXPECT_EQ(column(QStringLiteral("序号"), kFirst), (QList<int>{1, 2}));
    EXPECT_EQ(column(QStringLiteral("过滤标记"), kFirst), (QList<int>{0, 0}));
}

TEST_F(HistoryMatchStep, AStopKeepsTheStartEntryAndTheRowsNotReached)
{
    const qint32 issue = kFirst + 150;
    storeRows(allCombos(), issue);
    settings(1, 1, 1);
    // With W 1 and M 1, any row sharing a number with the last draw is removed; the stop comes
    // inside this step.
    stopInStep(QStringLiteral("[历史数据过滤]过滤正进行中．．．"), 29);
    const int left = runIssue(issue);
    ASSERT_GE(pressedAt, 29);
    std::vector<Combo> expected = allCombos();
    // The model walks the rows in order, erasing those judged removed, and stops after the judged
    // count. The rows after that point stay.
    for (size_t i = 0, walked = 0; i < expected.size() && walked < size_t(judgedAtStop()); ++walked)
        if (common(expected[i], draws.back()) >= 1)
            expected.erase(expected.begin() + long(i));
        else
            ++i;
    std::vector<Combo> kept = combos(issue);
    // The stored order is not fixed after a stop, so the comparison is of sorted rows against the
    // ordered model.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(left, int(expected.size()));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n[历史数据过滤]过滤正进行中．．．\r\n\r\n用户中止,当前记录余：") +
                                    fw(left) + QStringLiteral(" 注")))
        << log.text().right(60).toStdString();
}

// --- Wheel ---------------------------------------------------------------------------

// The greedy cover as plainly as it can be said.
std::vector<Combo> plainWheel(const std::vector<Combo> &ordered, int k)
{
    std::vector<int> state(ordered.size(), 0);  // 0 undecided, 1 kept, -1 removed
    std::vector<Combo> kept;
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (state[i] != 0)
            continue;
        state[i] = 1;
        kept.push_back(ordered[i]);
        for (size_t j = i + 1; j < ordered.size(); ++j) {
            if (state[j] != 0)
                continue;
            int shared = 0;
            for (int x : ordered[j])
                shared += std::count(ordered[i].begin(), ordered[i].end(), x) > 0 ? 1 : 0;
            if (shared >= k)
                state[j] = -1;
        }
    }
    return kept;
}

TEST_F(FinalSteps, TheWheelKeepsWhatTheGreedyOrderPicks)
{
    // All 462, and a small imported list with a repeated row and scores from
    // an earlier keep-best: the run sets every score to 0 first, so the wheel
    // takes the rows in their order.
    const std::vector<Combo> small = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, {1, 2, 3, 7, 8}, {2, 3, 4, 5, 9},
                                      {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 6, 7, 8, 11}, {3, 5, 7, 9, 11}};
    const std::vector<int> scores = {0, 2, 0, 1, 0, 3, 0, 1};
    for (bool imported : {false, true})
        for (int k : {3, 4, 5}) {
            TestEnv::clearHistory();
            storeRows(imported ? small : allCombos());
            const std::vector<Combo> ordered = imported ? small : allCombos();
            if (imported) {
                for (size_t i = 0; i < scores.size(); ++i)
                    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE ID=?"),
                              {scores[i], qint64(i + 1)});
            }
            ASSERT_TRUE(store.writeValue(IdMap::kWheelTypeId, k));
            log.setText(QString());
            // Type 5 removes nothing. Types 3 and 4 must match the greedy model, which also drops
            // the repeated {1,2,3,4,5}.
            const std::vector<Combo> expected = k == 5 ? ordered : plainWheel(ordered, k);
            EXPECT_EQ(runIssue(), int(expected.size()));
            EXPECT_EQ(column(QStringLiteral("临时数据")), QList<int>(int(expected.size()), 0));
            std::vector<Combo> rows = combos();
            // The caption in the log entry follows the type: three, four or five.
            const QString caption = k == 3 ? QStringLiteral("三") : k == 4 ? QStringLiteral("四") : QStringLiteral("五");
            // The third log entry is the wheel's result.
            EXPECT_EQ(entries().value(2), QStringLiteral("[保%1型]缩水后余：").arg(caption) + fw(qint64(expected.size())) +
                                              QStringLiteral(" 注"));
            if (k == 5) {
                // For type 5 only the set of rows is checked, and each row keeps wheel mark 0.
                std::sort(rows.begin(), rows.end());
                std::vector<Combo> all = ordered;
                std::sort(all.begin(), all.end());
                EXPECT_EQ(rows, all);
                EXPECT_EQ(column(QStringLiteral("缩水标记")), QList<int>(int(expected.size()), 0));
                continue;
            }
            EXPECT_EQ(rows, expected) << "k = " << k << (imported ? " imported" : "");
            // Each row the wheel keeps carries its type as the wheel mark.
            EXPECT_EQ(column(QStringLiteral("缩水标记")), QList<int>(int(expected.size()), k));
            // Every removed row shares K or more numbers with a kept one; kept ones share fewer.
            for (const Combo &c : ordered)
                if (std::find(expected.begin(), expected.end(), c) == expected.end()) {
                    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                            [&](const Combo &kp) { return common(c, kp) >= k; }));
                }
            for (size_t i = 0; i < expected.size(); ++i)
                for (size_t j = i + 1; j < expected.size(); ++j)
                    EXPECT_LT(common(expected[i], expected[j]), k);
        }
}

TEST_F(FinalSteps, TheWheelOnTheSmallCases)
{
    const std::vector<Combo> three = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, {1, 2, 3, 7, 8}};
    struct Case {
        int type;
        std::vector<Combo> rows;
        std::vector<Combo> kept;
        QString entry;
        bool noneLeft = false;  // the sum lets no row through to the wheel
    } cases[] = {
        {4, three, {{1, 2, 3, 4, 5}, {1, 2, 3, 7, 8}}, QStringLiteral("[保四型]缩水后余：２ 注")},
        {3, three, {{1, 2, 3, 4, 5}}, QStringLiteral("[保三型]缩水后余：１ 注")},
        {3, {{4, 5, 6, 7, 8}}, {{4, 5, 6, 7, 8}}, QStringLiteral("[保三型]缩水后余：１ 注")},
        {4, three, {}, QStringLiteral("[保四型]缩水后余：０ 注"), true},
        {4, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, {{1, 2, 3, 4, 5}}, QStringLiteral("[保四型]缩水后余：１ 注")},
        {6, three, three, QStringLiteral("[保五型]缩水后余：３ 注")},
        {7, three, three, QStringLiteral("[保五型]缩水后余：３ 注")},
        {0, three, three, QStringLiteral("[保五型]缩水后余：３ 注")},
        {-1, three, three, QStringLiteral("[保五型]缩水后余：３ 注")},
        {12, three, three, QStringLiteral("[保五型]缩水后余：３ 注")},
    };
    for (const Case &c : cases) {
        TestEnv::clearHistory();
        storeRows(c.rows);
        // Condition 1 is switched on only for the noneLeft case. There, allowing no value removes
        // every row before the wheel, which then logs 0.
        use(1, c.noneLeft ? 1 : 0);
        allow(1, {});
        ASSERT_TRUE(store.writeValue(IdMap::kWheelTypeId, c.type));
        log.setText(QString());
        EXPECT_EQ(runIssue(), int(c.kept.size())) << c.type;
        EXPECT_EQ(combos(), c.kept) << c.type;
        EXPECT_TRUE(entries().contains(c.entry)) << c.type << " " << log.text().toStdString();
    }
}

TEST_F(FinalSteps, AStoppedWheelDeletesTheRemovedRowsAndLeavesTheUndecided)
{
    storeAll();
    // The stop is pressed inside a type-3 wheel.
    ASSERT_TRUE(store.writeValue(IdMap::kWheelTypeId, 3));
    // Once the wheel has kept its second row: the first is kept and every row
    // sharing three numbers with it gone, the second kept, and of the rows
    // after it only the one the wheel was on when the stop came is decided.
    stopInStep(QStringLiteral("[保三型]缩水正在进行中．．．"), 2);
    const int left = runIssue();
    ASSERT_EQ(pressedAt, 2);
    const std::vector<Combo> all = allCombos();
    std::vector<Combo> open;
    // open holds the rows that remained undecided after the first was kept, those sharing fewer
    // than 3 with it.
    for (size_t i = 1; i < all.size(); ++i)
        if (common(all[i], all[0]) < 3)
            open.push_back(all[i]);
    ASSERT_GE(open.size(), 2u);
    std::vector<Combo> expected{all[0], open[0]};
    // After open[0] is kept, only open[1] had been judged when the stop came: it stays if it
    // shares fewer than 3 with open[0], and every later row stays undecided.
    for (size_t i = 1; i < open.size(); ++i)
        if (i > 1 || common(open[i], open[0]) < 3)
            expected.push_back(open[i]);
    std::sort(expected.begin(), expected.end());
    std::vector<Combo> rows = combos();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(left, int(expected.size()));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n[保三型]缩水正在进行中．．．\r\n\r\n用户中止,当前记录余：") +
                                    fw(left) + QStringLiteral(" 注")))
        << log.text().right(60).toStdString();
    const int undecided = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 缩水标记=0")).toInt();
    // Only the two kept rows carry the wheel mark. Every other row, including a judged one not
    // removed, keeps 0.
    EXPECT_EQ(undecided, int(expected.size()) - 2);
}

TEST_F(FinalSteps, AWheelThatCannotBeStoredLeavesTheTableAsBeforeTheRun)
{
    pickAll();
    // All 462 rows are expanded first, so the failing wheel has a full table to work on.
    ASSERT_EQ(run.initChoseNumber(kIssue).rows, 462);
    prompter.clear();
    ASSERT_TRUE(store.writeValue(3900, 4));
    // The trigger refuses writing mark 4, which the four-type wheel stores on its kept rows, so
    // the storing fails after the step has finished.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF 缩水标记 ON 日志表 "
                                            "WHEN NEW.缩水标记=4 BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
    run.runGuoLuShuoSui(kIssue);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("写入失败")));
    // All 462 rows remain and no wheel mark is written.
    EXPECT_EQ(rowCount(), 462);
    // The wheel marks stay as the expansion left them (the table's default 0).
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 缩水标记 IS NOT 0")).toInt(), 0);
    EXPECT_FALSE(progress.shown);
    // The step had finished; the run's outcome was not stored, and the log's
    // last line says so.
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("[保四型]缩水后余：") + fw(int(plainWheel(allCombos(), 4).size())) +
                                    QStringLiteral(" 注") + OperationLog::kGap +
                                    QStringLiteral("过滤缩水失败,表格未改动,当前记录余：") + fw(462) + QStringLiteral(" 注")))
        << log.text().right(120).toStdString();
}

}  // namespace
