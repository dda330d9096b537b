#pragma once
// The combination table 日志表: the candidate combinations of an issue with
// their running numbers and marks. The filter run reads an issue's rows once,
// works on them in memory and writes the outcome back in one transaction;
// these are the reads and writes it needs, straight on SQLite.

#include "indicators/DrawIndicators.h"

#include <QSqlDatabase>

#include <vector>

class Progress;

// One row of 日志表 as the expansion writes it and the filter run works on it.
struct BetRow {
    qint64 id = 0;
    qint32 seq = 0;  // 序号
    // 号码1..号码5 as stored (a Null reads as 0).
    std::array<qint32, 5> stored{};
    // The same numbers where they lie in 1..11, 0 for anything else, so that
    // the number masks never see a number outside the game.
    DrawNumbers numbers{};
    bool inGame = true;  // all five numbers lie in 1..11
    int mark = 0;        // 过滤标记: passes counted so far, below 0 failed
    int wheel = 0;       // 缩水标记: 0 undecided, K kept, -1 removed
    int chosen = 0;      // 精选标记
    int score = 0;       // 临时数据
    // Counted condition steps that judged the row in the current run.
    int judged = 0;
    bool removed = false;
    // A step gave the row a new 序号 or marks: written back.
    bool dirty = false;
    // resetMarks() changed what is stored (written back too, with the other
    // reset rows in one statement when they are many).
    bool reset = false;
    // One of the four marks is stored as a Null (read as 0 above).
    bool marksNull = false;

    // Sets the four marks to 0; marks the row reset only when that changes
    // what is stored.
    void resetMarks();
    bool needsWrite() const { return !removed && (dirty || reset); }

    void setStored(const std::array<qint32, 5> &values);
};

namespace CombinationTable {

// The largest ID of the issue's rows, 0 when it has none.
qint64 maxId(const QSqlDatabase &db, qint32 issue);
// Rows of one issue.
int countIssue(const QSqlDatabase &db, qint32 issue);
// The same, counted a stretch of IDs at a time with the events let through
// between: a count of millions of rows never holds the window.
int countIssueInSteps(const QSqlDatabase &db, qint32 issue);
constexpr int kCountStepRows = 16384;
// Whether the issue has a row (without counting them).
bool hasIssue(const QSqlDatabase &db, qint32 issue);
// Rows of every issue.
int countAll(const QSqlDatabase &db);
// Rows of the issue ordered by 序号 and then ID; with candidatesOnly only
// those with 过滤标记 >= 0 (a Null mark is no candidate). seqsExact, when
// given, tells whether every 序号 is a Null or a 32-bit whole number, that is
// whether seq holds it exactly.
std::vector<BetRow> readIssue(const QSqlDatabase &db, qint32 issue, bool candidatesOnly, bool *seqsExact = nullptr);

// Writes the 序号 and marks of the rows that need it, deletes the removed rows
// and any other row of the issue marked as failed. A row that is neither
// dirty, reset nor removed costs no write, so the work follows what changed,
// not the rows read. Runs inside the caller's
// transaction when there is one. rows are the issue's rows as readIssue
// read them, with candidatesOnly as it was read.
void writeBack(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows, bool candidatesOnly);
// Deletes the removed ones of rows (the issue's rows as readIssue read them,
// with candidatesOnly as it was read).
void deleteRemoved(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows, bool candidatesOnly);
// The rows that stay after writeBack of an issue read whole (not candidates
// only): neither removed nor marked as failed.
int countLeft(const std::vector<BetRow> &rows);

// Adds rows (ID, 序号, 期号, numbers, 过滤标记 = 0).
void insertRows(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows);
void deleteIssue(const QSqlDatabase &db, qint32 issue);
// Every row of every issue, a slice of rows at a time in ID order: the
// display shows the rows deleted and the events go through after each slice.
// False when a stop ended it (at a slice's end, the last one too): the caller
// runs it in a transaction and rolls that back.
bool deleteAll(const QSqlDatabase &db, Progress &progress);
// The rows one slice of deleteAll deletes.
constexpr int kDeleteSliceRows = 8192;
void deleteOtherIssues(const QSqlDatabase &db, qint32 issue);

}  // namespace CombinationTable
