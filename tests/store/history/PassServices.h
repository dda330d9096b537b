/*
 * Each indicator call goes first to the recording base, then to a HistoryIndicatorPass built for
 * that call on the history progress.
 */
#pragma once
// Services whose indicator passes are the indicators' own, recorded as well.

#include "Recorders.h"
#include "indicators/HistoryIndicatorPass.h"

struct PassServices : RecordingServices {
    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        RecordingServices::calc_HistoryZhiBiao(from, to, showProgress);
        // The pass runs after the base call, so a call is recorded even if the pass throws.
        HistoryIndicatorPass(historyProgress()).calc_HistoryZhiBiao(from, to, showProgress);
    }
    void recomputeAfterChange(qint32 issue) override
    {
        RecordingServices::recomputeAfterChange(issue);
        HistoryIndicatorPass(historyProgress()).recomputeAfterChange(issue);
    }
};
