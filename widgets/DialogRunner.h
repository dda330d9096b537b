#pragma once
// Every modal small window of the shell is shown through here. Tests set a
// hook that drives the window through its public handlers instead of the
// event loop of exec(), which would wait for a person.

#include <functional>

class QDialog;

namespace DialogRunner {
using Hook = std::function<void(QDialog &)>;
// Shows the window modally and returns its result; with a hook set, runs the
// hook on it and returns the result the hook left.
int exec(QDialog &dialog);
// nullptr-like empty hook restores exec().
void setHook(Hook hook);
}  // namespace DialogRunner
