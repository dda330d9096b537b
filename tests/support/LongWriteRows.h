#pragma once
// The rows the long writes' own connections (every connection opened off the
// main thread) have inserted, changed or deleted so far, counted from
// outside by SQLite's update hook from the first call on, which is made on
// the main thread. A statement that empties a whole table at once counts no
// row. Tests and benchmarks share it.

#include <QtGlobal>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace rowsBeside {

inline std::atomic<qint64> counted{0};
inline std::thread::id mainThread;

inline void rowWritten(void *, int, const char *, const char *, sqlite3_int64)
{
    counted.fetch_add(1, std::memory_order_relaxed);
}

// Run by SQLite as every connection of the process opens.
inline int connectionOpens(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    if (std::this_thread::get_id() != mainThread)
        sqlite3_update_hook(db, &rowWritten, nullptr);
    return SQLITE_OK;
}

}  // namespace rowsBeside

inline qint64 longWriteRows()
{
    static const bool watching = [] {
        rowsBeside::mainThread = std::this_thread::get_id();
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&rowsBeside::connectionOpens));
        return true;
    }();
    (void)watching;
    return rowsBeside::counted.load();
}
