#include "omission/OmissionAnalysis.h"

#include "indicators/SqliteStatement.h"
#include "store/Errors.h"
#include "store/Sql.h"

#include <algorithm>

OmissionAnalysis::OmissionAnalysis() : m_db(Sql::mainDb()) {}

namespace {

// What the last analysis on a connection left right in the scratch columns:
// every draw up to coveredIssue, as long as nothing has been written on the
// connection since (its change counter still reads `changes`). A build that
// finds this so does not read the scratch columns back.
struct ScratchMemo {
    QString connection;
    qint64 changes = -1;
    qint32 coveredIssue = 0;
};
ScratchMemo g_memo;

qint64 totalChanges(const QSqlDatabase &db)
{
    SqliteStatement q(db, QStringLiteral("SELECT total_changes()"));
    return q.step() ? q.columnInt(0) : -1;
}

WindowDraw drawOf(const SqliteStatement &read)
{
    WindowDraw d;
    for (int k = 0; k < 5; ++k) {
        const qint64 n = read.columnInt(1 + k);
        d[size_t(k)] = n >= 1 && n <= 11 ? std::uint8_t(n) : std::uint8_t(0);
    }
    return d;
}

}  // namespace

OmissionFigures OmissionAnalysis::calc_YiLouFenXi(qint32 issue) const
{
    OmissionCounter counter;
    m_scratchWrites = 0;
    const qint64 changesBefore = totalChanges(m_db);
    const bool scratchKnownRight = g_memo.connection == m_db.connectionName() && g_memo.changes == changesBefore &&
                                   issue <= g_memo.coveredIssue;
    if (scratchKnownRight) {
        SqliteStatement read(m_db, QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 "
                                                  "FROM 历史记录 WHERE 期号<=? ORDER BY 期号 ASC"));
        read.bindInt(1, issue);
        while (read.step())
            counter.add(drawOf(read));
        // A connection opened anew can meet the same counter: its newest draw tells.
        SqliteStatement newest(m_db, QStringLiteral("SELECT ifnull(总期号,-1),遗漏数据,号码5 FROM 历史记录 "
                                                    "WHERE 期号<=? ORDER BY 期号 DESC LIMIT 1"));
        newest.bindInt(1, issue);
        const int size = counter.size();
        if (!newest.step() ? size == 0 : newest.columnInt(0) == size - 1 && newest.columnInt(1) == newest.columnInt(2))
            return counter.figures();
        counter = OmissionCounter();
    }

    // The first draw whose scratch columns are not what the analysis leaves,
    // and how many such draws there are.
    qint64 firstWrong = -1;
    qint32 firstWrongIssue = 0;
    int wrong = 0;
    {
        SqliteStatement read(m_db, QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5,ifnull(总期号,-1),遗漏数据 "
                                                  "FROM 历史记录 WHERE 期号<=? ORDER BY 期号 ASC"));
        read.bindInt(1, issue);
        qint64 p = 0;
        while (read.step()) {
            counter.add(drawOf(read));
            // An empty 遗漏数据 reads as 0, which no draw's largest number is.
            if (read.columnInt(6) != p || read.columnInt(7) != read.columnInt(5)) {
                if (firstWrong < 0) {
                    firstWrong = p;
                    firstWrongIssue = qint32(read.columnInt(0));
                }
                ++wrong;
            }
            ++p;
        }
    }
    try {
        if (firstWrong >= 0) {
            renumZongQiHao(firstWrong, firstWrongIssue, issue);
            m_scratchWrites = wrong;
        }
        const bool extends = g_memo.connection == m_db.connectionName() && g_memo.changes == changesBefore;
        g_memo = {m_db.connectionName(), totalChanges(m_db), extends ? std::max(issue, g_memo.coveredIssue) : issue};
    } catch (const AppError &) {
        // Scratch only: the figures do not depend on it.
        g_memo = ScratchMemo();
    }
    return counter.figures();
}

void OmissionAnalysis::calc_YiLouFenXi(qint32 issue, std::array<qint32, 12> &YiLouValue) const
{
    YiLouValue = calc_YiLouFenXi(issue).currentOmissions();
}

void OmissionAnalysis::renumZongQiHao(qint64 fromPosition, qint32 fromIssue, qint32 issue) const
{
    SqliteStatement write(m_db, QStringLiteral(
        "UPDATE 历史记录 SET 总期号=w.p,遗漏数据=历史记录.号码5 "
        "FROM (SELECT 期号 AS q,?1-1+row_number() OVER (ORDER BY 期号) AS p "
        "      FROM 历史记录 WHERE 期号>=?2 AND 期号<=?3) AS w "
        "WHERE 历史记录.期号=w.q AND (历史记录.总期号 IS NOT w.p OR 历史记录.遗漏数据 IS NOT 历史记录.号码5)"));
    write.bindInt(1, fromPosition);
    write.bindInt(2, fromIssue);
    write.bindInt(3, issue);
    write.step();
}
