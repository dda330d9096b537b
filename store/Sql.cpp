#include "store/Sql.h"

#include "store/DataChanges.h"

#include <QSqlDriver>
#include <QSqlError>

#include <QHash>

#include <cstdio>
#include <utility>

#include <sqlite3.h>

namespace {

// The texts for what a user can act on.
QString storageFaultText(int code)
{
    switch (code) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，数据无法写入！");
    case SQLITE_IOERR:
        return QStringLiteral("磁盘读写出错，数据无法写入！");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据文件已损坏！");
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件不是有效的数据库文件！");
    case SQLITE_READONLY:
        return QStringLiteral("数据文件是只读的，无法写入！");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据文件！");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，无法完成操作！");
    default:
        return QString();
    }
}

// Any other failure in the user's words: SQLite's own text is English and
// speaks of the statement, which the user never sees.
QString otherFaultText(int code)
{
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被占用，操作无法完成！");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据与已保存的数据冲突（如重复的记录），无法保存！");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据过大，无法保存！");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有权限访问数据文件！");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("数据库操作已中止！");
    case 0:
        return QStringLiteral("数据库操作出错，无法完成！");
    default:
        return QStringLiteral("数据库操作出错（错误代码 %1），无法完成！").arg(code);
    }
}

// SQLite's result code, extended where the driver gives it so.
int resultCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

// Handles with an owning Transaction open on them. Used on the window's
// thread alone, as openDepth: work beside the window drives SQLite itself.
QHash<sqlite3 *, int> &openHandles()
{
    static QHash<sqlite3 *, int> handles;
    return handles;
}

sqlite3 *handleOfDriver(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

// True when a Transaction is open on the handle but SQLite has left it.
bool transactionLostOn(sqlite3 *handle)
{
    return handle && openHandles().contains(handle) && sqlite3_get_autocommit(handle) != 0;
}

}  // namespace

DbError::DbError(const QSqlError &error)
    : DbError(fromSqlite(error.databaseText().isEmpty() ? error.text() : error.databaseText(), resultCode(error)))
{
}

DbError DbError::fromSqlite(const QString &text, int sqliteCode)
{
    const int primary = sqliteCode & 0xFF;
    // A trigger's RAISE says what it says: only the program's own triggers
    // run on its files, the start refuses a file with any other.
    if (sqliteCode == SQLITE_CONSTRAINT_TRIGGER && !text.isEmpty())
        return DbError(text, primary);
    // What SQLite said goes to the error output, for whoever looks into it.
    if (!text.isEmpty()) {
        std::fprintf(stderr, "SQLite: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    const QString friendly = storageFaultText(primary);
    return DbError(friendly.isEmpty() ? otherFaultText(primary) : friendly, primary);
}

bool DbError::isStorageFault() const { return m_code == SQLITE_ABORT || !storageFaultText(m_code).isEmpty(); }

TransactionLost::TransactionLost()
    : DbError(QStringLiteral("数据库写入失败（磁盘空间不足或读写出错），这一批数据已全部撤销！"), SQLITE_ABORT)
{
}

namespace Sql {

QSqlDatabase mainDb() { return QSqlDatabase::database(QLatin1String(kMainConnection), false); }

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    return q;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db) { return db.isOpen() ? handleOfDriver(db.driver()) : nullptr; }

void ensureNotLost(sqlite3 *handle)
{
    if (transactionLostOn(handle))
        throw TransactionLost();
}

void exec(QSqlQuery &query)
{
    sqlite3 *handle = openHandles().isEmpty() ? nullptr : handleOfDriver(query.driver());
    // Run now, the statement would commit on its own, outside the batch.
    if (transactionLostOn(handle))
        throw TransactionLost();
    if (!query.exec()) {
        if (transactionLostOn(handle))
            throw TransactionLost();
        throw DbError(query.lastError());
    }
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = prepare(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    exec(q);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = exec(db, sql, values);
    if (q.next())
        return q.value(0);
    return QVariant();
}

QString ident(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace Sql

namespace {
// Transactions open per connection, so that nested guards join the outer one.
QHash<QString, int> &openDepth()
{
    static QHash<QString, int> depth;
    return depth;
}
}  // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)), m_handle(Sql::sqliteHandle(m_db))
{
    int &depth = openDepth()[m_db.connectionName()];
    if (depth == 0) {
        if (!m_db.transaction())
            throw DbError(m_db.lastError());
        m_owner = true;
        if (m_handle)
            ++openHandles()[m_handle];
        // What the writers of MainConnection's batch say is said once it is over.
        if (m_db.connectionName() == QLatin1String(kMainConnection)) {
            m_announces = true;
            DataChanges::working().batchBegins();
        }
    }
    ++depth;
}

Transaction::~Transaction()
{
    --openDepth()[m_db.connectionName()];
    if (!m_owner)
        return;
    release();
    if (!m_done)
        m_db.rollback();
    batchOver();
}

void Transaction::batchOver()
{
    if (std::exchange(m_announces, false))
        DataChanges::working().batchEnds();
}

void Transaction::release()
{
    // Once ended, the connection runs statements on their own again.
    if (m_handle && --openHandles()[m_handle] <= 0)
        openHandles().remove(m_handle);
    m_handle = nullptr;
}

void Transaction::ensureOpen() const
{
    if (m_handle && sqlite3_get_autocommit(m_handle) != 0)
        throw TransactionLost();
}

void Transaction::ensureCommittable() const
{
    ensureOpen();
    int pending = 0, highest = 0;
    if (m_handle && sqlite3_db_status(m_handle, SQLITE_DBSTATUS_DEFERRED_FKS, &pending, &highest, 0) == SQLITE_OK &&
        pending != 0)
        throw DbError(QStringLiteral("数据之间的关联不完整（外键约束），无法保存！"), SQLITE_CONSTRAINT);
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_owner)
        return;
    // Nothing is left to commit: what this batch wrote was rolled back already.
    if (m_handle && sqlite3_get_autocommit(m_handle) != 0) {
        release();
        batchOver();
        throw TransactionLost();
    }
    // Through a statement of its own, so the error keeps SQLite's code (a
    // full disk often shows only here, when the pages are written).
    QSqlQuery q(m_db);
    const bool committed = q.exec(QStringLiteral("COMMIT"));
    release();
    if (!committed) {
        const QSqlError error = q.lastError();
        q = QSqlQuery();
        m_db.rollback();
        batchOver();
        throw DbError(error);
    }
    batchOver();
}
