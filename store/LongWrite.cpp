#include "store/LongWrite.h"

#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/EventsMeanwhile.h"
#include "store/Seams.h"
#include "store/WorkingDatabase.h"

#include <QFile>
#include <QUuid>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <utility>

namespace {

// The first column of the one row sql gives, lower case; "" on any failure.
QByteArray pragmaText(sqlite3 *handle, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    QByteArray text;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))).toLower();
    sqlite3_finalize(statement);
    return text;
}

qint64 dataVersion(sqlite3 *handle)
{
    bool ok = false;
    const qint64 v = pragmaText(handle, "PRAGMA data_version").toLongLong(&ok);
    return ok ? v : -1;
}

bool leaveLog(sqlite3 *handle)
{
    return pragmaText(handle, "PRAGMA journal_mode") != "wal" ||
           pragmaText(handle, "PRAGMA journal_mode=DELETE") == "delete";
}

// The rows the bet list's IDs span (0 when it is empty): a bound on what a
// write of it can change, and so on what giving it up costs. Two seeks: min
// and max each alone are read at the ends of the table.
qint64 listSpan(sqlite3 *handle)
{
    sqlite3_stmt *statement = nullptr;
    qint64 span = 0;
    if (sqlite3_prepare_v2(handle, "SELECT (SELECT max(ID) FROM 日志表) - (SELECT min(ID) FROM 日志表) + 1", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        span = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return span;
}

// What a long write's statements may do: read anything, and write the bet
// list alone. The connection's own temporary schema (a trigger that follows
// the draws) is no table of the database. Anything else is refused, and the
// write told so through `refused`.
int onlyTheBetList(void *refused, int action, const char *first, const char *second, const char *database,
                   const char *)
{
    const bool temporary = database && std::strcmp(database, "temp") == 0;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // A pragma that is given a value may change the file.
        if (!second)
            return SQLITE_OK;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (temporary || (first && std::strcmp(first, "日志表") == 0))
            return SQLITE_OK;
        break;
    default:
        if (temporary)
            return SQLITE_OK;
        break;
    }
    *static_cast<bool *>(refused) = true;
    return SQLITE_DENY;
}

// The data versions of MainConnection that long writes led from one to the
// other, on the connection's handle: the last few are enough for whoever
// compares two.
struct Step {
    sqlite3 *handle;
    qint64 before, after;
};
std::deque<Step> &longWriteSteps()
{
    static std::deque<Step> steps;
    return steps;
}

// The rows changed by the long writes that ended, and the connection of
// the one under way.
qint64 g_rowsChanged = 0;
sqlite3 *g_current = nullptr;

DbError refusedError()
{
    return DbError(QStringLiteral("写入被拒绝：这一步只能写入投注号码表（日志表）。"), SQLITE_AUTH);
}

}  // namespace

LongWrite::LongWrite() : m_db(Sql::mainDb())
{
    sqlite3 *main = Sql::sqliteHandle(m_db);
    const QString file = main ? QFile::decodeName(sqlite3_db_filename(main, "main")) : QString();
    // The log only for a long list, on a connection that is not inside a
    // transaction; the mode is refused while it still reads.
    if (main && sqlite3_get_autocommit(main) != 0 && !file.isEmpty() && listSpan(main) > kShortListRows) {
        m_versionBefore = dataVersion(main);
        if (pragmaText(main, "PRAGMA journal_mode=WAL") == "wal") {
            m_name = QStringLiteral("LongWrite-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            try {
                QSqlDatabase side = WorkingDatabase::openFile(m_name, file, false);
                sqlite3 *handle = Sql::sqliteHandle(side);
                // Deleted rows are not written over with zeros (SQLite's
                // default here): a list deleted whole frees its pages
                // without writing them.
                if (handle && sqlite3_exec(handle, "PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; "
                                                   "PRAGMA wal_autocheckpoint=0; PRAGMA secure_delete=FAST",
                                           nullptr, nullptr, nullptr) == SQLITE_OK) {
                    sqlite3_set_authorizer(handle, &onlyTheBetList, &m_refused);
                    m_db = side;
                    m_side = handle;
                    g_current = handle;
                    // A transaction as any other: a statement finds out when
                    // SQLite has given it up by itself (a full disk).
                    m_tx.emplace(m_db);
                    return;
                }
            } catch (const DbError &) {
            }
            end(false);
        }
        m_db = Sql::mainDb();
    }
    if (main) {
        sqlite3_set_authorizer(main, &onlyTheBetList, &m_refused);
        m_guarded = main;
    }
    try {
        m_tx.emplace(m_db);
    } catch (...) {
        stopGuarding();
        throw;
    }
}

LongWrite::~LongWrite()
{
    if (m_side) {
        end(false);
        return;
    }
    m_tx.reset();
    stopGuarding();
}

void LongWrite::stopGuarding()
{
    if (m_guarded)
        sqlite3_set_authorizer(std::exchange(m_guarded, nullptr), nullptr, nullptr);
}

