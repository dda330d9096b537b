#pragma once
// A test's statements on a long write's connection, run where the write runs
// its own (on that connection's thread, or on MainConnection).

#include "store/LongWrite.h"
#include "store/SqliteStatement.h"

#include <QString>

inline void execOn(LongWrite &write, const QString &sql)
{
    write.run([&sql](sqlite3 *handle) {
        SqliteStatement st(handle, sql);
        while (st.step()) {
        }
    });
}

inline qint64 scalarOn(LongWrite &write, const QString &sql)
{
    return write.run([&sql](sqlite3 *handle) {
        SqliteStatement st(handle, sql);
        return st.step() ? st.columnInt(0) : qint64(0);
    });
}

#include "LongWriteRows.h"

// The rows the long writes changed while it lives, as SQLite tells them.
class RowsWritten {
public:
    qint64 rows() const { return longWriteRows() - m_before; }

private:
    qint64 m_before = longWriteRows();
};
