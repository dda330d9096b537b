#include "store/LongWrite.h"

#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/EventsMeanwhile.h"
#include "store/Seams.h"
#include "store/SqliteStatement.h"
#include "store/WorkingDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>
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
    // The rows as they were: a change of the log's mode, the log emptied, or
    // a write that kept nothing.
    bool rowsAsBefore;
};
std::deque<Step> &longWriteSteps()
{
    static std::deque<Step> steps;
    return steps;
}

// Notes that MainConnection's data version went from before to now by long
// writes alone (and whether they left every row as it was).
void noteStep(sqlite3 *handle, qint64 before, qint64 now, bool rowsAsBefore)
{
    if (before < 0 || now < 0 || now <= before)
        return;
    auto &steps = longWriteSteps();
    steps.push_back({handle, before, now, rowsAsBefore});
    while (steps.size() > 64)
        steps.pop_front();
}

// The writes under way on MainConnection's handle, from their start to the
// end of their end, each with the last data version noted for it (the
// window may read the data a write committed before the write has noted
// where it led).
struct UnderWay {
    sqlite3 *handle;
    std::shared_ptr<qint64> noted;
    // Its transaction is over and what is left of its end (the log emptied
    // beside the window) runs on.
    bool ending = false;
};
std::vector<UnderWay> &underWay()
{
    static std::vector<UnderWay> writes;
    return writes;
}
std::shared_ptr<qint64> beginSteps(sqlite3 *handle, qint64 version)
{
    auto noted = std::make_shared<qint64>(version);
    underWay().push_back({handle, noted});
    return noted;
}
void endingSteps(const std::shared_ptr<qint64> &noted)
{
    for (UnderWay &write : underWay())
        if (write.noted == noted)
            write.ending = true;
}
void endSteps(const std::shared_ptr<qint64> &noted)
{
    auto &writes = underWay();
    writes.erase(std::remove_if(writes.begin(), writes.end(), [&](const UnderWay &w) { return w.noted == noted; }),
                 writes.end());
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
    // A write given up at a stop may still be ending: this one comes after it.
    waitForEarlierWrites();
    sqlite3 *main = Sql::sqliteHandle(m_db);
    const QString file = main ? QFile::decodeName(sqlite3_db_filename(main, "main")) : QString();
    // The log only for a long list, on a connection that is not inside a
    // transaction; the mode is refused while it still reads.
    if (main && sqlite3_get_autocommit(main) != 0 && !file.isEmpty() && listSpan(main) > kShortListRows) {
        m_versionBefore = dataVersion(main);
        m_noted = beginSteps(main, m_versionBefore);
        if (pragmaText(main, "PRAGMA journal_mode=WAL") == "wal") {
            // MainConnection never copies the log into the file itself, which
            // waits on the disk: what it writes in this mode is copied by the
            // write's end, beside the window.
            sqlite3_wal_autocheckpoint(main, 0);
            // Going into the log's mode is new data to MainConnection, though
            // the data are as they were.
            const qint64 now = dataVersion(main);
            noteStep(main, *m_noted, now, true);
            *m_noted = now;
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
        endSteps(std::exchange(m_noted, nullptr));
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

bool LongWrite::runWhileEventsGoThrough(const QString &sql, const std::function<bool()> &stopped,
                                        const std::vector<qint64> &values)
{
    if (!m_side) {
        SqliteStatement st(m_db, sql);
        for (int i = 0; i < int(values.size()); ++i)
            st.bindInt(i + 1, values[size_t(i)]);
        while (st.step()) {
        }
        Seams::events().pump();
        return !stopped();
    }
    m_tx->ensureOpen();
    sqlite3 *side = m_side;
    // The statement looks at the stop every few hundred of its steps, from
    // its first on: a stop pressed before it began is not lost.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<std::pair<int, QString>>(SQLITE_OK, QString());
    sqlite3_progress_handler(
        side, 256, [](void *flag) { return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0; }, stop.get());
    m_statement = std::make_unique<WorkBeside>([side, text = sql.toUtf8(), values, stop, outcome] {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(side, text.constData(), int(text.size()), &st, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < int(values.size()); ++i)
            rc = sqlite3_bind_int64(st, i + 1, values[size_t(i)]);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
            rc = SQLITE_OK;
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        outcome->first = rc;
        if (rc != SQLITE_OK)
            outcome->second = QString::fromUtf8(sqlite3_errmsg(side));
        sqlite3_finalize(st);
        sqlite3_progress_handler(side, 0, nullptr, nullptr);
    });
    // A stop ends the wait at once: a step that frees a whole table's pages
    // does not look at it, and what it did is given up on its thread.
    if (!m_statement->waitWithEvents([&] { return *stop = stopped(); }))
        return false;
    m_statement.reset();
    if (outcome->first == SQLITE_INTERRUPT || *stop || stopped())
        return false;
    if (outcome->first != SQLITE_OK)
        throw DbError::fromSqlite(outcome->second, outcome->first);
    return true;
}

void LongWrite::commit()
{
    // A statement left at a stop is waited for: a write is kept whole or not at all.
    if (m_statement) {
        m_statement->waitWithEvents();
        m_statement.reset();
    }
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

namespace {

struct Ended {
    int rc = SQLITE_OK;
    QString why;
    qint64 changes = 0;
};

// The write's transaction ended on its connection: committed when kept (and
// it can be), else given up, at once in the log's mode.
Ended endTransaction(sqlite3 *side, bool keep)
{
    Ended e;
    if (keep && sqlite3_get_autocommit(side) == 0) {
        e.rc = sqlite3_exec(side, "COMMIT", nullptr, nullptr, nullptr);
        if (e.rc != SQLITE_OK)
            e.why = QString::fromUtf8(sqlite3_errmsg(side));
    }
    if (sqlite3_get_autocommit(side) == 0)
        sqlite3_exec(side, "ROLLBACK", nullptr, nullptr, nullptr);
    e.changes = sqlite3_total_changes64(side);
    return e;
}

// What is left of a write's end once its transaction has ended, on a thread
// of its own: the copy of the log into the file and its truncation, then a
// sync of the emptied log, so that the file system has given back its blocks
// before anyone else needs it (the main connection's return to the journal
// removes the log next, which would otherwise wait for them), and the close
// of the connection, which is held here alone and let go once closed.
void closeBeside(sqlite3 *side, QSqlDatabase connection)
{
    if (side) {
        const QByteArray log = QByteArray(sqlite3_db_filename(side, "main")) + "-wal";
        // The log is emptied once the main connection's reads under way
        // have ended: this thread waits for them a while.
        sqlite3_busy_timeout(side, 2000);
        sqlite3_wal_checkpoint_v2(side, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        const int fd = ::open(log.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    connection.close();
}

// The ends of writes, under way beside the window: each goes on on its
// thread (after the statement a stop left running, when there is one); what
// is left for the main thread (the main connection's return to the journal,
// letting go of the connection's name) is done once it is over.
struct PendingEnd {
    std::unique_ptr<WorkBeside> beside;
    std::function<void()> onMain;
};
std::vector<PendingEnd> &pendingEnds()
{
    static std::vector<PendingEnd> ends;
    return ends;
}

// Finishes the ends whose part beside is done (all of them, waited for first,
// when wait is given).
void finishPendingEnds(const std::function<void(WorkBeside &)> &wait = {})
{
    // A wait lets the events through, the call that an end posts among them:
    // the ends are finished by the outer call alone.
    static bool finishing = false;
    if (finishing)
        return;
    finishing = true;
    const auto done = qScopeGuard([] { finishing = false; });
    auto &ends = pendingEnds();
    for (std::size_t i = 0; i < ends.size();) {
        if (wait)
            wait(*ends[i].beside);
        if (!ends[i].beside->done()) {
            ++i;
            continue;
        }
        PendingEnd end = std::move(ends[i]);
        ends.erase(ends.begin() + qsizetype(i));
        end.beside.reset();
        end.onMain();
    }
}

// The counter (eventfd) an end's thread rings as it is done, and the main
// thread's watch on it, which finishes the ends that are done: the threads
// hand the main thread nothing but the count. The watch belongs to the
// application and is made again for a new one; the counter is made once,
// on the main thread, before any end's thread starts.
int g_endsRung = -1;
QPointer<QSocketNotifier> g_endsWatch;

void watchEnds()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_endsWatch)
        return;
    if (g_endsRung < 0)
        g_endsRung = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_endsRung < 0)
        return;
    g_endsWatch = new QSocketNotifier(qintptr(g_endsRung), QSocketNotifier::Read, app);
    QObject::connect(g_endsWatch.data(), &QSocketNotifier::activated, [] {
        std::uint64_t rung = 0;
        while (::read(g_endsRung, &rung, sizeof rung) < 0 && errno == EINTR) {
        }
        finishPendingEnds();
    });
}

// Puts the rest of an end beside the window: work runs on a thread of its
// own, then onMain on the main thread, once the events come round to it (or
// a wait for the earlier writes' ends does).
void endBeside(std::function<void()> work, std::function<void()> onMain)
{
    watchEnds();
    PendingEnd pending;
    pending.beside = std::make_unique<WorkBeside>([work = std::move(work), rung = g_endsRung] {
        work();
        if (rung >= 0) {
            const std::uint64_t one = 1;
            while (::write(rung, &one, sizeof one) < 0 && errno == EINTR) {
            }
        }
    });
    pending.onMain = std::move(onMain);
    pendingEnds().push_back(std::move(pending));
}

qint64 logBytes(sqlite3 *main)
{
    const QByteArray log = QByteArray(sqlite3_db_filename(main, "main")) + "-wal";
    struct stat st {};
    return ::stat(log.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

// How often the main connection's return to the journal is tried again
// before it is left to the next long write, or the close.
constexpr int kReturnTries = 8;

// MainConnection back in the journal once the log is empty; the main thread
// then removes an empty log. A log that still holds something (the main
// connection wrote meanwhile) is first copied into the file and emptied
// beside the window, on a connection of its own, as a write's end does; a
// connection still reading is asked again a moment later.
void returnToTheJournal(sqlite3 *main, int triesLeft)
{
    if (main != Sql::sqliteHandle(Sql::mainDb()) || pragmaText(main, "PRAGMA journal_mode") != "wal")
        return;
    if (logBytes(main) == 0) {
        // Leaving the log's mode is new data to MainConnection too, though
        // the data are as they were.
        const qint64 before = dataVersion(main);
        const bool left = leaveLog(main);
        noteStep(main, before, dataVersion(main), true);
        if (left)
            return;
    }
    if (triesLeft <= 0)
        return;
    if (logBytes(main) == 0) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(50, app, [main, triesLeft] { returnToTheJournal(main, triesLeft - 1); });
        return;
    }
    const QByteArray file(sqlite3_db_filename(main, "main"));
    const std::shared_ptr<qint64> noted = beginSteps(main, dataVersion(main));
    endingSteps(noted);
    endBeside(
        [file] {
            sqlite3 *side = nullptr;
            const int rc = sqlite3_open_v2(file.constData(), &side, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
            // A first read finds the log, which the checkpoint then empties.
            if (rc == SQLITE_OK && sqlite3_exec(side, "PRAGMA user_version", nullptr, nullptr, nullptr) == SQLITE_OK)
                closeBeside(side, QSqlDatabase());
            sqlite3_close(side);
        },
        [main, triesLeft, noted] {
            const auto ended = qScopeGuard([noted] { endSteps(noted); });
            if (main != Sql::sqliteHandle(Sql::mainDb()))
                return;
            // The emptied log is new data to MainConnection, though the data
            // are as they were.
            noteStep(main, *noted, dataVersion(main), true);
            returnToTheJournal(main, triesLeft - 1);
        });
}

}  // namespace

void LongWrite::waitForEarlierWrites()
{
    finishPendingEnds([](WorkBeside &beside) { beside.waitWithEvents(); });
}

bool LongWrite::waitForEarlierWrites(const std::function<bool()> &stopped)
{
    bool left = false;
    finishPendingEnds([&](WorkBeside &beside) { left = left || !beside.waitWithEvents(stopped); });
    return !left;
}

void LongWrite::waitForEarlierWritesHere()
{
    finishPendingEnds([](WorkBeside &beside) { beside.join(); });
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
    QSqlDatabase connection = m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
    const QString name = std::exchange(m_name, QString());
    if (side)
        g_current = nullptr;
    // The data versions of MainConnection this write leads through: the
    // commit's, then the emptied log's.
    const std::shared_ptr<qint64> noted =
        m_noted ? std::exchange(m_noted, nullptr) : std::make_shared<qint64>(m_versionBefore);
    const auto noteVersion = [main, noted](bool rowsAsBefore) {
        const qint64 now = main ? dataVersion(main) : -1;
        noteStep(main, *noted, now, rowsAsBefore);
        *noted = now;
    };
    // The rest of the end goes on beside the window, which waits for none of
    // it: a new write, and the close, wait for it.
    const auto onMain = [main, name, noteVersion, noted](std::shared_ptr<qint64> changes) {
        return [main, name, changes, noteVersion, noted] {
            const auto ended = qScopeGuard([noted] { endSteps(noted); });
            if (changes)
                g_rowsChanged += *changes;
            if (!name.isEmpty())
                QSqlDatabase::removeDatabase(name);
            if (main == Sql::sqliteHandle(Sql::mainDb())) {
                // The emptied log is new data to MainConnection, though
                // the data are as the write left them.
                noteVersion(true);
                returnToTheJournal(main, kReturnTries);
            }
        };
    };
    if (m_statement) {
        // Given up at a stop while a statement still runs on its thread:
        // the write ends there once the statement has. Nothing of it was
        // kept, so the main connection reads meanwhile as it did.
        std::shared_ptr<WorkBeside> statement(std::move(m_statement));
        auto changes = std::make_shared<qint64>(0);
        endingSteps(noted);
        endBeside(
            [statement, side, connection, changes]() mutable {
                statement->join();
                if (side)
                    *changes = endTransaction(side, false).changes;
                closeBeside(side, std::exchange(connection, QSqlDatabase()));
            },
            onMain(changes));
        return std::nullopt;
    }
    Ended ended;
    if (side) {
        // The commit waits on the disk: on its thread, the events going through.
        ended = withEventsMeanwhile([side, keep] { return endTransaction(side, keep); });
        g_rowsChanged += ended.changes;
        // The main connection reads what was kept from now on (in the log's
        // mode, which also makes it forget the pages it held): the data
        // version it led to is noted at once.
        noteVersion(!keep || ended.rc != SQLITE_OK || ended.changes == 0);
    }
    endingSteps(noted);
    endBeside([side, connection]() mutable { closeBeside(side, std::exchange(connection, QSqlDatabase())); },
              onMain(nullptr));
    if (ended.rc != SQLITE_OK && keep)
        return DbError::fromSqlite(ended.why, ended.rc);
    return std::nullopt;
}

qint64 LongWrite::rowsChanged() { return g_rowsChanged + (g_current ? sqlite3_total_changes64(g_current) : 0); }

namespace {

// True when every data version of MainConnection after from up to to lies
// in a step of the long writes (only in one that left the rows as they were,
// when rowsAsBefore): a connection's data version only grows.
bool withinSteps(sqlite3 *handle, qint64 from, qint64 to, bool rowsAsBefore)
{
    if (to < from)
        return false;
    qint64 at = from;
    for (bool moved = true; at < to && moved;) {
        moved = false;
        for (const Step &step : longWriteSteps())
            if ((step.rowsAsBefore || !rowsAsBefore) && step.handle == handle && step.before <= at && at < step.after) {
                at = step.after;
                moved = true;
            }
        // The log emptied beside the window starts it afresh, which the
        // connection sees as one new version at its next read, before the
        // end is over and notes it.
        for (const UnderWay &write : underWay())
            if (write.ending && write.handle == handle && *write.noted == at) {
                at = *write.noted + 1;
                moved = true;
            }
    }
    return at >= to;
}

}  // namespace

bool LongWrite::onlyLongWritesBetween(sqlite3 *handle, qint64 from, qint64 to)
{
    return withinSteps(handle, from, to, false);
}

bool LongWrite::sameRowsBetween(sqlite3 *handle, qint64 from, qint64 to) { return withinSteps(handle, from, to, true); }

bool LongWrite::anyUnderWay() { return !underWay().empty(); }

bool LongWrite::endsDoneBeside()
{
    const auto &ends = pendingEnds();
    return std::all_of(ends.begin(), ends.end(), [](const PendingEnd &end) { return end.beside->done(); });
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
