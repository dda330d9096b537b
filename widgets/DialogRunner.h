#pragma once
// Every modal small window of the shell is shown through here. Tests set a
// hook that drives the window through its public handlers instead of the
// event loop of exec(), which would wait for a person.
//
// Here too the session's end reaches every box and small window: once it is
// told, the modal windows open are closed as if cancelled, and none opens
// from then on, so nothing waits for a person who has logged out.

#include <functional>

class QDialog;
class QWidget;

namespace DialogRunner {
using Hook = std::function<void(QDialog &)>;
// Shows the window modally, centred on its main window (on the screen while
// that is not shown), and returns its result; with a hook set, runs the hook
// on it (placed the same way) and returns the result the hook left. Once the
// session ends, shows nothing and returns QDialog::Rejected.
int exec(QDialog &dialog);
// Centres a window on the window of its parent when that is shown, else on
// the screen, keeping it on the screen.
void centre(QWidget &window);
// nullptr-like empty hook restores exec().
void setHook(Hook hook);

// The session ends: the open menus and modal windows (file and input
// dialogs, the small windows) are closed as if cancelled, a message box as
// left without an answer, and from now on no window waits for an answer.
// False again starts a new session (a new main window).
void setSessionEnding(bool ending);
bool sessionEnding();
}  // namespace DialogRunner
