#pragma once
// Small helpers over QtSql: every statement is prepared with bound values, and a
// failure becomes a DbError that says it in the user's words, so a caller
// handles database errors the way it handles any other error.

#include "store/Errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

inline constexpr const char *kMainConnection = "MainConnection";

class QSqlError;
struct sqlite3;

class DbError : public AppError {
public:
    using AppError::AppError;
    // The driver's error, and SQLite's primary result code when it gave one.
    explicit DbError(const QSqlError &error);
    DbError(const QString &text, int sqliteCode) : AppError(text), m_code(sqliteCode) {}
    // From SQLite's own text and result code (primary or extended): the
    // user's words for the code (SQLite's English text goes to the error
    // output, never into a box); a trigger's RAISE keeps its own text.
    static DbError fromSqlite(const QString &text, int sqliteCode);

    // The database could not do its work at all (disk full, I/O error, a
    // damaged file, a transaction SQLite already rolled back): unlike a
    // refused row, nothing after it in the same batch may go on.
    bool isStorageFault() const;

private:
    int m_code = 0;
};

// Thrown when SQLite rolled an open transaction back by itself (a full disk or
// an I/O error does that): what the batch wrote before is gone, and a
// statement run now would commit on its own.
class TransactionLost : public DbError {
public:
    TransactionLost();
};

namespace Sql {

// The one connection to the working database.
QSqlDatabase mainDb();

// Prepares sql on db and binds values in order; throws DbError on failure.
QSqlQuery prepare(const QSqlDatabase &db, const QString &sql);
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
void exec(QSqlQuery &query);
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});

// The SQLite handle under a QSQLITE connection; nullptr when there is none.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
// Throws TransactionLost when a Transaction is open on the handle but SQLite
// has rolled it back by itself.
void ensureNotLost(sqlite3 *handle);

// Quotes an identifier for SQL text ("INDEX", "01"); identifiers never come
// from outside input.
QString ident(const QString &name);

}  // namespace Sql

// A transaction that rolls back unless committed; nested use joins the outer one.
// While one is open, a statement run through Sql finds out when SQLite has
// rolled it back by itself and throws TransactionLost instead of running
// outside it. What the writers of a batch of MainConnection say they wrote
// (DataChanges) is said once the outer one is over.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    void commit();
    // Throws TransactionLost when SQLite has already rolled this transaction back.
    void ensureOpen() const;
    // Also throws DbError when the commit would be refused for a deferred
    // constraint: a long step after the writes is spared on a batch that
    // cannot be kept.
    void ensureCommittable() const;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    void release();
    // The batch of MainConnection is over: what its writers said is said.
    void batchOver();

    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    bool m_owner = false;
    bool m_done = false;
    bool m_announces = false;
};
