// Over 300,000 synthetic draws, each against its floor on the same SQLite
// handle, timed alternately in the same run (the ratio counter is work time /
// floor time). Each is timed on a connection opened anew, as after a start,
// so the draws are read from the file, not taken from the copy the program
// keeps in memory; the scratch columns are in place (what every build after
// the first finds):
//  - the omission page's first sight, the analysis of the numbers up to the
//    latest draw and the issue lists, against one bare ordered read of what
//    they need: every draw's issue and numbers and whether its scratch
//    columns are right (counting the omissions is arithmetic in memory);
//  - the analysis alone against the same read;
//  - the first build, which writes the scratch columns for every draw, is
//    timed on its own.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "omission/IssueLists.h"
#include "omission/OmissionAnalysis.h"
#include "store/Sql.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<BenchHistory> g_history;

BenchHistory &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

qint32 latest(const BenchHistory &h) { return h.draws.back().issue; }

// What the page reads of every draw, the scratch columns compared as the
// analysis compares them.
const char *kBareOrderedRead =
    "SELECT 期号,号码1,号码2,号码3,号码4,号码5,CASE WHEN 总期号 BETWEEN 0 AND 2147483647 THEN 总期号 ELSE -1 END,"
    "遗漏数据 IS 号码5 FROM 历史记录 ORDER BY 期号 ASC";

// The analysis holds the connection: one for each run, so it can be opened anew.
void BM_OmissionVsBareOrderedRead(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    OmissionAnalysis().calc_YiLouFenXi(latest(h));  // scratch columns in place
    timeAgainstBare(
        state, "omission analysis from the file / bare ordered read at " + std::to_string(state.range(0)),
        [&] { benchmark::DoNotOptimize(OmissionAnalysis().calc_YiLouFenXi(latest(h))); },
        [&] { return bareSum(kBareOrderedRead, {}); }, [&] { h.reopen(); });
}

void BM_PageFirstSightVsBareOrderedRead(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    OmissionAnalysis().calc_YiLouFenXi(latest(h));
    IssueLists lists;
    timeAgainstBare(
        state, "omission page's first sight (analysis, issue lists) / bare ordered read at " +
                   std::to_string(state.range(0)),
        [&] {
            benchmark::DoNotOptimize(OmissionAnalysis().calc_YiLouFenXi(latest(h)));
            lists.load(Sql::mainDb());
        },
        [&] { return bareSum(kBareOrderedRead, {}); }, [&] { h.reopen(); });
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

}  // namespace

BENCHMARK(BM_OmissionVsBareOrderedRead)->Arg(300000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmissionFirstBuildWritesEveryDraw)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFirstSightVsBareOrderedRead)->Arg(300000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
