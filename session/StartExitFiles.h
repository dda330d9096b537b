#pragma once
// The data files at the start and at the exit of the main window, with what
// the user must be told about them.

#include "store/WorkingDatabase.h"

class Prompter;

namespace StartExitFiles {

// Puts the working database in place for the start (the settings, the
// database copy, a damaged archive's replacement) and says what was restored.
// False when the start cannot go on; it was said. Throws AppError for the
// start-up failure path.
bool prepare(WorkingDatabase &db, Prompter &ask);

// Packs the run into the archives at exit; says when they keep the last
// exit's state instead.
void save(WorkingDatabase &db, Prompter &ask);

}  // namespace StartExitFiles
