#include "store/MemoryRelease.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace {

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A block the compiler cannot leave out: its bytes are touched and looked at.
void *volatile g_seen = nullptr;
void *touchedBlock(std::size_t bytes)
{
    void *block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    g_seen = block;
    return g_seen;
}

// A freed block of a megabyte or more goes back to the system at once,
// without a walk over the heap, also after a larger one came and went (which,
// left to the C library, puts the next ones among the small blocks, kept
// once freed).
TEST(MemoryRelease, ABigBlockGoesBackToTheSystemOnceFreed)
{
    ASSERT_GT(MemoryRelease::ownMappingFrom(), 0);
    constexpr std::size_t kMb = 1 << 20;
    std::free(touchedBlock(24 * kMb));
    const qint64 before = residentBytes();
    void *block = touchedBlock(16 * kMb);
    EXPECT_GE(residentBytes() - before, qint64(12 * kMb));
    std::free(block);
    EXPECT_LT(residentBytes() - before, qint64(4 * kMb));
}

}  // namespace
