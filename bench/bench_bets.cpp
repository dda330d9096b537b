// The bet list's heavy paths, each against the bare SQLite work that leaves
// the same rows (counter `ratio` = ours / bare):
//  - importing a 50,000-line GBK bet file (read, decode, parse, store) against
//    one transaction inserting the same finished rows with a prepared INSERT;
//  - keeping the best 5 of 50,000 rows (read the rows and ten draws, score,
//    write each score, mark the kept, delete the rest) against one transaction
//    writing the same precomputed scores by ID and then marking and deleting;
//  - checking 462 rows against a draw against one transaction writing the
//    precomputed hit counts by ID.
#include "BenchMain.h"
#include "BenchRatio.h"
#include "SyntheticHistoryDb.h"

#include "bets/BetCheck.h"
#include "bets/BetScoring.h"
#include "bets/BetText.h"
#include "bets/BetTextFiles.h"
#include "store/Gbk.h"
#include "store/Progress.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlQuery>

#include <chrono>
#include <vector>

namespace {

constexpr qint32 kIssue = 26010111;

std::vector<std::array<int, 5>> syntheticBets(std::size_t count)
{
    std::vector<std::array<int, 5>> out;
    for (const SyntheticDraw &d : makeSyntheticHistory(count, 7))
        out.push_back(d.numbers);
    return out;
}

// The rows as the import stores them: ID and 序号 from 1, one issue.
void bareInsert(const std::vector<std::array<int, 5>> &bets)
{
    sqlite3 *db = sqliteHandle();
    bareExec("BEGIN");
    bareExec("DELETE FROM 日志表");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,?,?,?,?,?,?,?)", -1,
                       &st, nullptr);
    int i = 0;
    for (const auto &b : bets) {
        ++i;
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_int64(st, 2, i);
        sqlite3_bind_int64(st, 3, kIssue);
        for (int k = 0; k < 5; ++k)
            sqlite3_bind_int64(st, 4 + k, b[size_t(k)]);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    bareExec("COMMIT");
}

void BM_ImportBetFileVsBareInsert(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    BenchWorkingCopy work;
    const auto bets = syntheticBets(count);
    const QString file = work.dir.filePath(QStringLiteral("bets.txt"));
    {
        BetExportOptions o;
        o.separator = QStringLiteral(" ");
        QString text;
        int i = 0;
        for (const auto &b : bets)
            BetText::appendExportRow(text, o, ++i, {i, kIssue, b});
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(Gbk::encode(text));
    }
    double oursTotal = 0, bareTotal = 0;
    int stored = 0;
    for (auto _ : state) {
        bareExec("DELETE FROM 日志表");
        auto t0 = std::chrono::steady_clock::now();
        bareInsert(bets);
        const double bare = secondsSince(t0);
        bareExec("DELETE FROM 日志表");
        t0 = std::chrono::steady_clock::now();
        const std::vector<BetLine> lines = BetTextFiles::readBets(file, BetLayout::NumbersOnly, noProgress());
        stored = BetTextFiles::storeBets(lines, {BetLayout::NumbersOnly, kIssue}, false);
        const double ours = secondsSince(t0);
        state.SetIterationTime(ours);
        oursTotal += ours;
        bareTotal += bare;
    }
    if (stored != int(count))
        state.SkipWithError("not every line was stored");
    reportRatio(state, "import of a 50,000-line GBK bet file / bare INSERT transaction", oursTotal, bareTotal);
}

// 20 draws before the issue, and the bets as rows of the issue.
void prepareScoring(const std::vector<std::array<int, 5>> &bets)
{
    bareInsert(bets);
}

