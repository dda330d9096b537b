#include "filter/CombinationTable.h"

#include "filter/RowOrder.h"
#include "store/SqliteStatement.h"
#include "store/Sql.h"
#include "store/Progress.h"
#include "store/Seams.h"

#include <algorithm>
#include <limits>
#include <utility>


void BetRow::setStored(const std::array<qint32, 5> &values)
{
    stored = values;
    inGame = true;
    for (int i = 0; i < 5; ++i) {
        const bool ok = values[size_t(i)] >= 1 && values[size_t(i)] <= 11;
        numbers[size_t(i)] = ok ? values[size_t(i)] : 0;
        inGame = inGame && ok;
    }
}

void BetRow::resetMarks()
{
    if (mark != 0 || wheel != 0 || chosen != 0 || score != 0 || marksNull)
        reset = true;
    mark = 0;
    wheel = 0;
    chosen = 0;
    score = 0;
    marksNull = false;
}

namespace CombinationTable {

namespace {
// SQLite reads a Null as 0.
qint32 intOrZero(const SqliteStatement &st, int column) { return qint32(st.columnInt(column)); }
}  // namespace

qint64 maxId(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT MAX(ID) FROM 日志表 WHERE 期号=?"));
    st.bindInt(1, issue);
    return st.step() && !st.columnIsNull(0) ? st.columnInt(0) : 0;
}

int countIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"));
    st.bindInt(1, issue);
    return st.step() ? int(st.columnInt(0)) : 0;
}

int countIssueInSteps(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement part(db, QStringLiteral("SELECT count(*), max(ID) FROM (SELECT ID FROM 日志表 WHERE 期号=?1 AND "
                                            "ID>?2 ORDER BY ID LIMIT ?3)"));
    part.bindInt(1, issue);
    part.bindInt(3, kCountStepRows);
    qint64 from = std::numeric_limits<qint64>::min();
    int rows = 0;
    for (;;) {
        part.bindInt(2, from);
        part.step();
        const int n = int(part.columnInt(0));
        from = part.columnInt(1);
        part.reset();
        rows += n;
        if (n < kCountStepRows)
            return rows;
        Seams::events().pump();
    }
}

bool hasIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM 日志表 WHERE 期号=? LIMIT 1"));
    st.bindInt(1, issue);
    return st.step();
}

int countAll(const QSqlDatabase &db)
{
    SqliteStatement st(db, QStringLiteral("SELECT count(*) FROM 日志表"));
    return st.step() ? int(st.columnInt(0)) : 0;
}

std::vector<BetRow> readIssue(const QSqlDatabase &db, qint32 issue, bool candidatesOnly, bool *seqsExact)
{
    QString sql = QStringLiteral(
        "SELECT ID,序号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据 FROM 日志表 WHERE 期号=?");
    if (candidatesOnly)
        sql += QStringLiteral(" AND 过滤标记>=0");
    std::vector<BetRow> rows;
    // SQLite orders a Null 序号 before every number.
    std::vector<char> seqNull;
    // Read as they lie, then put in 序号 and ID order here; a 序号 that is
    // neither a Null nor a 32-bit whole number needs SQLite's own order.
    const auto read = [&](const QString &text) {
        SqliteStatement st(db, text);
        st.bindInt(1, issue);
        bool exact = true;
        while (st.step()) {
            BetRow r;
            r.id = st.columnInt(0);
            bool null = false;
            r.seq = qint32(st.columnInt(1));
            if (!st.columnInt32(1, &null))
                exact = false;
            r.setStored({intOrZero(st, 2), intOrZero(st, 3), intOrZero(st, 4), intOrZero(st, 5), intOrZero(st, 6)});
            r.mark = intOrZero(st, 7);
            r.wheel = intOrZero(st, 8);
            r.chosen = intOrZero(st, 9);
            r.score = intOrZero(st, 10);
            r.marksNull = st.columnIsNull(7) || st.columnIsNull(8) || st.columnIsNull(9) || st.columnIsNull(10);
            rows.push_back(r);
            seqNull.push_back(null);
        }
        return exact;
    };
    const bool exact = read(sql);
    if (exact) {
        RowOrder::sortTogether(
            [&rows, &seqNull](size_t a, size_t b) {
                if (seqNull[a] != seqNull[b])
                    return seqNull[a] > seqNull[b];
                return rows[a].seq != rows[b].seq ? rows[a].seq < rows[b].seq : rows[a].id < rows[b].id;
            },
            rows, seqNull);
    } else {
        rows.clear();
        seqNull.clear();
        read(sql + QStringLiteral(" ORDER BY 序号 ASC, ID ASC"));
    }
    if (seqsExact)
        *seqsExact = exact;
    return rows;
}

namespace {

// Whether the reset rows are better written with one statement over the
// issue: when the issue was read whole, they are many, and every other row
// that is not written on its own holds the marks 0 already.
bool resetWholeIssue(const std::vector<BetRow> &rows, bool candidatesOnly)
{
    if (candidatesOnly)
        return false;
    size_t resetOnly = 0;
    for (const BetRow &r : rows) {
        if (r.removed || r.dirty)
            continue;
        if (r.reset)
            ++resetOnly;
        else if (r.mark != 0 || r.wheel != 0 || r.chosen != 0 || r.score != 0 || r.marksNull)
            return false;
    }
    return resetOnly >= 1024 && resetOnly * 4 >= rows.size();
}

}  // namespace

