#pragma once
// The check of an issue's bets against its draw: every bet row of the issue
// gets in 买中个数 how many of its numbers were drawn, in one statement.

#include <QString>

#include <array>

struct BetCheckResult {
    // False when the check did not run (no draw or no bets); message says why.
    bool ran = false;
    QString message;
    // Numbers 1..11 of the draw (index 0 unused).
    std::array<bool, 12> drawn{};
    int bets = 0;
    int fiveHits = 0;
    int fourHits = 0;
    int best = 0;  // the largest 买中个数 written
};

class BetCheck {
public:
    // The title of the check's error messages.
    static QString errorTitle() { return QStringLiteral("出错啦!"); }

    // Writes 买中个数 of the issue's rows and counts the hits.
    static BetCheckResult checkRiZhiKaiJiang(qint32 issue);
    // The log entry of a check that ran.
    static QString logEntry(const BetCheckResult &result);
};
