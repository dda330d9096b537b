/*
 * Keeps the disk's state in one atomic shared by every connection. While that state is not Free,
 * the write hook counts the failure and answers SQLITE_FULL. The remove hook turns only
 * FullUntilDelete back to Free. FullDisk's methods just set, read or take the state and the count.
 */
#include "FullDisk.h"

#include "PassThroughVfs.h"

#include <sqlite3.h>

#include <atomic>

namespace {

enum class Space { Free, FullUntilDelete, FullForGood };

std::atomic<Space> g_space{Space::Free};
std::atomic<int> g_failedWrites{0};

int failOnAFullDisk(const char *)
{
    if (g_space == Space::Free)
        return SQLITE_OK;
    ++g_failedWrites;
    return SQLITE_FULL;
}

// A removed file (a journal thrown away by a rollback) frees the space.
void freeSpace(const char *)
{
    Space full = Space::FullUntilDelete;
    // The exchange leaves Free and FullForGood as they are, so removals never free a disk filled
    // for good.
    g_space.compare_exchange_strong(full, Space::Free);
}

}  // namespace

FullDisk::FullDisk()
{
    VfsHooks hooks;
    hooks.write = failOnAFullDisk;
    hooks.remove = freeSpace;
    installPassThroughVfs("pravik-full-disk", hooks);
    g_space = Space::Free;
    g_failedWrites = 0;
}

FullDisk::~FullDisk() { g_space = Space::Free; }

void FullDisk::fill() { g_space = Space::FullUntilDelete; }
void FullDisk::fillForGood() { g_space = Space::FullForGood; }
void FullDisk::free() { g_space = Space::Free; }
bool FullDisk::isFull() const { return g_space != Space::Free; }
int FullDisk::takeFailedWrites() { return g_failedWrites.exchange(0); }
