#pragma once
// The indicator pass over every stored draw, as a download over the whole
// history runs it: for a test's history that needs its indicators.

#include "indicators/HistoryIndicatorPass.h"
#include "store/IssueQueries.h"

inline void passOverWholeHistory()
{
    const IssueQueries q;
    HistoryIndicatorPass().calc_HistoryZhiBiao(q.getFirstQiHao(), q.getMaxQiHao(), false);
}
