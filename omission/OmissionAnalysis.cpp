#include "omission/OmissionAnalysis.h"

#include "omission/HistoryMirror.h"
#include "store/Errors.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

OmissionAnalysis::OmissionAnalysis() : m_db(Sql::mainDb()) {}

OmissionFigures OmissionAnalysis::calc_YiLouFenXi(qint32 issue) const
{
    HistoryMirror &history = HistoryMirror::of(m_db);
    history.update();
    const int last = history.lastPositionAtOrBelow(issue);
    m_scratchWrites = 0;
    const int first = history.firstUnmarked(last);
    if (first >= 0) {
        const int wrong = history.unmarkedCount(first, last);
        try {
            history.markScratch(first, last, [&] { renumZongQiHao(first, history.draws()[size_t(first)].issue, issue); });
            m_scratchWrites = wrong;
        } catch (const AppError &) {
            // Scratch only: the figures do not depend on it.
        }
    }
    return history.figuresThrough(last);
}

void OmissionAnalysis::markScratchColumns() const
{
    HistoryMirror &history = HistoryMirror::of(m_db);
    history.update();
    const int last = int(history.draws().size()) - 1;
    const int first = history.firstUnmarked(last);
    if (first < 0)
        return;
    const qint32 latest = history.draws().back().issue;
    history.markScratch(first, last, [&] { renumZongQiHao(first, history.draws()[size_t(first)].issue, latest); });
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
