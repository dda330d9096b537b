#include "store/MemoryRelease.h"

#include "store/EventsMeanwhile.h"
#include "store/OwnThread.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include <sqlite3.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryRelease {

namespace {

constexpr int kOwnMappingFrom = 1 << 20;

// Set as the program starts, before any long list is held: a bound that is
// set stays where it is.
const bool g_bigBlocksApart = [] {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 1;
#else
    return false;
#endif
}();

}  // namespace

int ownMappingFrom() { return g_bigBlocksApart ? kOwnMappingFrom : 0; }

void dropPages(void *block, std::size_t bytes)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the block: the first and last may be shared.
    std::uintptr_t from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(block) + bytes) & ~(page - 1);
    constexpr std::uintptr_t kStep = 4u << 20;
    while (from < to) {
        const std::uintptr_t end = std::min(to, from + kStep);
        ::madvise(reinterpret_cast<void *>(from), end - from, MADV_DONTNEED);
        from = end;
    }
}

void freeBeside(std::function<void()> release)
{
    // A thread of the program's own, whose hand-overs are the standard
    // library's, which a thread checker built into the program sees (a Qt
    // pool's are not: its threads' ends and reuse would show as races). It
    // waits idle between two releases and ends with the program, once what
    // it was handed is freed.
    static WorkThread freeing;
    freeing.post([release = std::move(release)]() mutable {
        OwnThread::mark("free");
        release();
    });
}

void giveBack()
{
    if (sqlite3 *handle = Sql::sqliteHandle(Sql::mainDb()))
        sqlite3_db_release_memory(handle);
}

void giveBackSoon()
{
    static bool asked = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        giveBack();
        return;
    }
    if (asked)
        return;
    asked = true;
    QTimer::singleShot(0, app, [] {
        asked = false;
        giveBack();
    });
}

}  // namespace MemoryRelease
