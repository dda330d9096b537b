#include "filter/CombinationTable.h"

#include "store/DataChanges.h"
#include "store/SqliteStatement.h"
#include "store/Sql.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// A run at 3,000,000 rows holds each of them in memory.
static_assert(sizeof(BetRow) <= 40, "a bet row grew");

void BetRow::setStored(const std::array<qint32, 5> &values)
{
    inGame = true;
    quint8 odd = 0;
    for (int i = 0; i < 5; ++i) {
        const qint32 v = values[size_t(i)];
        const bool ok = v >= 1 && v <= 11;
        balls[size_t(i)] = ok ? quint8(v) : 0;
        inGame = inGame && ok;
        odd |= quint8((v & 1) << i);
    }
    oddStored = odd;
}

qint64 BetRow::orderKey() const
{
    // A 32-bit number n is 4n + 2; what lies between two of them is 4n + 3,
    // what lies below or above them all 4n, 4n + 3 or further out.
    constexpr qint64 lowest = 4 * qint64(std::numeric_limits<qint32>::min());
    constexpr qint64 highest = 4 * qint64(std::numeric_limits<qint32>::max());
    if (dirty)
        return 4 * qint64(seq) + 2;  // the number a step gave
    switch (SeqPlace(seqPlace)) {
    case SeqPlace::Exact:
        return 4 * qint64(seq) + 2;
    case SeqPlace::Null:
        return lowest - 8;
    case SeqPlace::Below:
        return lowest - 4;
    case SeqPlace::After:
        return 4 * qint64(seq) + 3;
    case SeqPlace::Text:
        return highest + 8;
    case SeqPlace::Blob:
        break;
    }
    return highest + 12;
}

void BetRow::resetMarks()
{
    mark = 0;
    wheel = 0;
    chosen = 0;
    score = 0;
    reset = true;
}

