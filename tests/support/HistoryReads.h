#pragma once
// What the history's copy in memory reads of the database, seen from outside
// through SQLite's trace of MainConnection: the rows its statements hand back
// (those that read its columns of 历史记录), and how many whole reads of the
// history it made (at once, or in slices from the first draw on). Watches
// from its making to its end; MainConnection must be open.

#include <QtGlobal>

struct sqlite3;

class HistoryReads {
public:
    HistoryReads();
    ~HistoryReads();
    HistoryReads(const HistoryReads &) = delete;
    HistoryReads &operator=(const HistoryReads &) = delete;

    qint64 rows() const { return m_rows; }
    int wholeReads() const { return m_wholeReads; }

private:
    static int traced(unsigned what, void *self, void *statement, void *);

    sqlite3 *m_handle = nullptr;
    qint64 m_rows = 0;
    int m_wholeReads = 0;
};
