#include "store/MemoryRelease.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A sanitizer build brings an allocator of its own in place of the C
// library's, which is what these tests look at: it has no bound to set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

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
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
    ASSERT_GT(MemoryRelease::ownMappingFrom(), 0);
    constexpr std::size_t kMb = 1 << 20;
    std::free(touchedBlock(24 * kMb));
    const qint64 before = residentBytes();
    void *block = touchedBlock(16 * kMb);
    EXPECT_GE(residentBytes() - before, qint64(12 * kMb));
    std::free(block);
    EXPECT_LT(residentBytes() - before, qint64(4 * kMb));
}

// A long block's pages go back piece by piece before it is freed: only the
// whole pages inside it, the bytes sharing a page with what lies around it
// kept as they were.
TEST(MemoryRelease, ABlocksPagesGoBackLeavingTheBytesAroundThem)
{
    constexpr std::size_t kMb = 1 << 20;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // Held by a page-aligned mapping so that the bytes around it are known.
    std::vector<char> area(20 * kMb + 2 * page);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(area.data()) + page - 1) & ~(page - 1));
    char *inner = aligned + page + 1;
    const std::size_t bytes = 18 * kMb;
    std::memset(aligned, 7, 20 * kMb);
    const qint64 before = residentBytes();
    MemoryRelease::dropPages(inner, bytes);
    EXPECT_GE(before - residentBytes(), qint64(16 * kMb));
    // The partial pages at both ends keep their bytes; whole pages read as zeros.
    EXPECT_EQ(inner[0], 7);
    EXPECT_EQ(inner[page - 2], 7);
    EXPECT_EQ(inner[page - 1], 0);
    EXPECT_EQ(inner[bytes - 1], 7);
    EXPECT_EQ(inner[bytes / 2], 0);
    EXPECT_EQ(aligned[0], 7);
}

// An element that tells on which thread it went.
std::atomic<int> g_gone{0};
std::thread::id g_goneOn;
struct Telling {
    qint64 value = 0;
    ~Telling()
    {
        if (g_gone.fetch_add(1) == 0)
            g_goneOn = std::this_thread::get_id();
    }
};

// A long list is emptied at once and its elements go on a thread of their
// own; a short one's go at once, where it was held.
TEST(MemoryRelease, ALongListGoesBesideAShortOneAtOnce)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
    ASSERT_GT(MemoryRelease::ownMappingFrom(), 0);
    for (const std::size_t bytes : {std::size_t(4) << 20, std::size_t(4) << 10}) {
        SCOPED_TRACE(bytes);
        std::vector<Telling> list(bytes / sizeof(Telling));
        const std::size_t elements = list.size();
        g_gone = 0;
        MemoryRelease::letGo(list);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.capacity(), 0u);
        while (std::size_t(g_gone.load()) < elements)
            std::this_thread::yield();
        EXPECT_EQ(g_goneOn == std::this_thread::get_id(), bytes < std::size_t(MemoryRelease::ownMappingFrom()));
    }
}

}  // namespace
