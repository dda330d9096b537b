#pragma once
// Qt wants a private runtime folder (XDG_RUNTIME_DIR, mode 0700) and warns
// without one. Every test program takes its own, under the build folder,
// before Qt starts; the programs the tests start inherit it.

void usePrivateRuntimeDir();
