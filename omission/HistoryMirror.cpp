#include "omission/HistoryMirror.h"

#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QScopedValueRollback>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace {

// Two touched draws this close (in positions) are read again in one range.
constexpr int kNear = 32;
// Past this many draws named and not read again yet, the whole history is
// read again anyway.
constexpr std::size_t kMostDrawsNamedUnread = std::size_t(1) << 22;

// The scratch columns come compared already: two values to fetch, not four.
const QString kColumns = QStringLiteral(
    "SELECT 期号,号码1,号码2,号码3,号码4,号码5,"
    "CASE WHEN 总期号 BETWEEN 0 AND 2147483647 THEN 总期号 ELSE -1 END,遗漏数据 IS 号码5 FROM 历史记录 ");

HistoryMirror::Draw drawOf(const SqliteStatement &row)
{
    HistoryMirror::Draw d;
    d.issue = qint32(row.columnInt(0));
    // An empty number reads as 0, like any number outside 1..11.
    for (int k = 0; k < 5; ++k) {
        const qint64 n = row.columnInt(1 + k);
        d.numbers[size_t(k)] = n >= 1 && n <= 11 ? std::uint8_t(n) : std::uint8_t(0);
    }
    d.position = qint32(row.columnInt(6));
    // As the rewrite compares them: "遗漏数据 IS 号码5".
    d.marked = row.columnInt(7) != 0;
    return d;
}

bool byIssue(const HistoryMirror::Draw &d, qint32 issue) { return d.issue < issue; }

}  // namespace

HistoryMirror::HistoryMirror(QString connection) : m_connection(std::move(connection))
{
    m_told = m_connection == QLatin1String(kMainConnection);
    if (m_told)
        m_following = QObject::connect(&DataChanges::working(), &DataChanges::historyChanged,
                                       [this](const HistoryChange &change) { follow(change); });
}

HistoryMirror::~HistoryMirror() { QObject::disconnect(m_following); }

HistoryMirror &HistoryMirror::of(const QSqlDatabase &db)
{
    static std::map<QString, std::unique_ptr<HistoryMirror>> mirrors;
    std::unique_ptr<HistoryMirror> &m = mirrors[db.connectionName()];
    if (!m)
        m = std::make_unique<HistoryMirror>(db.connectionName());
    return *m;
}

void HistoryMirror::follow(const HistoryChange &change)
{
    // What the copy said of its own marks it holds already.
    if (m_sayingOwnMarks)
        return;
    // Only noted here: the slot may run while a batch is given up.
    if (change.whole || m_named.size() + change.issues.size() > kMostDrawsNamedUnread) {
        m_complete = false;
        m_ahead.reset();
        std::vector<qint32>().swap(m_named);
        return;
    }
    // A copy not read yet reads every draw as it is anyway.
    if (m_complete || m_ahead)
        m_named.insert(m_named.end(), change.issues.begin(), change.issues.end());
}

void HistoryMirror::update()
{
    // Looked up each time: a copy kept here would keep the connection from closing.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!m_told || (!m_complete && !m_ahead)) {
        readWhole(db);
        return;
    }
    if (!m_complete)
        readAheadTo(db, -1);
    if (m_named.empty())
        return;
    std::vector<qint32> issues;
    issues.swap(m_named);
    std::sort(issues.begin(), issues.end());
    issues.erase(std::unique(issues.begin(), issues.end()), issues.end());
    if (issues.size() > rereadLimit())
        readWhole(db);
    else
        readAgain(db, issues);
}

std::size_t HistoryMirror::rereadLimit() const { return m_draws.size() / 8 + 256; }

bool HistoryMirror::readAhead(int rows)
{
    if (!m_told)
        return true;
    // Up to date, or few enough draws named to be read again at once; a long
    // list (an import) is read ahead as a whole read.
    if (m_complete && m_named.size() <= rereadLimit())
        return true;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!m_ahead) {
        // Draws named from here on are read again once the slices are done.
        m_complete = false;
        m_named.clear();
        m_ahead.emplace();
        // Room for every draw from the start: a copy grown slice by slice
        // would otherwise be moved whole into new memory now and then, in
        // one slice, and new memory is slow to come by the first time.
        SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM 历史记录"));
        m_ahead->reserve(std::max(m_draws.size(), std::size_t(count.step() ? count.columnInt(0) : 0)) + 64);
    }
    return readAheadTo(db, rows);
}

bool HistoryMirror::insideTransaction() const
{
    sqlite3 *handle = Sql::sqliteHandle(QSqlDatabase::database(m_connection, false));
    return handle && sqlite3_get_autocommit(handle) == 0;
}

