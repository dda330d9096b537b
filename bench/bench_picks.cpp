// A click on a number button (store the pick, count the picks, rebuild the
// pick tip) and a tick in a value list (store the row, rebuild the range
// tip), each against its floor, timed alternately in the same run on a
// working database that holds a 300,000-draw history: for the click, the
// pick read, the new one written and the picks of the game's eleven numbers
// and the back zone counted in one query for the tip; for the tick, the row written and the list's block read for the tip;
// with statements prepared once and each write in autocommit. Before the
// timing, each floor is checked to leave the rows of 过滤条件 the work leaves,
// both from the same value. The ratio counters are click time / floor time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "conditions/ConditionStore.h"
#include "conditions/ConditionTexts.h"
#include "store/AppState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<BenchHistory> g_history;

void ensureHistory() { benchHistoryOf(g_history, 300000); }

// The floor's statements, prepared once.
struct BareClicks {
    BareStatement read{"SELECT VALUE FROM 过滤条件 WHERE ID=?"};
    BareStatement write{"UPDATE 过滤条件 SET VALUE=? WHERE ID=?"};
    // The picks the tip and the back zone's rule need: the game's eleven
    // numbers and the back zone's bank numbers, no other row.
    BareStatement picks{"SELECT sum(ID<=11 AND VALUE=1),sum(ID<=11 AND VALUE=2),sum(ID>100 AND VALUE=2) FROM 过滤条件 "
                        "WHERE ID BETWEEN 1 AND 11 OR ID BETWEEN 101 AND 111"};
    BareStatement block{"SELECT ID,VALUE FROM 过滤条件 WHERE ID BETWEEN ? AND ?"};
    char tip[256];

    // A drag pick of number: none -> drag -> none.
    int pickClick(int number)
    {
        read.bind(1, number);
        const qint64 before = read.next() ? read.integer(0) : 0;
        read.reset();
        write.bind(1, before == 0 ? 1 : before == 1 ? 0 : before).bind(2, number).run();
        picks.next();
        const int n = std::snprintf(tip, sizeof tip, "%lld %lld %lld", picks.integer(0), picks.integer(1),
                                    picks.integer(2));
        picks.reset();
        return n;
    }
    // The row of a value list ticked, then the runs of the allowed values of its block.
    int listTick(int id, int value, IdRange ids)
    {
        write.bind(1, value).bind(2, id).run();
        block.bind(1, ids.first).bind(2, ids.last);
        int n = 0;
        qint64 runStart = -1, previous = -2;
        auto endRun = [&] {
            if (runStart >= 0 && n < int(sizeof tip) - 24)
                n += std::snprintf(tip + n, sizeof tip - size_t(n), "[%lld-%lld]", runStart, previous);
        };
        while (block.next()) {
            const qint64 v = block.integer(0) - ids.first;
            if (block.integer(1) <= 0)
                continue;
            if (v != previous + 1) {
                endRun();
                runStart = v;
            }
            previous = v;
        }
        endRun();
        block.reset();
        return n;
    }
};

// Every condition row, what the clicks and ticks write.
constexpr const char *kConditionRows = "SELECT ID,VALUE FROM 过滤条件 ORDER BY ID";

// Number 5 in drag mode: none -> drag -> none, no question asked.
void BM_PickClickVsBare(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    BareClicks bare;
    auto work = [&] { store.cmm_C7_Click(5, PickMode::Drag); };
    auto floor = [&] { return bare.pickClick(5); };
    if (!leaveTheSame(state, {kConditionRows}, work, floor, [] { bareExec("UPDATE 过滤条件 SET VALUE=0 WHERE ID=5"); }))
        return;
    timeAgainstBare(state, "pick click / its floor on a 300,000-draw history", work, floor);
}

// The 和值 item 19 ticked and unticked, with the page's range tip.
void BM_ListTickVsBare(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    BareClicks bare;
    const IdRange ids = *ConditionTexts::rangeKindBlock(1);
    // Every write, the work's or the floor's, turns the tick over.
    int ticks = 0;
    auto work = [&] {
        store.writeValue(1019, ++ticks % 2);
        benchmark::DoNotOptimize(store.getValueRangeText(1));
    };
    auto floor = [&] { return bare.listTick(1019, ++ticks % 2, ids); };
    // For the check, both tick the item from unticked.
    const auto unticked = [&] {
        ticks = 0;
        bareExec("UPDATE 过滤条件 SET VALUE=0 WHERE ID=1019");
    };
    if (!leaveTheSame(state, {kConditionRows}, work, floor, unticked))
        return;
    timeAgainstBare(state, "list tick / its floor on a 300,000-draw history", work, floor);
}

}  // namespace

BENCHMARK(BM_PickClickVsBare)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListTickVsBare)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
