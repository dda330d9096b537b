// A click on a number button (store the pick, count the picks, rebuild the
// pick tip) and a tick in a value list (store the row, rebuild the range tip),
// each against one bare single-row UPDATE of the same table through SQLite,
// timed alternately in the same run on a working database that holds a
// 300,000-draw history. The ratio counters are click time / bare time.
#include "BenchMain.h"
#include "SyntheticHistoryDb.h"

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct History {
    QTemporaryDir dir;
    explicit History(std::size_t count)
    {
        openBenchWorkingCopy(dir);
        storeSyntheticDraws(Sql::mainDb(), makeSyntheticHistory(count));
    }
    ~History() { WorkingDatabase::closeDatabase(); }
};

std::unique_ptr<History> g_history;

void ensureHistory()
{
    if (!g_history)
        g_history = std::make_unique<History>(300000);
}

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

double seconds(const std::chrono::steady_clock::time_point &from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::map<std::string, double> g_ratios;

template <typename Click>
void timeAgainstBare(benchmark::State &state, const char *name, Click &&click)
{
    BareUpdate bare;
    double clickTotal = 0, bareTotal = 0;
    int i = 0;
    for (auto _ : state) {
        ++i;
        auto t0 = std::chrono::steady_clock::now();
        bare.run(9999, i % 2);
        const double b = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        click(i);
        const double c = seconds(t0);
        state.SetIterationTime(c);
        clickTotal += c;
        bareTotal += b;
    }
    const double n = double(state.iterations());
    state.counters["click_us"] = 1e6 * clickTotal / n;
    state.counters["bare_us"] = 1e6 * bareTotal / n;
    state.counters["ratio"] = clickTotal / bareTotal;
    g_ratios[name] = clickTotal / bareTotal;
}

// Number 5 in drag mode: none -> drag -> none, no question asked.
void BM_PickClickVsBareUpdate(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    timeAgainstBare(state, "pick click", [&](int) { store.cmm_C7_Click(5, PickMode::Drag); });
}

// The 和值 item 19 ticked and unticked, with the page's range tip.
void BM_ListTickVsBareUpdate(benchmark::State &state)
{
    ensureHistory();
    AppState app;
    ConditionStore store(app);
    timeAgainstBare(state, "list tick", [&](int i) {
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
        for (const auto &[name, ratio] : g_ratios)
            std::printf("%s / bare single-row UPDATE on a 300,000-draw history: %.2f\n", name.c_str(), ratio);
    });
}
