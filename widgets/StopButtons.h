#pragma once
// The stop buttons of long runs and the boxes that open in the middle of a
// run. A box that waits for its answer blocks every other window at once, and
// a press of a stop button that is still waiting in the queue when the box
// opens would be dropped with every other input meant for the window under
// it: the user pressed stop, and the run went on. So before such a box opens,
// the presses of stop buttons already made go through; every other input
// still waiting is dropped, as the box would drop it.

class QAbstractButton;

namespace StopButtons {

// Makes button a stop button (for as long as it lives).
void mark(QAbstractButton *button);
bool isStopButton(const QAbstractButton *button);

// While a stop button is shown and live (a run is going): lets the presses of
// stop buttons that wait in the queue through, drops the rest of the waiting
// input, and lets every other waiting event through (the run lets them
// through at every row anyway). A stop button pressed but not yet released by
// then counts as clicked: its release would meet the box. Without a live stop
// button it does nothing.
void deliverPendingPresses();

}  // namespace StopButtons