void writeBack(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows, bool candidatesOnly)
{
    Transaction tx(db);
    {
        const bool wholeIssue = resetWholeIssue(rows, candidatesOnly);
        if (wholeIssue) {
            SqliteStatement reset(db, QStringLiteral(
                "UPDATE 日志表 SET 过滤标记=0,缩水标记=0,精选标记=0,临时数据=0 WHERE 期号=?"));
            reset.bindInt(1, issue);
            reset.step();
        }
        SqliteStatement update(db, QStringLiteral(
            "UPDATE 日志表 SET 序号=?,过滤标记=?,缩水标记=?,精选标记=?,临时数据=? WHERE ID=?"));
        for (const BetRow &r : rows) {
            if (r.needsWrite() && (r.dirty || !wholeIssue)) {
                update.bindInt(1, r.seq);
                update.bindInt(2, r.mark);
                update.bindInt(3, r.wheel);
                update.bindInt(4, r.chosen);
                update.bindInt(5, r.score);
                update.bindInt(6, r.id);
                update.step();
                update.reset();
            }
        }
        deleteRemoved(db, issue, rows, candidatesOnly);
        // When every row of the issue was read, the ones still marked as
        // failed are known here; a candidates-only read left them out.
        bool failedLeft = candidatesOnly;
        for (const BetRow &r : rows)
            failedLeft = failedLeft || (!r.removed && r.mark < 0);
        if (failedLeft) {
            SqliteStatement failed(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND 过滤标记<0"));
            failed.bindInt(1, issue);
            failed.step();
        }
    }
    tx.commit();
}

void deleteRemoved(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows, bool candidatesOnly)
{
    std::vector<qint64> removed;
    for (const BetRow &r : rows)
        if (r.removed)
            removed.push_back(r.id);
    if (removed.empty())
        return;
    // A few removed rows (a stopped step, a short list) go one by one: the
    // cost follows them, not the rows read.
    if (removed.size() * 16 < rows.size()) {
        SqliteStatement remove(db, QStringLiteral("DELETE FROM 日志表 WHERE ID=? AND 期号=?"));
        remove.bindInt(2, issue);
        for (qint64 id : removed) {
            remove.bindInt(1, id);
            remove.step();
            remove.reset();
        }
        return;
    }
    // In ID order the removed rows mostly lie in long stretches (a wheel or a
    // cut keeps a few of thousands): one statement a stretch, not one a row.
    std::vector<std::pair<qint64, bool>> byId;
    byId.reserve(rows.size());
    for (const BetRow &r : rows)
        byId.emplace_back(r.id, r.removed);
    std::sort(byId.begin(), byId.end());
    // Only the rows read lie in a stretch: a candidates-only read leaves out
    // the rows whose 过滤标记 is below 0 or Null.
    SqliteStatement remove(db, candidatesOnly
                                   ? QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=? AND 过滤标记>=0")
                                   : QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?"));
    remove.bindInt(1, issue);
    for (size_t i = 0; i < byId.size();) {
        if (!byId[i].second) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end + 1 < byId.size() && byId[end + 1].second)
            ++end;
        remove.bindInt(2, byId[i].first);
        remove.bindInt(3, byId[end].first);
        remove.step();
        remove.reset();
        i = end + 1;
    }
}

int countLeft(const std::vector<BetRow> &rows)
{
    int left = 0;
    for (const BetRow &r : rows)
        left += !r.removed && r.mark >= 0 ? 1 : 0;
    return left;
}

void insertRows(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows)
{
    SqliteStatement insert(db, QStringLiteral(
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记) VALUES (?,?,?,?,?,?,?,?,0)"));
    for (const BetRow &r : rows) {
        insert.bindInt(1, r.id);
        insert.bindInt(2, r.seq);
        insert.bindInt(3, issue);
        for (int i = 0; i < 5; ++i)
            insert.bindInt(4 + i, r.stored[size_t(i)]);
        insert.step();
        insert.reset();
    }
}

void deleteIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=?"));
    st.bindInt(1, issue);
    st.step();
}

bool deleteAll(const QSqlDatabase &db, Progress &progress)
{
    const int total = countAll(db);
    progress.start(total);
    // The slice ends at the ID kDeleteSliceRows rows on, or runs to the end.
    SqliteStatement sliceEnd(db, QStringLiteral("SELECT ID FROM 日志表 ORDER BY ID LIMIT 1 OFFSET ?"));
    sliceEnd.bindInt(1, kDeleteSliceRows - 1);
    SqliteStatement remove(db, QStringLiteral("DELETE FROM 日志表 WHERE ID <= ?"));
    int done = 0;
    for (;;) {
        const bool last = !sliceEnd.step();
        const qint64 end = last ? std::numeric_limits<qint64>::max() : sliceEnd.columnInt(0);
        sliceEnd.reset();
        remove.bindInt(1, end);
        remove.step();
        remove.reset();
        done = last ? total : std::min(total, done + kDeleteSliceRows);
        progress.setValue(done);
        Seams::events().pump();
        if (progress.stopRequested())
            return false;
        if (last)
            return true;
    }
}

void deleteOtherIssues(const QSqlDatabase &db, qint32 issue)
{
    // A Null 期号 is another issue too.
    SqliteStatement st(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号 IS NOT ?"));
    st.bindInt(1, issue);
    st.step();
}

}  // namespace CombinationTable
