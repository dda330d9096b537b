#pragma once
#include "store/AppPaths.h"

// Runs the main program on the given folders: refuses a second instance before
// any file is touched, creates the main window (which unpacks the archive),
// runs the start-up sequence and the event loop. Returns the exit code.
int runPravik(const AppPaths &paths);