namespace CombinationTable {

namespace {

const QString kRowColumns = QStringLiteral("ID,序号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据");

// A mark as the row keeps it: a 16-bit whole number, a larger one held at
// the nearest bound (exact is then false, as for a Null, a text or a real).
qint16 markOf(const SqliteStatement &st, int column, bool &exact)
{
    bool null = false;
    const std::optional<qint32> v = st.columnInt32(column, &null);
    const qint64 value = v ? *v : st.columnInt(column);
    exact = exact && v && !null && value >= std::numeric_limits<qint16>::min() &&
            value <= std::numeric_limits<qint16>::max();
    return qint16(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// Where the value of column stands among the 32-bit whole numbers, and
// the number it is told against.
SeqPlace placeOf(const SqliteStatement &st, int column, qint32 &seq)
{
    constexpr qint32 least = std::numeric_limits<qint32>::min(), most = std::numeric_limits<qint32>::max();
    seq = 0;
    switch (st.columnStored(column)) {
    case SqliteStatement::Stored::Null:
        return SeqPlace::Null;
    case SqliteStatement::Stored::Integer: {
        const qint64 v = st.columnInt(column);
        seq = qint32(std::clamp<qint64>(v, least, most));
        return v < least ? SeqPlace::Below : v > most ? SeqPlace::After : SeqPlace::Exact;
    }
    case SqliteStatement::Stored::Real: {
        // SQLite keeps no NaN: a real is a number, compared with whole ones by value.
        const double v = st.columnReal(column);
        if (v < double(least)) {
            seq = least;
            return SeqPlace::Below;
        }
        if (v > double(most)) {
            seq = most;
            return SeqPlace::After;
        }
        const double whole = std::floor(v);
        seq = qint32(whole);
        return whole == v ? SeqPlace::Exact : SeqPlace::After;
    }
    case SqliteStatement::Stored::Text:
        return SeqPlace::Text;
    case SqliteStatement::Stored::Blob:
        break;
    }
    return SeqPlace::Blob;
}

// A row as the statement holds it in the columns of kRowColumns. SQLite
// reads a Null as 0.
BetRow rowOf(const SqliteStatement &st)
{
    BetRow r;
    r.id = st.columnInt(0);
    r.seqPlace = quint8(placeOf(st, 1, r.seq));
    r.readSeq = r.seq;
    r.setStored({qint32(st.columnInt(2)), qint32(st.columnInt(3)), qint32(st.columnInt(4)), qint32(st.columnInt(5)),
                 qint32(st.columnInt(6))});
    bool exact = true;
    for (int k = 0; k < 4; ++k)
        r.readMarks[size_t(k)] = markOf(st, 7 + k, exact);
    r.marksExact = exact;
    r.mark = r.readMarks[0];
    r.wheel = r.readMarks[1];
    r.chosen = r.readMarks[2];
    r.score = r.readMarks[3];
    return r;
}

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

bool hasIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT 1 FROM 日志表 WHERE 期号=? LIMIT 1"));
    st.bindInt(1, issue);
    return st.step();
}

// --- Reading a slice at a time ---------------------------------------------------

struct IssueReader::Statements {
    explicit Statements(const QSqlDatabase &db)
        : nulls(db, select(QStringLiteral("序号 IS NULL AND ID>?2"), QStringLiteral("ID"))),
          first(db, select(QStringLiteral("序号 IS NOT NULL"), QStringLiteral("序号,ID"))),
          same(db, select(QStringLiteral("序号=?2 AND ID>?3"), QStringLiteral("ID"))),
          after(db, select(QStringLiteral("序号>?2"), QStringLiteral("序号,ID")))
    {
    }
    static QString select(const QString &where, const QString &order)
    {
        return QStringLiteral("SELECT ") + kRowColumns + QStringLiteral(" FROM 日志表 WHERE 期号=?1 AND ") + where +
               QStringLiteral(" ORDER BY ") + order;
    }
    // SQLite's order puts the Null 序号 first, in ID order, then the rest by
    // 序号 and ID; a slice goes on from the last row read by a seek in the
    // index of 期号 and 序号 (rows sharing a 序号 in ID order).
    SqliteStatement nulls, first, same, after;
};

IssueReader::IssueReader(const QSqlDatabase &db, qint32 issue)
    : m_st(std::make_unique<Statements>(db)), m_lastId(std::numeric_limits<qint64>::min())
{
    for (SqliteStatement *st : {&m_st->nulls, &m_st->first, &m_st->same, &m_st->after})
        st->bindInt(1, issue);
}

IssueReader::~IssueReader() = default;

bool IssueReader::readSome(std::vector<BetRow> &rows, int n)
{
    int got = 0;
    // Steps st until the slice is full at a row it can seek on from (true),
    // or st has no more rows (false).
    const auto take = [&](SqliteStatement &st, bool byNumber) {
        while (st.step()) {
            rows.push_back(rowOf(st));
            ++got;
            m_lastId = rows.back().id;
            if (byNumber && st.columnIsInteger(1))
                m_lastSeq = st.columnInt(1);
            if (got >= n && (!byNumber || st.columnIsInteger(1))) {
                st.reset();
                return true;
            }
        }
        st.reset();
        return false;
    };
    while (got < n && m_stage != Stage::Done) {
        switch (m_stage) {
        case Stage::Nulls:
            m_st->nulls.bindInt(2, m_lastId);
            if (!take(m_st->nulls, false))
                m_stage = Stage::FirstNumber;
            break;
        case Stage::FirstNumber:
            m_stage = take(m_st->first, true) ? Stage::SameNumber : Stage::Done;
            break;
        case Stage::SameNumber:
            m_st->same.bindInt(2, m_lastSeq);
            m_st->same.bindInt(3, m_lastId);
            if (!take(m_st->same, false))
                m_stage = Stage::Numbers;
            break;
        case Stage::Numbers:
            m_st->after.bindInt(2, m_lastSeq);
            m_stage = take(m_st->after, true) ? Stage::SameNumber : Stage::Done;
            break;
        case Stage::Done:
            break;
        }
    }
    return m_stage != Stage::Done;
}

// --- Writing the outcome -----------------------------------------------------------

struct OutcomeWriter::Statements {
    explicit Statements(sqlite3 *db)
        : withSeq(db, QStringLiteral("UPDATE 日志表 SET 序号=?,过滤标记=?,缩水标记=?,精选标记=?,临时数据=? WHERE ID=?")),
          marksOnly(db, QStringLiteral("UPDATE 日志表 SET 过滤标记=?,缩水标记=?,精选标记=?,临时数据=? WHERE ID=?")),
          stretch(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=? AND ID>=? AND ID<=?"))
    {
    }
    // A row whose 序号 stays is written without it: the two indexes that
    // hold 序号 are not touched.
    SqliteStatement withSeq, marksOnly, stretch;
};

OutcomeWriter::OutcomeWriter(qint32 issue, const std::vector<BetRow> &rows) : m_issue(issue), m_rows(rows)
{
    bool inIdOrder = true;
    qint64 minId = std::numeric_limits<qint64>::max(), maxId = std::numeric_limits<qint64>::min();
    for (size_t i = 0; i < rows.size(); ++i) {
        const BetRow &r = rows[i];
        if (r.goes()) {
            ++m_rowWrites;
        } else {
            ++m_left;
            m_rowWrites += r.needsWrite() ? 1 : 0;
        }
        inIdOrder = inIdOrder && (i == 0 || rows[i - 1].id < r.id);
        minId = std::min(minId, r.id);
        maxId = std::max(maxId, r.id);
    }
    if (inIdOrder || m_rowWrites == 0)
        return;
    // The rows in ID order, so that the writes go through the table in
    // its own order and the rows that go form stretches: placed by their ID
    // when the IDs lie close together (as the program numbers them), sorted
    // otherwise.
    m_order.reserve(rows.size());
    const quint64 range = quint64(maxId - minId) + 1;
    if (range <= quint64(rows.size()) * 4 + 1024) {
        std::vector<qint32> slot(size_t(range), -1);
        for (size_t i = 0; i < rows.size(); ++i)
            slot[size_t(rows[i].id - minId)] = qint32(i);
        for (qint32 i : slot)
            if (i >= 0)
                m_order.push_back(quint32(i));
    } else {
        for (size_t i = 0; i < rows.size(); ++i)
            m_order.push_back(quint32(i));
        std::sort(m_order.begin(), m_order.end(), [&rows](quint32 a, quint32 b) { return rows[a].id < rows[b].id; });
    }
}

OutcomeWriter::~OutcomeWriter() = default;

void OutcomeWriter::flushStretch(Statements &st)
{
    st.stretch.bindInt(1, m_issue);
    st.stretch.bindInt(2, m_stretchFirst);
    st.stretch.bindInt(3, m_stretchLast);
    st.stretch.step();
    st.stretch.reset();
    m_stretch = false;
}

bool OutcomeWriter::writeSome(sqlite3 *db, int n)
{
    if (m_done)
        return true;
    // Made for the slice: a slice's statements are those of its connection
    // and its thread.
    std::optional<Statements> statements;
    if (m_rowWrites > 0)
        statements.emplace(db);
    // Rows that keep what they hold cost a look, not a write; a slice looks
    // at a bounded number of them too.
    const size_t looks = size_t(n) * 64;
    size_t looked = 0;
    int budget = n;
    while (m_rowWrites > 0 && m_next < m_rows.size() && budget > 0 && looked < looks) {
        const BetRow &r = at(m_next);
        if (r.goes()) {
            if (!m_stretch)
                m_stretchFirst = r.id;
            m_stretch = true;
            m_stretchLast = r.id;
            --budget;
            ++m_written;
        } else {
            if (m_stretch)
                flushStretch(*statements);
            if (r.seqChanged() || r.marksChanged()) {
                SqliteStatement &st = r.seqChanged() ? statements->withSeq : statements->marksOnly;
                int p = 0;
                if (r.seqChanged())
                    st.bindInt(++p, r.seq);
                for (int value : {r.mark, r.wheel, r.chosen, r.score})
                    st.bindInt(++p, value);
                st.bindInt(++p, r.id);
                st.step();
                st.reset();
                --budget;
                ++m_written;
            }
        }
        ++m_next;
        ++looked;
    }
    if (m_stretch)
        flushStretch(*statements);
    if (m_rowWrites > 0 && m_next < m_rows.size())
        return false;
    m_done = true;
    return true;
}

int countOtherIssues(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("SELECT (SELECT count(*) FROM 日志表 WHERE 期号<?1) + "
                                          "(SELECT count(*) FROM 日志表 WHERE 期号>?1) + "
                                          "(SELECT count(*) FROM 日志表 WHERE 期号 IS NULL)"));
    st.bindInt(1, issue);
    return st.step() ? int(st.columnInt(0)) : 0;
}

IssueRows countIssueAndOthers(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement all(db, QStringLiteral("SELECT count(*) FROM 日志表"));
    const qint64 rows = all.step() ? all.columnInt(0) : 0;
    const int others = countOtherIssues(db, issue);
    return {int(std::clamp<qint64>(rows - others, 0, std::numeric_limits<int>::max())), others};
}

namespace {
// The bet list was written on db: MainConnection's writes are said.
void said(const QSqlDatabase &db)
{
    if (DataChanges::speaksFor(db))
        DataChanges::working().betListWritten();
}
}  // namespace

void insertRows(const QSqlDatabase &db, qint32 issue, const std::vector<BetRow> &rows)
{
    SqliteStatement insert(db, QStringLiteral(
        "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记) VALUES (?,?,?,?,?,?,?,?,0)"));
    for (const BetRow &r : rows) {
        insert.bindInt(1, r.id);
        insert.bindInt(2, r.seq);
        insert.bindInt(3, issue);
        for (int i = 0; i < 5; ++i)
            insert.bindInt(4 + i, r.balls[size_t(i)]);
        insert.step();
        insert.reset();
    }
    said(db);
}

void deleteIssue(const QSqlDatabase &db, qint32 issue)
{
    SqliteStatement st(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号=?"));
    st.bindInt(1, issue);
    st.step();
    said(db);
}

void deleteOtherIssues(const QSqlDatabase &db, qint32 issue)
{
    // A Null 期号 is another issue too.
    SqliteStatement st(db, QStringLiteral("DELETE FROM 日志表 WHERE 期号 IS NOT ?"));
    st.bindInt(1, issue);
    st.step();
    said(db);
}

}  // namespace CombinationTable
