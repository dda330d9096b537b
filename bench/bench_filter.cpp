// The filter run against the bare SQLite work of the same result, timed
// alternately in the same run on a working database:
//  - the expansion of all eleven picks (462 rows) against one transaction
//    inserting the same rows;
//  - a whole run over the 462 rows with every condition that does not read
//    the draw history on (every value allowed, so every step walks every
//    row), against reading the rows once and writing their marks in one
//    transaction;
//  - the history match with the whole of a 300,000-draw history as its
//    window, and the wheel of type 4 on 50,000 imported rows, each against
//    one transaction writing the same outcome.
// The ratio counters are step time / bare time.
#include "BenchMain.h"
#include "BenchRatio.h"

#include "conditions/ConditionStore.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

// Above every issue of the synthetic histories.
constexpr qint32 kIssue = 99010101;

using Combo = std::array<int, 5>;

// Inserts the rows of the issue with IDs and numbers 1, 2, 3 ...; with marks,
// as the expansion leaves them before a run, else as the expansion writes them.
void insertRows(const std::vector<Combo> &rows, bool marks)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(sqliteHandle(),
                       marks ? "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,"
                               "精选标记,临时数据) VALUES (?,?,?,?,?,?,?,?,0,0,0,0)"
                             : "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记) "
                               "VALUES (?,?,?,?,?,?,?,?,0)",
                       -1, &st, nullptr);
    int id = 0;
    for (const Combo &c : rows) {
        ++id;
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_int(st, 2, id);
        sqlite3_bind_int(st, 3, kIssue);
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_int(st, 4 + i, c[size_t(i)]);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The table holding exactly these rows of the issue.
void storeRows(const std::vector<Combo> &rows)
{
    bareExec("BEGIN");
    bareExec("DELETE FROM 日志表");
    insertRows(rows, true);
    bareExec("COMMIT");
}

// What a step left: per remaining ID its 序号 and marks; the IDs it deleted.
struct Outcome {
    std::vector<std::array<int, 4>> kept;  // ID, 序号, 过滤标记, 缩水标记
    std::vector<int> deleted;
};

Outcome outcomeOf(int rowsBefore)
{
    Outcome out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(sqliteHandle(), "SELECT ID,序号,过滤标记,缩水标记 FROM 日志表 ORDER BY ID", -1, &st, nullptr);
    std::vector<bool> there(size_t(rowsBefore) + 1, false);
    while (sqlite3_step(st) == SQLITE_ROW) {
        out.kept.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                            sqlite3_column_int(st, 3)});
        there[size_t(sqlite3_column_int(st, 0))] = true;
    }
    sqlite3_finalize(st);
    for (int id = 1; id <= rowsBefore; ++id)
        if (!there[size_t(id)])
            out.deleted.push_back(id);
    return out;
}

