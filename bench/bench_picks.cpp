// A click on a number button (store the pick, count the picks, rebuild the
// pick tip) and a tick in a value list (store the row, rebuild the range tip),
// each against one bare single-row UPDATE of the same table through SQLite,
// timed alternately in the same run on a working database that holds a
// 300,000-draw history. The ratio counters are click time / bare time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<BenchHistory> g_history;

void ensureHistory() { benchHistoryOf(g_history, 300000); }

// One prepared single-row UPDATE, in autocommit as a click's write is.
class BareUpdate {
public:
    BareUpdate()
    {
        sqlite3_prepare_v2(sqliteHandle(), "UPDATE 过滤条件 SET VALUE=? WHERE ID=?", -1, &m_st, nullptr);
    }
    ~BareUpdate() { sqlite3_finalize(m_st); }
    void run(int id, int value)
    {
        sqlite3_bind_int(m_st, 1, value);
        sqlite3_bind_int(m_st, 2, id);
        sqlite3_step(m_st);
        sqlite3_reset(m_st);
    }

private:
    sqlite3_stmt *m_st = nullptr;
};

// The click gets the iteration's number; the bare UPDATE before it writes one row.
template <typename Click>
void timeClickAgainstBare(benchmark::State &state, const std::string &name, Click &&click)
{
    BareUpdate bare;
    int i = 0;
    timeAgainstBare(
        state, name + " / bare single-row UPDATE on a 300,000-draw history", [&] { click(i); },
        [&] {
            bare.run(9999, ++i % 2);
            return i;
        });
}

// Number 5 in drag mode: none -> drag -> none, no question asked.
void BM_PickClickVsBareUpdate(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    timeClickAgainstBare(state, "pick click", [&](int) { store.cmm_C7_Click(5, PickMode::Drag); });
}

// The 和值 item 19 ticked and unticked, with the page's range tip.
void BM_ListTickVsBareUpdate(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    timeClickAgainstBare(state, "list tick", [&](int i) {
        store.writeValue(1019, i % 2);
        benchmark::DoNotOptimize(store.getValueRangeText(1));
    });
}

}  // namespace

BENCHMARK(BM_PickClickVsBareUpdate)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListTickVsBareUpdate)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        printBenchRatios();
    });
}
