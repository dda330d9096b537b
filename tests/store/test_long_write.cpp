#include "store/DataChanges.h"
#include "store/Errors.h"
#include "store/LongWrite.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"
#include "store/WorkingDatabase.h"
#include "FileCalls.h"
#include "FullDisk.h"
#include "LongWriteSql.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

qint64 bets() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toLongLong(); }

void storeBets(int n)
{
    Transaction batch(Sql::mainDb());
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    Sql::exec(Sql::mainDb(),
              QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                             "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                             "SELECT i, i, 26121301, 1, 2, 3, 4, 5 FROM k"),
              {n});
    DataChanges::working().betListWritten();
    batch.commit();
}

QString journalMode()
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

// What the file says of itself: the rollback journal's mode (1) or the
// write-ahead log's (2), for writing and reading, and whether a log is beside it.
struct FileMode {
    int write = 0, read = 0;
    bool logBeside = false;
};
FileMode headerMode(const QString &path)
{
    const QByteArray header = readFileBytes(path).left(20);
    return {header.size() == 20 ? header[18] : -1, header.size() == 20 ? header[19] : -1,
            QFile::exists(path + QStringLiteral("-wal"))};
}

// A long write runs on a connection of its own: the main connection reads
// the list as it was until the commit, a write given up leaves nothing, and
// either way the database is back in its rollback journal at the end. It
// says it wrote the bet list when it keeps what it wrote (as its commit
// begins and once it is over), never the draws, and nothing at its end.
TEST(LongWrite, ReadsTheListAsItWasUntilTheCommitAndEndsInTheJournal)
{
    TestEnv env;
    const QString working = env.paths().workingDatabase();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "committed" : "given up");
        storeBets(20000);
        QSignalSpy changing(&DataChanges::working(), &DataChanges::betListChanging);
        QSignalSpy changed(&DataChanges::working(), &DataChanges::betListChanged);
        QSignalSpy draws(&DataChanges::working(), &DataChanges::historyChanged);
        {
            LongWrite write;
            ASSERT_TRUE(write.onItsOwnConnection());
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
            execOn(write, QStringLiteral("UPDATE 日志表 SET 过滤标记 = 1"));
            EXPECT_EQ(scalarOn(write, QStringLiteral("SELECT count(*) FROM 日志表")), 10000);
            EXPECT_EQ(bets(), 20000) << "the main connection reads the list as it was";
            EXPECT_EQ(journalMode(), QStringLiteral("wal"));
            EXPECT_EQ(changing.count(), 0) << "nothing the main connection reads changed";
            if (keep)
                write.commit();
        }
        EXPECT_EQ(bets(), keep ? 10000 : 20000);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total(过滤标记) FROM 日志表")).toLongLong(),
                  keep ? 10000 : 0);
        // The rest of the end goes on beside the window.
        LongWrite::waitForEarlierWrites();
        EXPECT_EQ(journalMode(), QStringLiteral("delete"));
        const FileMode mode = headerMode(working);
        EXPECT_EQ(mode.write, 1);
        EXPECT_EQ(mode.read, 1);
        EXPECT_FALSE(mode.logBeside);
        EXPECT_EQ(changing.count(), keep ? 1 : 0);
        EXPECT_EQ(changed.count(), keep ? 1 : 0);
        EXPECT_EQ(draws.count(), 0);
    }
}

// Inside a transaction of the main connection, the write joins it, as any
// other write does.
TEST(LongWrite, InsideATransactionTheWriteJoinsIt)
{
    TestEnv env;
    storeBets(100);
    {
        Transaction outer(Sql::mainDb());
        {
            LongWrite write;
            EXPECT_FALSE(write.onItsOwnConnection());
            execOn(write, QStringLiteral("DELETE FROM 日志表"));
            write.commit();
        }
        EXPECT_EQ(bets(), 0);
    }
    EXPECT_EQ(bets(), 100) << "the outer transaction was not committed";
    EXPECT_EQ(journalMode(), QStringLiteral("delete"));
}

