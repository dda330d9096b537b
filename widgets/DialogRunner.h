#pragma once
// Every modal small window of the shell is shown through here. Tests set a
// hook that drives the window through its public handlers instead of the
// event loop of exec(), which would wait for a person.

#include <functional>

class QDialog;
class QWidget;

namespace DialogRunner {
using Hook = std::function<void(QDialog &)>;
// Shows the window modally, centred on its main window (on the screen while
// that is not shown), and returns its result; with a hook set, runs the hook
// on it (placed the same way) and returns the result the hook left.
int exec(QDialog &dialog);
// Centres a window on the window of its parent when that is shown, else on
// the screen, keeping it on the screen.
void centre(QWidget &window);
// nullptr-like empty hook restores exec().
void setHook(Hook hook);
}  // namespace DialogRunner
