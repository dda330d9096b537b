#pragma once
// The draws of 历史记录 in memory, in ascending issue order, for the omission
// analysis and the issue lists, which go over the whole history: read once,
// then kept up to date from what changed. A typed draw, a deletion or an
// import of a few draws costs the reading of those draws, not of the history.
//
// What changed is learnt from the connection itself: SQLite reports every row
// inserted into or deleted from the table (its update hook), and a temporary
// trigger every change of an issue, a number or a scratch column (the
// indicator passes, which rewrite other columns of every draw, fire nothing;
// the pass after an import, which writes the scratch columns too, names every
// draw, and the copy is then read ahead whole).
// The draws named are read again; those between them are unchanged. The whole
// history is read again when that cannot be trusted: the first time, another
// connection wrote the file (PRAGMA data_version), the connection was opened
// anew, a transaction was rolled back, the table was emptied in one step
// (SQLite reports no rows then), or so many draws changed that one ordered
// read is cheaper.

#include "omission/NumberOmission.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class HistoryJournal;
struct sqlite3;

class HistoryMirror {
public:
    struct Draw {
        qint32 issue = 0;
        // 总期号 as stored; -1 when empty or not a position.
        qint32 position = -1;
        // Numbers outside 1..11 (an empty one too) read as 0.
        WindowDraw numbers{};
        // 遗漏数据 holds 号码5, as an analysis leaves it.
        bool marked = false;
    };

    explicit HistoryMirror(QString connection);
    ~HistoryMirror();
    HistoryMirror(const HistoryMirror &) = delete;
    HistoryMirror &operator=(const HistoryMirror &) = delete;

    // The mirror of a connection, made on first use.
    static HistoryMirror &of(const QSqlDatabase &db);

    // Brings the copy up to date with the database. Throws DbError.
    void update();
    // Reads up to `rows` more draws of a whole read made in slices while the
    // program waits for input, begun here when the copy does not follow the
    // database. True when the copy is complete: update() then only follows
    // what changed since the slices began; true too, reading nothing, while
    // a long write of the bet list or its end is under way. Throws DbError.
    bool readAhead(int rows);
    // True while the connection is inside a transaction: an operation's batch,
    // whose rows may still be rolled back; a read ahead waits for its end.
    bool insideTransaction() const;
    const std::vector<Draw> &draws() const { return m_draws; }
    // The position of the newest draw at or below issue, -1 when none.
    int lastPositionAtOrBelow(qint32 issue) const;

    // The figures of draws 0 .. last, carried on from the last call when
    // nothing at or before its end changed since.
    OmissionFigures figuresThrough(int last);

    // The first of draws 0 .. last whose scratch columns are not what an
    // analysis leaves (总期号 its position, 遗漏数据 its 号码5), -1 when all are.
    int firstUnmarked(int last);
    // How many of draws from .. last are not.
    int unmarkedCount(int from, int last) const;
    // Draws from .. last were given their scratch columns; write runs inside,
    // so the change is not taken for a change of the history.
    template <typename Write>
    void markScratch(int from, int last, Write write)
    {
        const Pause pause(*this);
        write();
        setMarked(from, last);
    }

    // For tests and benchmarks: whole reads of the history and draws read so far.
    int wholeReads() const { return m_wholeReads; }
    qint64 rowsRead() const { return m_rowsRead; }

private:
    struct Pause {
        explicit Pause(HistoryMirror &m);
        ~Pause();
        HistoryMirror &mirror;
    };
    // The connection, its data version and its handle.
    QSqlDatabase database(qint64 &version, sqlite3 *&handle) const;
    // The journal still hears every change the connection makes.
    bool listening(const QSqlDatabase &db, sqlite3 *handle) const;
    void readWhole(const QSqlDatabase &db);
    // The next `rows` draws of the read in slices (all the rest for -1);
    // true when it is complete and the copy made of it.
    bool readAheadTo(const QSqlDatabase &db, int rows);
    // False when a draw the journal did not name is gone: the copy cannot be
    // brought up to date from the named ones.
    bool unnamedDrawsKept(const QSqlDatabase &db, const std::vector<qint32> &issues) const;
    // Reads the draws of the issues named (ascending, not empty) again.
    void readAgain(const QSqlDatabase &db, const std::vector<qint32> &issues);
    // Draws at or after position first may have changed.
    void changedFrom(int first);
    void setMarked(int from, int last);
    // Past this many named draws one ordered read of the history is cheaper
    // than reading them again one by one.
    std::size_t rereadLimit() const;

    QString m_connection;
    std::shared_ptr<HistoryJournal> m_journal;
    qint64 m_dataVersion = -1;
    std::vector<Draw> m_draws;
    // A whole read in slices, and the data version it began at.
    std::optional<std::vector<Draw>> m_ahead;
    qint64 m_aheadVersion = -1;

    // The figures of draws 0 .. m_countedThrough, -1 when none are kept.
    OmissionCounter m_counter;
    int m_countedThrough = -1;
    // Draws 0 .. m_markedThrough have their scratch columns right.
    int m_markedThrough = -1;

    int m_wholeReads = 0;
    qint64 m_rowsRead = 0;
};
