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
#include <QVariant>

#include <initializer_list>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    // Prepares sql on db, which must be an open QSQLITE connection; throws DbError.
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    // Prepares sql on a connection of SQLite's own, on the thread that uses
    // it (a long write's); prepared inside a transaction, it never runs once
    // SQLite has given that transaction up (TransactionLost). Throws DbError.
    SqliteStatement(sqlite3 *handle, const QString &sql);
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
    // How the value is stored, in the order SQLite sorts the kinds.
    enum class Stored { Null, Integer, Real, Text, Blob };
    Stored columnStored(int column) const;
    // The value as a real number (a whole number converted, a Null as 0).
    double columnReal(int column) const;
    // The value as text (a number as SQLite writes it); empty for a Null.
    QString columnText(int column) const;
    // The value when it is stored as a 32-bit whole number, or 0 for a Null
    // (null, when given, tells which); nothing for a text, a real or a larger
    // number, which the caller reads the slower way, as a QSqlQuery would.
    std::optional<qint32> columnInt32(int column, bool *null = nullptr) const;
    // The length of the value as text (UTF-8 bytes; a blob's bytes); 0 for a Null.
    int columnBytes(int column) const;

private:
    [[noreturn]] void fail() const;

    void prepare(const QString &sql);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    // Made on a handle of its own: its batch is the one open at preparation,
    // not a Transaction of the program's.
    bool m_ownHandle = false;
    bool m_inBatch = false;
};

namespace Sql {

// The first column of the first row of sql, read as a 32-bit whole number;
// nothing when there is no row or the value is a Null. A whole number comes
// straight from SQLite; any other value, and a failure, goes through
// Sql::scalar, which reads it as QVariant::toInt does or throws its error, so
// the answer is always the one a QSqlQuery gives.
std::optional<qint32> scalarInt(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});

}  // namespace Sql