// A main connection still in the middle of a read: the write is kept all
// the same, the connection reads it once its read is over, and the file the
// close leaves is a plain database with nothing beside it.
TEST(LongWrite, AReadUnderWayOnTheMainConnectionLosesNothing)
{
    TestEnv env;
    const QString working = env.paths().workingDatabase();
    storeBets(5000);
    {
        QSqlQuery reading(Sql::mainDb());
        ASSERT_TRUE(reading.exec(QStringLiteral("SELECT ID FROM 日志表 ORDER BY ID")) && reading.next());
        {
            LongWrite write;
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID > 1000"));
            write.commit();
        }
        int seen = 1;
        while (reading.next())
            ++seen;
        EXPECT_TRUE(seen == 5000 || seen == 1000) << seen;
    }
    EXPECT_EQ(bets(), 1000);
    WorkingDatabase::closeDatabase();
    const FileMode mode = headerMode(working);
    EXPECT_EQ(mode.write, 1);
    EXPECT_EQ(mode.read, 1);
    EXPECT_FALSE(mode.logBeside);
    EXPECT_FALSE(QFile::exists(working + QStringLiteral("-shm")));
    QSqlDatabase check = WorkingDatabase::openFile(QStringLiteral("check"), working, true);
    EXPECT_EQ(Sql::scalar(check, QStringLiteral("SELECT count(*) FROM 日志表")).toLongLong(), 1000);
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// A disk that fills in the middle of a long write: the write fails as a
// whole and the list is as it was.
TEST(LongWrite, AFullDiskInTheMiddleKeepsNothing)
{
    FullDisk disk;
    TestEnv env;
    storeBets(30000);
    bool failed = false;
    try {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        for (int end = 1000; end <= 30000; end += 1000) {
            if (end == 20000)
                disk.fillForGood();
            write.run([end](sqlite3 *handle) {
                SqliteStatement remove(handle, QStringLiteral("DELETE FROM 日志表 WHERE ID <= ?"));
                remove.bindInt(1, end);
                remove.step();
            });
        }
        write.commit();
    } catch (const DbError &) {
        failed = true;
    }
    disk.free();
    EXPECT_TRUE(failed);
    EXPECT_EQ(bets(), 30000);
    // Nothing could be written to leave the log's mode then: the close
    // leaves the file a plain database, every row in it.
    const QString working = env.paths().workingDatabase();
    WorkingDatabase::closeDatabase();
    const FileMode mode = headerMode(working);
    EXPECT_EQ(mode.write, 1);
    EXPECT_EQ(mode.read, 1);
    EXPECT_FALSE(mode.logBeside);
    QSqlDatabase check = WorkingDatabase::openFile(QStringLiteral("check"), working, true);
    EXPECT_EQ(Sql::scalar(check, QStringLiteral("SELECT count(*) FROM 日志表")).toLongLong(), 30000);
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// A write SQLite gave up by itself (as it does on a full disk): nothing is
// run outside it, and its commit fails instead of keeping nothing silently,
// on a list short or long.
TEST(LongWrite, AWriteSQLiteGaveUpIsNeitherGoneOnNorKept)
{
    TestEnv env;
    for (const int rows : {100, 20000}) {
        SCOPED_TRACE(rows);
        storeBets(rows);
        {
            LongWrite write;
            EXPECT_EQ(write.onItsOwnConnection(), rows > LongWrite::kShortListRows);
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
            EXPECT_THROW(write.run([](sqlite3 *handle) { sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr); }),
                         TransactionLost);
            EXPECT_THROW(execOn(write, QStringLiteral("DELETE FROM 日志表")), TransactionLost);
            EXPECT_THROW(write.commit(), TransactionLost);
        }
        LongWrite::waitForEarlierWrites();
        EXPECT_EQ(bets(), rows);
    }
}

// The end of a long write waits on the disk on a thread of its own: the
// commit, the copy of the log into the file and its truncation, the close of
// the write's connection. The main thread truncates and syncs nothing, and
// closes or removes only the log once emptied, its index and the journal of
// the file's header, as the database goes back to its journal (what any
// write of the program does); the work is done all the same, kept or given up.
TEST(LongWrite, TheMainThreadWaitsOnTheDiskForNoneOfItsEnd)
{
    FileCalls calls;
    TestEnv env;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "committed" : "given up");
        storeBets(20000);
        {
            LongWrite write;
            ASSERT_TRUE(write.onItsOwnConnection());
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
            calls.start();
            if (keep)
                write.commit();
        }
        // The rest of the end goes on beside the window.
        LongWrite::waitForEarlierWrites();
        const QStringList main = calls.onTheMainThread(), elsewhere = calls.elsewhere();
        for (const QString &call : main) {
            const bool emptiedLog = call.endsWith(QStringLiteral("pravik_work.db-wal (0 bytes)"));
            const bool index = call.contains(QStringLiteral("the index of"));
            // The journal of one page, the header's, and its own header.
            const QRegularExpression journal(QStringLiteral("pravik_work.db-journal \\((\\d+) bytes\\)$"));
            const QRegularExpressionMatch m = journal.match(call);
            const bool headerJournal = m.hasMatch() && m.captured(1).toInt() <= 2 * 4096;
            EXPECT_TRUE(!call.startsWith(QStringLiteral("truncate")) && !call.startsWith(QStringLiteral("sync")) &&
                        (emptiedLog || index || headerJournal))
                << call.toStdString();
        }
        EXPECT_TRUE(std::any_of(elsewhere.cbegin(), elsewhere.cend(),
                                [](const QString &c) { return c.startsWith(QStringLiteral("truncate pravik_work.db-wal")); }))
            << elsewhere.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(std::any_of(elsewhere.cbegin(), elsewhere.cend(),
                                [](const QString &c) { return c.startsWith(QStringLiteral("close pravik_work.db ")); }))
            << elsewhere.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bets(), keep ? 10000 : 20000);
        EXPECT_EQ(journalMode(), QStringLiteral("delete"));
        EXPECT_FALSE(headerMode(env.paths().workingDatabase()).logBeside);
    }
}

