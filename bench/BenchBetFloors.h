#pragma once
// The floors of the bet list's operations, shared by the benchmarks that
// time them: the least work that leaves the rows each leaves, straight on
// SQLite.

#include "BenchRatio.h"

#include "bets/BetScoring.h"

#include <algorithm>
#include <array>
#include <vector>

// Runs floor with deleted rows' bytes not written over with zeros where that
// costs a page write of its own (SQLite's default here zeroes them), as the
// program's long writes delete them: the same rows left for less work. The
// connection's setting is put back after.
template <typename Floor>
auto withDeletedBytesLeft(Floor floor)
{
    const qint64 before = bareScalar("PRAGMA secure_delete");
    bareExec("PRAGMA secure_delete=FAST");
    struct Back {
        qint64 mode;
        ~Back() { bareExec(mode == 0 ? "PRAGMA secure_delete=OFF" : mode == 1 ? "PRAGMA secure_delete=ON" : "PRAGMA secure_delete=FAST"); }
    } back{before};
    return floor();
}

// The floor of the import: the file's bytes and the five numbers of each
// line read, the old rows gone and the new ones in, in one transaction.
inline void bareImport(const QString &file, qint64 issue)
{
    std::vector<std::array<int, 5>> bets;
    forEachNumberLine(bareReadFile(file), [&bets](const std::array<qint64, 8> &n, int count) {
        if (count >= 5)
            bets.push_back({int(n[0]), int(n[1]), int(n[2]), int(n[3]), int(n[4])});
    });
    storeBetRows(issue, bets);
}

// The floor of the keep-best: the rows of the issue (in ID order) and the
// ten draws before it read, every row scored and the cut chosen in memory;
// then, in one transaction, each stretch of rows that goes (neighbours in ID
// order) deleted by one statement and the rows left marked by one, deleted
// bytes left as the program leaves them. No more than that outcome needs: no
// row written twice, no row named on its own.
inline void bareKeepBest(qint64 issue, qint64 topN)
{
    struct Scored {
        qint64 id;
        qint32 seq;
        qint16 score;
    };
    // Score and 序号 in one number, in their order.
    const auto keyOf = [](const Scored &r) { return (qint64(r.score) << 32) | qint64(quint32(r.seq) ^ 0x80000000u); };
    BetScoring::Window window;
    {
        BareStatement read("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT 10");
        read.bind(1, issue);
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
        BareStatement read("SELECT ID,序号,号码1,号码2,号码3,号码4,号码5 FROM 日志表 WHERE 期号=? ORDER BY ID");
        read.bind(1, issue);
        while (read.next()) {
            const std::array<int, 5> numbers{int(read.integer(2)), int(read.integer(3)), int(read.integer(4)),
                                             int(read.integer(5)), int(read.integer(6))};
            rows.push_back({read.integer(0), qint32(read.integer(1)),
                            qint16(BetScoring::score(window, reference, numbers))});
        }
    }
    if (rows.empty())
        return;
    // The topN-th row by (score, 序号) sets the cut; rows equal to it on both keys come along.
    std::vector<qint64> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys[i] = keyOf(rows[i]);
    const size_t cutAt = size_t(std::min<qint64>(std::max<qint64>(topN, 1), qint64(rows.size()))) - 1;
    std::nth_element(keys.begin(), keys.begin() + qsizetype(cutAt), keys.end());
    const qint64 cut = keys[cutAt];
    withDeletedBytesLeft([&] {
        bareExec("BEGIN");
        {
            BareStatement drop("DELETE FROM 日志表 WHERE 期号=? AND ID BETWEEN ? AND ?");
            drop.bind(1, issue);
            for (size_t i = 0; i < rows.size();) {
                if (keyOf(rows[i]) <= cut) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end + 1 < rows.size() && keyOf(rows[end + 1]) > cut)
                    ++end;
                drop.bind(2, rows[i].id).bind(3, rows[end].id).run();
                i = end + 1;
            }
        }
        // What stays of the issue is what is kept: marked in one statement.
        BareStatement("UPDATE 日志表 SET 临时数据=? WHERE 期号=?").bind(1, BetScoring::kKept).bind(2, issue).run();
        bareExec("COMMIT");
    });
}

// The floor of the check: the draw read, then one UPDATE over the issue's
// rows that counts their hits and hands each back as it is written, the
// tally made of those: one pass over the rows, as the check makes.
inline qint64 bareCheck(qint64 issue)
{
    BareStatement draw("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?");
    draw.bind(1, issue);
    if (!draw.next())
        return 0;
    qint64 mask = 0;
    for (int p = 0; p < 5; ++p) {
        const qint64 n = draw.integer(p);
        if (n >= 1 && n <= 11)
            mask |= qint64(1) << n;
    }
    draw.reset();
    qint64 rows = 0, best = 0, five = 0, four = 0;
    bareExec("BEGIN");
    {
        BareStatement write("UPDATE 日志表 SET 买中个数=((?1>>号码1)&1)+((?1>>号码2)&1)+((?1>>号码3)&1)+((?1>>号码4)&1)+"
                            "((?1>>号码5)&1) WHERE 期号=?2 RETURNING 买中个数");
        write.bind(1, mask).bind(2, issue);
        while (write.next()) {
            const qint64 hits = write.integer(0);
            ++rows;
            best = std::max(best, hits);
            five += hits == 5;
            four += hits == 4;
        }
    }
    bareExec("COMMIT");
    return rows + best + five + four;
}

// The floor of the deletion of the whole list: one DELETE, which frees the
// list's pages whole, deleted bytes left as the program leaves them; then
// the pages the connection cached given back, as the program gives them
// back after a deletion.
inline void bareDeleteAll()
{
    withDeletedBytesLeft([] { bareExec("DELETE FROM 日志表"); });
    sqlite3_db_release_memory(sqliteHandle());
}
