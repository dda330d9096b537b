// Over a 300,000-draw history: the rebuild of the number distribution table
// for its 101- and 10,001-draw windows and a click in its pick row, and the
// combination omission statistics for k = 1..10, each against a bare SQLite
// transaction that writes the same rows with one prepared statement, timed
// alternately in the same run. The ratio counter is work time / bare time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "charts/NumberDistribution.h"
#include "omission/ComboStatistics.h"
#include "store/AppState.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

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

// Rows of text cells as a table of the bare writes holds them.
struct TextRow {
    std::int64_t key;
    std::vector<std::string> cells;  // an empty optional cell is written as Null
    std::vector<bool> null;
};

// DELETE, then one prepared INSERT per row, in one transaction.
void bareRewrite(const char *deleteSql, const char *insertSql, const std::vector<TextRow> &rows)
{
    sqlite3 *db = sqliteHandle();
    bareExec("BEGIN");
    bareExec(deleteSql);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, insertSql, -1, &st, nullptr);
    for (const TextRow &r : rows) {
        sqlite3_bind_int64(st, 1, r.key);
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            if (r.null[c])
                sqlite3_bind_null(st, int(c) + 2);
            else
                sqlite3_bind_text(st, int(c) + 2, r.cells[c].data(), int(r.cells[c].size()), SQLITE_STATIC);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    bareExec("COMMIT");
}

// ---------------------------------------------------------------------------
// Number distribution

void BM_DistributionRebuildVsBareWrite(benchmark::State &state)
{
    History &h = history();
    const int window = int(state.range(0));
    NumberDistribution table(h.state);
    const qint32 latest = IssueQueries().getMaxQiHao();
    // The same rows, as the rebuild writes them.
    std::vector<TextRow> rows;
    for (const DistributionRow &r : table.rebuild(latest, window).rows) {
        TextRow t{r.issue, {}, {}};
        for (int n = 1; n <= 11; ++n) {
            t.cells.push_back(r.cells[size_t(n)].toStdString());
            t.null.push_back(r.cells[size_t(n)].isNull());
        }
        rows.push_back(std::move(t));
    }
    const char *insert = "INSERT INTO 号码分布 (期号,\"01\",\"02\",\"03\",\"04\",\"05\",\"06\",\"07\",\"08\",\"09\",\"10\",\"11\") "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
    double work = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bareRewrite("DELETE FROM 号码分布", insert, rows);
        bare += secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(table.rebuild(latest, window));
        const double t = secondsSince(t0);
        state.SetIterationTime(t);
        work += t;
    }
    reportRatio(state, "distribution rebuild, " + std::to_string(window + 1) + "-draw window", work, bare);
}

void BM_PickRowClickVsBareWrite(benchmark::State &state)
{
    History &h = history();
    NumberDistribution table(h.state);
    const qint32 latest = IssueQueries().getMaxQiHao();
    table.rebuild(latest, NumberDistribution::kLatestWindow);
    const qint32 coming = latest + 1;
    sqlite3 *db = sqliteHandle();
    double work = 0, bare = 0;
    bool left = true;
    for (auto _ : state) {
        // The same two rows a click writes: the cell and the pick.
        auto t0 = std::chrono::steady_clock::now();
        bareExec("BEGIN");
        sqlite3_stmt *cell = nullptr, *pick = nullptr;
        sqlite3_prepare_v2(db, "UPDATE 号码分布 SET \"03\"=? WHERE 期号=?", -1, &cell, nullptr);
        sqlite3_bind_text(cell, 1, "*", 1, SQLITE_STATIC);
        sqlite3_bind_int64(cell, 2, coming);
        sqlite3_step(cell);
        sqlite3_finalize(cell);
        sqlite3_prepare_v2(db, "UPDATE 过滤条件 SET VALUE=? WHERE ID=?", -1, &pick, nullptr);
        sqlite3_bind_int64(pick, 1, 1);
        sqlite3_bind_int64(pick, 2, 3);
        sqlite3_step(pick);
        sqlite3_finalize(pick);
        bareExec("COMMIT");
        bare += secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        // Marks and clears the cell in turn.
        benchmark::DoNotOptimize(table.pickNumberByMouse(3, coming, left));
        const double t = secondsSince(t0);
        state.SetIterationTime(t);
        work += t;
        left = !left;
    }
    reportRatio(state, "pick-row click", work, bare);
}