// The write's connection of its own is opened, used and closed by a thread
// of its own: no file of it is touched by another thread (the window's
// included), whether the write is kept, given up, or stopped in a statement
// that goes on by itself.
TEST(LongWrite, ItsConnectionLivesOnOneThread)
{
    FileCalls calls;
    TestEnv env;
    const char *const ways[] = {"committed", "given up", "stopped in a statement"};
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(ways[way]);
        storeBets(20000);
        calls.start();
        {
            LongWrite write;
            ASSERT_TRUE(write.onItsOwnConnection());
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
            EXPECT_EQ(write.runWhileEventsGoThrough(way == 2 ? QStringLiteral("DELETE FROM 日志表")
                                                             : QStringLiteral("UPDATE 日志表 SET 过滤标记 = 1"),
                                                    [way] { return way == 2; }),
                      way != 2);
            if (way == 0)
                write.commit();
        }
        LongWrite::waitForEarlierWrites();
        EXPECT_TRUE(calls.byAnotherThread().isEmpty()) << calls.byAnotherThread().join(u' ').toStdString();
        const QStringList elsewhere = calls.elsewhere();
        EXPECT_TRUE(std::any_of(elsewhere.cbegin(), elsewhere.cend(),
                                [](const QString &c) { return c.startsWith(QStringLiteral("close pravik_work.db ")); }))
            << "the write's connection closed beside the window";
        EXPECT_EQ(bets(), way == 0 ? 10000 : 20000);
    }
}

