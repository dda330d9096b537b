#include "store/LongWrite.h"

#include "store/DatabaseCheck.h"
#include "store/Errors.h"
#include "store/EventsMeanwhile.h"
#include "store/WorkingDatabase.h"

#include <QFile>
#include <QUuid>

#include <sqlite3.h>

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

}  // namespace

LongWrite::LongWrite() : m_db(Sql::mainDb())
{
    sqlite3 *main = Sql::sqliteHandle(m_db);
    const QString file = main ? QFile::decodeName(sqlite3_db_filename(main, "main")) : QString();
    // The log only for a connection that is not inside a transaction; the
    // mode is refused while it still reads.
    if (main && sqlite3_get_autocommit(main) != 0 && !file.isEmpty()) {
        m_versionBefore = dataVersion(main);
        if (pragmaText(main, "PRAGMA journal_mode=WAL") == "wal") {
            m_name = QStringLiteral("LongWrite-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            try {
                QSqlDatabase side = WorkingDatabase::openFile(m_name, file, false);
                sqlite3 *handle = Sql::sqliteHandle(side);
                if (handle && sqlite3_exec(handle, "PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; "
                                                   "PRAGMA wal_autocheckpoint=0",
                                           nullptr, nullptr, nullptr) == SQLITE_OK) {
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
            end();
            m_db = Sql::mainDb();
        }
    }
    m_tx.emplace(m_db);
}

LongWrite::~LongWrite()
{
    if (m_side)
        end();
}

void LongWrite::commit()
{
    if (!m_side) {
        m_tx->commit();
        return;
    }
    m_tx->ensureOpen();
    sqlite3 *side = m_side;
    const auto [rc, text] = withEventsMeanwhile([side] {
        const int code = sqlite3_exec(side, "COMMIT", nullptr, nullptr, nullptr);
        return std::make_pair(code, QString::fromUtf8(sqlite3_errmsg(side)));
    });
    // A commit that failed leaves the transaction open, or SQLite gave it up.
    if (rc == SQLITE_OK || sqlite3_get_autocommit(side) != 0)
        m_tx->endedElsewhere();
    end();
    if (rc != SQLITE_OK)
        throw DbError::fromSqlite(text, rc);
}

void LongWrite::end()
{
    // What is not committed is given up: at once, in the log's mode.
    m_tx.reset();
    if (m_side) {
        sqlite3 *side = m_side;
        g_rowsChanged += sqlite3_total_changes64(side);
        g_current = nullptr;
        // What the log holds goes into the file, and the log is emptied on the
        // way: a long one takes a while to copy, and its pages to free.
        withEventsMeanwhile([side] {
            sqlite3_busy_timeout(side, 0);
            sqlite3_wal_checkpoint_v2(side, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        });
        m_side = nullptr;
    }
    m_db = QSqlDatabase();
    if (!m_name.isEmpty()) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(std::exchange(m_name, QString()));
    }
    sqlite3 *main = Sql::sqliteHandle(Sql::mainDb());
    if (!main)
        return;
    // Read first, in the log's mode: that is where the connection finds
    // what the other one wrote and forgets the pages it held (a write in
    // the log's mode leaves the file's change counter as it was, so the
    // journal's mode would go on trusting them).
    const qint64 after = dataVersion(main);
    // Left in the log's mode when MainConnection still reads: the next long
    // write, or the close, takes it back.
    leaveLog(main);
    if (m_versionBefore >= 0 && after >= 0 && after != m_versionBefore) {
        auto &steps = longWriteSteps();
        steps.push_back({main, m_versionBefore, after});
        while (steps.size() > 64)
            steps.pop_front();
    }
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
