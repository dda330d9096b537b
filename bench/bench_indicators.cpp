// The whole-history indicator pass (temperatures and zone counts included)
// against a bare SQLite transaction that writes the same columns of the same
// rows with one prepared UPDATE, timed alternately in the same run on the same
// working database. The ratio counter is pass time / bare time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "indicators/DrawIndicators.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlQuery>

#include <chrono>
#include <memory>
#include <string>

namespace {

// A working database holding count synthetic draws with their indicators.
struct History : BenchHistory {
    explicit History(std::size_t count) : BenchHistory(count)
    {
        // The first write grows every row; time only rewrites.
        HistoryIndicatorPass().calcWholeHistory(false);
    }
};

std::unique_ptr<History> g_history;

History &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

// The same 36 columns the pass writes, with values of the same kinds.
void bareUpdate(const History &h)
{
    static const char *sql =
        "UPDATE 历史记录 SET 和值=?,奇数和值=?,偶数和值=?,跨度=?,最大间距=?,AC值=?,奇数个数=?,偶数个数=?,"
        "大数个数=?,小数个数=?,低尾码个数=?,高尾码个数=?,重叠号=?,斜位码=?,区间1=?,区间2=?,区间3=?,区间4=?,"
        "头数和值=?,尾数和值=?,温度值5=?,温度值10=?,自定义组1=?,自定义组2=?,自定义组3=?,自定义组4=?,自定义组5=?,"
        "自定义组6=?,自定义组7=?,自定义组8=?,自定义组9=?,自定义组10=?,连号=?,尾数形式=?,头数形式=?,已完成=? "
        "WHERE 期号=?";
    sqlite3 *db = sqliteHandle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int k = 0;
    for (const SyntheticDraw &d : h.draws) {
        ++k;
        for (int p = 1; p <= 32; ++p)
            sqlite3_bind_int64(st, p, (k + p) % 7);
        sqlite3_bind_text(st, 33, "3+2", 3, SQLITE_STATIC);
        sqlite3_bind_text(st, 34, "1,1,1,1,1", 9, SQLITE_STATIC);
        sqlite3_bind_text(st, 35, "4,1", 3, SQLITE_STATIC);
        sqlite3_bind_text(st, 36, "Y", 1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 37, d.issue);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_WholeHistoryPassVsBareUpdate(benchmark::State &state)
{
    History &h = historyOf(std::size_t(state.range(0)));
    HistoryIndicatorPass pass;
    double passTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bareUpdate(h);
        const double bare = secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        pass.calcWholeHistory(false);
        const double passTime = secondsSince(t0);
        state.SetIterationTime(passTime);
        passTotal += passTime;
        bareTotal += bare;
    }
    reportRatio(state, "whole-history pass / bare UPDATE at " + std::to_string(state.range(0)) + " draws", passTotal,
                bareTotal);
}

void BM_ZoneRecount(benchmark::State &state)
{
    History &h = historyOf(std::size_t(state.range(0)));
    HistoryIndicatorPass pass;
    for (auto _ : state)
        pass.calc_QuJianGeShu(h.draws.front().issue, h.draws.back().issue);
}

// The consecutive pattern of every 5-number combination, as the filter run asks it.
void BM_LianHaoMaxOfAllCombinations(benchmark::State &state)
{
    const std::vector<DrawNumbers> combos = allFiveNumberCombinations();
    for (auto _ : state)
        for (const DrawNumbers &x : combos)
            benchmark::DoNotOptimize(DrawIndicators::calc_LianHaoMax(x));
    state.SetItemsProcessed(state.iterations() * std::int64_t(combos.size()));
}

}  // namespace

BENCHMARK(BM_WholeHistoryPassVsBareUpdate)
    ->Arg(100000)
    ->Arg(300000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoneRecount)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LianHaoMaxOfAllCombinations);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
