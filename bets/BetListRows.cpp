#include "bets/BetListRows.h"

#include "store/LongWrite.h"
#include "store/Progress.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <limits>

namespace BetListRows {

namespace {

int asInt(qint64 rows) { return int(std::clamp<qint64>(rows, 0, std::numeric_limits<int>::max())); }

}  // namespace

bool any(const QSqlDatabase &db)
{
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM 日志表 LIMIT 1"));
    return st.step();
}

int count(const QSqlDatabase &db)
{
    SqliteStatement st(db, QStringLiteral("SELECT count(*) FROM 日志表"));
    return st.step() ? asInt(st.columnInt(0)) : 0;
}

int countIssue(const QSqlDatabase &db, qint32 issue) { return countWithIssue(db, issue).issue; }

Counts countWithIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT n, n - (SELECT count(*) FROM 日志表 WHERE 期号<?1) - "
                                          "(SELECT count(*) FROM 日志表 WHERE 期号>?1) - "
                                          "(SELECT count(*) FROM 日志表 WHERE 期号 IS NULL) "
                                          "FROM (SELECT count(*) AS n FROM 日志表)"));
    st.bindInt(1, issue);
    if (!st.step())
        return {};
    return {asInt(st.columnInt(0)), asInt(st.columnInt(1))};
}

Outcome deleteAll(LongWrite &write, Progress &progress)
{
    progress.start(0);
    // Without a condition SQLite frees the table's pages and its indexes'
    // whole instead of taking the rows out one by one: a long list goes in
    // a fraction of the time, and its pages are not written.
    const bool done = write.runWhileEventsGoThrough(QStringLiteral("DELETE FROM 日志表"),
                                                    [&progress] { return progress.stopRequested(); });
    return done ? Outcome::done() : Outcome::stopped();
}

}  // namespace BetListRows