// ---------------------------------------------------------------------------
// Combination omission statistics

void BM_ComboStatisticsVsBareWrite(benchmark::State &state)
{
    History &h = history();
    const int k = int(state.range(0));
    ComboStatistics::Statistics statistics(h.state);
    auto runOnce = [&] {
        const ComboStatistics::Window w = k <= 5 ? statistics.buildTBLhmYLTJfenbu() : statistics.setWindow();
        statistics.deleteResults();
        return std::make_pair(w, statistics.writeResults(k, w));
    };
    const auto [window, figures] = runOnce();
    // The same result rows (for k <= 5 with the same window table, for k >= 6
    // with the marks of the window's draws).
    std::vector<TextRow> results;
    for (const ComboStatistics::Figures &f : figures)
        results.push_back({0,
                           {f.haoma.toStdString(), std::to_string(f.current), std::to_string(f.average),
                            std::to_string(f.previous), std::to_string(f.longest), std::to_string(f.total)},
                           std::vector<bool>(6, false)});
    std::vector<TextRow> windowRows;
    for (const ComboStatistics::WindowDraw &d : window.draws) {
        TextRow t{d.issue, {}, {}};
        for (int n = 1; n <= 11; ++n) {
            t.cells.push_back(std::to_string(n));
            t.null.push_back(!(d.numbers & (1u << n)));
        }
        windowRows.push_back(std::move(t));
    }
    sqlite3 *db = sqliteHandle();
    double work = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (k <= 5)
            bareRewrite("DELETE FROM TBLhmYLTJfenbu",
                        "INSERT INTO TBLhmYLTJfenbu (期号,\"01\",\"02\",\"03\",\"04\",\"05\",\"06\",\"07\",\"08\",\"09\","
                        "\"10\",\"11\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                        windowRows);
        bareExec("DELETE FROM TBLyilouZhuhe");
        bareExec("BEGIN");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO TBLyilouZhuhe (Haoma,YilouQS,YilouAvg,YilouPre,YilouLongest,YilouTotal) "
                           "VALUES (?,?,?,?,?,?)",
                           -1, &st, nullptr);
        for (const ComboStatistics::Figures &f : figures) {
            const std::string &name = results[size_t(&f - figures.data())].cells[0];
            sqlite3_bind_text(st, 1, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, f.current);
            sqlite3_bind_int64(st, 3, f.average);
            sqlite3_bind_int64(st, 4, f.previous);
            sqlite3_bind_int64(st, 5, f.longest);
            sqlite3_bind_int64(st, 6, f.total);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // The sets of 6 and more also mark the window's draws.
        if (k >= 6) {
            sqlite3_prepare_v2(db, "UPDATE 历史记录 SET 遗漏数据=? WHERE 期号=?", -1, &st, nullptr);
            for (const ComboStatistics::WindowDraw &d : window.draws) {
                sqlite3_bind_int64(st, 1, d.issue & 1);
                sqlite3_bind_int64(st, 2, d.issue);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        bareExec("COMMIT");
        bare += secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runOnce());
        const double t = secondsSince(t0);
        state.SetIterationTime(t);
        work += t;
    }
    reportRatio(state, "combination statistics k=" + std::to_string(k), work, bare);
}

}  // namespace

BENCHMARK(BM_DistributionRebuildVsBareWrite)
    ->Arg(NumberDistribution::kLatestWindow)
    ->Arg(NumberDistribution::kAllWindow)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickRowClickVsBareWrite)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboStatisticsVsBareWrite)->DenseRange(1, 10)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_history.reset();
        for (const auto &[name, t] : benchRatios())
            std::printf("%s, 300,000 draws: %.2f ms, bare write %.2f ms, ratio %.2f\n", name.c_str(), 1000 * t.work,
                        1000 * t.bare, t.ratio());
    });
}
