#include "store/HistoryEditor.h"

#include "store/Errors.h"
#include "store/HistoryStore.h"
#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"

void HistoryEditor::saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers, bool recompute)
{
    HistoryStore().saveHistoryRecord(issue, date, numbers);
    if (!recompute)
        return;
    try {
        // Below the latest draw the recompute covers the draw itself and the ones after it.
        if (issue < IssueQueries().getMaxQiHao())
            m_services.recomputeAfterChange(issue);
        else
            m_services.calc_HistoryZhiBiao(issue, issue, false);
    } catch (const AppError &) {
        // The draw is stored; a pass that fails ends the store quietly.
        return;
    }
    m_view.refreshHistoryView(true);
}

void HistoryEditor::deleteDraw(qint32 issue)
{
    HistoryStore().deleteIssue(issue);
    afterDrawDeleted(issue);
}

void HistoryEditor::afterDrawDeleted(qint32 issue) { m_services.recomputeAfterChange(issue); }
