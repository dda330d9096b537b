#include "bets/BetScoring.h"

#include "filter/CombinationTable.h"
#include "store/SqliteStatement.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QSqlQuery>

#include <algorithm>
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

// Writes the scores of the first `count` rows into 临时数据.
void writeScores(const QSqlDatabase &db, const std::vector<BetRow> &rows, const std::vector<int> &scores, size_t count)
{
    SqliteStatement update(db, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE ID=?"));
    for (size_t i = 0; i < count; ++i) {
        update.bindInt(1, scores[i]);
        update.bindInt(2, rows[i].id);
        update.step();
        update.reset();
    }
}

// The cut as SQLite makes it from the written scores, for rows whose 序号 a
// row read here does not hold exactly.
void cutInSqlite(const QSqlDatabase &db, qint32 issue, qint64 topN)
{
    QSqlQuery cut = Sql::exec(db,
                              QStringLiteral("SELECT 临时数据, coalesce(序号,0) FROM 日志表 WHERE 期号=? "
                                             "ORDER BY 临时数据, coalesce(序号,0) LIMIT 1 OFFSET ?"),
                              {issue, std::max<qint64>(topN, 1) - 1});
    if (cut.next())
        Sql::exec(db,
                  QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=? AND (临时数据<? OR (临时数据=? AND "
                                 "coalesce(序号,0)<=?))"),
                  {BetScoring::kKept, issue, cut.value(0), cut.value(0), cut.value(1)});
    else
        Sql::exec(db, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=?"), {BetScoring::kKept, issue});
    cut.finish();
    Sql::exec(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND 临时数据 IS NOT ?"), {issue, BetScoring::kKept});
}

}  // namespace

BetScoring::Result BetScoring::haoMaFenXi(qint32 issue, qint64 topN, Progress &progress)
{
    Result result;
    QSqlDatabase db = Sql::mainDb();
    bool seqsExact = true;
    std::vector<BetRow> rows = CombinationTable::readIssue(db, issue, false, &seqsExact);
    result.rows = int(rows.size());
    if (rows.empty())
        return result;

    const Window window = drawWindow(issue);
    const Vector reference = referenceVector(window);

    // Scored in memory: a finished run keeps no score (its rows end as kept
    // or deleted), so only a stop writes the scores so far.
    progress.start(result.rows);
    std::vector<int> scores;
    scores.reserve(rows.size());
    for (const BetRow &row : rows) {
        scores.push_back(score(window, reference, row.stored));
        ++result.scored;
        progress.setValue(result.scored);
        Seams::events().pump();
        if (progress.stopRequested())
            break;
    }
    Transaction batch(db);
    if (result.scored < result.rows || progress.stopRequested()) {
        // A stop keeps every row; the scores written so far stay.
        writeScores(db, rows, scores, size_t(result.scored));
        batch.commit();
        result.outcome = Outcome::Stopped;
        result.kept = result.rows;
        return result;
    }

    if (seqsExact) {
        // The topN-th row by (score, 序号, a Null as 0) sets the cut; rows equal
        // to it on both keys are kept with it.
        using Key = std::pair<int, qint32>;
        std::vector<Key> keys;
        keys.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            keys.emplace_back(scores[i], rows[i].seq);
        std::optional<Key> cut;
        const size_t place = size_t(std::max<qint64>(topN, 1));
        if (place <= keys.size()) {
            std::nth_element(keys.begin(), keys.begin() + qsizetype(place - 1), keys.end());
            cut = keys[place - 1];
        }
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].removed = cut && *cut < Key{scores[i], rows[i].seq};
        // The rows were the issue's whole set: what is left of it is kept.
        CombinationTable::deleteRemoved(db, issue, rows, false);
        Sql::exec(db, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=?"), {kKept, issue});
    } else {
        writeScores(db, rows, scores, rows.size());
        cutInSqlite(db, issue, topN);
    }
    result.kept = CombinationTable::countIssue(db, issue);
    batch.commit();
    result.outcome = Outcome::Done;
    return result;
}
