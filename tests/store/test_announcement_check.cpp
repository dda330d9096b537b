// Every test program holds the writers of the draws and the bet list to
// saying what they wrote: a write nobody says fails the test that made it
// once the events go on outside a batch, or as the database closes. What the
// check must let through, and what it must not.
#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"
#include "TestEnv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <sqlite3.h>

#include <thread>

namespace {

// The one draw every case seeds and writes; reports that list issues quote it, as in "(26040101;
// 号码5)".
constexpr qint32 kIssue = 26040101;

// sendEvent delivers the event at once on this thread with no event loop running, so the check
// gets its turn exactly here: inside an open batch or right after a case's writes.
void eventsGoOn()
{
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

// Binds kIssue as the only parameter, so each statement given must hold exactly one '?', standing
// for the issue; statements without one call Sql::exec directly.
void write(const char *sql) { Sql::exec(Sql::mainDb(), QString::fromUtf8(sql), {kIssue}); }

// A write of the bet list on a connection of its own, on another thread, as
// a long write commits.
void commitBesideTheWindow()
{
    // The file behind the main connection, so the other thread writes the same database through a
    // connection the program did not open.
    const QByteArray file(sqlite3_db_filename(Sql::sqliteHandle(Sql::mainDb()), "main"));
    // Joined before returning, so the commit has finished before the caller says anything or lets
    // events go on.
    std::thread([file] {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db,
                         "BEGIN; INSERT INTO 日志表 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (1,1,2,3,4,5); COMMIT",
                         nullptr, nullptr, nullptr);
        // Called whether or not the open succeeded, since sqlite3_open_v2 may hand back a handle
        // even on failure.
        sqlite3_close(db);
    }).join();
}

struct Case {
    const char *what;
    // Captureless lambdas in the table convert to this plain function pointer.
    void (*writes)();
    // What the check reports; nullptr when it reports nothing.
    const char *reported;
};

// The rows show which writes must be said. Adding or removing a draw must be said, as must
// changing a 号码 column or 遗漏数据. Indicators, zone counts, 已完成, and a column set to its own value
// need nothing. The bet list's writes, and a commit of it on another connection, must be said too.
const Case kCases[] = {
    {"a draw deleted and said",
     [] {
         write("DELETE FROM 历史记录 WHERE 期号=?");
         DataChanges::working().historyWritten({kIssue});
     },
     nullptr},
    {"a draw deleted and not said", [] { write("DELETE FROM 历史记录 WHERE 期号=?"); },
     "draw(s) of 历史记录 (26040101; added or removed)"},
    {"a draw's numbers changed, the table said written as a whole",
     [] {
         write("UPDATE 历史记录 SET 号码5=11 WHERE 期号=?");
         DataChanges::working().wholeHistoryWritten();
     },
     nullptr},
    {"a draw's numbers changed and not said", [] { write("UPDATE 历史记录 SET 号码5=11 WHERE 期号=?"); },
     "draw(s) of 历史记录 (26040101; 号码5)"},
    {"its numbers written again as they were", [] { write("UPDATE 历史记录 SET 号码1=号码1 WHERE 期号=?"); }, nullptr},
    {"its indicators and zone counts written, not said",
     [] { write("UPDATE 历史记录 SET 和值=99,区间1=5,温度值5=3,已完成='Y' WHERE 期号=?"); }, nullptr},
    {"its omission scratch written, not said", [] { write("UPDATE 历史记录 SET 遗漏数据=1,和值=1 WHERE 期号=?"); },
     "draw(s) of 历史记录 (26040101; 遗漏数据)"},
    {"a draw written in a batch and said in it, the events going on meanwhile",
     [] {
         Transaction batch(Sql::mainDb());
         write("DELETE FROM 历史记录 WHERE 期号=?");
         DataChanges::working().historyWritten({kIssue});
         eventsGoOn();
         batch.commit();
     },
     nullptr},
    {"a draw written in a batch that was given up, not said",
     [] {
         // The batch ends without commit(); the check is expected to report nothing for it.
         Transaction batch(Sql::mainDb());
         write("DELETE FROM 历史记录 WHERE 期号=?");
     },
     nullptr},
    {"a draw written in a batch and not said", [] {
         Transaction batch(Sql::mainDb());
         write("DELETE FROM 历史记录 WHERE 期号=?");
         // Events go on while the batch is still open; the report expected is only matched as a
         // substring, so it carries no issue list here.
         eventsGoOn();
         batch.commit();
     },
     "draw(s) of 历史记录"},
    {"the bet list emptied and said",
     [] {
         Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
         DataChanges::working().betListWritten();
     },
     nullptr},
    {"the bet list emptied and not said", [] { Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表")); },
     "rows of 日志表 through MainConnection"},
    {"the bet list committed beside the window, said around it",
     [] {
         // Saying the long write begins before another connection commits, and saying it written
         // afterwards, lets that commit through even though events go on between.
         DataChanges::working().betListWriteBegins();
         commitBesideTheWindow();
         eventsGoOn();
         DataChanges::working().betListWritten();
     },
     nullptr},
    {"the bet list committed beside the window, said only once over",
     [] {
         commitBesideTheWindow();
         DataChanges::working().betListWritten();
     },
     "long write commit(s) of 日志表 that nobody said began"},
    {"the bet list committed beside the window, never said", [] { commitBesideTheWindow(); },
     "long write commit(s) of 日志表 that nobody said began"},
    {"the bet list committed beside the window, said to begin and never over",
     [] {
         // The window is left open as the database closes, which is what gets reported.
         DataChanges::working().betListWriteBegins();
         commitBesideTheWindow();
         eventsGoOn();
         WorkingDatabase::closeDatabase();
     },
     "never said written"},
};

// Each case gets a fresh TestEnv with one draw and one bet row. The bet row is said written at
// once, so only the case's own writes are left to judge.
TEST(AnnouncementCheck, FailsTheTestForWhatNobodySaid)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
        Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 日志表 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,1,2,3,4,5)"),
                  {kIssue});
        DataChanges::working().betListWritten();
        // Cases expecting no report run outside EXPECT_NONFATAL_FAILURE, so any failure the check
        // raises there fails this test directly.
        if (!c.reported) {
            c.writes();
            eventsGoOn();
            continue;
        }
        // Passes only if the block makes exactly one non-fatal failure whose message contains
        // c.reported.
        EXPECT_NONFATAL_FAILURE(
            {
                c.writes();
                eventsGoOn();
            },
            c.reported);
    }
}

TEST(AnnouncementCheck, LooksAtWhatIsLeftUnsaidAsTheDatabaseCloses)
{
    TestEnv env;
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    // No eventsGoOn here: the unsaid delete must still be caught by closing alone.
    EXPECT_NONFATAL_FAILURE(
        {
            write("DELETE FROM 历史记录 WHERE 期号=?");
            WorkingDatabase::closeDatabase();
        },
        "draw(s) of 历史记录 (26040101; added or removed)");
}

}  // namespace
