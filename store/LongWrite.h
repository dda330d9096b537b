#pragma once
// A write of the bet list that a stop must be able to give up at once: a
// filter run's outcome, a whole bet list deleted or cut to its best, a check
// against the draw, an import in place of a long list. On a long list it
// runs on a connection of its own while the working database keeps a
// write-ahead log, so a write given up is dropped in a moment however much
// it wrote (the rollback journal would first copy every page it touched back
// into the file), and MainConnection goes on reading the database as it was
// until the commit. That connection lives on a thread of its own, which
// opens it, runs every statement of the write, the commit, and then the
// copy of the log into the file, the emptying of the log (until the file
// system has taken back its blocks) and the close, while the window answers
// and then goes on: no other thread touches it, and the window never waits
// on the disk for it. What MainConnection writes meanwhile goes into
// the log, which it never copies itself: another connection beside the
// window copies and empties it again. Then the database goes back to its
// rollback journal (removing the emptied log), and every other write (and
// the file the exit packs) is as before. A write waits for the end of the
// one before. A short list (a few thousand rows at most, whose rollback
// costs nothing) is written through MainConnection in a transaction, as any
// other write; so is every list where the log cannot be kept
// (MainConnection inside a transaction or still reading, a file system
// without shared memory).
// Either way the write can touch the bet list 日志表 and no other table of
// the database: a statement that tries is refused, and the write can then
// no longer be kept. It says when it writes the bet list (DataChanges):
// through MainConnection as every write of a batch does, on its own
// connection as its commit begins and once it is over; its end says
// nothing, since it changes no row.

#include "store/EventsMeanwhile.h"
#include "store/Sql.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;

class LongWrite {
public:
    // Begins the write's transaction.
    LongWrite();
    // A write not committed is given up.
    ~LongWrite();
    LongWrite(const LongWrite &) = delete;
    LongWrite &operator=(const LongWrite &) = delete;

    // A list whose IDs span fewer rows is short: written through MainConnection.
    static constexpr qint64 kShortListRows = 4096;

    // True when the write has a connection of its own (and the log).
    bool onItsOwnConnection() const { return m_side != nullptr; }
    // Runs work with the write's connection, whose handle it is handed: on
    // that connection's thread while the events go through, or at once on
    // MainConnection. work touches nothing else of the program's (no window,
    // no other connection, no Qt SQL object); what it throws is thrown here,
    // and a transaction SQLite gave up by itself is TransactionLost.
    template <typename Work>
    auto run(Work &&work) -> std::invoke_result_t<Work &, sqlite3 *>
    {
        using Result = std::invoke_result_t<Work &, sqlite3 *>;
        if constexpr (std::is_void_v<Result>) {
            runWork([&work](sqlite3 *handle) { work(handle); });
        } else {
            std::optional<Result> result;
            runWork([&work, &result](sqlite3 *handle) { result.emplace(work(handle)); });
            return std::move(*result);
        }
    }
    // Runs slice with the write's connection again and again, handing what
    // each run returns to after on the main thread, until after says false.
    // On a connection of its own the next run is under way while the window
    // takes the one before, so that the connection's thread never waits for
    // the window; a run that has not begun once after said false is left
    // out. slice keeps what it has done itself (the window learns it from
    // the results alone), as run's work does; what a run throws is thrown
    // here.
    template <typename Slice, typename After>
    void runSlices(Slice &&slice, After &&after);
    // Runs one statement of the write (sql, returning no rows, with the
    // whole numbers values bound to its parameters in order) while the
    // events go through; stopped is read each time they have been handled
    // and, once true, ends the wait at once and the statement at its next
    // step (one step that frees a whole table's pages runs to its end on its
    // thread; the write, given up, ends there). False when it was stopped:
    // the write is then to be given up. Throws DbError when the statement
    // fails. On MainConnection it runs at once.
    bool runWhileEventsGoThrough(const QString &sql, const std::function<bool()> &stopped,
                                 const std::vector<qint64> &values = {});
    // Keeps the write; throws DbError when it cannot be kept (nothing of it
    // is then), as when one of its statements was refused.
    void commit();

    // The end of a write goes on beside the window after its commit (or
    // after the statement a stop left running). These wait for such ends,
    // and take the database back to its journal: with the events going
    // through (a new write waits so), or not (the close of the database).
    static void waitForEarlierWrites();
    static void waitForEarlierWritesHere();
    // The same wait, left at once when stopped is true as the events have
    // been handled (an operation's stop pressed while it waits to write):
    // false then, and the ends go on beside the window.
    static bool waitForEarlierWrites(const std::function<bool()> &stopped);

    // True when the file is in write-ahead-log mode no more (or never was):
    // a connection that could not leave the mode left it so. Opens the file
    // on a connection of its own; MainConnection must be closed.
    static bool leaveLogMode(const QString &path);
    // The file of db when it is in write-ahead-log mode, else "".
    static QString fileInLogMode(const QSqlDatabase &db);

private:
    struct Side;
    // A work handed to the write's own connection. Once interrupt is true,
    // its statement under way ends at its next steps (it throws DbError).
    struct Posted {
        std::unique_ptr<WorkBeside> work;
    };
    Posted post(std::function<void(sqlite3 *)> work, std::shared_ptr<const std::atomic<bool>> interrupt = {});
    // Waits for it, the events going through; throws what it threw.
    void wait(Posted &posted);
    void runWork(const std::function<void(sqlite3 *)> &work);
    // Ends the write on its own connection, keeping it or not: its thread
    // commits it (the events going through) or gives it up; then, with the
    // window no longer waiting, it copies what the log holds into the file,
    // empties the log and closes the connection, and MainConnection goes
    // back to the journal. Throws the commit's error (TransactionLost when
    // SQLite had given the write up by itself) once the rest is under way.
    void end(bool keep);
    void stopGuarding();

    // The write's own connection and its thread; none on MainConnection.
    std::unique_ptr<Side> m_side;
    // MainConnection while the write guards it (a write through it).
    sqlite3 *m_guarded = nullptr;
    // The write's transaction on MainConnection.
    std::optional<Transaction> m_tx;
    // A statement of the write was refused: it cannot be kept.
    bool m_refused = false;
    // The statement runWhileEventsGoThrough left running at a stop.
    std::unique_ptr<WorkBeside> m_statement;
};

template <typename Slice, typename After>
void LongWrite::runSlices(Slice &&slice, After &&after)
{
    using Result = std::invoke_result_t<Slice &, sqlite3 *>;
    if (!m_side) {
        while (after(run(slice))) {
        }
        return;
    }
    struct Run {
        std::shared_ptr<std::optional<Result>> result = std::make_shared<std::optional<Result>>();
        Posted posted;
    };
    // Once set, a run that has not begun does nothing, and one under way
    // ends at its statement's next steps.
    const auto left = std::make_shared<std::atomic<bool>>(false);
    const auto start = [&] {
        Run r;
        r.posted = post(
            [&slice, left, result = r.result](sqlite3 *handle) {
                if (!left->load())
                    result->emplace(slice(handle));
            },
            left);
        return r;
    };
    Run current = start();
    for (;;) {
        Run ahead = start();
        try {
            wait(current.posted);
        } catch (...) {
            left->store(true);
            throw;
        }
        if (!after(std::move(**current.result))) {
            left->store(true);
            // Over, or given up: what the run ahead did, if it began, is
            // not looked at (nothing, when the slices were over).
            try {
                wait(ahead.posted);
            } catch (...) {
            }
            return;
        }
        current = std::move(ahead);
    }
}
