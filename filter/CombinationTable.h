#pragma once
// The combination table 日志表: the candidate combinations of an issue with
// their running numbers and marks. The filter run reads an issue's rows once,
// works on them in memory and writes the outcome back in one transaction;
// these are the reads and writes it needs, straight on SQLite.

#include "indicators/DrawIndicators.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// Where a 序号 stands in SQLite's order of values (a Null first, then the
// numbers by value, whole and real alike, then texts, then blobs), told
// against the 32-bit whole numbers the run itself gives: a list from
// elsewhere may hold any value there, and the run numbers its rows in that
// order, as "ORDER BY 序号" reads them.
enum class SeqPlace : quint8 {
    Exact,  // a 32-bit whole number (or a real equal to one), which seq holds
    Null,
    Below,  // a number below every 32-bit one
    After,  // a real between seq and seq + 1, or a number above every 32-bit one (seq the largest)
    Text,
    Blob,
};

// One row of 日志表 as the expansion writes it and the filter run works on it.
// A run holds millions of them: every field is as narrow as its values.
struct BetRow {
    qint64 id = 0;
    qint32 seq = 0;  // 序号 (see seqPlace)
    // What the table held for 序号 when the row was read, when it is a
    // 32-bit whole number: the write back stores a row only where the new
    // values differ from what was read.
    qint32 readSeq = 0;
    // The marks, whole numbers of 16 bits as the columns hold them:
    qint16 mark = 0;    // 过滤标记: passes counted so far, below 0 failed
    qint16 wheel = 0;   // 缩水标记: 0 undecided, K kept, -1 removed
    qint16 chosen = 0;  // 精选标记
    qint16 score = 0;   // 临时数据
    std::array<qint16, 4> readMarks{};
    // 号码1..号码5 where they lie in 1..11, 0 for anything else, so that the
    // number masks never see a number outside the game.
    std::array<quint8, 5> balls{};
    // Counted condition steps that judged the row in the current run.
    quint8 judged = 0;
    // Bit i: 号码(i+1) as stored is odd (a Null is even).
    quint8 oddStored : 5 = 0;
    bool inGame : 1 = true;  // all five numbers lie in 1..11
    bool removed : 1 = false;
    // A step gave the row a new 序号 and marks.
    bool dirty : 1 = false;
    // resetMarks() set the four marks to 0.
    bool reset : 1 = false;
    // Where 序号 as read stands (a SeqPlace): Exact when it is stored as a
    // 32-bit whole number (not a Null, a text, a real or a larger number),
    // so readSeq is what the table holds; else seq is only the number it is
    // told against, until a step numbers the row.
    quint8 seqPlace : 3 = quint8(SeqPlace::Exact);
    // The four marks are stored as 16-bit whole numbers (not a Null, a text,
    // a real or a larger number), so readMarks is what the table holds.
    bool marksExact : 1 = true;

    DrawNumbers numbers() const { return {balls[0], balls[1], balls[2], balls[3], balls[4]}; }
    bool oddAt(int position) const { return (oddStored >> position) & 1u; }
    // Sets the four marks to 0.
    void resetMarks();
    // The row leaves the table when the outcome is written: a step removed
    // it, or it is still marked as failed.
    bool goes() const { return removed || mark < 0; }
    // A step or the reset changed what the table holds for the row.
    bool seqExact() const { return SeqPlace(seqPlace) == SeqPlace::Exact; }
    bool seqChanged() const { return dirty && (!seqExact() || seq != readSeq); }
    // The row's place in the order of 序号 the steps walk in. Rows of equal
    // keys stand in ID order when byIdWithin(key) (equal values, as SQLite
    // orders them); else they are values a 32-bit number cannot tell apart,
    // and stand in the order they were read, which is SQLite's.
    qint64 orderKey() const;
    static bool byIdWithin(qint64 key) { return (key & 3) == 2; }
    bool marksChanged() const
    {
        return (dirty || reset) && (!marksExact || std::array<qint16, 4>{mark, wheel, chosen, score} != readMarks);
    }
    bool needsWrite() const { return !goes() && (seqChanged() || marksChanged()); }

    // The numbers as stored (a Null as 0).
    void setStored(const std::array<qint32, 5> &values);
};