bool HistoryMirror::readAheadTo(const QSqlDatabase &db, int rows)
{
    SqliteStatement read(db, kColumns + QStringLiteral("WHERE 期号>? ORDER BY 期号 LIMIT ?"));
    read.bindInt(1, m_ahead->empty() ? std::numeric_limits<qint64>::min() : m_ahead->back().issue);
    read.bindInt(2, rows);
    int got = 0;
    while (read.step()) {
        m_ahead->push_back(drawOf(read));
        ++got;
    }
    if (rows >= 0 && got == rows)
        return false;
    m_draws.swap(*m_ahead);
    m_ahead.reset();
    m_complete = true;
    changedFrom(0);
    return true;
}

void HistoryMirror::readWhole(const QSqlDatabase &db)
{
    m_ahead.reset();
    // Draws named from here on are read again at the next update.
    m_named.clear();
    std::vector<Draw> draws;
    draws.reserve(m_draws.size() + 64);
    SqliteStatement read(db, kColumns + QStringLiteral("ORDER BY 期号"));
    while (read.step())
        draws.push_back(drawOf(read));
    m_draws.swap(draws);
    m_complete = true;
    changedFrom(0);
}

void HistoryMirror::readAgain(const QSqlDatabase &db, const std::vector<qint32> &issues)
{
    const auto at = [this](qint32 issue) {
        return int(std::lower_bound(m_draws.begin(), m_draws.end(), issue, byIssue) - m_draws.begin());
    };
    const int first = at(issues.front());
    std::vector<Draw> tail;
    tail.reserve(m_draws.size() - size_t(first) + issues.size());
    SqliteStatement read(db, kColumns + QStringLiteral("WHERE 期号>=? AND 期号<=? ORDER BY 期号"));
    int kept = first;
    for (size_t i = 0; i < issues.size();) {
        // A run of named draws close to each other, read in one range.
        size_t j = i;
        while (j + 1 < issues.size() && at(issues[j + 1]) - at(issues[j]) <= kNear)
            ++j;
        const int from = at(issues[i]);
        tail.insert(tail.end(), m_draws.begin() + kept, m_draws.begin() + from);
        read.bindInt(1, issues[i]);
        read.bindInt(2, issues[j]);
        while (read.step())
            tail.push_back(drawOf(read));
        read.reset();
        kept = int(std::upper_bound(m_draws.begin() + from, m_draws.end(), issues[j],
                                    [](qint32 issue, const Draw &d) { return issue < d.issue; }) -
                   m_draws.begin());
        i = j + 1;
    }
    tail.insert(tail.end(), m_draws.begin() + kept, m_draws.end());
    m_draws.resize(size_t(first));
    m_draws.insert(m_draws.end(), tail.begin(), tail.end());
    changedFrom(first);
}

void HistoryMirror::changedFrom(int first)
{
    if (m_countedThrough >= first) {
        m_counter = OmissionCounter();
        m_countedThrough = -1;
    }
    m_markedThrough = std::min(m_markedThrough, first - 1);
}

int HistoryMirror::lastPositionAtOrBelow(qint32 issue) const
{
    return int(std::upper_bound(m_draws.begin(), m_draws.end(), issue,
                                [](qint32 i, const Draw &d) { return i < d.issue; }) -
               m_draws.begin()) -
           1;
}

OmissionFigures HistoryMirror::figuresThrough(int last)
{
    if (m_countedThrough > last) {
        m_counter = OmissionCounter();
        m_countedThrough = -1;
    }
    for (int p = m_countedThrough + 1; p <= last; ++p)
        m_counter.add(m_draws[size_t(p)].numbers);
    m_countedThrough = last;
    return m_counter.figures();
}

int HistoryMirror::firstUnmarked(int last)
{
    for (int p = m_markedThrough + 1; p <= last; ++p) {
        const Draw &d = m_draws[size_t(p)];
        if (d.position != p || !d.marked)
            return p;
        m_markedThrough = p;
    }
    return -1;
}

void HistoryMirror::setMarked(int from, int last)
{
    for (int p = from; p <= last; ++p) {
        m_draws[size_t(p)].position = p;
        m_draws[size_t(p)].marked = true;
    }
    if (m_markedThrough >= from - 1)
        m_markedThrough = std::max(m_markedThrough, last);
}

void HistoryMirror::marked(int from, int last, const std::vector<qint32> &written)
{
    // Inside a batch the copy may lack the batch's own draws, and what was
    // written may yet be given up: the draws are read again once it is over.
    if (!(m_told && DataChanges::working().insideBatch()))
        setMarked(from, last);
    sayMarks(written);
}

void HistoryMirror::sayMarks(const std::vector<qint32> &written)
{
    // Said as every writer of the draws says what it wrote.
    if (!m_told || written.empty())
        return;
    if (DataChanges::working().insideBatch()) {
        DataChanges::working().historyWritten(written);
        return;
    }
    const QScopedValueRollback<bool> saying(m_sayingOwnMarks, true);
    DataChanges::working().historyWritten(written);
}
