/*
 * Adapts HistoryPasses to HistoryIndicatorPass: each call builds a new pass on whatever progress
 * display the stored function returns at that moment, and markOmissionScratch calls the handed-in
 * marker only when one was given.
 */
#include "indicators/IndicatorPasses.h"

#include "indicators/HistoryIndicatorPass.h"

IndicatorPasses::IndicatorPasses(std::function<Progress &()> progress, std::function<void()> markOmissionScratch)
    : m_progress(std::move(progress)), m_markOmissionScratch(std::move(markOmissionScratch))
{
}

void IndicatorPasses::calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress)
{
    // The omission scratch columns are left as they are here.
    HistoryIndicatorPass(m_progress()).calc_HistoryZhiBiao(fromIssue, toIssue, showProgress);
}

Outcome IndicatorPasses::calcImportedHistory(qint32 toIssue, bool showProgress)
{
    return HistoryIndicatorPass(m_progress()).calcImportedHistory(toIssue, showProgress);
}

void IndicatorPasses::markOmissionScratch()
{
    if (m_markOmissionScratch)
        m_markOmissionScratch();
}

void IndicatorPasses::recomputeAfterChange(qint32 issue) { HistoryIndicatorPass(m_progress()).recomputeAfterChange(issue); }
