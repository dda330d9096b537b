// Over 300,000 synthetic draws, each against its floor on the same SQLite
// handle, timed alternately in the same run (the ratio counter is work time /
// floor time):
//  - the omission analysis of the numbers up to the latest draw against the
//    bare ordered read of the same draws (counting the omissions is
//    arithmetic in memory); the analysis is timed once its scratch columns
//    are in place (what every build after the first finds); the first build,
//    which writes them for every draw, is timed on its own;
//  - the issue lists against the bare read of the issues, newest first.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "omission/IssueLists.h"
#include "omission/OmissionAnalysis.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<BenchHistory> g_history;

BenchHistory &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

qint32 latest(const BenchHistory &h) { return h.draws.back().issue; }

const char *kBareOrderedRead =
    "SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<=? ORDER BY 期号 ASC";

void BM_OmissionVsBareOrderedRead(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    OmissionAnalysis analysis;
    analysis.calc_YiLouFenXi(latest(h));  // scratch columns in place
    timeAgainstBare(
        state, "omission analysis / bare ordered read at " + std::to_string(state.range(0)),
        [&] { benchmark::DoNotOptimize(analysis.calc_YiLouFenXi(latest(h))); },
        [&] { return bareSum(kBareOrderedRead, {latest(h)}); });
}

void BM_OmissionFirstBuildWritesEveryDraw(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    OmissionAnalysis analysis;
    for (auto _ : state) {
        state.PauseTiming();
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 总期号=NULL,遗漏数据=NULL"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(analysis.calc_YiLouFenXi(latest(h)));
    }
    state.counters["rows_written"] = analysis.lastScratchWrites();
}

void BM_IssueListsVsBareRead(benchmark::State &state)
{
    historyOf(std::size_t(state.range(0)));
    IssueLists lists;
    timeAgainstBare(
        state, "issue lists / bare read of the issues at " + std::to_string(state.range(0)),
        [&] { lists.load(Sql::mainDb()); },
        [] { return bareSum("SELECT 期号 FROM 历史记录 ORDER BY 期号 DESC", {}); });
}

}  // namespace

BENCHMARK(BM_OmissionVsBareOrderedRead)->Arg(300000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmissionFirstBuildWritesEveryDraw)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueListsVsBareRead)->Arg(300000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
