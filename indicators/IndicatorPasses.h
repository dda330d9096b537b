#pragma once
// The history's passes (HistoryPasses) as the indicators make them: each a
// HistoryIndicatorPass on the history page's progress display. The scratch
// columns of the omission statistics belong to the omission analysis, which
// sits above the indicators: the main window hands its marker in.

#include "store/HistoryPasses.h"

#include <functional>

class Progress;

class IndicatorPasses : public HistoryPasses {
public:
    // progress: looked up at each pass (the main window makes the display
    // after the pages that use these passes).
    IndicatorPasses(std::function<Progress &()> progress, std::function<void()> markOmissionScratch);

    void calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress) override;
    Outcome calcImportedHistory(qint32 toIssue, bool showProgress) override;
    void markOmissionScratch() override;
    void recomputeAfterChange(qint32 issue) override;

private:
    std::function<Progress &()> m_progress;
    std::function<void()> m_markOmissionScratch;
};
