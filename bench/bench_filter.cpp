// The filter run against its floor, timed alternately in the same run on a
// working database. Each floor reads what its work must read (bare SQLite,
// from where it lies) and writes the same outcome in one transaction, with
// the least statements (a kept row only when it changes, the rows that go a
// stretch of neighbours in ID order at a time):
//  - the expansion of all eleven picks (462 rows): the picks and the last ID
//    of the issue read, the combinations inserted;
//  - a whole run over the 462 rows with every condition that does not read
//    the draw history on (every value allowed, so every step walks every
//    row): the condition set, the number properties, the group names, the
//    draw before the issue and the rows read, pattern 0 written where it
//    changes, the marks of the run written;
//  - a run with the history match alone in use, the whole of a 300,000-draw
//    history as its window: what a run with no counted condition reads of
//    the condition set (which conditions are in use, the match's settings,
//    the wheel's type), pattern 0 refreshed from the draw before the issue
//    (written where it changes),
//    the rows and the draws before the issue (newest first, until every
//    combination was seen) read, every row matched, the passing rows
//    numbered and the others deleted; once with a history that holds every
//    combination, once with one that never holds 11, so the window is read
//    to its end;
//  - a run with the wheel of type 4 alone on 50,000 imported rows: the same
//    reads of the condition set and pattern 0, the rows read, covered in
//    memory, the kept rows numbered and the others deleted.
// Before the timing, each floor is checked to leave the rows the work leaves.
// The ratio counters are work time / floor time.
#include "BenchMain.h"
#include "BenchRatio.h"
#include "FilterFloors.h"

#include "conditions/IdMap.h"
#include "filter/FilterRun.h"
#include "filter/HistoryMatch.h"
#include "filter/OperationLog.h"
#include "filter/Wheel.h"
#include "store/AppState.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

// Above every issue of the synthetic histories.
constexpr qint32 kIssue = 99010101;

using Combo = std::array<int, 5>;

void storeRows(const std::vector<Combo> &rows) { storeBetRows(kIssue, rows); }

const char *kRowsLeft = "SELECT ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据 "
                        "FROM 日志表 ORDER BY ID";

// ---------------------------------------------------------------------------
// The floors

void bareExpansion()
{
    std::vector<int> picked;
    int banks = 0;
    std::array<int, 12> bank{};
    {
        BareStatement read("SELECT ID,VALUE FROM 过滤条件 WHERE ID BETWEEN 1 AND 11 ORDER BY ID");
        while (read.next()) {
            const int n = int(read.integer(0)), v = int(read.integer(1));
            if (v > 0)
                picked.push_back(n);
            if (v == 2) {
                bank[size_t(n)] = 1;
                ++banks;
            }
        }
    }
    qint64 id = bareScalar("SELECT max(ID) FROM 日志表 WHERE 期号=?", {kIssue});
    bareExec("BEGIN");
    BareStatement("DELETE FROM 日志表 WHERE 期号 IS NOT ?").bind(1, kIssue).run();
    BareStatement insert("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记) "
                         "VALUES (?,?,?,?,?,?,?,?,0)");
    const size_t n = picked.size();
    qint64 seq = 0;
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            for (size_t c = b + 1; c < n; ++c)
                for (size_t d = c + 1; d < n; ++d)
                    for (size_t e = d + 1; e < n; ++e) {
                        const std::array<int, 5> x{picked[a], picked[b], picked[c], picked[d], picked[e]};
                        int held = 0;
                        for (int v : x)
                            held += bank[size_t(v)];
                        if (held < banks)
                            continue;
                        insert.bind(1, ++id).bind(2, ++seq).bind(3, kIssue);
                        for (int i = 0; i < 5; ++i)
                            insert.bind(4 + i, x[size_t(i)]);
                        insert.run();
                    }
    bareExec("COMMIT");
}

void bareWholeRun(const Judged &judged)
{
    // What the steps apply: the condition set, the number classes, the group
    // names of the log and the draw before the issue (pattern 0).
    benchmark::DoNotOptimize(bareSum("SELECT ID,VALUE FROM 过滤条件", {}) +
                             bareSum("SELECT 条件,使用情况 FROM 过滤条件使用情况", {}) +
                             bareSum("SELECT * FROM 号码特性", {}) +
                             bareSum("SELECT 使用状态,最小值,最大值,匹配值 FROM 历史数据过滤", {}) +
                             bareSum("SELECT 序号,别名 FROM 自定义别名", {}));
    bareWritePatternZero(bareParitiesBefore(kIssue));
    bareWriteJudged(judged, kIssue);
}