void bareScore(const std::vector<std::pair<qint64, int>> &scores, qint64 topN)
{
    sqlite3 *db = sqliteHandle();
    bareExec("BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE 日志表 SET 临时数据=? WHERE ID=?", -1, &st, nullptr);
    for (const auto &[id, score] : scores) {
        sqlite3_bind_int64(st, 1, score);
        sqlite3_bind_int64(st, 2, id);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The same cut as the keep-best: the topN-th row by (score, 序号).
    const std::string issue = std::to_string(kIssue);
    const std::string cut = "(SELECT 临时数据 FROM 日志表 WHERE 期号=" + issue + " ORDER BY 临时数据,序号 LIMIT 1 OFFSET " +
                            std::to_string(topN - 1) + ")";
    const std::string cutSeq = "(SELECT 序号 FROM 日志表 WHERE 期号=" + issue + " ORDER BY 临时数据,序号 LIMIT 1 OFFSET " +
                               std::to_string(topN - 1) + ")";
    bareExec(("UPDATE 日志表 SET 临时数据=999 WHERE 期号=" + issue + " AND (临时数据<" + cut + " OR (临时数据=" + cut +
          " AND 序号<=" + cutSeq + "))")
             .c_str());
    bareExec(("DELETE FROM 日志表 WHERE 期号=" + issue + " AND 临时数据 IS NOT 999").c_str());
    bareExec("COMMIT");
}

void BM_KeepBestVsBareUpdate(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    constexpr qint64 kTopN = 5;
    BenchWorkingCopy work;
    std::vector<SyntheticDraw> draws = makeSyntheticHistory(20);
    for (std::size_t i = 0; i < draws.size(); ++i)
        draws[i].issue = qint32(kIssue - 20 + qint64(i));
    storeSyntheticDraws(Sql::mainDb(), draws);
    const auto bets = syntheticBets(count);

    // The scores, once, for the bare write.
    const BetScoring::Window window = BetScoring::drawWindow(kIssue);
    const BetScoring::Vector reference = BetScoring::referenceVector(window);
    std::vector<std::pair<qint64, int>> scores;
    for (std::size_t i = 0; i < bets.size(); ++i)
        scores.emplace_back(qint64(i) + 1, BetScoring::score(window, reference, bets[i]));

    double oursTotal = 0, bareTotal = 0;
    int kept = 0, bareKept = 0;
    for (auto _ : state) {
        prepareScoring(bets);
        auto t0 = std::chrono::steady_clock::now();
        bareScore(scores, kTopN);
        const double bare = secondsSince(t0);
        bareKept = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt();
        prepareScoring(bets);
        t0 = std::chrono::steady_clock::now();
        kept = BetScoring::haoMaFenXi(kIssue, kTopN, noProgress()).kept;
        const double ours = secondsSince(t0);
        state.SetIterationTime(ours);
        oursTotal += ours;
        bareTotal += bare;
    }
    if (kept != bareKept || kept < kTopN)
        state.SkipWithError("the two ways kept different rows");
    reportRatio(state, "keep the best 5 of 50,000 bets / bare scores, marks and deletion", oursTotal, bareTotal);
}

void BM_Check462VsBareUpdate(benchmark::State &state)
{
    BenchWorkingCopy work;
    const std::vector<std::array<int, 5>> all = allFiveNumberCombinations();
    bareInsert(all);
    Sql::exec(Sql::mainDb(),
              QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) VALUES (?,'2026-01-01',2,4,6,8,10)"),
              {kIssue});
    std::vector<int> hits;
    for (const auto &b : all) {
        int h = 0;
        for (int n : b)
            h += n % 2 == 0 && n <= 10;
        hits.push_back(h);
    }
    double oursTotal = 0, bareTotal = 0;
    int best = 0;
    for (auto _ : state) {
        bareExec("UPDATE 日志表 SET 买中个数=0");
        auto t0 = std::chrono::steady_clock::now();
        bareExec("BEGIN");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(sqliteHandle(), "UPDATE 日志表 SET 买中个数=? WHERE ID=?", -1, &st, nullptr);
        for (std::size_t i = 0; i < hits.size(); ++i) {
            sqlite3_bind_int64(st, 1, hits[i]);
            sqlite3_bind_int64(st, 2, qint64(i) + 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        bareExec("COMMIT");
        const double bare = secondsSince(t0);
        bareExec("UPDATE 日志表 SET 买中个数=0");
        t0 = std::chrono::steady_clock::now();
        best = BetCheck::checkRiZhiKaiJiang(kIssue).best;
        const double ours = secondsSince(t0);
        state.SetIterationTime(ours);
        oursTotal += ours;
        bareTotal += bare;
    }
    if (best != 5)
        state.SkipWithError("the check went wrong");
    reportRatio(state, "check of 462 bets against the draw / bare UPDATE transaction", oursTotal, bareTotal);
}

}  // namespace

BENCHMARK(BM_ImportBetFileVsBareInsert)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepBestVsBareUpdate)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check462VsBareUpdate)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printBenchRatios); }
