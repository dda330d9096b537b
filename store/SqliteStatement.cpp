/*
 * Runs SQLite statements directly on the handle beneath a Qt connection, or on a handle of
 * SQLite's own, and turns each SQLite failure into a DbError carrying SQLite's message and
 * extended code. A statement is prepared in its constructor, then bound, stepped and read column
 * by column; reset() makes it reusable and the destructor finalizes it. step() checks that a
 * transaction the work belongs to has not been rolled back. Sql::scalarInt takes this path for
 * integer parameters and falls back to Sql::scalar otherwise.
 */
#include "store/SqliteStatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

// The handle is only ours to drive when the Qt driver runs on this very
// SQLite library, not on a copy of its own.
bool sameLibraryAsDriver(const QSqlDatabase &db)
{
    // The comparison runs only on the first call, on whatever connection that call passes; every
    // later call, on any connection, returns that cached answer.
    static const bool same = [&db] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next() &&
               q.value(0).toString() == QString::fromUtf8(sqlite3_sourceid());
    }();
    return same;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    sqlite3 *handle = Sql::sqliteHandle(db);
    if (!handle)
        throw DbError(QStringLiteral("数据库连接未打开。"));
    if (!sameLibraryAsDriver(db))
        throw DbError(QStringLiteral("数据库驱动与 SQLite 库的版本不一致。"));
    return handle;
}

}  // namespace

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql) : m_db(handleOf(db)) { prepare(sql); }

// m_inBatch is true when the handle is already inside a transaction at preparation (autocommit
// off), so step() later reads autocommit coming back on as that transaction lost.
SqliteStatement::SqliteStatement(sqlite3 *handle, const QString &sql)
    : m_db(handle), m_ownHandle(true), m_inBatch(sqlite3_get_autocommit(handle) == 0)
{
    prepare(sql);
}

void SqliteStatement::prepare(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // The message and code are read before finalize, so they are the ones from the failed prepare;
    // m_stmt is cleared afterwards so it never holds a failed statement.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError::fromSqlite(message, code);
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

void SqliteStatement::bindInt(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail();
}

void SqliteStatement::bindStaticText(int index, const char *utf8, int length)
{
    if (sqlite3_bind_text(m_stmt, index, utf8, length, SQLITE_STATIC) != SQLITE_OK)
        fail();
}

void SqliteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail();
}

bool SqliteStatement::step()
{
    // As through Sql::exec: never run outside a batch SQLite rolled back
    // (asked only when the connection is outside a transaction at all).
    const auto ensureNotLost = [this] {
        if (!m_ownHandle)
            Sql::ensureNotLost(m_db);
        else if (m_inBatch && sqlite3_get_autocommit(m_db))
            throw TransactionLost();
    };
    // Before stepping, the loss check is made only when SQLite reports autocommit, that is, when
    // no transaction is open on the connection.
    if (sqlite3_get_autocommit(m_db))
        ensureNotLost();
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        // A failed step may itself have rolled the transaction back, so the loss check comes
        // first, and its TransactionLost takes the place of the DbError that fail() would throw.
        ensureNotLost();
        fail();
    }
}

void SqliteStatement::reset() { sqlite3_reset(m_stmt); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

qint64 SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool SqliteStatement::columnIsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

bool SqliteStatement::columnIsInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

SqliteStatement::Stored SqliteStatement::columnStored(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Stored::Integer;
    case SQLITE_FLOAT:
        return Stored::Real;
    case SQLITE_TEXT:
        return Stored::Text;
    case SQLITE_BLOB:
        return Stored::Blob;
    default:
        return Stored::Null;
    }
}

double SqliteStatement::columnReal(int column) const { return sqlite3_column_double(m_stmt, column); }

std::optional<qint32> SqliteStatement::columnInt32(int column, bool *null) const
{
    const int type = sqlite3_column_type(m_stmt, column);
    if (null)
        *null = type == SQLITE_NULL;
    if (type == SQLITE_NULL)
        return 0;
    if (type != SQLITE_INTEGER)
        return std::nullopt;
    const qint64 n = sqlite3_column_int64(m_stmt, column);
    // A value passes only if narrowing keeps it: 7 comes back as 7, while 3000000000 turns into a
    // different qint32 and gives nullopt.
    return n == qint32(n) ? std::optional<qint32>(qint32(n)) : std::nullopt;
}

QString SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The byte count is asked after sqlite3_column_text so that it counts the UTF-8 form just
    // produced; a Null gives a null pointer and so an empty QString.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

int SqliteStatement::columnBytes(int column) const { return sqlite3_column_bytes(m_stmt, column); }

void SqliteStatement::fail() const
{
    // The message and code are read before sqlite3_reset, which can set the connection's error
    // state again; the reset leaves the statement ready to run anew.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    throw DbError::fromSqlite(message, code);
}

namespace Sql {

std::optional<qint32> scalarInt(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    try {
        SqliteStatement st(db, sql);
        int parameter = 0;
        bool bound = true;
        for (const QVariant &v : values) {
            const int type = v.typeId();
            // Once any value is neither Int nor LongLong, bound stays false for the rest: with {1,
            // QString("a")} only parameter 1 is bound, nothing is stepped and the query goes to
            // Sql::scalar.
            bound = bound && (type == QMetaType::Int || type == QMetaType::LongLong);
            if (bound)
                st.bindInt(++parameter, v.toLongLong());
        }
        if (bound) {
            // No row or a Null answers here without the fallback; a real, a text or a number such
            // as 5000000000 leaves this block and is read again by Sql::scalar.
            if (!st.step() || st.columnIsNull(0))
                return std::nullopt;
            if (const std::optional<qint32> n = st.columnInt32(0))
                return n;
        }
    } catch (const DbError &) {
        // Said below, as every query says it.
    }
    // The statement is finalized when the try block ends, so any DbError raised above is dropped
    // and the query runs once more, from the start, through Sql::scalar.
    const QVariant v = scalar(db, sql, values);
    return v.isNull() ? std::nullopt : std::optional<qint32>(v.toInt());
}

}  // namespace Sql
