#pragma once
// How often each number 1..11 came out over a range of issues: one read of the
// range's draws, counted in memory. A range whose first issue lies after its
// last holds no draws.

#include <QSqlDatabase>

#include <array>

struct HaoMaCounts {
    // Draws in the range: the full scale of every bar.
    int draws = 0;
    // Draws holding number n, index 1..11.
    std::array<int, 12> counts{};

    bool operator==(const HaoMaCounts &) const = default;

    // Throws DbError.
    static HaoMaCounts count(const QSqlDatabase &db, qint32 fromIssue, qint32 toIssue);
};
