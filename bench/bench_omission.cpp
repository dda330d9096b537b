// Over 300,000 synthetic draws, each against its floor on the same SQLite
// handle, timed alternately in the same run (the ratio counter is work time /
// floor time). Each is timed on a connection opened anew, as after a start,
// so the draws are read from the file, not taken from the copy the program
// keeps in memory; the scratch columns are in place (what every build after
// the first finds):
//  - the omission page's first sight, the analysis of the numbers up to the
//    latest draw and the issue lists, against one bare ordered read of what
//    they need: every draw's issue and numbers and whether its scratch
//    columns are right, the numbers counted into the same figures (the
//    arithmetic in memory, OmissionCounter's) and the issues copied newest
//    first into the two lists (every issue, the latest 50); before the
//    timing the floor's figures are compared with the analysis's, and the
//    issue lists, the page's and the floor's, with the history's issues,
//    newest first;
//  - the analysis alone against the same read;
//  - the first build, which writes the scratch columns for every draw, is
//    timed on its own; each build is checked to write every draw's scratch
//    columns right and to count the floor's figures.
// A check that fails ends the benchmark with an error.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "omission/IssueLists.h"
#include "omission/NumberOmission.h"
#include "omission/OmissionAnalysis.h"
#include "store/DataChanges.h"
#include "store/Sql.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<BenchHistory> g_history;

BenchHistory &historyOf(std::size_t count) { return benchHistoryOf(g_history, count); }

qint32 latest(const BenchHistory &h) { return h.draws.back().issue; }

// What the page reads of every draw, the scratch columns compared as the
// analysis compares them.
const char *kBareOrderedRead =
    "SELECT 期号,号码1,号码2,号码3,号码4,号码5,CASE WHEN 总期号 BETWEEN 0 AND 2147483647 THEN 总期号 ELSE -1 END,"
    "遗漏数据 IS 号码5 FROM 历史记录 ORDER BY 期号 ASC";

// The floor: the ordered read, every draw counted into the figures (the
// arithmetic the analysis does in memory), and the draws whose scratch
// columns are not right counted (none, once the first build is done).
struct FloorFigures {
    OmissionFigures figures;
    qint64 wrongScratch = 0;
};
FloorFigures bareFigures()
{
    BareStatement read(kBareOrderedRead);
    OmissionCounter counter;
    FloorFigures out;
    qint64 position = 0;
    while (read.next()) {
        WindowDraw d{};
        for (int j = 0; j < 5; ++j)
            d[size_t(j)] = std::uint8_t(read.integer(1 + j));
        counter.add(d);
        out.wrongScratch += read.integer(6) != position++ || read.integer(7) != 1;
    }
    out.figures = counter.figures();
    return out;
}

// The page's floor: the same read, every issue kept too and copied newest
// first into the page's two lists (every issue, the latest 50).
struct FloorPage {
    FloorFigures figures;
    std::vector<qint32> every, latest;
};
FloorPage bareFiguresAndLists()
{
    BareStatement read(kBareOrderedRead);
    OmissionCounter counter;
    FloorPage out;
    std::vector<qint32> ascending;
    qint64 position = 0;
    while (read.next()) {
        ascending.push_back(qint32(read.integer(0)));
        WindowDraw d{};
        for (int j = 0; j < 5; ++j)
            d[size_t(j)] = std::uint8_t(read.integer(1 + j));
        counter.add(d);
        out.figures.wrongScratch += read.integer(6) != position++ || read.integer(7) != 1;
    }
    out.figures.figures = counter.figures();
    out.every.assign(ascending.rbegin(), ascending.rend());
    out.latest.assign(out.every.begin(),
                      out.every.begin() + std::min<std::ptrdiff_t>(IssueLists::kLatestCount, std::ptrdiff_t(out.every.size())));
    return out;
}

// Ends the benchmark with an error unless the floor counts the analysis's
// figures and finds every scratch column right.
bool sameFigures(benchmark::State &state, const OmissionFigures &work)
{
    const FloorFigures floor = bareFigures();
    const bool same = floor.figures == work && floor.wrongScratch == 0;
    state.counters["same_figures"] = same;
    if (!same)
        state.SkipWithError("the floor does not leave the figures the analysis leaves");
    return same;
}

// The analysis holds the connection: one for each run, so it can be opened anew.
void BM_OmissionVsBareOrderedRead(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    // The scratch columns in place.
    if (!sameFigures(state, OmissionAnalysis().calc_YiLouFenXi(latest(h))))
        return;
    timeAgainstBare(
        state, "omission analysis from the file / bare ordered read and count at " + std::to_string(state.range(0)),
        [&] { benchmark::DoNotOptimize(OmissionAnalysis().calc_YiLouFenXi(latest(h))); }, bareFigures,
        [&] { h.reopen(); });
}

void BM_PageFirstSightVsBareOrderedRead(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    if (!sameFigures(state, OmissionAnalysis().calc_YiLouFenXi(latest(h))))
        return;
    IssueLists lists;
    lists.load(Sql::mainDb());
    std::vector<qint32> newestFirst;
    for (auto d = h.draws.rbegin(); d != h.draws.rend(); ++d)
        newestFirst.push_back(d->issue);
    const std::vector<qint32> latestFifty(newestFirst.begin(),
                                          newestFirst.begin() + std::min<std::ptrdiff_t>(IssueLists::kLatestCount,
                                                                                         std::ptrdiff_t(newestFirst.size())));
    if (lists.all().issues() != newestFirst || lists.latest().issues() != latestFifty) {
        state.SkipWithError("the issue lists are not the history's issues, newest first");
        return;
    }
    // The floor's lists are the page's.
    const FloorPage floor = bareFiguresAndLists();
    if (floor.every != newestFirst || floor.latest != latestFifty) {
        state.SkipWithError("the floor's issue lists are not the page's");
        return;
    }
    timeAgainstBare(
        state, "omission page's first sight (analysis, issue lists) / bare ordered read, count and lists at " +
                   std::to_string(state.range(0)),
        [&] {
            benchmark::DoNotOptimize(OmissionAnalysis().calc_YiLouFenXi(latest(h)));
            lists.load(Sql::mainDb());
        },
        bareFiguresAndLists, [&] { h.reopen(); });
}

void BM_OmissionFirstBuildWritesEveryDraw(benchmark::State &state)
{
    BenchHistory &h = historyOf(std::size_t(state.range(0)));
    OmissionAnalysis analysis;
    // Rows the connection wrote, as SQLite counts them.
    const auto changes = [] { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total_changes()")).toLongLong(); };
    qint64 written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 总期号=NULL,遗漏数据=NULL"));
        // Said as the program's own writers say it, or the copy of the
        // history the analysis follows holds the draws as marked still.
        DataChanges::working().wholeHistoryWritten();
        const qint64 before = changes();
        state.ResumeTiming();
        const OmissionFigures figures = analysis.calc_YiLouFenXi(latest(h));
        state.PauseTiming();
        written = changes() - before;
        // Every draw written, and the build's figures the floor's.
        if (written != qint64(h.draws.size())) {
            state.SkipWithError("the first build did not write the scratch columns of every draw");
            return;
        }
        if (!sameFigures(state, figures))
            return;
        state.ResumeTiming();
    }
    state.counters["rows_written"] = double(written);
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
