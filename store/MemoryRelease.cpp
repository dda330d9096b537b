#include "store/MemoryRelease.h"

#include "store/Sql.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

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

void freeBeside(std::function<void()> release)
{
    static QThreadPool freeing;
    freeing.setMaxThreadCount(1);
    freeing.start(std::move(release));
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
