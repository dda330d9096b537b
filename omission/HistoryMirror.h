#pragma once
// The draws of 历史记录 in memory, in ascending issue order, for the omission
// analysis and the issue lists, which go over the whole history: read once,
// then kept up to date from what the writers of the draws say they wrote
// (DataChanges). A typed draw, a deletion or an import of a few draws costs
// the reading of those draws, not of the history: the draws named are read
// again, those between them are unchanged. The whole history is read again
// when the writers say the table changed as a whole (emptied, imported over,
// another database opened) or named so many draws that one ordered read is
// cheaper. Only MainConnection's writers speak: a copy of any other
// connection is read whole at each update.

#include "omission/NumberOmission.h"

#include <QMetaObject>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

struct HistoryChange;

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
    // program waits for input, begun here when the copy is not complete or
    // so many draws were named since that reading them one by one would cost
    // more. True when the copy is complete and only a few draws named since
    // are left for update(). Throws DbError.
    bool readAhead(int rows);
    // True when the copy holds the whole table, as it was written up to the
    // draws named since.
    bool complete() const { return m_complete; }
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
    // Draws from .. last are given their scratch columns by write, which
    // returns the issues of the draws it changed, said written; a write that
    // lets the events through between its slices says what it wrote so far
    // first, through the function it is given. Outside a batch the copy
    // takes them as written (and does not read them again for having said
    // so); inside one they are read again once it is over, like any other
    // draws of the batch.
    template <typename Write>
    void markScratch(int from, int last, Write write)
    {
        marked(from, last, write([this](const std::vector<qint32> &slice) { sayMarks(slice); }));
    }

    // What the writers said they wrote: the draws are read again at the next
    // update, or the whole history once it is said to have changed.
    void follow(const HistoryChange &change);

private:
    void readWhole(const QSqlDatabase &db);
    // The next `rows` draws of the read in slices (all the rest for -1);
    // true when it is complete and the copy made of it.
    bool readAheadTo(const QSqlDatabase &db, int rows);
    // Reads the draws of the issues named (ascending, not empty) again.
    void readAgain(const QSqlDatabase &db, const std::vector<qint32> &issues);
    // Draws at or after position first may have changed.
    void changedFrom(int first);
    void marked(int from, int last, const std::vector<qint32> &written);
    void sayMarks(const std::vector<qint32> &written);
    void setMarked(int from, int last);
    // Past this many named draws one ordered read of the history is cheaper
    // than reading them again one by one.
    std::size_t rereadLimit() const;

    QString m_connection;
    // MainConnection's writers speak for it: the copy follows what they say.
    bool m_told = false;
    // The copy is saying what its own marks wrote.
    bool m_sayingOwnMarks = false;
    QMetaObject::Connection m_following;
    std::vector<Draw> m_draws;
    // m_draws holds the whole table as written, but for m_named.
    bool m_complete = false;
    // Draws said written since the copy was complete (or since its read in
    // slices began), to be read again.
    std::vector<qint32> m_named;
    // A whole read in slices.
    std::optional<std::vector<Draw>> m_ahead;

    // The figures of draws 0 .. m_countedThrough, -1 when none are kept.
    OmissionCounter m_counter;
    int m_countedThrough = -1;
    // Draws 0 .. m_markedThrough have their scratch columns right.
    int m_markedThrough = -1;
};