bool LongWrite::runWhileEventsGoThrough(const QString &sql, const std::function<bool()> &stopped)
{
    if (!m_side) {
        Sql::exec(m_db, sql);
        Seams::events().pump();
        return !stopped();
    }
    m_tx->ensureOpen();
    sqlite3 *side = m_side;
    const QByteArray text = sql.toUtf8();
    // The statement looks at the stop every few hundred of its steps, from
    // its first on: a stop pressed before it began is not lost.
    std::atomic<bool> stop{false};
    sqlite3_progress_handler(
        side, 256, [](void *flag) { return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0; }, &stop);
    const auto [rc, why] = withEventsMeanwhile(
        [side, &text] {
            const int code = sqlite3_exec(side, text.constData(), nullptr, nullptr, nullptr);
            return std::make_pair(code, QString::fromUtf8(sqlite3_errmsg(side)));
        },
        [&] {
            if (!stop && stopped())
                stop = true;
        });
    sqlite3_progress_handler(side, 0, nullptr, nullptr);
    if (rc == SQLITE_INTERRUPT || stop || stopped())
        return false;
    if (rc != SQLITE_OK)
        throw DbError::fromSqlite(why, rc);
    return true;
}

void LongWrite::commit()
{
    if (m_refused) {
        // The write as a whole cannot be kept: it goes as it is given up.
        if (m_side)
            end(false);
        else {
            m_tx.reset();
            stopGuarding();
        }
        throw refusedError();
    }
    if (!m_side) {
        try {
            m_tx->commit();
        } catch (...) {
            stopGuarding();
            throw;
        }
        stopGuarding();
        return;
    }
    m_tx->ensureOpen();
    if (const std::optional<DbError> failed = end(true))
        throw *failed;
}

std::optional<DbError> LongWrite::end(bool keep)
{
    // The transaction is ended on the write's own thread.
    if (m_tx) {
        m_tx->endedElsewhere();
        m_tx.reset();
    }
    sqlite3 *main = Sql::sqliteHandle(Sql::mainDb());
    sqlite3 *side = std::exchange(m_side, nullptr);
    m_db = QSqlDatabase();
    struct Ended {
        int rc = SQLITE_OK;
        QString why;
        qint64 changes = 0;
        qint64 after = -1;
    };
    // Nothing of this waits for the window, and the window waits for none
    // of it: the commit, the copy of the log into the file and its
    // truncation (whose freed blocks the file system may take a while to
    // give back), the close of the connection and the file's return to the
    // rollback journal, which removes the log and its index.
    // The connection is held by the work alone, which lets it go once closed.
    const Ended ended = withEventsMeanwhile([side, main, keep,
                                             connection = m_name.isEmpty() ? QSqlDatabase()
                                                                           : QSqlDatabase::database(m_name, false)]() mutable {
        Ended e;
        if (side) {
            if (keep && sqlite3_get_autocommit(side) == 0) {
                e.rc = sqlite3_exec(side, "COMMIT", nullptr, nullptr, nullptr);
                if (e.rc != SQLITE_OK)
                    e.why = QString::fromUtf8(sqlite3_errmsg(side));
            }
            // What is not committed is given up: at once, in the log's mode.
            if (sqlite3_get_autocommit(side) == 0)
                sqlite3_exec(side, "ROLLBACK", nullptr, nullptr, nullptr);
            e.changes = sqlite3_total_changes64(side);
            sqlite3_busy_timeout(side, 0);
            sqlite3_wal_checkpoint_v2(side, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        connection.close();
        connection = QSqlDatabase();
        if (main) {
            // Read first, in the log's mode: that is where the connection
            // finds what the other one wrote and forgets the pages it held (a
            // write in the log's mode leaves the file's change counter as it
            // was, so the journal's mode would go on trusting them). Left in
            // the log's mode when MainConnection still reads: the next long
            // write, or the close, takes it back.
            e.after = dataVersion(main);
            leaveLog(main);
        }
        return e;
    });
    if (side) {
        g_rowsChanged += ended.changes;
        g_current = nullptr;
    }
    if (!m_name.isEmpty())
        QSqlDatabase::removeDatabase(std::exchange(m_name, QString()));
    if (main && m_versionBefore >= 0 && ended.after >= 0 && ended.after != m_versionBefore) {
        auto &steps = longWriteSteps();
        steps.push_back({main, m_versionBefore, ended.after});
        while (steps.size() > 64)
            steps.pop_front();
    }
    if (ended.rc != SQLITE_OK && keep)
        return DbError::fromSqlite(ended.why, ended.rc);
    return std::nullopt;
}

qint64 LongWrite::rowsChanged() { return g_rowsChanged + (g_current ? sqlite3_total_changes64(g_current) : 0); }

bool LongWrite::onlyLongWritesBetween(sqlite3 *handle, qint64 from, qint64 to)
{
    if (from == to)
        return true;
    for (const Step &step : longWriteSteps())
        if (step.handle == handle && step.before == from)
            return onlyLongWritesBetween(handle, step.after, to);
    return false;
}

void LongWrite::forgetSteps() { longWriteSteps().clear(); }

QString LongWrite::fileInLogMode(const QSqlDatabase &db)
{
    sqlite3 *handle = Sql::sqliteHandle(db);
    if (!handle || pragmaText(handle, "PRAGMA journal_mode") != "wal")
        return QString();
    return QFile::decodeName(sqlite3_db_filename(handle, "main"));
}

bool LongWrite::leaveLogMode(const QString &path)
{
    // The file's header says its mode (bytes 18 and 19: 2 for the log): a
    // file in the journal's mode, as nearly every one is, is not opened.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    file.close();
    if (header.size() == 20 && header[18] != 2 && header[19] != 2)
        return true;
    DatabaseCheck::useLongPaths();
    sqlite3 *handle = nullptr;
    bool done = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK) {
        sqlite3_exec(handle, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        done = leaveLog(handle);
    }
    sqlite3_close(handle);
    return done;
}
