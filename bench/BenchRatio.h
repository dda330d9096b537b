#pragma once
// A piece of work timed against the bare database work it stands on,
// alternately in the same run: the counters work_ms, bare_ms and ratio, and
// a table of the totals that main() prints at the end.

#include "SyntheticHistoryDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

inline double secondsSince(const std::chrono::steady_clock::time_point &from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Steps through every row of sql on the SQLite handle under MainConnection,
// with the values bound in order, and sums its columns.
inline long long bareSum(const char *sql, std::initializer_list<qint64> values)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(sqliteHandle(), sql, -1, &st, nullptr);
    int i = 0;
    for (qint64 v : values)
        sqlite3_bind_int64(st, ++i, v);
    long long sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            sum += sqlite3_column_int64(st, c);
    sqlite3_finalize(st);
    return sum;
}

// Seconds per iteration of the work and of the bare work, by benchmark.
struct BenchTimes {
    double work = 0, bare = 0;
    double ratio() const { return work / bare; }
};
inline std::map<std::string, BenchTimes> &benchRatios()
{
    static std::map<std::string, BenchTimes> ratios;
    return ratios;
}

inline void printBenchRatios()
{
    for (const auto &[name, t] : benchRatios())
        std::printf("%s: %.2f\n", name.c_str(), t.ratio());
}

// The counters work_ms, bare_ms and ratio of a benchmark that timed its work
// and the bare work for workTotal and bareTotal seconds, kept under name for
// the table at the end.
inline void reportRatio(benchmark::State &state, const std::string &name, double workTotal, double bareTotal)
{
    const double n = double(state.iterations());
    state.counters["work_ms"] = 1000 * workTotal / n;
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["ratio"] = workTotal / bareTotal;
    benchRatios()[name] = {workTotal / n, bareTotal / n};
}

// Runs bare (whose result is kept from the optimiser), then work, at every
// iteration; the iteration's time is the work's.
template <typename Work, typename Bare>
void timeAgainstBare(benchmark::State &state, const std::string &name, Work work, Bare bare)
{
    double workTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bare());
        bareTotal += secondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        work();
        const double w = secondsSince(t0);
        workTotal += w;
        state.SetIterationTime(w);
    }
    reportRatio(state, name, workTotal, bareTotal);
}
