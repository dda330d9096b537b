#pragma once
// Keep the best: every bet row of an issue gets a score from the ten draws
// before the issue (lower is better); the N rows with the lowest scores are
// kept with the mark 999 in 临时数据 and the other rows of the issue are
// deleted. A stopped run leaves every row as it was.

#include "store/IssueQueries.h"
#include "store/Outcome.h"

#include <array>

class Progress;

class BetScoring {
public:
    // The mark of a kept row; every score lies between 215 and 480.
    static constexpr int kKept = 999;

    // The draws before an issue: D(d, p) is number p of the d-th draw before
    // it (d = 1 the latest), S(d) its sum; fewer than ten draws fill the high
    // indexes and leave the low ones 0.
    struct Window {
        IssueQueries::HistoryArray draws{};
        std::array<int, 11> sums{};
    };
    static Window drawWindow(qint32 issue);

    // How the latest draw relates to the four before it (positions 0..109).
    using Vector = std::array<int, 463>;
    static Vector referenceVector(const Window &w);
    // The score of one bet.
    static int score(const Window &w, const Vector &reference, const std::array<int, 5> &numbers);

    // The rows deleted and marked between two looks at the events; the rows
    // are read and scored one at a time, the events let through after each.
    static constexpr int kBlockRows = 8192;

    struct Result {
        // Done (also when the issue had no rows) or Stopped.
        Outcome outcome;
        int rows = 0;    // rows of the issue when it began
        int scored = 0;  // rows scored
        int kept = 0;    // rows left
        int listRows = 0;  // rows of the whole list when it began
    };
    // Scores the issue's rows in ID order, testing the stop request after
    // each row; only an ID, a 序号 and a score are held for each. Unless
    // stopped, marks the best topN (ties on both score and 序号 with the
    // topN-th row come along) and deletes the others of the issue, a block at
    // a time in one long write (LongWrite), the stop read after each block.
    // A stop at any point, the write's included, leaves every row as it was.
    static Result haoMaFenXi(qint32 issue, qint64 topN, Progress &progress);
};
