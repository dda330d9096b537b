#pragma once
// The passes over the stored draws that follow a change of the history: the
// indicators of the changed draws and the scratch columns of the omission
// statistics. The history's logic (import, download, single draws) calls them
// here; the indicators and the omission statistics sit above the store, so
// they implement this (IndicatorPasses) and the main window hands it down.

#include "store/Outcome.h"

#include <QtGlobal>

class HistoryPasses {
public:
    virtual ~HistoryPasses() = default;

    // Indicator pass over the stored draws fromIssue..toIssue, inside the
    // caller's batch. Throws AppError or DbError, with nothing of it written.
    virtual void calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress) = 0;
    // The indicator pass over the whole history after an import (up to
    // toIssue), the scratch columns of the omission statistics written with
    // the indicators: no later visit of the omission page writes them. It
    // reads the stop request as it goes: Stopped keeps nothing of its own
    // (the import's batch, which it joins, is then given up by the import).
    // Throws AppError or DbError.
    virtual Outcome calcImportedHistory(qint32 toIssue, bool showProgress) = 0;
    // After draws were stored in a batch: the scratch columns of the omission
    // statistics (总期号, 遗漏数据) made what the omission page's analysis of
    // the whole history leaves, inside the caller's batch. Throws DbError.
    virtual void markOmissionScratch() = 0;
    // After a draw was stored or deleted at issue: that draw and the draws
    // after it, whose indicators look back at the draws before them, are
    // computed again. Nothing when issue is not below the latest draw.
    virtual void recomputeAfterChange(qint32 issue) = 0;
};

