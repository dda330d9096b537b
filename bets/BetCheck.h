#pragma once
// The check of an issue's bets against its draw: every bet row of the issue
// gets in 买中个数 how many of its numbers were drawn. The rows are written a
// block at a time in one long write (LongWrite), the display showing the rows
// done and the stop read after each block.

#include "store/Outcome.h"

#include <QString>

#include <array>

struct BetCheckResult {
    // Done when every row was written; Failed when the check did not run (no
    // draw or no bets), its failure saying why; Stopped when a stop ended
    // it, nothing of it written.
    Outcome outcome;
    // Numbers 1..11 of the draw (index 0 unused).
    std::array<bool, 12> drawn{};
    int bets = 0;
    // The rows of the whole list, which the check leaves as many.
    int listRows = 0;
    int fiveHits = 0;
    int fourHits = 0;
    int best = 0;  // the largest 买中个数 written
};

class Progress;

class BetCheck {
public:
    // The title of the check's error messages.
    static QString errorTitle() { return QStringLiteral("出错啦!"); }

    // The rows written between two looks at the display and its stop.
    static constexpr int kBlockRows = 8192;

    // Writes 买中个数 of the issue's rows and counts the hits as they are
    // written. The display shows 0 to the number of bets; a stop leaves every
    // row as it was.
    static BetCheckResult checkRiZhiKaiJiang(qint32 issue, Progress &progress);
    // The log entry of a check that was done.
    static QString logEntry(const BetCheckResult &result);
};
