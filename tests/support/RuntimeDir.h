#pragma once
// Every test program runs in a home of its own: before Qt starts, HOME, the
// XDG folders (configuration, data, cache, state) and the private runtime
// folder Qt wants (XDG_RUNTIME_DIR, mode 0700; without one it warns) are set
// to folders inside one temporary folder of the program's, removed when it
// ends. Whatever Qt, the program under test or a library keeps in the home
// folder (settings, the file dialog's state, font caches) lands there, never
// in the user's; the programs the tests start inherit them.

void usePrivateHome();
