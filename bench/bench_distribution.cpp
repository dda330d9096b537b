// Over a 300,000-draw history, each against its floor, timed alternately in
// the same run (the ratio counter is work time / floor time):
//  - the rebuild of the number distribution table for its 101- and
//    10,001-draw windows against the bare read of the latest issue, the
//    window's draws and the eleven picks, the cells counted in place and the
//    rows written in one transaction with one prepared statement;
//  - a click in its pick row against the bare read of the latest issue and
//    the clicked cell and the two rows written in one transaction;
//  - the combination omission statistics for k = 1..10 against the bare read
//    of the window's draws, every combination counted over it in place and
//    the same rows written in one transaction.
// Before the timing, each floor is checked to leave the rows the work leaves.
#include "BenchMain.h"
#include "BenchRatio.h"
#include "DistributionFloors.h"

#include "charts/NumberDistribution.h"
#include "omission/ComboStatistics.h"
#include "store/AppState.h"
#include "store/IssueQueries.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDraws = 300000;

struct History : BenchHistory {
    AppState state;
    History() : BenchHistory(kDraws) {}
};

std::unique_ptr<History> g_history;

History &history()
{
    if (!g_history)
        g_history = std::make_unique<History>();
    return *g_history;
}

// ---------------------------------------------------------------------------
// Number distribution

void BM_DistributionRebuildVsBare(benchmark::State &state)
{
    History &h = history();
    const int window = int(state.range(0));
    NumberDistribution table(h.state);
    const qint32 latest = IssueQueries().getMaxQiHao();
    auto work = [&] { return table.rebuild(latest, window).rows.size(); };
    auto bare = [&] { bareRebuild(latest, window); };
    if (!leaveTheSame(state, {"SELECT * FROM 号码分布 ORDER BY 期号"}, work, bare, [] {}))
        return;
    timeAgainstBare(state, "distribution rebuild, " + std::to_string(window + 1) + "-draw window", work, bare);
}

// The click's floor: the coming issue and the cell read, the pick and the
// cell written in one transaction. Returns the pick.
int bareClick(int column, bool left)
{
    const qint64 coming = bareScalar("SELECT max(期号) FROM 历史记录") + 1;
    char name[8];
    std::snprintf(name, sizeof name, "\"%02d\"", column);
    BareStatement read(std::string("SELECT ") + name + " FROM 号码分布 WHERE 期号=?");
    read.bind(1, coming);
    if (!read.next())
        return -1;
    const int value = read.textLength(0) == 0 ? (left ? 1 : 2) : 0;
    read.reset();
    const char *cell = value == 1 ? "*" : value == 2 ? "+" : "";
    bareExec("BEGIN");
    BareStatement("UPDATE 过滤条件 SET VALUE=? WHERE ID=?").bind(1, value).bind(2, column).run();
    BareStatement(std::string("UPDATE 号码分布 SET ") + name + "=? WHERE 期号=?")
        .bindText(1, cell, value ? 1 : 0)
        .bind(2, coming)
        .run();
    bareExec("COMMIT");
    return value;
}

void BM_PickRowClickVsBare(benchmark::State &state)
{
    History &h = history();
    NumberDistribution table(h.state);
    const qint32 latest = IssueQueries().getMaxQiHao();
    table.rebuild(latest, NumberDistribution::kLatestWindow);
    const qint32 coming = latest + 1;
    // Marks and clears the cell in turn; so does the floor, from what it reads.
    bool left = true;
    auto work = [&] {
        benchmark::DoNotOptimize(table.pickNumberByMouse(3, coming, left));
        left = !left;
    };
    auto bare = [&] { return bareClick(3, left); };
    // For the check, both click the empty cell with the left button.
    const auto unpicked = [&] {
        left = true;
        bareExec("UPDATE 过滤条件 SET VALUE=0 WHERE ID=3");
        BareStatement("UPDATE 号码分布 SET \"03\"='' WHERE 期号=?").bind(1, coming).run();
    };
    if (!leaveTheSame(state,
                      {"SELECT ID,VALUE FROM 过滤条件 ORDER BY ID", "SELECT * FROM 号码分布 ORDER BY 期号"}, work,
                      bare, unpicked))
        return;
    timeAgainstBare(state, "pick-row click", work, bare);
}

// ---------------------------------------------------------------------------
// Combination omission statistics

void BM_ComboStatisticsVsBare(benchmark::State &state)
{
    History &h = history();
    const int k = int(state.range(0));
    ComboStatistics::Statistics statistics(h.state);
    auto work = [&] {
        const ComboStatistics::Window w = k <= 5 ? statistics.buildTBLhmYLTJfenbu() : statistics.setWindow();
        return statistics.writeResults(k, w).size();
    };
    auto bare = [k] { bareComboStatistics(k); };
    // The marks of the sets are rewritten in full by either.
    if (!leaveTheSame(state,
                      {"SELECT * FROM TBLhmYLTJfenbu ORDER BY 期号", "SELECT * FROM TBLyilouZhuhe ORDER BY rowid",
                       "SELECT 期号,遗漏数据 FROM 历史记录 ORDER BY 期号 DESC LIMIT 600"},
                      work, bare, [] {}))
        return;
    timeAgainstBare(state, "combination statistics k=" + std::to_string(k), work, bare);
}

}  // namespace

BENCHMARK(BM_DistributionRebuildVsBare)
    ->Arg(NumberDistribution::kLatestWindow)
    ->Arg(NumberDistribution::kAllWindow)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickRowClickVsBare)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboStatisticsVsBare)->DenseRange(1, 10)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        for (const auto &[name, t] : benchRatios()) {
            const RatioSpread r = t.spread();
            std::printf("%s, 300,000 draws: %.2f ms, floor %.2f ms (means), ratio %.2f / %.2f / %.2f (min / median / "
                        "max of %zu)\n",
                        name.c_str(), 1000 * t.work, 1000 * t.bare, r.min, r.median, r.max, t.ratios.size());
        }
    });
}
