#include "store/LongWrite.h"

#include "store/DataChanges.h"
#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/EventsMeanwhile.h"
#include "store/OnItsThread.h"
#include "store/Seams.h"
#include "store/SqliteStatement.h"
#include "store/WakeCounter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QScopeGuard>
#include <QTimer>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <utility>

// The write's own connection, opened, used and closed by the works of its
// thread alone: the main thread hands it works and never touches the handle.
struct LongWrite::Side {
    WorkThread thread;
    OnItsThread<sqlite3 *> handle{thread, "A long write's connection"};
    // A statement was refused (set by the authorizer, on thread).
    bool refused = false;
};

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
// list alone. The connection's own temporary schema is no table of the
// database. Anything else is refused, and the write told so through
// `refused`.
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

DbError refusedError()
{
    return DbError(QStringLiteral("写入被拒绝：这一步只能写入投注号码表（日志表）。"), SQLITE_AUTH);
}


// SQLite's progress handler: a statement ends at its next steps once flag is true.
int interrupted(void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; }

// What is left of a write's end once its transaction has ended, on the
// connection's thread: the copy of the log into the file and its
// truncation, then a sync of the emptied log, so that the file system has
// given back its blocks before anyone else needs it (the main connection's
// return to the journal removes the log next, which would otherwise wait for
// them), and the close of the connection.
void closeBeside(sqlite3 *side)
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
    sqlite3_close(side);
}

// The ends of writes, under way beside the window: each goes on on its
// thread (a write's own, after the statement a stop left running there,
// when there is one); what is left for the main thread (the main
// connection's return to the journal) is done once it is over.
struct PendingEnd {
    std::unique_ptr<WorkBeside> beside;
    // The statement left at a stop, over before beside is.
    std::unique_ptr<WorkBeside> statement;
    // What beside runs on (a write's connection and its thread), let go
    // once it is over.
    std::shared_ptr<void> on;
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
    // A wait lets the events through, the watch on the counter an end rings
    // among them: the ends are finished by the outer call alone.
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
        end.statement.reset();
        end.on.reset();
        end.onMain();
    }
}

// The counter (eventfd) an end's thread rings as it is done, and the main
// thread's watch on it, which finishes the ends that are done: the threads
// hand the main thread nothing but the count. The watch belongs to the
// application and is made again for a new one; the counter is made once,
// on the main thread, before any end's thread starts.
const WakeCounter *g_endsRung = nullptr;
QPointer<QSocketNotifier> g_endsWatch;

void watchEnds()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_endsWatch)
        return;
    if (!g_endsRung)
        g_endsRung = new WakeCounter;  // for the whole run: threads may still ring it
    if (!g_endsRung->valid())
        return;
    g_endsWatch = new QSocketNotifier(qintptr(g_endsRung->fd()), QSocketNotifier::Read, app);
    QObject::connect(g_endsWatch.data(), &QSocketNotifier::activated, [] {
        g_endsRung->clear();
        finishPendingEnds();
    });
}

// Puts the rest of an end beside the window: work runs on thread (a thread
// of its own when there is none), then onMain on the main thread, once the
// events come round to it (or a wait for the earlier writes' ends does).
// on, which holds thread, is let go once work is over.
void endBeside(WorkThread *thread, std::shared_ptr<void> on, std::unique_ptr<WorkBeside> statement,
               std::function<void()> work, std::function<void()> onMain)
{
    watchEnds();
    auto ringing = [work = std::move(work), rung = g_endsRung] {
        work();
        if (rung)
            rung->ring();
    };
    PendingEnd pending;
    pending.beside = thread ? std::make_unique<WorkBeside>(*thread, std::move(ringing))
                            : std::make_unique<WorkBeside>(std::move(ringing));
    pending.statement = std::move(statement);
    pending.on = std::move(on);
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
    if (logBytes(main) == 0 && leaveLog(main))
        return;
    if (triesLeft <= 0)
        return;
    if (logBytes(main) == 0) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(50, app, [main, triesLeft] { returnToTheJournal(main, triesLeft - 1); });
        return;
    }
    const QByteArray file(sqlite3_db_filename(main, "main"));
    endBeside(nullptr, nullptr, nullptr,
              [file] {
                  // Opened, used and closed on this thread.
                  sqlite3 *side = nullptr;
                  // A first read finds the log, which the checkpoint then empties.
                  if (sqlite3_open_v2(file.constData(), &side, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) ==
                          SQLITE_OK &&
                      sqlite3_exec(side, "PRAGMA user_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
                      closeBeside(std::exchange(side, nullptr));
                  }
                  sqlite3_close(side);
              },
              [main, triesLeft] {
                  if (main == Sql::sqliteHandle(Sql::mainDb()))
                      returnToTheJournal(main, triesLeft - 1);
              });
}