// What a run with no counted condition in use reads of the condition set
// (which conditions are in use, the history match's settings, the wheel's
// type), and its refresh of pattern 0 from the draw before the issue,
// written only where it changes.
struct RunSettings {
    bool historyMatch = false;
    qint64 window = 0;
    int threshold = 0;
    qint64 wheelType = 5;
};
RunSettings bareRunSettings()
{
    benchmark::DoNotOptimize(bareSum("SELECT 条件,使用情况 FROM 过滤条件使用情况", {}));
    RunSettings out;
    BareStatement settings("SELECT 使用状态,最小值,匹配值 FROM 历史数据过滤");
    if (settings.next()) {
        out.historyMatch = settings.integer(0) == 1;
        out.window = settings.integer(1);
        out.threshold = int(settings.integer(2));
    }
    out.wheelType = bareScalar("SELECT VALUE FROM 过滤条件 WHERE ID=?", {IdMap::kWheelTypeId});
    bareWritePatternZero(bareParitiesBefore(kIssue));
    return out;
}

void bareHistoryMatch()
{
    const RunSettings run = bareRunSettings();
    if (!run.historyMatch)
        return;
    const qint64 window = run.window;
    const int threshold = run.threshold;
    const std::vector<Row> rows = bareRows(kIssue);
    DrawSubsets subsets;
    if (window >= 1) {
        BareStatement draws("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT ?");
        draws.bind(1, kIssue).bind(2, window);
        while (!subsets.complete() && draws.next()) {
            DrawNumbers d;
            for (int i = 0; i < 5; ++i)
                d[size_t(i)] = int(draws.integer(i));
            subsets.addDraw(d);
        }
    }
    if (subsets.empty())
        return;
    Left left;
    for (const Row &r : rows) {
        if (subsets.matches(r.numbers, threshold))
            left.removed.push_back(r.id);
        else
            left.kept.push_back({r.id, qint64(left.kept.size()) + 1, 1, 0, r.marks[3], r.marks[4]});
    }
    bareWriteBack(left, rows, kIssue);
}

// The run's wheel takes the rows in 序号 order: the run sets every score to 0.
void bareWheel()
{
    const RunSettings run = bareRunSettings();
    const int k = int(run.wheelType);
    if (k != 3 && k != 4)
        return;
    const std::vector<Row> rows = bareRows(kIssue);
    std::vector<DrawNumbers> numbers;
    numbers.reserve(rows.size());
    for (const Row &r : rows)
        numbers.push_back(r.numbers);
    const Wheel::Outcome cover = Wheel::greedyCover(numbers, k);
    Left left;
    for (size_t i = 0; i < rows.size(); ++i)
        if (cover.decisions[i] == Wheel::Removed)
            left.removed.push_back(rows[i].id);
    for (int i : cover.keptOrder)
        left.kept.push_back(
            {rows[size_t(i)].id, qint64(left.kept.size()) + 1, 0, k, rows[size_t(i)].marks[3], rows[size_t(i)].marks[4]});
    bareWriteBack(left, rows, kIssue);
}

// ---------------------------------------------------------------------------

// A working database, its condition set and a filter run on it.
struct Bench {
    QTemporaryDir dir;
    AppState state;
    OperationLog log;
    std::unique_ptr<FilterRun> run;
    std::size_t draws = 0;
    bool withoutEleven = false;

