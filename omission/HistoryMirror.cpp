#include "omission/HistoryMirror.h"

#include "store/LongWrite.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

// What a connection wrote to 历史记录 since it was last asked: the issues of
// the draws inserted, deleted or changed, or "lost" when that is not known.
// It lives as long as its connection has it registered (the SQL function
// holds it) and as long as a mirror looks at it.
class HistoryJournal {
public:
    sqlite3 *handle = nullptr;
    bool alive = true;   // its connection still has it
    bool lost = false;   // read everything again
    int paused = 0;      // the mirror writes the scratch columns itself
    std::vector<qint32> issues;

    void note(sqlite3_int64 issue)
    {
        if (paused > 0 || lost)
            return;
        if (issue < std::numeric_limits<qint32>::min() || issue > std::numeric_limits<qint32>::max() ||
            issues.size() >= kMostKept) {
            loseTrack();
            return;
        }
        issues.push_back(qint32(issue));
    }
    void loseTrack()
    {
        lost = true;
        std::vector<qint32>().swap(issues);
    }

    // Past this many the whole history is read again anyway.
    static constexpr std::size_t kMostKept = 1 << 22;
};

namespace {

const char kTable[] = "历史记录";
const char kFunction[] = "pravik_draw_written";
const QString kTrigger = QStringLiteral("pravik_draw_written");
// Two touched draws this close (in positions) are read again in one range.
constexpr int kNear = 32;

void noteHookedRow(void *journal, int op, const char *database, const char *table, sqlite3_int64 rowid)
{
    // Updates come through the trigger, which knows the columns; 期号 is the rowid.
    if (op != SQLITE_UPDATE && std::strcmp(table, kTable) == 0 && std::strcmp(database, "main") == 0)
        static_cast<HistoryJournal *>(journal)->note(rowid);
}

void noteRolledBack(void *journal) { static_cast<HistoryJournal *>(journal)->loseTrack(); }

void noteTriggered(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto &journal = **static_cast<std::shared_ptr<HistoryJournal> *>(sqlite3_user_data(context));
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_INTEGER)
            journal.note(sqlite3_value_int64(argv[i]));
        else
            journal.loseTrack();
    }
    sqlite3_result_null(context);
}

void releaseJournal(void *holder)
{
    auto *journal = static_cast<std::shared_ptr<HistoryJournal> *>(holder);
    (*journal)->alive = false;
    delete journal;
}

bool execOn(sqlite3 *handle, const char *sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Registers a new journal on the connection: the function the trigger calls,
// the trigger, the update hook and the rollback hook. nullptr when the table
// is not keyed by its issue or SQLite refused.
std::shared_ptr<HistoryJournal> attachJournal(sqlite3 *handle, const QSqlDatabase &db)
{
    {
        SqliteStatement keyed(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('历史记录') "
                                                 "WHERE name='期号' AND pk=1 AND upper(type)='INTEGER'"));
        if (!keyed.step() || keyed.columnInt(0) != 1)
            return nullptr;
    }
    // The hooks of an earlier journal go first: the function registered below
    // replaces that journal's, and SQLite then lets go of it, so no hook may
    // point at it any more, whatever fails after.
    sqlite3_update_hook(handle, nullptr, nullptr);
    sqlite3_rollback_hook(handle, nullptr, nullptr);
    auto journal = std::make_shared<HistoryJournal>();
    journal->handle = handle;
    // SQLite owns the holder from here on, also when it refuses. The
    // function has side effects: only statements of the program's own and
    // its temporary trigger may call it, never a file's schema.
    auto *holder = new std::shared_ptr<HistoryJournal>(journal);
    if (sqlite3_create_function_v2(handle, kFunction, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, holder, &noteTriggered,
                                   nullptr, nullptr, &releaseJournal) != SQLITE_OK)
        return nullptr;
    if (!execOn(handle, "DROP TRIGGER IF EXISTS temp.pravik_draw_written") ||
        !execOn(handle, "CREATE TEMP TRIGGER pravik_draw_written "
                        "AFTER UPDATE OF 期号,号码1,号码2,号码3,号码4,号码5,遗漏数据,总期号 ON main.历史记录 "
                        "BEGIN SELECT pravik_draw_written(OLD.期号,NEW.期号); END"))
        return nullptr;
    sqlite3_update_hook(handle, &noteHookedRow, journal.get());
    sqlite3_rollback_hook(handle, &noteRolledBack, journal.get());
    return journal;
}

