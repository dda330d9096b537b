#pragma once
// The whole bet list 日志表 at once: its rows counted, an issue's rows
// counted, the whole list deleted. Each count is one count of an index's
// entries, which SQLite makes page by page without reading a row: a few
// hundredths of a second for millions of bets.

#include "store/Outcome.h"

#include <QSqlDatabase>

class LongWrite;
class Progress;

namespace BetListRows {

// Whether the list has a row (without counting them).
bool any(const QSqlDatabase &db);
// The rows of every issue.
int count(const QSqlDatabase &db);
// The rows of the issue: those of the list less those of every other issue
// (a Null 期号 is another issue too), which lie on both sides of the issue's
// in the index of 期号 and are counted there without visiting the issue's.
int countIssue(const QSqlDatabase &db, qint32 issue);
// The same with the rows of the whole list, which it counts anyway: an
// operation on the issue that knows what it removed knows the list's rows
// after it without a second count.
struct Counts {
    int list = 0;
    int issue = 0;
};
Counts countWithIssue(const QSqlDatabase &db, qint32 issue);
// Every row of every issue, in the write's transaction: one statement that
// frees the list's pages whole, on the write's own thread while the events
// go through (a busy display, without a count). Stopped when a stop ended
// it: the caller gives the write up, and the list is as it was.
Outcome deleteAll(LongWrite &write, Progress &progress);

}  // namespace BetListRows
