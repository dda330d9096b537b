#pragma once
// The kinds of event that bring the user's input to a widget, for the filters
// that hold it back while a run counts.

#include <QEvent>

namespace InputEvents {

// A mouse button pressed, released or double-clicked.
bool isMouseButton(QEvent::Type type);
// Any other input that acts: the wheel, a key or shortcut, a context menu,
// touch, a tablet pen, a drop. A drag entering is not among them.
bool isOtherInput(QEvent::Type type);

}  // namespace InputEvents
