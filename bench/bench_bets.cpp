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
#include "BenchBetFloors.h"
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
        const Outcome outcome = BetTextFiles::storeBets(lines, {BetLayout::NumbersOnly, kIssue}, false, noProgress());
        stored = outcome.isDone() ? int(lines.size()) : -1;
    };
    auto bare = [&] { bareImport(file, kIssue); };
    auto reset = [] { bareExec("DELETE FROM 日志表"); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bare, reset))
        return;
    timeAgainstBare(state, "import of a " + countText(count) + "-line GBK bet file / its floor", ours, bare, reset);
    if (stored != int(count))
        state.SkipWithError("not every line was stored");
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
    auto bare = [] { bareKeepBest(kIssue, kTopN); };
    auto reset = [&bets] { storeBets(bets); };
    if (!leaveTheSame(state, {kRowsLeft}, ours, bare, reset))
        return;
    timeAgainstBare(state, "keep the best 5 of 50,000 bets / its floor", ours, bare, reset);
    if (kept < kTopN)
        state.SkipWithError("the keep-best kept too few rows");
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
    if (!leaveTheSame(state, {kRowsLeft}, ours, [] { return bareCheck(kIssue); }, reset))
        return;
    timeAgainstBare(state, "check of 462 bets against the draw / its floor", ours, [] { return bareCheck(kIssue); }, reset);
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
    if (!leaveTheSame(state, {kRowsLeft}, ours, [] { return bareCheck(kIssue); }, reset))
        return;
    timeAgainstBare(state, "check of " + countText(count) + " bets against the draw / its floor", ours, [] { return bareCheck(kIssue); }, reset);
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
