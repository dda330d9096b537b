#pragma once
// A prepared statement straight on the SQLite handle behind a QSQLITE
// connection. The indicator passes read and rewrite up to hundreds of thousands
// of draws; through QSqlQuery every bound value costs a QVariant and the write
// takes several times longer than SQLite needs. Statements made here run inside
// the connection's own transaction, like any QSqlQuery on it, and fail as
// Sql::exec does (DbError with SQLite's code, TransactionLost).

#include "store/Sql.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    // Prepares sql on db, which must be an open QSQLITE connection; throws DbError.
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters are numbered from 1, as SQLite numbers them.
    void bindInt(int index, qint64 value);
    // The bytes must stay valid until the statement is reset or run again.
    void bindStaticText(int index, const char *utf8, int length);
    void bindNull(int index);

    // Runs one step: true when a row is there to read, false when done. Throws DbError.
    bool step();
    // Makes the statement ready to run again (bound values stay).
    void reset();

    // Columns are numbered from 0.
    int columnCount() const;
    // A Null reads as 0, a text or a real as SQLite converts it.
    qint64 columnInt(int column) const;
    bool columnIsNull(int column) const;
    // True when the value is stored as a whole number (not a Null, text or real).
    bool columnIsInteger(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};
