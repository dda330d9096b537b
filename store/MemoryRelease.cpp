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

void giveBack()
{
    if (sqlite3 *handle = Sql::sqliteHandle(Sql::mainDb()))
        sqlite3_db_release_memory(handle);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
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
        if (sqlite3 *handle = Sql::sqliteHandle(Sql::mainDb()))
            sqlite3_db_release_memory(handle);
#if defined(__GLIBC__)
        // Handing the pages back walks the whole heap and costs the
        // kernel a step per page: after millions of rows a long while, which
        // a thread of its own spends beside the window.
        static QThreadPool trimmer;
        trimmer.setMaxThreadCount(1);
        if (trimmer.activeThreadCount() == 0)
            trimmer.start([] { malloc_trim(0); });
#endif
    });
}

}  // namespace MemoryRelease
