#pragma once
// The omission analysis of the numbers up to an issue: the figures counted
// over the history's copy in memory (HistoryMirror, brought up to date from
// what changed), and the two scratch columns of the draw history (总期号,
// 遗漏数据) brought to what the analysis leaves behind, a slice of draws at a
// time by one statement that skips the rows already right.
//
// An issue that is not stored is measured from the newest stored draw at or
// below it; an issue before the first draw gives an empty window.

#include "omission/NumberOmission.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class OmissionAnalysis {
public:
    OmissionAnalysis();
    explicit OmissionAnalysis(QSqlDatabase db) : m_db(std::move(db)) {}

    // The figures up to issue. Throws DbError when the draws cannot be read;
    // a failed scratch write does not stop it (nothing reads those columns
    // but the analyses, which write them first).
    OmissionFigures calc_YiLouFenXi(qint32 issue) const;
    // The scratch columns of the whole history made what an analysis up to
    // the latest draw leaves, as an import or a download does inside its
    // batch. Unlike the analysis, a failed write throws (DbError): the batch
    // is not kept.
    void markScratchColumns() const;
    // Stands in for the analysis where there is nothing to analyse.
    static void emptySub_YLFX(qint32 issue) { (void)issue; }

private:
    // Numbers the window in 总期号 (0 .. N-1 in issue order) and leaves the
    // draw's largest number in 遗漏数据, the state the marking of the numbers
    // 1..11 in turn ends in. Rewrites from the draw fromIssue (at fromPosition)
    // up to issue, only the rows that differ, and returns their issues. A
    // slice of draws at a time: given sayBetween, the events go through
    // between two slices, and what was written before them is handed to it
    // first (to be said) and left out of what is returned.
    std::vector<qint32> renumZongQiHao(
        qint64 fromPosition, qint32 fromIssue, qint32 issue,
        const std::function<void(const std::vector<qint32> &)> &sayBetween = {}) const;

    QSqlDatabase m_db;
};
