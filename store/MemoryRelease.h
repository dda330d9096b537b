#pragma once
// Gives memory that was freed back to the system: after a long bet list was
// deleted or a long text closed, the program returns to about the size it had
// before, instead of keeping the freed heap (and the database's page cache)
// for later.

namespace MemoryRelease {

// Frees what SQLite caches for the working database's connection and
// returns the free pages of the heap to the system.
void giveBack();

}  // namespace MemoryRelease
