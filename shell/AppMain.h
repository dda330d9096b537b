#pragma once
#include "store/AppPaths.h"

#include <memory>
#include <optional>

class Prompter;
class QApplication;
class SessionEnd;

// The program's application object, made as the program runs: the system
// locale taken as Simplified Chinese before it exists, then the program's
// names, fonts, Qt's Chinese texts and the program's prompter. argc must
// outlive the object.
std::unique_ptr<QApplication> makeApplication(int &argc, char **argv);

// The prompter of the running program: real message boxes, input boxes and
// file dialogs; a box without a title of its own carries the program's
// Chinese name, the main window's caption.
Prompter &programPrompter();

// The folders of this run (AppPaths::detect), with the settings kept in the
// data folder too; a folder that cannot be used is said through the prompter
// and gives nothing, one that cannot be written is said and used. Call it before anything writes a file, after the
// application object exists: it also makes every file the process creates
// private (umask 077).
std::optional<AppPaths> takeDataFolder();

// Runs the main program on the given folders: refuses a second instance before
// any file is touched, creates the main window (which unpacks the archive),
// runs the start-up sequence and the event loop. Returns the exit code. The
// session's end is watched by sessionEnd when given (the program's own,
// made before anything was asked), else by one made here.
int runPravik(const AppPaths &paths, SessionEnd *sessionEnd = nullptr);
