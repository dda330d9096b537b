#include "HistoryReads.h"

#include "store/Sql.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// The columns the copy reads, compared as its reads compare them.
constexpr const char *kCopysColumns = "ELSE -1 END,遗漏数据 IS 号码5 FROM 历史记录";

bool copysRead(sqlite3_stmt *statement)
{
    const char *sql = sqlite3_sql(statement);
    return sql && std::strstr(sql, kCopysColumns);
}

}  // namespace

HistoryReads::HistoryReads() : m_handle(Sql::sqliteHandle(Sql::mainDb()))
{
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &HistoryReads::traced, this);
}

HistoryReads::~HistoryReads()
{
    if (m_handle && m_handle == Sql::sqliteHandle(Sql::mainDb()))
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int HistoryReads::traced(unsigned what, void *self, void *statement, void *)
{
    auto *reads = static_cast<HistoryReads *>(self);
    auto *st = static_cast<sqlite3_stmt *>(statement);
    if (!copysRead(st))
        return 0;
    if (what == SQLITE_TRACE_ROW) {
        ++reads->m_rows;
        return 0;
    }
    // A whole read: every draw in order, or the first slice of such a read
    // (from below the smallest issue there can be).
    const std::string sql = sqlite3_sql(st);
    if (sql.find("WHERE") == std::string::npos) {
        ++reads->m_wholeReads;
    } else if (char *expanded = sqlite3_expanded_sql(st)) {
        const std::string first = "期号>" + std::to_string(std::numeric_limits<qint64>::min()) + " ";
        if (std::strstr(expanded, first.c_str()))
            ++reads->m_wholeReads;
        sqlite3_free(expanded);
    }
    return 0;
}
