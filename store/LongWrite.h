#pragma once
// A long write that a stop must be able to give up at once: a filter run's
// outcome, a whole bet list deleted. It runs on a connection of its own
// while the working database keeps a write-ahead log, so a write given up is
// dropped in a moment however much it wrote (the rollback journal would
// first copy every page it touched back into the file), and MainConnection
// goes on reading the database as it was until the commit. The commit, and
// the copy of the log into the file after it, run on a thread of their own
// while the window answers; then the database goes back to its rollback
// journal, so every other write (and the file the exit packs) is as before.
// Where the log cannot be kept (MainConnection inside a transaction or still
// reading, a file system without shared memory), the write goes through
// MainConnection in a transaction, as any other.

#include "store/Sql.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

struct sqlite3;

class LongWrite {
public:
    // Begins the write's transaction.
    LongWrite();
    // A write not committed is given up.
    ~LongWrite();
    LongWrite(const LongWrite &) = delete;
    LongWrite &operator=(const LongWrite &) = delete;

    // The connection the write's statements run on.
    const QSqlDatabase &db() const { return m_db; }
    // True when the write has a connection of its own (and the log).
    bool onItsOwnConnection() const { return m_side != nullptr; }
    // Keeps the write; throws DbError when it cannot be kept (nothing of it
    // is then).
    void commit();

    // True when the file is in write-ahead-log mode no more (or never was):
    // a connection that could not leave the mode left it so. Opens the file
    // on a connection of its own; MainConnection must be closed.
    static bool leaveLogMode(const QString &path);
    // The file of db when it is in write-ahead-log mode, else "".
    static QString fileInLogMode(const QSqlDatabase &db);
    // True when the data MainConnection (open on handle) reads changed
    // between two of its PRAGMA data_version values by long writes alone,
    // which write the bet list and nothing else. Forgotten when the
    // connection closes.
    static bool onlyLongWritesBetween(sqlite3 *handle, qint64 from, qint64 to);
    static void forgetSteps();
    // The rows all long writes on a connection of their own inserted,
    // changed or deleted so far, kept or not (SQLite's count of changes);
    // for tests and benchmarks.
    static qint64 rowsChanged();

private:
    // Gives up what is not committed, copies what the log holds into the
    // file and empties it (on a thread of its own, events going through),
    // closes the connection and takes MainConnection back to the journal.
    void end();

    QSqlDatabase m_db;
    QString m_name;
    sqlite3 *m_side = nullptr;
    // The write's transaction: on its own connection, or MainConnection's.
    std::optional<Transaction> m_tx;
    qint64 m_versionBefore = -1;
};
