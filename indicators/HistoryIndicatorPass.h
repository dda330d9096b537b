#pragma once
// The indicator columns of the draw history 历史记录: the pass that writes
// every per-draw indicator of a range of issues (temperatures included), the
// temperature pass on its own, the temperature of one draw, and the recount of
// the zone columns after the zone division changed.
//
// A range pass reads the range once, together with the ten draws before it,
// computes in memory and rewrites the rows with one prepared statement inside
// one transaction, so a failure leaves every row as it was.

#include "indicators/DrawIndicators.h"
#include "store/Outcome.h"
#include "store/Progress.h"
#include "store/Sql.h"

#include <QSqlDatabase>

#include <vector>

class HistoryIndicatorPass {
public:
    // progress: the history page's progress display (its bar, and the status
    // text through its setText).
    explicit HistoryIndicatorPass(Progress &progress = noProgress(), QSqlDatabase db = Sql::mainDb());

    // Writes every indicator column of the draws fromIssue..toIssue, the
    // temperatures included. With omissionScratch, also the scratch columns
    // of the omission statistics as their analysis leaves them (总期号 the
    // draw's position in the history, 遗漏数据 its 号码5): the rows are
    // rewritten anyway, and after an import the analysis then has nothing
    // left to write. The draw before fromIssue is read as the previous
    // draw and left alone; when there is none, the first draw of the range is
    // written with no repeats and no diagonal neighbours. The progress text
    // (the status text, through the history page's progress display) follows
    // the rows and is cleared at the end; with showProgress the progress bar
    // runs over the rows as well. Throws AppError (bad draw, bad 号码特性) or DbError,
    // with nothing written.
    void calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress, bool omissionScratch = false);
    // The pass after a text import: every draw up to toIssue, with the
    // omission scratch columns. It reads the stop request of the history's
    // progress display (its stop button, the session's end) whenever it lets
    // events through, and ends at it: Stopped, with nothing of its own kept
    // (the import's batch, which it joins, is then given up by the import).
    Outcome calcImportedHistory(qint32 toIssue, bool showProgress);
    // For each number, how many of the window draws before issue hold it. The
    // filter run scores candidate rows of issue with these.
    HitCounts hitCountsBefore(qint32 issue, int window) const;
    // Recounts 区间1..区间4 of fromIssue..toIssue from the zones of 号码特性
    // in one transaction, the progress bar running over the draws. Nothing
    // when the range holds no draw. Throws AppError (bad draw) or DbError
    // with nothing written and the bar gone.
    void calc_QuJianGeShu(qint32 fromIssue, qint32 toIssue);
    // How many draws fromIssue..toIssue holds: a recount of none shows nothing.
    int drawCount(qint32 fromIssue, qint32 toIssue) const;

    // After a draw was stored or deleted at issue: that draw (when stored) and
    // the ten stored draws after it, whose repeats, neighbours and temperatures
    // depend on it. Nothing when issue is not below the latest draw.
    void recomputeAfterChange(qint32 issue);

    // Status text while temperatures are computed.
    static QString wenDuStatusText(qint32 issue);
    // What the window says before it has the zones recounted.
    static QString zoneRecountMessage();

private:
    struct Range {
        std::vector<qint32> issues;
        std::vector<DrawNumbers> draws;
        // Up to ten draws before the range, oldest first.
        std::vector<qint32> beforeIssues;
        std::vector<DrawNumbers> before;
    };
    Range readRange(qint32 fromIssue, qint32 toIssue, bool withBefore) const;
    // Stopped when it ended at a stop request (only a stoppable pass reads it).
    Outcome writeRange(const Range &range, bool allColumns, bool showProgress, bool omissionScratch = false,
                    bool stoppable = false);

    Progress &m_progress;
    QSqlDatabase m_db;
};
