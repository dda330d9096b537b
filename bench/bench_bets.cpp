// The bet list's heavy paths, each against its floor (counter `ratio` = ours
// / floor), timed alternately in the same run:
//  - importing a 50,000-line and a 3,400,000-line (50 MB) GBK bet file (read
//    piece by piece, decode, parse, store)
//    against reading the file's bytes, taking the numbers out of its lines
//    and inserting the rows in one transaction with a prepared INSERT;
//  - keeping the best 5 of 50,000 rows (read the rows and ten draws, score,
//    write each score, mark the kept, delete the rest) against reading the
//    rows and the ten draws, scoring and choosing in memory, then marking the
//    kept rows and deleting the others in one statement, in one transaction;
//  - checking 462 and 3,000,000 rows against a draw (a block at a time)
//    against reading the draw and one UPDATE that counts every row's hits,
//    then the tally read.
// Before the timing, each floor is checked to leave the rows the work leaves.
#include "BenchBetFile.h"
#include "BenchMain.h"
#include "BenchRatio.h"
#include "SyntheticHistoryDb.h"

#include "bets/BetCheck.h"
#include "bets/BetScoring.h"
#include "bets/BetTextFiles.h"
#include "store/Progress.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr qint32 kIssue = 26010111;

const char *kRowsLeft = "SELECT * FROM 日志表 ORDER BY ID";

std::vector<std::array<int, 5>> syntheticBets(std::size_t count)
{
    std::vector<std::array<int, 5>> out;
    for (const SyntheticDraw &d : makeSyntheticHistory(count, 7))
        out.push_back(d.numbers);
    return out;
}

void storeBets(const std::vector<std::array<int, 5>> &bets) { storeBetRows(kIssue, bets); }

// 50000 as "50,000".
std::string countText(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

// The floor of the import: the file's bytes and the five numbers of each
// line read, the old rows gone and the new ones in, in one transaction.
void bareImport(const QString &file)
{
    std::vector<std::array<int, 5>> bets;
    forEachNumberLine(bareReadFile(file), [&bets](const std::array<qint64, 8> &n, int count) {
        if (count >= 5)
            bets.push_back({int(n[0]), int(n[1]), int(n[2]), int(n[3]), int(n[4])});
    });
    storeBets(bets);
}

void BM_ImportBetFileVsBare(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    BenchWorkingCopy work;
    const auto bets = syntheticBets(count);
    const QString file = work.dir.filePath(QStringLiteral("bets.txt"));
    writeBenchBetFile(file, kIssue, bets);
    int stored = 0;
    auto ours = [&] {
        const BetList lines = BetTextFiles::readBets(file, BetLayout::NumbersOnly, noProgress());
        stored = BetTextFiles::storeBets(lines, {BetLayout::NumbersOnly, kIssue}, false, noProgress()).value_or(-1);
    };
    auto bare = [&] { bareImport(file); };
    auto reset = [] { bareExec("DELETE FROM 日志表"); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bare, reset))
        return;
    timeAgainstBare(state, "import of a " + countText(count) + "-line GBK bet file / its floor", ours, bare, reset);
    if (stored != int(count))
        state.SkipWithError("not every line was stored");
}

// The floor of the keep-best: the rows and the ten draws before the issue
// read, every row scored and the best chosen in memory, then the kept rows
// marked and the others deleted in one transaction.
void bareKeepBest(qint64 topN)
{
    struct Scored {
        qint64 score, seq, id;
        bool operator<(const Scored &o) const { return score != o.score ? score < o.score : seq < o.seq; }
    };
    BetScoring::Window window;
    {
        BareStatement read("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT 10");
        read.bind(1, kIssue);
        std::vector<std::array<qint16, 5>> newestFirst;
        while (read.next())
            newestFirst.push_back({qint16(read.integer(0)), qint16(read.integer(1)), qint16(read.integer(2)),
                                   qint16(read.integer(3)), qint16(read.integer(4))});
        // D(d, p): the d-th draw before the issue; fewer than ten fill the high indexes.
        const size_t m = newestFirst.size();
        for (size_t i = 0; i < m; ++i)
            for (int p = 1; p <= 5; ++p) {
                window.draws[10 - m + i + 1][size_t(p)] = newestFirst[i][size_t(p - 1)];
                window.sums[10 - m + i + 1] += newestFirst[i][size_t(p - 1)];
            }
    }
    const BetScoring::Vector reference = BetScoring::referenceVector(window);
    std::vector<Scored> rows;
    {
        BareStatement read("SELECT ID,序号,号码1,号码2,号码3,号码4,号码5 FROM 日志表 WHERE 期号=?");
        read.bind(1, kIssue);
        while (read.next()) {
            const std::array<int, 5> numbers{int(read.integer(2)), int(read.integer(3)), int(read.integer(4)),
                                             int(read.integer(5)), int(read.integer(6))};
            rows.push_back({BetScoring::score(window, reference, numbers), read.integer(1), read.integer(0)});
        }
    }
    if (rows.empty())
        return;
    // The topN-th row by (score, 序号) sets the cut; rows equal to it on both keys come along.
    const size_t cutAt = size_t(std::min<qint64>(std::max<qint64>(topN, 1), qint64(rows.size()))) - 1;
    std::nth_element(rows.begin(), rows.begin() + qsizetype(cutAt), rows.end());
    const Scored cut = rows[cutAt];
    std::vector<qint64> kept;
    for (const Scored &r : rows)
        if (!(cut < r))
            kept.push_back(r.id);
    bareExec("BEGIN");
    {
        BareStatement mark("UPDATE 日志表 SET 临时数据=? WHERE ID=?");
        for (qint64 id : kept)
            mark.bind(1, BetScoring::kKept).bind(2, id).run();
    }
    bareDeleteRowsBut(kIssue, kept);
    bareExec("COMMIT");
}

