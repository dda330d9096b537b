#pragma once
// Gives memory that was freed back to the system: after a long bet list was
// deleted or a long text closed, the program returns to about the size it had
// before, instead of keeping the freed heap (and the database's page cache)
// for later.

namespace MemoryRelease {

// Frees what SQLite caches for the working database's connection and
// returns the free pages of the heap to the system.
void giveBack();
// The same at the next turn of the events, once however often it is asked
// for before then: the work that freed the memory ends (its box shows, its
// window closes) without waiting for it.
void giveBackSoon();

}  // namespace MemoryRelease