// The main connection writes while a write's end still goes on beside the
// window (the log's mode lasts until then): what it wrote is copied into the
// file and the log emptied beside the window too, and the database goes back
// to its journal all the same, keeping both writes.
TEST(LongWrite, AWriteOfTheMainConnectionDuringTheEndIsTakenBackToTheJournal)
{
    FileCalls calls;
    TestEnv env;
    storeBets(20000);
    calls.start();
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
        write.commit();
    }
    // The write's connection is closed beside the window, its log emptied;
    // the main thread has not come round to its part of the end.
    const auto closedBeside = [&calls] {
        const QStringList elsewhere = calls.elsewhere();
        return std::any_of(elsewhere.cbegin(), elsewhere.cend(),
                           [](const QString &c) { return c.startsWith(QStringLiteral("close pravik_work.db ")); });
    };
    while (!closedBeside())
        std::this_thread::yield();
    ASSERT_EQ(journalMode(), QStringLiteral("wal"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 买中个数 = 3 WHERE ID <= 2001"));
    DataChanges::working().betListWritten();
    LongWrite::waitForEarlierWrites();
    EXPECT_EQ(journalMode(), QStringLiteral("delete"));
    EXPECT_FALSE(headerMode(env.paths().workingDatabase()).logBeside);
    EXPECT_EQ(bets(), 10000);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total(买中个数) FROM 日志表")).toLongLong(), 3 * 1001);
    for (const QString &call : calls.onTheMainThread())
        EXPECT_TRUE(!call.startsWith(QStringLiteral("truncate")) && !call.startsWith(QStringLiteral("sync")))
            << call.toStdString();
}

// A short list is written through the main connection in a transaction, as
// any other write: no log, no connection of its own; a write given up
// leaves nothing.
TEST(LongWrite, AShortListIsWrittenThroughTheMainConnection)
{
    TestEnv env;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "committed" : "given up");
        storeBets(int(LongWrite::kShortListRows));
        {
            LongWrite write;
            EXPECT_FALSE(write.onItsOwnConnection());
            EXPECT_EQ(write.run([](sqlite3 *handle) { return handle; }), Sql::sqliteHandle(Sql::mainDb()));
            execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
            EXPECT_EQ(journalMode(), QStringLiteral("delete"));
            EXPECT_FALSE(QFile::exists(env.paths().workingDatabase() + QStringLiteral("-wal")));
            if (keep)
                write.commit();
        }
        EXPECT_EQ(bets(), keep ? LongWrite::kShortListRows / 2 : LongWrite::kShortListRows);
    }
}

// A long write writes the bet list and nothing else: a statement on another
// table (or one that would change the database's make-up) is refused, the
// write can no longer be kept, and it leaves nothing, on a list short or long.
TEST(LongWrite, AWriteOfAnotherTableFailsAndLeavesNothing)
{
    TestEnv env;
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (26121301,1,2,3,4,5)"));
    DataChanges::working().historyWritten({26121301});
    const auto draws = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) || '/' || total(号码1) FROM 历史记录")).toString();
    };
    const QString drawsBefore = draws();
    const struct {
        const char *what;
        const char *sql;
    } others[] = {
        {"a draw added", "INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (26121302,1,2,3,4,6)"},
        {"a draw changed", "UPDATE 历史记录 SET 号码1 = 7"},
        {"the draws deleted", "DELETE FROM 历史记录"},
        {"a table made", "CREATE TABLE 另一个 (x)"},
        {"an index dropped", "DROP INDEX 日志表_序号"},
        {"the file's version set", "PRAGMA user_version = 7"},
    };
    for (const int rows : {100, 20000}) {
        for (const auto &other : others) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + other.what);
            storeBets(rows);
            {
                LongWrite write;
                EXPECT_EQ(write.onItsOwnConnection(), rows > LongWrite::kShortListRows);
                execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
                EXPECT_THROW(execOn(write, QString::fromUtf8(other.sql)), DbError);
                EXPECT_THROW(write.commit(), DbError);
            }
            EXPECT_EQ(bets(), rows);
            EXPECT_EQ(draws(), drawsBefore);
            EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                                                 "('另一个','日志表_序号')")).toInt(),
                      1);
            EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("PRAGMA user_version")).toInt(), 0);
        }
    }
    // After it, the main connection writes as before.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码1 = 2"));
    DataChanges::working().historyWritten({26121301});
    EXPECT_NE(draws(), drawsBefore);
}

