#include "store/HistoryEditor.h"

#include "store/HistoryStore.h"
#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"

void HistoryEditor::saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers, bool recompute)
{
    HistoryStore().saveHistoryRecord(issue, date, numbers);
    if (!recompute)
        return;
    m_services.calc_HistoryZhiBiao(issue, issue, false);
    if (issue < IssueQueries().getMaxQiHao())
        m_services.recalcFollowingDraws(issue);
    m_view.refreshHistoryView(true);
}

void HistoryEditor::deleteDraw(qint32 issue)
{
    HistoryStore().deleteIssue(issue);
    afterDrawDeleted(issue);
}

void HistoryEditor::afterDrawDeleted(qint32 issue)
{
    if (issue < IssueQueries().getMaxQiHao())
        m_services.recalcFollowingDraws(issue);
}