// The bare work of the same outcome: read the issue's rows once, then in one
// transaction write the marks of the kept rows and delete the others.
void bareWrite(const Outcome &o)
{
    sqlite3 *db = sqliteHandle();
    sqlite3_stmt *read = nullptr, *update = nullptr, *remove = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID,序号,号码1,号码2,号码3,号码4,号码5,过滤标记 FROM 日志表 WHERE 期号=? ORDER BY 序号",
                       -1, &read, nullptr);
    sqlite3_bind_int(read, 1, kIssue);
    long long sum = 0;
    while (sqlite3_step(read) == SQLITE_ROW)
        sum += sqlite3_column_int(read, 2);
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(read);
    bareExec("BEGIN");
    sqlite3_prepare_v2(db, "UPDATE 日志表 SET 序号=?,过滤标记=?,缩水标记=? WHERE ID=?", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM 日志表 WHERE ID=?", -1, &remove, nullptr);
    for (const auto &k : o.kept) {
        sqlite3_bind_int(update, 1, k[1]);
        sqlite3_bind_int(update, 2, k[2]);
        sqlite3_bind_int(update, 3, k[3]);
        sqlite3_bind_int(update, 4, k[0]);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    for (int id : o.deleted) {
        sqlite3_bind_int(remove, 1, id);
        sqlite3_step(remove);
        sqlite3_reset(remove);
    }
    sqlite3_finalize(update);
    sqlite3_finalize(remove);
    bareExec("COMMIT");
}

void bareInsert(const std::vector<Combo> &rows)
{
    bareExec("BEGIN");
    insertRows(rows, false);
    bareExec("COMMIT");
}

// A working database, its condition set and a filter run on it.
struct Bench {
    QTemporaryDir dir;
    AppState state;
    OperationLog log;
    std::unique_ptr<FilterRun> run;
    std::size_t draws = 0;
    bool withoutEleven = false;

    Bench()
    {
        openBenchWorkingCopy(dir);
        run = std::make_unique<FilterRun>(state, noServices(), log, noProgress());
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=0");
        bareExec("UPDATE 历史数据过滤 SET 使用状态=0");
    }
    ~Bench()
    {
        run.reset();
        WorkingDatabase::closeDatabase();
    }
    // Every condition that reads no draw on, every value of it allowed.
    void everyHistoryFreeCondition()
    {
        bareExec("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 IN (1,2,3,4,5,6,9,10,11,12,13,14,15,16,17,18,19,"
             "20,21,22,23,24,25,26,27,28,29,37,42,43,44,51,52,53,54,55,56,57,58,59,60)");
        bareExec("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1000 AND 3899 OR ID BETWEEN 4000 AND 4159 "
             "OR ID BETWEEN 4500 AND 4599");
    }
    // count draws; without eleven, draws holding 11 are left out, so the
    // window never holds every combination and is read to its end.
    void history(std::size_t count, bool noEleven)
    {
        if (draws == count && withoutEleven == noEleven)
            return;
        bareExec("DELETE FROM 历史记录");
        std::vector<SyntheticDraw> h;
        for (const SyntheticDraw &d : makeSyntheticHistory(noEleven ? count * 2 + 1000 : count)) {
            if (noEleven && d.numbers[4] == 11)
                continue;
            h.push_back(d);
            if (h.size() == count)
                break;
        }
        storeSyntheticDraws(Sql::mainDb(), h);
        draws = count;
        withoutEleven = noEleven;
    }
};

std::unique_ptr<Bench> g_bench;
Bench &bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

// Times op against the bare write of what op leaves, on rows reset before each.
template <typename Op>
void stepVsBare(benchmark::State &state, const std::string &what, const std::vector<Combo> &rows, Op op)
{
    double stepTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        storeRows(rows);
        auto t0 = std::chrono::steady_clock::now();
        op();
        const double stepTime = secondsSince(t0);
        const Outcome outcome = outcomeOf(int(rows.size()));
        storeRows(rows);
        t0 = std::chrono::steady_clock::now();
        bareWrite(outcome);
        bareTotal += secondsSince(t0);
        stepTotal += stepTime;
        state.SetIterationTime(stepTime);
    }
    reportRatio(state, what, stepTotal, bareTotal);
}

void BM_ExpansionVsBareInsert(benchmark::State &state)
{
    Bench &b = bench();
    bareExec("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1 AND 11");
    const std::vector<Combo> all = allFiveNumberCombinations();
    double stepTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        bareExec("DELETE FROM 日志表");
        auto t0 = std::chrono::steady_clock::now();
        if (b.run->initChoseNumber(kIssue) != 462)
            state.SkipWithError("the expansion did not write 462 rows");
        const double stepTime = secondsSince(t0);
        bareExec("DELETE FROM 日志表");
        t0 = std::chrono::steady_clock::now();
        bareInsert(all);
        bareTotal += secondsSince(t0);
        stepTotal += stepTime;
        state.SetIterationTime(stepTime);
    }
    reportRatio(state, "expansion of 462 rows / bare INSERT transaction", stepTotal, bareTotal);
}

void BM_WholeRunVsBare(benchmark::State &state)
{
    Bench &b = bench();
    b.everyHistoryFreeCondition();
    stepVsBare(state, "run of every history-free condition over 462 rows / bare read and write",
               allFiveNumberCombinations(), [&b] { b.run->runGuoLuShuoSui(kIssue); });
    bareExec("UPDATE 过滤条件使用情况 SET 使用情况=0");
}

void BM_HistoryMatchWholeHistoryVsBare(benchmark::State &state)
{
    Bench &b = bench();
    const bool noEleven = state.range(0) != 0;
    b.history(300000, noEleven);
    bareExec("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=2007001, 匹配值=4");
    // The rows to match: all 462 for the full history; without 11 in the
    // history, the ones holding 11 pass whenever three of their numbers are new.
    stepVsBare(state,
               noEleven ? "history match over 300,000 draws never holding 11 / bare write"
                        : "history match over 300,000 draws / bare write",
               allFiveNumberCombinations(), [&b] { b.run->GuoLu_LiShiShuJu(kIssue); });
    bareExec("UPDATE 历史数据过滤 SET 使用状态=0");
}

void BM_Wheel50kType4VsBare(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<Combo> all = allFiveNumberCombinations();
    std::mt19937 rng(7);
    std::vector<Combo> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back(all[rng() % all.size()]);
    stepVsBare(state, "wheel of type 4 on 50,000 rows / bare write", rows, [&b] { b.run->runShuoSui(4, kIssue); });
}

}  // namespace

BENCHMARK(BM_ExpansionVsBareInsert)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunVsBare)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMatchWholeHistoryVsBare)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wheel50kType4VsBare)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        g_bench.reset();
        printBenchRatios();
    });
}
