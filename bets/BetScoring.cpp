#include "bets/BetScoring.h"

#include "bets/BetListRows.h"
#include "filter/CombinationTable.h"
#include "store/LongWrite.h"
#include "store/MemoryRelease.h"
#include "store/SqliteStatement.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Places 0..234 of a bet's vector carry values; the rest are 0.
constexpr int kCandidatePlaces = 235;

// The ten pairs of positions (j, k), j < k, in their fixed order.
constexpr std::array<std::array<int, 2>, 10> kPairs{{{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3},
                                                     {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}}};

int sumAdjustment(int sum)
{
    if (sum >= 15 && sum <= 20)
        return 7;
    if (sum >= 21 && sum <= 22)
        return 5;
    if (sum >= 23 && sum <= 35)
        return -13;
    if (sum >= 36 && sum <= 38)
        return -8;
    return 6;
}

}  // namespace

BetScoring::Window BetScoring::drawWindow(qint32 issue)
{
    Window w;
    IssueQueries().getHistoryRecord(w.draws, issue);
    for (int d = 1; d <= 10; ++d)
        for (int p = 1; p <= 5; ++p)
            w.sums[size_t(d)] += w.draws[size_t(d)][size_t(p)];
    return w;
}

BetScoring::Vector BetScoring::referenceVector(const Window &w)
{
    const auto &D = w.draws;
    Vector r{};
    for (int i = 2; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            for (int k = 1; k <= 5; ++k)
                r[size_t((i - 2) * 25 + (j - 1) * 5 + (k - 1))] = D[size_t(i)][size_t(j)] - D[1][size_t(k)];
    for (size_t n = 0; n < kPairs.size(); ++n)
        r[100 + n] = D[1][size_t(kPairs[n][0])] - D[1][size_t(kPairs[n][1])];
    return r;
}

int BetScoring::score(const Window &w, const Vector &reference, const std::array<int, 5> &c)
{
    const auto &D = w.draws;
    std::array<int, kCandidatePlaces> t;
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 5; ++j)
            for (int k = 1; k <= 5; ++k)
                t[size_t((i - 1) * 25 + (j - 1) * 5 + (k - 1))] = D[size_t(i)][size_t(j)] - c[size_t(k - 1)];
    for (size_t n = 0; n < kPairs.size(); ++n)
        t[225 + n] = c[size_t(kPairs[n][0] - 1)] - c[size_t(kPairs[n][1] - 1)];

    // Position by position over all 463 places. From 235 on both vectors hold
    // 0, so those 228 places always match.
    int matches = int(reference.size()) - kCandidatePlaces;
    for (size_t m = 0; m < size_t(kCandidatePlaces); ++m)
        matches += reference[m] == t[m];

    const int sum = c[0] + c[1] + c[2] + c[3] + c[4];
    // S(8) to S(10): the three oldest draws of the window.
    int repeat = 0;
    if (sum == w.sums[8])
        repeat = 6;
    else if (sum == w.sums[9])
        repeat = 8;
    else if (sum == w.sums[10])
        repeat = 10;
    return matches + sumAdjustment(sum) + repeat;
}

