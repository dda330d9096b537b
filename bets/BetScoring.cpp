#include "bets/BetScoring.h"

#include "filter/CombinationTable.h"
#include "indicators/SqliteStatement.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QSqlQuery>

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

BetScoring::Result BetScoring::haoMaFenXi(qint32 issue, qint64 topN, Progress &progress)
{
    Result result;
    QSqlDatabase db = Sql::mainDb();
    const std::vector<BetRow> rows = CombinationTable::readIssue(db, issue, false);
    result.rows = int(rows.size());
    if (rows.empty())
        return result;

    const Window window = drawWindow(issue);
    const Vector reference = referenceVector(window);

    progress.start(result.rows);
    Transaction batch(db);
    {
        SqliteStatement update(db, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE ID=?"));
        for (const BetRow &row : rows) {
            update.bindInt(1, score(window, reference, row.stored));
            update.bindInt(2, row.id);
            update.step();
            update.reset();
            ++result.scored;
            progress.setValue(result.scored);
            Seams::events().pump();
            if (progress.stopRequested())
                break;
        }
    }
    if (result.scored < result.rows || progress.stopRequested()) {
        // A stop keeps every row; the scores written so far stay.
        batch.commit();
        result.outcome = Outcome::Stopped;
        result.kept = result.rows;
        return result;
    }

    // The topN-th row by (score, 序号) sets the cut; rows equal to it on both
    // keys are kept with it.
    QSqlQuery cut = Sql::exec(db,
                              QStringLiteral("SELECT 临时数据, coalesce(序号,0) FROM 日志表 WHERE 期号=? "
                                             "ORDER BY 临时数据, coalesce(序号,0) LIMIT 1 OFFSET ?"),
                              {issue, std::max<qint64>(topN, 1) - 1});
    if (cut.next())
        Sql::exec(db,
                  QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=? AND (临时数据<? OR (临时数据=? AND "
                                 "coalesce(序号,0)<=?))"),
                  {kKept, issue, cut.value(0), cut.value(0), cut.value(1)});
    else
        Sql::exec(db, QStringLiteral("UPDATE 日志表 SET 临时数据=? WHERE 期号=?"), {kKept, issue});
    cut.finish();
    Sql::exec(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND 临时数据 IS NOT ?"), {issue, kKept});
    result.kept = CombinationTable::countIssue(db, issue);
    batch.commit();
    result.outcome = Outcome::Done;
    return result;
}