// A statement run beside the window ends at a stop pressed while it runs,
// however long it would run: here one that never ends by itself.
TEST(LongWrite, AStopEndsAStatementRunBesideTheWindow)
{
    TestEnv env;
    storeBets(20000);
    bool stop = false;
    bool ranMeanwhile = false;
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        // Pressed as the events go through while the statement runs.
        QTimer::singleShot(0, [&] {
            ranMeanwhile = true;
            stop = true;
        });
        EXPECT_FALSE(write.runWhileEventsGoThrough(
            QStringLiteral("DELETE FROM 日志表 WHERE ID = -(SELECT count(*) FROM "
                           "(WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k) SELECT i FROM k))"),
            [&stop] { return stop; }));
    }
    EXPECT_TRUE(ranMeanwhile);
    EXPECT_EQ(bets(), 20000);

    // Unstopped, it runs to its end and the write keeps it.
    {
        LongWrite write;
        EXPECT_TRUE(write.runWhileEventsGoThrough(QStringLiteral("DELETE FROM 日志表"), [] { return false; }));
        write.commit();
    }
    EXPECT_EQ(bets(), 0);
}

// A stop pressed while a step of the statement runs that does not look at
// it (as one that frees a whole list's pages): the wait ends at once, the
// step goes on by itself, the write given up ends on its thread once it is
// over, and the list is as it was; a write after it waits for that end.
TEST(LongWrite, AStopEndsTheWaitWhileAStepThatDoesNotLookAtItRuns)
{
    TestEnv env;
    storeBets(20000);
    struct Hold {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false, released = false;
    } hold;
    bool stop = false;
    bool heldWhenLeft = false;
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        // A step that waits, inside the statement, until it is let go.
        ASSERT_EQ(write.run([&hold](sqlite3 *handle) {
                      return sqlite3_create_function_v2(
                          handle, "held", 0, SQLITE_UTF8, &hold,
                          [](sqlite3_context *context, int, sqlite3_value **) {
                              auto *h = static_cast<Hold *>(sqlite3_user_data(context));
                              std::unique_lock<std::mutex> wait(h->lock);
                              h->entered = true;
                              h->changed.notify_all();
                              h->changed.wait(wait, [h] { return h->released; });
                              sqlite3_result_int(context, 1);
                          },
                          nullptr, nullptr, nullptr);
                  }),
                  SQLITE_OK);
        // Pressed once the step has begun.
        QTimer::singleShot(0, [&] {
            std::unique_lock<std::mutex> wait(hold.lock);
            hold.changed.wait(wait, [&] { return hold.entered; });
            stop = true;
        });
        EXPECT_FALSE(write.runWhileEventsGoThrough(QStringLiteral("DELETE FROM 日志表 WHERE held()"),
                                                   [&stop] { return stop; }));
        {
            const std::lock_guard<std::mutex> look(hold.lock);
            heldWhenLeft = !hold.released;
            hold.released = true;
        }
        hold.changed.notify_all();
    }
    EXPECT_TRUE(heldWhenLeft) << "the wait lasted as long as the step";
    EXPECT_EQ(bets(), 20000);
    {
        LongWrite write;
        EXPECT_TRUE(write.runWhileEventsGoThrough(QStringLiteral("DELETE FROM 日志表 WHERE ID > 100"), [] { return false; }));
        write.commit();
    }
    EXPECT_EQ(bets(), 100);
    LongWrite::waitForEarlierWrites();
    EXPECT_EQ(journalMode(), QStringLiteral("delete"));
}

}  // namespace