// The write's transaction ended on its connection: committed when kept (and
// it can be), else given up, at once in the log's mode.
struct Ended {
    int rc = SQLITE_OK;
    QString why;
    // SQLite had given the write up by itself (a full disk): nothing to keep.
    bool lost = false;
};
Ended endTransaction(sqlite3 *side, bool keep)
{
    Ended e;
    e.lost = keep && sqlite3_get_autocommit(side) != 0;
    if (keep && !e.lost) {
        e.rc = sqlite3_exec(side, "COMMIT", nullptr, nullptr, nullptr);
        if (e.rc != SQLITE_OK)
            e.why = QString::fromUtf8(sqlite3_errmsg(side));
    }
    if (sqlite3_get_autocommit(side) == 0)
        sqlite3_exec(side, "ROLLBACK", nullptr, nullptr, nullptr);
    return e;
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

LongWrite::LongWrite()
{
    // A write given up at a stop may still be ending: this one comes after it.
    waitForEarlierWrites();
    sqlite3 *main = Sql::sqliteHandle(Sql::mainDb());
    const QByteArray file = main ? QByteArray(sqlite3_db_filename(main, "main")) : QByteArray();
    // The log only for a long list, on a connection that is not inside a
    // transaction; the mode is refused while it still reads.
    if (main && sqlite3_get_autocommit(main) != 0 && !file.isEmpty() && listSpan(main) > kShortListRows &&
        pragmaText(main, "PRAGMA journal_mode=WAL") == "wal") {
        // MainConnection never copies the log into the file itself, which
        // waits on the disk: what it writes in this mode is copied by the
        // write's end, beside the window.
        sqlite3_wal_autocheckpoint(main, 0);
        DatabaseCheck::useLongPaths();
        m_side = std::make_unique<Side>();
        Side &side = *m_side;
        bool opened = false;
        // Quick, and before anything else of the write: waited for here.
        WorkBeside(side.thread, [&side, &file, &opened] {
            sqlite3 *&handle = side.handle.use();
            // Deleted rows are not written over with zeros (SQLite's default
            // here): a list deleted whole frees its pages without writing
            // them. SQLite opens lazily: the first read makes it read the
            // file now. The transaction is one as any other: a statement finds
            // out when SQLite has given it up by itself (a full disk).
            opened = sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) ==
                         SQLITE_OK &&
                     sqlite3_exec(handle, "PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; "
                                          "PRAGMA wal_autocheckpoint=0; PRAGMA secure_delete=FAST; "
                                          "SELECT count(*) FROM sqlite_master",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
            if (opened) {
                sqlite3_set_authorizer(handle, &onlyTheBetList, &side.refused);
                opened = sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            }
        }).join();
        if (opened)
            return;
        end(false);
    }
    if (main) {
        sqlite3_set_authorizer(main, &onlyTheBetList, &m_refused);
        m_guarded = main;
    }
    try {
        m_tx.emplace(Sql::mainDb());
    } catch (...) {
        stopGuarding();
        throw;
    }
    // Through MainConnection the rows change as the write goes: said once
    // its batch is over.
    DataChanges::working().betListWriteBegins();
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

LongWrite::Posted LongWrite::post(std::function<void(sqlite3 *)> work, std::shared_ptr<const std::atomic<bool>> interrupt)
{
    Side &side = *m_side;
    Posted posted;
    posted.work = std::make_unique<WorkBeside>(
        side.thread, [&side, work = std::move(work), interrupt = std::move(interrupt)] {
            sqlite3 *handle = side.handle.use();
            // Run now, a statement would commit on its own, outside the write.
            if (sqlite3_get_autocommit(handle) != 0)
                throw TransactionLost();
            if (interrupt)
                sqlite3_progress_handler(handle, 256, &interrupted,
                                         const_cast<void *>(static_cast<const void *>(interrupt.get())));
            const auto uninterrupted = qScopeGuard([&] {
                if (interrupt)
                    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
            });
            work(handle);
            if (sqlite3_get_autocommit(handle) != 0)
                throw TransactionLost();
        });
    return posted;
}

void LongWrite::wait(Posted &posted) { posted.work->waitWithEvents(); }

void LongWrite::runWork(const std::function<void(sqlite3 *)> &work)
{
    if (!m_side) {
        m_tx->ensureOpen();
        work(Sql::sqliteHandle(Sql::mainDb()));
        m_tx->ensureOpen();
        return;
    }
    Posted posted = post(work);
    wait(posted);
}

bool LongWrite::runWhileEventsGoThrough(const QString &sql, const std::function<bool()> &stopped,
                                        const std::vector<qint64> &values)
{
    if (!m_side) {
        runWork([&](sqlite3 *main) {
            SqliteStatement st(main, sql);
            for (int i = 0; i < int(values.size()); ++i)
                st.bindInt(i + 1, values[size_t(i)]);
            while (st.step()) {
            }
        });
        Seams::events().pump();
        return !stopped();
    }
    Side &side = *m_side;
    // The statement looks at the stop every few hundred of its steps, from
    // its first on: a stop pressed before it began is not lost.
    struct Ran {
        std::atomic<bool> stop{false};
        int rc = SQLITE_OK;
        QString why;
    };
    auto outcome = std::make_shared<Ran>();
    m_statement = std::make_unique<WorkBeside>(side.thread, [&side, text = sql.toUtf8(), values, outcome] {
        sqlite3 *handle = side.handle.use();
        sqlite3_progress_handler(
            handle, 256, [](void *flag) { return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0; },
            &outcome->stop);
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_get_autocommit(handle) != 0
                     ? SQLITE_ABORT
                     : sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < int(values.size()); ++i)
            rc = sqlite3_bind_int64(st, i + 1, values[size_t(i)]);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
            rc = SQLITE_OK;
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        outcome->rc = rc;
        if (rc != SQLITE_OK)
            outcome->why = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(st);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    });
    // A stop ends the wait at once: a step that frees a whole table's pages
    // does not look at it, and what it did is given up on its thread.
    if (!m_statement->waitWithEvents([&] { return outcome->stop = stopped(); }))
        return false;
    m_statement.reset();
    if (outcome->rc == SQLITE_INTERRUPT || outcome->stop || stopped())
        return false;
    if (outcome->rc != SQLITE_OK)
        throw DbError::fromSqlite(outcome->why, outcome->rc);
    return true;
}

void LongWrite::commit()
{
    // A statement left at a stop is waited for: a write is kept whole or not at all.
    if (m_statement) {
        m_statement->waitWithEvents();
        m_statement.reset();
    }
    if (m_refused || (m_side && m_side->refused)) {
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
    end(true);
}

void LongWrite::end(bool keep)
{
    std::shared_ptr<Side> side(std::move(m_side));
    sqlite3 *main = Sql::sqliteHandle(Sql::mainDb());
    Ended ended;
    if (keep) {
        // MainConnection reads what is kept as soon as it is: the grid reads
        // nothing it would keep from then until it is said.
        DataChanges::working().betListWriteBegins();
        // The commit waits on the disk: on its thread, the events going through.
        WorkBeside(side->thread, [&side, &ended] {
            ended = endTransaction(side->handle.use(), true);
        }).waitWithEvents();
        DataChanges::working().betListWritten();
    }
    // The rest of the end goes on beside the window, which waits for none of
    // it: a new write, and the close, wait for it. Given up at a stop, the
    // statement left running ends first, on the same thread.
    Side *const connection = side.get();
    endBeside(
        &connection->thread, side, std::move(m_statement),
        [connection] {
            if (sqlite3 *handle = connection->handle.use()) {
                endTransaction(handle, false);
                closeBeside(std::exchange(connection->handle.use(), nullptr));
            }
        },
        [main] {
            if (main == Sql::sqliteHandle(Sql::mainDb()))
                returnToTheJournal(main, kReturnTries);
        });
    if (ended.lost)
        throw TransactionLost();
    if (ended.rc != SQLITE_OK)
        throw DbError::fromSqlite(ended.why, ended.rc);
}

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