    Bench()
    {
        openBenchWorkingCopy(dir);
        run = std::make_unique<FilterRun>(state, log, noProgress());
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=0");
        bareExec("UPDATE 历史数据过滤 SET 使用状态=0");
    }
    ~Bench()
    {
        run.reset();
        WorkingDatabase::closeDatabase();
    }
    // Every condition that reads no draw on, every value of it allowed.
    void everyHistoryFreeCondition()
    {
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 IN (1,2,3,4,5,6,9,10,11,12,13,14,15,16,17,18,19,"
                 "20,21,22,23,24,25,26,27,28,29,37,42,43,44,51,52,53,54,55,56,57,58,59,60)");
        bareExec("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1000 AND 3899 OR ID BETWEEN 4000 AND 4159 "
                 "OR ID BETWEEN 4500 AND 4599");
    }
    // count draws; without eleven, draws holding 11 are left out, so the
    // window never holds every combination and is read to its end.
    void history(std::size_t count, bool noEleven)
    {
        if (draws == count && withoutEleven == noEleven)
            return;
        bareExec("DELETE FROM 历史记录");
        std::vector<SyntheticDraw> h;
        for (const SyntheticDraw &d : makeSyntheticHistory(noEleven ? count * 2 + 1000 : count)) {
            if (noEleven && d.numbers[4] == 11)
                continue;
            h.push_back(d);
            if (h.size() == count)
                break;
        }
        storeSyntheticDraws(Sql::mainDb(), h);
        draws = count;
        withoutEleven = noEleven;
    }
};

std::unique_ptr<Bench> g_bench;
Bench &bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

// Times work against bare on these rows, stored anew before each.
template <typename Work, typename Bare>
void stepVsBare(benchmark::State &state, const std::string &what, const std::vector<Combo> &rows, Work work, Bare bare)
{
    auto reset = [&rows] { storeRows(rows); };
    if (leaveTheSame(state, {kRowsLeft, "SELECT ID,VALUE FROM 过滤条件 ORDER BY ID"}, work, bare, reset))
        timeAgainstBare(state, what, work, bare, reset);
}

void BM_ExpansionVsBare(benchmark::State &state)
{
    Bench &b = bench();
    bareExec("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1 AND 11");
    auto work = [&] {
        if (b.run->initChoseNumber(kIssue).rows != 462)
            state.SkipWithError("the expansion did not write 462 rows");
    };
    auto reset = [] { bareExec("DELETE FROM 日志表"); };
    if (leaveTheSame(state, {kRowsLeft}, work, bareExpansion, reset))
        timeAgainstBare(state, "expansion of 462 rows / its floor", work, bareExpansion, reset);
}

void BM_WholeRunVsBare(benchmark::State &state)
{
    Bench &b = bench();
    b.everyHistoryFreeCondition();
    const std::vector<Combo> all = allFiveNumberCombinations();
    storeRows(all);
    b.run->runGuoLuShuoSui(kIssue);
    const Judged judged = judgedRows();
    stepVsBare(state, "run of every history-free condition over 462 rows / its floor", all,
               [&b] { b.run->runGuoLuShuoSui(kIssue); }, [&judged] { bareWholeRun(judged); });
    bareExec("UPDATE 过滤条件使用情况 SET 使用情况=0");
}

void BM_HistoryMatchWholeHistoryVsBare(benchmark::State &state)
{
    Bench &b = bench();
    const bool noEleven = state.range(0) != 0;
    b.history(300000, noEleven);
    bareExec("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=2007001, 匹配值=4");
    stepVsBare(state,
               noEleven ? "run of the history match over 300,000 draws never holding 11 / its floor"
                        : "run of the history match over 300,000 draws / its floor",
               allFiveNumberCombinations(), [&b] { b.run->runGuoLuShuoSui(kIssue); }, bareHistoryMatch);
    bareExec("UPDATE 历史数据过滤 SET 使用状态=0");
}

void BM_Wheel50kType4VsBare(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<Combo> all = allFiveNumberCombinations();
    std::mt19937 rng(7);
    std::vector<Combo> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back(all[rng() % all.size()]);
    BareStatement("UPDATE 过滤条件 SET VALUE=4 WHERE ID=?").bind(1, IdMap::kWheelTypeId).run();
    stepVsBare(state, "run of the wheel of type 4 on 50,000 rows / its floor", rows,
               [&b] { b.run->runGuoLuShuoSui(kIssue); }, bareWheel);
    BareStatement("UPDATE 过滤条件 SET VALUE=5 WHERE ID=?").bind(1, IdMap::kWheelTypeId).run();
}

}  // namespace

BENCHMARK(BM_ExpansionVsBare)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunVsBare)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMatchWholeHistoryVsBare)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wheel50kType4VsBare)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_bench.reset();
        printBenchRatios();
    });
}
