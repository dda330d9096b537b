#pragma once
// Gives memory that was freed back to the system: after a long bet list was
// deleted or a long text closed, the program returns to about the size it had
// before, instead of keeping the freed heap (and the database's page cache)
// for later.
//
// Blocks of a megabyte or more (the lists of millions of rows, the grid
// header's items, a long text's pieces) each get a mapping of their own from
// the program's start, and go back to the system whole the moment they are
// freed, on the thread that frees them. Left to itself, the C library raises
// that bound as such blocks are freed and puts the next ones among the small
// blocks, where freeing them gives nothing back until the whole heap is
// walked, which holds the allocator's lock for as long as it takes, against
// every thread that allocates meanwhile, the window's included.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace MemoryRelease {

// Frees what SQLite caches for the working database's connection.
void giveBack();
// The same at the next turn of the events, once however often it is asked
// for before then: the work that freed the memory ends (its box shows, its
// window closes) without waiting for it.
void giveBackSoon();
// The bound from which a block has a mapping of its own, in bytes.
int ownMappingFrom();

// Runs release on a thread of its own, one after the other: the system's
// work on the pages of a long list it frees (a few hundredths of a second at
// millions of rows) is done there, not where the list was held.
void freeBeside(std::function<void()> release);
// Gives the pages of a block of its own back a few megabytes at a time, its
// bytes becoming zeros. Unmapping a long block at once holds the process's
// map of its memory against every other thread that grows or maps memory
// meanwhile, the window's included; taken out piece by piece it holds it
// only in passing, and what is left to unmap is empty.
void dropPages(void *block, std::size_t bytes);
// Empties list; its memory goes back as freeBeside says when it has a
// mapping of its own, else at once.
template <typename T>
void letGo(std::vector<T> &list)
{
    if (ownMappingFrom() == 0 || list.capacity() * sizeof(T) < std::size_t(ownMappingFrom())) {
        std::vector<T>().swap(list);
        return;
    }
    auto held = std::make_shared<std::vector<T>>(std::move(list));
    std::vector<T>().swap(list);
    freeBeside([held]() mutable {
        // Elements that need no destructor are not read again: their pages
        // may go before the block does.
        if constexpr (std::is_trivially_destructible_v<T>)
            dropPages(held->data(), held->capacity() * sizeof(T));
        held.reset();
    });
}

}  // namespace MemoryRelease
