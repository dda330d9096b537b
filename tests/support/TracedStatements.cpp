/*
 * Counts the main connection's statements whose SQL contains the given text, or begins with it
 * when atStart is set, using SQLite's statement and row trace. The trace is registered on the
 * connection's handle with this object as context, and each callback updates the counters
 * directly.
 */
#include "TracedStatements.h"

#include "store/Sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

TracedStatements::TracedStatements(std::string text, bool atStart)
    : m_text(std::move(text)), m_atStart(atStart), m_handle(Sql::sqliteHandle(Sql::mainDb()))
{
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &TracedStatements::traced, this);
}

TracedStatements::~TracedStatements()
{
    // Clears the trace only while the main connection still has the traced handle, so a different
    // handle is never touched.
    if (m_handle && m_handle == Sql::sqliteHandle(Sql::mainDb()))
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int TracedStatements::traced(unsigned what, void *self, void *statement, void *)
{
    auto *traced = static_cast<TracedStatements *>(self);
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    const char *at = sql ? std::strstr(sql, traced->m_text.c_str()) : nullptr;
    if (!at || (traced->m_atStart && at != sql))
        return 0;
    if (what == SQLITE_TRACE_ROW) {
        ++traced->m_rows;
        traced->m_mostRows = std::max(traced->m_mostRows, ++traced->m_rowsOfThis);
    } else {
        // Each start of a statement resets its row count, so mostRows is the most rows from one
        // run; onFirst fires only when the count leaves zero.
        traced->m_rowsOfThis = 0;
        if (traced->m_count++ == 0 && traced->onFirst)
            traced->onFirst();
    }
    return 0;
}
