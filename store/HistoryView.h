#pragma once
// What the history operations (download, import, typed entry) ask of the
// history page when they have changed the draws: reopen the grid, or refresh
// whichever view is active. The page implements it; tests record the calls.

class HistoryView {
public:
    virtual ~HistoryView() = default;
    // Reopens the grid over the rows of the chosen mode and lays it out.
    virtual void reopenHistoryGrid() = 0;
    // Shows the active view again: the table, or the number distribution.
    virtual void refreshHistoryView(bool showTip) = 0;
};
