#include "omission/OmissionAnalysis.h"

#include "omission/HistoryMirror.h"
#include "store/DataChanges.h"
#include "store/Errors.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <limits>
#include <optional>

OmissionAnalysis::OmissionAnalysis() : m_db(Sql::mainDb()) {}

OmissionFigures OmissionAnalysis::calc_YiLouFenXi(qint32 issue) const
{
    HistoryMirror &history = HistoryMirror::of(m_db);
    history.update();
    const int last = history.lastPositionAtOrBelow(issue);
    const int first = history.firstUnmarked(last);
    if (first >= 0) {
        try {
            history.markScratch(first, last, [&](const auto &) {
                return renumZongQiHao(first, history.draws()[size_t(first)].issue, issue);
            });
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
    int first = history.firstUnmarked(last);
    // Inside a batch the copy holds the draws as they were before it: the
    // draws the batch wrote so far (and every one after them, whose place may
    // have moved) are marked too, from the lowest of them.
    std::optional<qint32> lowest;
    if (DataChanges::speaksFor(m_db) && DataChanges::working().insideBatch()) {
        const HistoryChange &batch = DataChanges::working().historyInBatch();
        if (batch.whole)
            lowest = std::numeric_limits<qint32>::min();
        else if (!batch.issues.empty())
            lowest = *std::min_element(batch.issues.begin(), batch.issues.end());
    }
    if (lowest) {
        const int at = history.lastPositionAtOrBelow(*lowest - (*lowest > std::numeric_limits<qint32>::min())) + 1;
        first = first < 0 ? at : std::min(first, at);
    }
    if (first < 0 || (first > last && !lowest))
        return;
    qint32 fromIssue = first <= last ? history.draws()[size_t(first)].issue : *lowest;
    if (lowest)
        fromIssue = std::min(fromIssue, *lowest);
    // Inside an operation, which keeps the window's other work waiting: the
    // window answers while a history written whole is numbered.
    history.markScratch(first, last, [&](const auto &say) {
        return renumZongQiHao(first, fromIssue, std::numeric_limits<qint32>::max(), say);
    });
}

std::vector<qint32> OmissionAnalysis::renumZongQiHao(
    qint64 fromPosition, qint32 fromIssue, qint32 issue,
    const std::function<void(const std::vector<qint32> &)> &sayBetween) const
{
    // A slice is the draws from its first issue up to the one kSliceDraws
    // places on, numbered on from where the slice before ended.
    constexpr int kSliceDraws = 2048;
    SqliteStatement sliceEnd(m_db, QStringLiteral("SELECT 期号 FROM 历史记录 WHERE 期号>=?1 AND 期号<=?2 "
                                                  "ORDER BY 期号 LIMIT 1 OFFSET ?3"));
    SqliteStatement write(m_db, QStringLiteral(
        "UPDATE 历史记录 SET 总期号=w.p,遗漏数据=历史记录.号码5 "
        "FROM (SELECT 期号 AS q,?1-1+row_number() OVER (ORDER BY 期号) AS p "
        "      FROM 历史记录 WHERE 期号>=?2 AND 期号<=?3) AS w "
        "WHERE 历史记录.期号=w.q AND (历史记录.总期号 IS NOT w.p OR 历史记录.遗漏数据 IS NOT 历史记录.号码5) "
        "RETURNING 历史记录.期号"));
    sliceEnd.bindInt(2, issue);
    sliceEnd.bindInt(3, kSliceDraws - 1);
    std::vector<qint32> written;
    for (qint64 position = fromPosition;; position += kSliceDraws) {
        sliceEnd.bindInt(1, fromIssue);
        const bool whole = sliceEnd.step();
        const qint32 to = whole ? qint32(sliceEnd.columnInt(0)) : issue;
        sliceEnd.reset();
        write.bindInt(1, position);
        write.bindInt(2, fromIssue);
        write.bindInt(3, to);
        while (write.step())
            written.push_back(qint32(write.columnInt(0)));
        write.reset();
        if (!whole || to >= issue)
            return written;
        fromIssue = to + 1;
        if (sayBetween) {
            sayBetween(written);
            written.clear();
            Seams::events().pump();
        }
    }
}
