// The whole-history indicator pass (temperatures and zone counts included)
// against its floor, timed alternately in the same run on the same working
// database: the number classes and every draw read in order, then one
// transaction writing the same values into the same columns of every row
// with one prepared UPDATE. The values are taken from the pass beforehand:
// working them out is arithmetic in memory. The zone recount against the
// same floor for its four columns. The ratio counter is work time / floor
// time. Before the timing each floor is checked to leave the rows the work
// leaves; the consecutive pattern of every combination is checked against a
// plain count of its runs. A check that fails ends the benchmark with an
// error.
#include "BenchMain.h"
#include "BenchRatio.h"
#include "IndicatorFloors.h"

#include "indicators/DrawIndicators.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/IssueQueries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pass over every stored draw, as a download over the whole history runs it.
void wholeHistoryPass(HistoryIndicatorPass &pass)
{
    const IssueQueries q;
    pass.calc_HistoryZhiBiao(q.getFirstQiHao(), q.getMaxQiHao(), false);
}
void wholeHistoryPass(HistoryIndicatorPass &&pass) { wholeHistoryPass(pass); }

// A working database holding count synthetic draws with their indicators.
struct History : BenchHistory {
    explicit History(std::size_t count) : BenchHistory(count)
    {
        // The first write grows every row; time only rewrites.
        wholeHistoryPass(HistoryIndicatorPass());
    }
};

std::unique_ptr<History> g_history;

History &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

void BM_WholeHistoryPassVsBare(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    HistoryIndicatorPass pass;
    const StoredRows values(("SELECT " + passColumnList("") + " FROM 历史记录 ORDER BY 期号").c_str());
    auto work = [&pass] { wholeHistoryPass(pass); };
    auto bare = [&values] { bareWholeHistoryPass(values); };
    // From rows whose values are gone, both leave the same rows.
    const std::string clear = "UPDATE 历史记录 SET " + passColumnList("=NULL");
    if (!leaveTheSame(state, {"SELECT * FROM 历史记录 ORDER BY 期号"}, work, bare, [&clear] { bareExec(clear.c_str()); }))
        return;
    timeAgainstBare(state, "whole-history pass / its floor at " + std::to_string(state.range(0)) + " draws", work,
                    bare);
}

const char *const kZones = "区间1,区间2,区间3,区间4";

// The zone recount's floor: the zones and every draw read in order, then the
// four counts written into every row with one prepared UPDATE in one
// transaction (the counts taken from the recount beforehand).
void bareZoneRecount(const StoredRows &values)
{
    bareRewriteHistory("SELECT 号码,区间1,区间2,区间3,区间4 FROM 号码特性", "区间1=?,区间2=?,区间3=?,区间4=?", 4, values);
}

void BM_ZoneRecountVsBare(benchmark::State &state)
{
    History &h = historyOf(std::size_t(state.range(0)));
    HistoryIndicatorPass pass;
    // The counts the whole pass wrote, which the recount writes again.
    const StoredRows values((std::string("SELECT ") + kZones + " FROM 历史记录 ORDER BY 期号").c_str());
    auto work = [&] { pass.calc_QuJianGeShu(h.draws.front().issue, h.draws.back().issue); };
    auto bare = [&values] { bareZoneRecount(values); };
    const std::string clear = "UPDATE 历史记录 SET 区间1=NULL,区间2=NULL,区间3=NULL,区间4=NULL";
    if (!leaveTheSame(state, {"SELECT * FROM 历史记录 ORDER BY 期号"}, work, bare, [&clear] { bareExec(clear.c_str()); }))
        return;
    timeAgainstBare(state, "zone recount / its floor at " + std::to_string(state.range(0)) + " draws", work, bare);
}

// The pattern's code by its longest run and the numbers in runs, counted plainly.
int plainLianHao(const DrawNumbers &x)
{
    std::array<bool, 13> in{};
    for (int n : x)
        in[size_t(n)] = true;
    int longest = 0, total = 0;
    for (int n = 1; n <= 11;) {
        int run = 0;
        while (n <= 11 && in[size_t(n)])
            ++run, ++n;
        if (run >= 2) {
            longest = std::max(longest, run);
            total += run;
        }
        ++n;
    }
    const std::map<std::pair<int, int>, int> codes = {{{2, 2}, 1}, {{2, 4}, 2}, {{3, 3}, 3},
                                                      {{3, 5}, 4}, {{4, 4}, 5}, {{5, 5}, 6}};
    const auto it = codes.find({longest, total});
    return it == codes.end() ? 0 : it->second;
}

// The consecutive pattern of every 5-number combination, as the filter run asks it.
void BM_LianHaoMaxOfAllCombinations(benchmark::State &state)
{
    const std::vector<DrawNumbers> combos = allFiveNumberCombinations();
    for (const DrawNumbers &x : combos) {
        if (DrawIndicators::calc_LianHaoMax(x) != plainLianHao(x)) {
            state.SkipWithError("a consecutive pattern differs from the plain count of its runs");
            return;
        }
    }
    for (auto _ : state)
        for (const DrawNumbers &x : combos)
            benchmark::DoNotOptimize(DrawIndicators::calc_LianHaoMax(x));
    state.SetItemsProcessed(state.iterations() * std::int64_t(combos.size()));
}

}  // namespace

BENCHMARK(BM_WholeHistoryPassVsBare)
    ->Arg(100000)
    ->Arg(300000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoneRecountVsBare)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LianHaoMaxOfAllCombinations);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
