/*
 * Counts, for each number 1..11, the draws in an issue range that contain it, reading the five
 * number columns of 历史记录 once.
 */
#include "charts/HaoMaCounts.h"

#include "store/SqliteStatement.h"

HaoMaCounts HaoMaCounts::count(const QSqlDatabase &db, qint32 fromIssue, qint32 toIssue)
{
    HaoMaCounts c;
    if (fromIssue > toIssue)
        return c;
    SqliteStatement read(db, QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 "
                                            "WHERE 期号>=? AND 期号<=?"));
    read.bindInt(1, fromIssue);
    read.bindInt(2, toIssue);
    while (read.step()) {
        ++c.draws;
        // A number twice in one draw still counts the draw once.
        unsigned seen = 0;
        for (int k = 0; k < 5; ++k) {
            const qint64 n = read.columnInt(k);
            // Numbers outside 1..11 are skipped, and bit n of seen marks number n within the
            // current draw only.
            if (n >= 1 && n <= 11 && !(seen & (1u << n))) {
                seen |= 1u << n;
                ++c.counts[size_t(n)];
            }
        }
    }
    return c;
}