namespace {

// What the cut needs of a row: compact, so that millions of rows fit in a
// few tens of megabytes. Held in ID order.
struct ScoredRow {
    qint64 id = 0;
    qint32 seq = 0;  // 序号 (a Null as 0)
    qint16 score = 0;
    bool removed = false;
};

constexpr int kBlockRows = BetScoring::kBlockRows;

// Writes the scores of the first `count` rows into 临时数据, letting the
// events through after each block; false when a stop came.
bool writeScores(LongWrite &write, const std::vector<ScoredRow> &rows, size_t count, Progress &progress)
{
    if (count == 0)
        return true;
    // The blocks' own: where the next one begins.
    size_t next = 0;
    bool stopped = false;
    write.runSlices(
        [&](sqlite3 *handle) {
            const size_t from = next, to = std::min(count, from + kBlockRows);
            SqliteStatement update(handle, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE ID=?"));
            for (size_t i = from; i < to; ++i) {
                update.bindInt(1, rows[i].score);
                update.bindInt(2, rows[i].id);
                update.step();
                update.reset();
            }
            next = to;
            return to;
        },
        [&](size_t written) {
            if (written % kBlockRows == 0) {
                Seams::events().pump();
                stopped = progress.stopRequested();
            }
            return !stopped && written < count;
        });
    return !stopped;
}

// The cut as SQLite makes it from the written scores, for rows whose 序号 a
// row read here does not hold exactly: the place-th row by (score, 序号 or
// 0, in SQLite's order of values) and every row not above it are kept, the
// others deleted. Each statement runs beside the window and reads stopped;
// false when it came.
bool cutInSqlite(LongWrite &write, qint32 issue, qint64 topN, std::size_t rows, const std::function<bool()> &stopped)
{
    const qint64 place = std::max<qint64>(topN, 1);
    const bool kept =
        place <= qint64(rows)
            ? write.runWhileEventsGoThrough(
                  QStringLiteral("UPDATE 日志表 SET 临时数据=?1 WHERE 期号=?2 AND (临时数据, coalesce(序号,0)) <= "
                                 "(SELECT 临时数据, coalesce(序号,0) FROM 日志表 WHERE 期号=?2 "
                                 "ORDER BY 临时数据, coalesce(序号,0) LIMIT 1 OFFSET ?3)"),
                  stopped, {BetScoring::kKept, issue, place - 1})
            : write.runWhileEventsGoThrough(QStringLiteral("UPDATE 日志表 SET 临时数据=?1 WHERE 期号=?2"), stopped,
                                            {BetScoring::kKept, issue});
    return kept && write.runWhileEventsGoThrough(QStringLiteral("DELETE FROM 日志表 WHERE 期号=?1 AND 临时数据 IS NOT ?2"),
                                                 stopped, {issue, BetScoring::kKept});
}

// Deletes the removed rows and marks the others as kept, a block of rows at
// a time in ID order, letting the events through after each block; false
// when a stop came. rows are every row of the issue, in ID order.
bool keepInBlocks(LongWrite &write, qint32 issue, const std::vector<ScoredRow> &rows, Progress &progress)
{
    if (rows.empty())
        return true;
    // The blocks' own: where the next one begins.
    size_t next = 0;
    bool stopped = false;
    write.runSlices(
        [&](sqlite3 *handle) {
            const size_t from = next, to = std::min(rows.size(), from + kBlockRows);
            if (from == to)
                return to;
            SqliteStatement remove(handle, QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?"));
            remove.bindInt(1, issue);
            // In ID order the removed rows mostly lie in long stretches: one
            // statement a stretch, not one a row.
            for (size_t i = from; i < to;) {
                if (!rows[i].removed) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end + 1 < to && rows[end + 1].removed)
                    ++end;
                remove.bindInt(2, rows[i].id);
                remove.bindInt(3, rows[end].id);
                remove.step();
                remove.reset();
                i = end + 1;
            }
            // What is left of the block is kept.
            SqliteStatement keep(handle, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=? AND ID>=? AND ID<=?"));
            keep.bindInt(1, BetScoring::kKept);
            keep.bindInt(2, issue);
            keep.bindInt(3, rows[from].id);
            keep.bindInt(4, rows[to - 1].id);
            keep.step();
            next = to;
            return to;
        },
        [&](size_t kept) {
            Seams::events().pump();
            stopped = progress.stopRequested();
            return !stopped && kept < rows.size();
        });
    return !stopped;
}

}  // namespace

BetScoring::Result BetScoring::haoMaFenXi(qint32 issue, qint64 topN, Progress &progress)
{
    Result result;
    QSqlDatabase db = Sql::mainDb();
    const BetListRows::Counts counts = BetListRows::countWithIssue(db, issue);
    result.rows = counts.issue;
    result.listRows = counts.list;
    if (result.rows == 0)
        return result;
    // A stop anywhere leaves every row as it was; one pressed while a write
    // still ending beside the window is waited for is seen at once.
    const auto stop = [&progress] { return progress.stopRequested(); };
    const auto stopped = [&result] {
        result.outcome = Outcome::stopped();
        result.kept = result.rows;
        return result;
    };

    const Window window = drawWindow(issue);
    const Vector reference = referenceVector(window);

    // Read in ID order and scored as read, keeping only what the cut needs;
    // a finished run keeps no score (its rows end as kept or deleted).
    progress.start(result.rows);
    std::vector<ScoredRow> rows;
    // However it ends, a long list's memory goes back beside the window.
    const auto letGoRows = qScopeGuard([&rows] { MemoryRelease::letGo(rows); });
    rows.reserve(size_t(result.rows));
    bool seqsExact = true;
    {
        SqliteStatement read(db, QStringLiteral("SELECT ID,序号,号码1,号码2,号码3,号码4,号码5 FROM 日志表 "
                                                "WHERE 期号=? ORDER BY ID"));
        read.bindInt(1, issue);
        while (read.step()) {
            ScoredRow row;
            row.id = read.columnInt(0);
            row.seq = qint32(read.columnInt(1));
            if (!read.columnInt32(1))
                seqsExact = false;
            const std::array<int, 5> numbers{int(read.columnInt(2)), int(read.columnInt(3)), int(read.columnInt(4)),
                                             int(read.columnInt(5)), int(read.columnInt(6))};
            row.score = qint16(score(window, reference, numbers));
            rows.push_back(row);
            ++result.scored;
            progress.setValue(std::min(result.scored, result.rows));
            Seams::events().pump();
            if (progress.stopRequested())
                break;
        }
    }
    if (progress.stopRequested())
        return stopped();

    if (!seqsExact) {
        // On a connection of its own for a long list: a stop drops what was
        // written at once.
        if (!LongWrite::waitForEarlierWrites(stop))
            return stopped();
        LongWrite write;
        if (!writeScores(write, rows, rows.size(), progress) || !cutInSqlite(write, issue, topN, rows.size(), stop))
            return stopped();
        result.kept = write.run([issue](sqlite3 *handle) {
            SqliteStatement kept(handle, QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"));
            kept.bindInt(1, issue);
            return kept.step() ? int(kept.columnInt(0)) : 0;
        });
        write.commit();
        return result;
    }

    // The topN-th row by (score, 序号, a Null as 0) sets the cut; rows equal
    // to it on both keys are kept with it.
    // Both keys in one number, in the same order.
    const auto keyOf = [](const ScoredRow &row) {
        return (qint64(row.score) << 32) | qint64(quint32(row.seq) ^ 0x80000000u);
    };
    std::optional<qint64> cut;
    const size_t place = size_t(std::max<qint64>(topN, 1));
    if (place <= rows.size()) {
        // The score first: the rows of each score are counted, and the
        // cut lies among the rows of the score where the running count
        // reaches place. Only those rows' keys are put in order, so a long
        // list is not ordered whole between two turns of the events.
        std::vector<size_t> perScore(size_t(1) << 16);
        for (const ScoredRow &row : rows)
            ++perScore[size_t(int(row.score) + 32768)];
        Seams::events().pump();
        if (progress.stopRequested())
            return stopped();
        size_t below = 0, at = 0;
        while (below + perScore[at] < place)
            below += perScore[at++];
        const qint16 cutScore = qint16(int(at) - 32768);
        std::vector<qint64> keys;
        keys.reserve(perScore[at]);
        for (const ScoredRow &row : rows)
            if (row.score == cutScore)
                keys.push_back(keyOf(row));
        Seams::events().pump();
        if (progress.stopRequested())
            return stopped();
        const size_t within = place - below - 1;
        std::nth_element(keys.begin(), keys.begin() + qsizetype(within), keys.end());
        cut = keys[within];
    }
    Seams::events().pump();
    if (progress.stopRequested())
        return stopped();
    for (ScoredRow &row : rows) {
        row.removed = cut && *cut < keyOf(row);
        result.kept += !row.removed;
    }
    {
        // The rows were the issue's whole set: what is left of it is kept.
        // On a connection of its own for a long list: a stop drops what was
        // written at once, and the commit runs beside the window.
        if (!LongWrite::waitForEarlierWrites(stop))
            return stopped();
        LongWrite write;
        if (!keepInBlocks(write, issue, rows, progress))
            return stopped();
        write.commit();
    }
    return result;
}
