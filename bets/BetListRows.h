#pragma once
// The whole bet list 日志表 at once: counted or deleted a slice of rows at a
// time in ID order, the events let through between slices, so that a list
// of millions of bets never holds the window for longer than a slice.

#include <QSqlDatabase>

class Progress;

namespace BetListRows {

// Whether the list has a row (without counting them).
bool any(const QSqlDatabase &db);
// The rows of every issue, counted a stretch of IDs at a time.
int countInSteps(const QSqlDatabase &db);
constexpr int kCountStepRows = 32768;
// Every row of every issue, a slice at a time (CombinationTable's slice) in
// ID order; the rows are counted in steps first, and the display goes from 0
// to that count. False when a stop ended it (at a slice's end, the last one
// too): the caller runs it in a transaction and rolls that back.
bool deleteAll(const QSqlDatabase &db, Progress &progress);

}  // namespace BetListRows
