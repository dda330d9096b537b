#include "store/MemoryRelease.h"

#include "store/Sql.h"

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

}  // namespace MemoryRelease