void BM_KeepBestVsBare(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    constexpr qint64 kTopN = 5;
    BenchWorkingCopy work;
    std::vector<SyntheticDraw> draws = makeSyntheticHistory(20);
    for (std::size_t i = 0; i < draws.size(); ++i)
        draws[i].issue = qint32(kIssue - 20 + qint64(i));
    storeSyntheticDraws(Sql::mainDb(), draws);
    const auto bets = syntheticBets(count);

    int kept = 0;
    auto ours = [&] { kept = BetScoring::haoMaFenXi(kIssue, kTopN, noProgress()).kept; };
    auto bare = [] { bareKeepBest(kTopN); };
    auto reset = [&bets] { storeBets(bets); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bare, reset))
        return;
    timeAgainstBare(state, "keep the best 5 of 50,000 bets / its floor", ours, bare, reset);
    if (kept < kTopN)
        state.SkipWithError("the keep-best kept too few rows");
}

// The floor of the check: the draw read, then one UPDATE over the issue's
// rows that counts their hits, and one read of the tally.
qint64 bareCheck()
{
    BareStatement draw("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?");
    draw.bind(1, kIssue);
    if (!draw.next())
        return 0;
    qint64 mask = 0;
    for (int p = 0; p < 5; ++p) {
        const qint64 n = draw.integer(p);
        if (n >= 1 && n <= 11)
            mask |= qint64(1) << n;
    }
    draw.reset();
    bareExec("BEGIN");
    BareStatement("UPDATE 日志表 SET 买中个数=((?1>>号码1)&1)+((?1>>号码2)&1)+((?1>>号码3)&1)+((?1>>号码4)&1)+"
                  "((?1>>号码5)&1) WHERE 期号=?2")
        .bind(1, mask)
        .bind(2, kIssue)
        .run();
    const qint64 tally = bareSum("SELECT count(*),max(买中个数),sum(买中个数=5),sum(买中个数=4) FROM 日志表 WHERE 期号=?",
                                 {kIssue});
    bareExec("COMMIT");
    return tally;
}

void BM_Check462VsBare(benchmark::State &state)
{
    BenchWorkingCopy work;
    storeBets(allFiveNumberCombinations());
    Sql::exec(Sql::mainDb(),
              QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) VALUES (?,'2026-01-01',2,4,6,8,10)"),
              {kIssue});
    int best = 0;
    auto ours = [&] { best = BetCheck::checkRiZhiKaiJiang(kIssue, noProgress()).best; };
    auto reset = [] { bareExec("UPDATE 日志表 SET 买中个数=0"); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bareCheck, reset))
        return;
    timeAgainstBare(state, "check of 462 bets against the draw / its floor", ours, bareCheck, reset);
    if (best != 5)
        state.SkipWithError("the check went wrong");
}

// The check of a list of imported size: its progress and stop cost it a
// block at a time.
void BM_CheckManyVsBare(benchmark::State &state)
{
    const std::size_t count = std::size_t(state.range(0));
    BenchWorkingCopy work;
    storeBets(syntheticBets(count));
    Sql::exec(Sql::mainDb(),
              QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) VALUES (?,'2026-01-01',2,4,6,8,10)"),
              {kIssue});
    int checked = 0;
    auto ours = [&] { checked = BetCheck::checkRiZhiKaiJiang(kIssue, noProgress()).bets; };
    auto reset = [] { bareExec("UPDATE 日志表 SET 买中个数=0"); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bareCheck, reset))
        return;
    timeAgainstBare(state, "check of " + countText(count) + " bets against the draw / its floor", ours, bareCheck, reset);
    if (checked != int(count))
        state.SkipWithError("the check missed rows");
}

}  // namespace

// The list of a 50 MB file too: 3.4 million bets.
BENCHMARK(BM_ImportBetFileVsBare)->Arg(3400000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckManyVsBare)->Arg(3000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBetFileVsBare)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepBestVsBare)->Arg(50000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check462VsBare)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runBenchmarks(argc, argv, printBenchRatios); }