// True while the journal still hears everything its connection writes.
bool stillListening(HistoryJournal &journal, const QSqlDatabase &db)
{
    // Hooks put back as they were, when something else had taken them.
    const bool hooks = sqlite3_update_hook(journal.handle, &noteHookedRow, &journal) == &journal;
    const bool rollbacks = sqlite3_rollback_hook(journal.handle, &noteRolledBack, &journal) == &journal;
    SqliteStatement trigger(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type='trigger' AND name=?"));
    const QByteArray name = kTrigger.toUtf8();
    trigger.bindStaticText(1, name.constData(), int(name.size()));
    return hooks && rollbacks && trigger.step();
}

// Two data versions of the connection with the same draws: equal, or the
// changes between them long writes of the bet list alone.
bool sameData(sqlite3 *handle, qint64 before, qint64 now)
{
    return before == now || LongWrite::onlyLongWritesBetween(handle, before, now);
}

qint64 dataVersion(const QSqlDatabase &db)
{
    SqliteStatement q(db, QStringLiteral("PRAGMA data_version"));
    return q.step() ? q.columnInt(0) : -1;
}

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

HistoryMirror::HistoryMirror(QString connection) : m_connection(std::move(connection)) {}
HistoryMirror::~HistoryMirror() = default;

HistoryMirror &HistoryMirror::of(const QSqlDatabase &db)
{
    static std::map<QString, std::unique_ptr<HistoryMirror>> mirrors;
    std::unique_ptr<HistoryMirror> &m = mirrors[db.connectionName()];
    if (!m)
        m = std::make_unique<HistoryMirror>(db.connectionName());
    return *m;
}

HistoryMirror::Pause::Pause(HistoryMirror &m) : mirror(m)
{
    if (mirror.m_journal)
        ++mirror.m_journal->paused;
}

HistoryMirror::Pause::~Pause()
{
    if (mirror.m_journal)
        --mirror.m_journal->paused;
}

QSqlDatabase HistoryMirror::database(qint64 &version, sqlite3 *&handle) const
{
    // Looked up each time: a copy kept here would keep the connection from closing.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Its statement refuses a closed connection, or a driver on an SQLite of
    // its own, before the handle is used here.
    version = dataVersion(db);
    handle = Sql::sqliteHandle(db);
    return db;
}

bool HistoryMirror::listening(const QSqlDatabase &db, sqlite3 *handle) const
{
    return m_journal && m_journal->alive && m_journal->handle == handle && !m_journal->lost &&
           stillListening(*m_journal, db);
}

void HistoryMirror::update()
{
    qint64 version = 0;
    sqlite3 *handle = nullptr;
    const QSqlDatabase db = database(version, handle);
    const bool heard = listening(db, handle);
    if (m_ahead && heard && sameData(handle, m_aheadVersion, version))
        readAheadTo(db, -1);
    m_ahead.reset();
    const bool trusted = heard && sameData(handle, m_dataVersion, version);
    std::vector<qint32> issues;
    if (trusted) {
        issues.swap(m_journal->issues);
        std::sort(issues.begin(), issues.end());
        issues.erase(std::unique(issues.begin(), issues.end()), issues.end());
    }
    if (!trusted || issues.size() > rereadLimit() || !unnamedDrawsKept(db, issues)) {
        if (!trusted)
            m_journal = attachJournal(handle, db);
        readWhole(db);
    } else if (!issues.empty()) {
        readAgain(db, issues);
    }
    m_dataVersion = version;
}

std::size_t HistoryMirror::rereadLimit() const { return m_draws.size() / 8 + 256; }

bool HistoryMirror::readAhead(int rows)
{
    // A long write of the bet list, or its end, is under way: the data
    // versions it leads through are known once it is over, and it writes no
    // draw. Nothing to read ahead for it meanwhile.
    if (LongWrite::anyUnderWay())
        return true;
    qint64 version = 0;
    sqlite3 *handle = nullptr;
    const QSqlDatabase db = database(version, handle);
    const bool heard = listening(db, handle);
    if (m_ahead && !(heard && sameData(handle, m_aheadVersion, version)))
        m_ahead.reset();
    if (!m_ahead) {
        // Up to date, or few enough draws named to be read again at once;
        // a long list (an import) is read ahead as a whole read.
        if (heard && sameData(handle, m_dataVersion, version) && m_journal->issues.size() <= rereadLimit())
            return true;
        // Changes from here on are the journal's; update() follows them once
        // the copy is complete.
        m_journal = attachJournal(handle, db);
        if (!m_journal)
            return true;
        m_ahead.emplace();
        // Room for every draw from the start: a copy grown slice by slice
        // would otherwise be moved whole into new memory now and then, in
        // one slice, and new memory is slow to come by the first time.
        SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM 历史记录"));
        m_ahead->reserve(std::max(m_draws.size(), std::size_t(count.step() ? count.columnInt(0) : 0)) + 64);
        m_aheadVersion = version;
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
    m_rowsRead += got;
    if (rows >= 0 && got == rows)
        return false;
    m_draws.swap(*m_ahead);
    m_ahead.reset();
    m_dataVersion = m_aheadVersion;
    ++m_wholeReads;
    changedFrom(0);
    return true;
}

void HistoryMirror::readWhole(const QSqlDatabase &db)
{
    m_ahead.reset();
    // Changes from here on are the journal's.
    if (m_journal) {
        m_journal->issues.clear();
        m_journal->lost = false;
    }
    std::vector<Draw> draws;
    draws.reserve(m_draws.size() + 64);
    SqliteStatement read(db, kColumns + QStringLiteral("ORDER BY 期号"));
    while (read.step())
        draws.push_back(drawOf(read));
    m_draws.swap(draws);
    m_rowsRead += qint64(m_draws.size());
    ++m_wholeReads;
    changedFrom(0);
}

bool HistoryMirror::unnamedDrawsKept(const QSqlDatabase &db, const std::vector<qint32> &issues) const
{
    // Emptying the table in one step reports no rows; it takes every draw, so
    // one draw nobody named that is still there tells that it did not happen.
    const auto unnamed = std::find_if(m_draws.begin(), m_draws.end(), [&](const Draw &d) {
        return !std::binary_search(issues.begin(), issues.end(), d.issue);
    });
    if (unnamed == m_draws.end())
        return true;
    SqliteStatement there(db, QStringLiteral("SELECT 1 FROM 历史记录 WHERE 期号=?"));
    there.bindInt(1, unnamed->issue);
    return there.step();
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
        while (read.step()) {
            tail.push_back(drawOf(read));
            ++m_rowsRead;
        }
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

int HistoryMirror::unmarkedCount(int from, int last) const
{
    int n = 0;
    for (int p = from; p <= last; ++p)
        n += m_draws[size_t(p)].position != p || !m_draws[size_t(p)].marked;
    return n;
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