namespace CombinationTable {

// The largest ID of the issue's rows, 0 when it has none.
qint64 maxId(const QSqlDatabase &db, qint32 issue);
// Rows of one issue.
int countIssue(const QSqlDatabase &db, qint32 issue);
// Whether the issue has a row (without counting them).
bool hasIssue(const QSqlDatabase &db, qint32 issue);
// The rows of the issue a slice at a time, in SQLite's own order of 序号 (a
// Null first) and then ID: each slice seeks from where the last one ended in
// the index of 期号 and 序号, so a list of millions is read with the events
// let through in between, and nothing is sorted afterwards.
class IssueReader {
public:
    IssueReader(const QSqlDatabase &db, qint32 issue);
    ~IssueReader();
    IssueReader(const IssueReader &) = delete;
    IssueReader &operator=(const IssueReader &) = delete;
    // Appends about n more rows (a slice ends only after a 序号 that is a
    // 32-bit whole number, so it can seek on); false once the end is reached.
    bool readSome(std::vector<BetRow> &rows, int n);

private:
    struct Statements;
    std::unique_ptr<Statements> m_st;
    enum class Stage { Nulls, FirstNumber, SameNumber, Numbers, Done } m_stage = Stage::Nulls;
    qint64 m_lastId = 0;
    qint64 m_lastSeq = 0;
};
constexpr int kReadSliceRows = 4096;

// The outcome of rows (every row of the issue, as IssueReader read them)
// written back a slice at a time in ID order: the 序号 and marks of the rows
// whose stored values change, the removed rows and any other row still
// marked as failed deleted a stretch of neighbours at a time. A row that
// does not change costs no write. The caller holds the transaction around
// the slices.
class OutcomeWriter {
public:
    OutcomeWriter(qint32 issue, const std::vector<BetRow> &rows);
    ~OutcomeWriter();
    OutcomeWriter(const OutcomeWriter &) = delete;
    OutcomeWriter &operator=(const OutcomeWriter &) = delete;

    // Rows to update plus rows to delete.
    qint64 rowWrites() const { return m_rowWrites; }
    qint64 rowsWritten() const { return m_written; }
    // The rows the outcome leaves of those read.
    int rowsLeft() const { return m_left; }
    // Writes about n more rows through db (a long write's connection, on
    // the thread that uses it); true once everything is written.
    bool writeSome(sqlite3 *db, int n);

private:
    struct Statements;
    const BetRow &at(size_t i) const { return m_rows[m_order.empty() ? i : m_order[i]]; }
    void flushStretch(Statements &st);

    qint32 m_issue;
    const std::vector<BetRow> &m_rows;
    // Indexes of the rows in ID order; empty when the rows lie in it.
    std::vector<quint32> m_order;
    size_t m_next = 0;
    qint64 m_rowWrites = 0;
    qint64 m_written = 0;
    int m_left = 0;
    // The stretch of neighbours in ID order still to delete.
    qint64 m_stretchFirst = 0, m_stretchLast = 0;
    bool m_stretch = false;
    bool m_done = false;
};
constexpr int kWriteSliceRows = 4096;

// Rows of every other issue (a Null 期号 is another issue too), counted in
// the index of 期号: the rows of the issue itself are not visited.
int countOtherIssues(const QSqlDatabase &db, qint32 issue);
// The rows of the issue and of the other issues, without visiting the
// issue's rows: every row of the table (SQLite counts the entries of an
// index a page at a time) less those of the other issues. A list of
// millions of rows of one issue is counted in a few hundredths of a second,
// with no event turn that a stop would have to wait out.
struct IssueRows {
    int issue = 0;
    int others = 0;
};
IssueRows countIssueAndOthers(const QSqlDatabase &db, qint32 issue);

// Adds rows (ID, 序号, 期号, numbers, 过滤标记 = 0), their numbers in 1..11 as
// the expansion makes them.
void insertRows(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows);
void deleteIssue(const QSqlDatabase &db, qint32 issue);
// The rows one slice of the deletion of the whole list deletes.
constexpr int kDeleteSliceRows = 8192;
void deleteOtherIssues(const QSqlDatabase &db, qint32 issue);

}  // namespace CombinationTable
