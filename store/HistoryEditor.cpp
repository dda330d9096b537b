#include "store/HistoryEditor.h"

#include "store/Errors.h"
#include "store/HistoryPasses.h"
#include "store/HistoryStore.h"
#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"

void HistoryEditor::saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers, bool recompute)
{
    if (!recompute) {
        HistoryStore().saveHistoryRecord(issue, date, numbers);
        return;
    }
    {
        // The draw is kept with its indicators or not at all: a pass that
        // fails (a full disk too) takes the draw back and throws.
        Transaction entry(Sql::mainDb());
        HistoryStore().saveHistoryRecord(issue, date, numbers);
        // Below the latest draw the recompute covers the draw itself and the
        // ones after it, which may have moved a place down: their omission
        // scratch follows, a slice at a time with the events going through.
        if (issue < IssueQueries().getMaxQiHao()) {
            m_passes.recomputeAfterChange(issue);
            m_passes.markOmissionScratch();
        } else
            m_passes.calc_HistoryZhiBiao(issue, issue, false);
        entry.commit();
    }
    m_view.refreshHistoryView(true);
}

void HistoryEditor::deleteDraw(qint32 issue)
{
    HistoryStore().deleteIssue(issue);
    afterDrawDeleted(issue);
}

void HistoryEditor::afterDrawDeleted(qint32 issue)
{
    m_passes.recomputeAfterChange(issue);
    // The draws after it moved up a place: their omission scratch is written
    // now, a slice at a time with the events going through, not all at once
    // when the omission page is next seen.
    m_passes.markOmissionScratch();
}
