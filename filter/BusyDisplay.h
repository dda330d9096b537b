#pragma once
// The busy display of the bets page (progress bar, workflow buttons off, stop
// button shown) as the expansion and the filter run switch it. A run switches
// it on around the whole run and every step switches it on and off again; the
// display stays on until the outermost user switches it off, so the buttons
// never come back between two steps.

#include "store/Progress.h"

class BusyDisplay {
public:
    explicit BusyDisplay(Progress &progress) : m_progress(progress) {}

    // Shows the display (or keeps it) with the bar at 0 of maximum.
    void on(int maximum);
    // The bar's value; ignored while the display is off.
    void setValue(int value);
    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    // Ends one on(); the display goes off with the last one.
    void off();
    // Off at once whatever the nesting (after an error).
    void reset();
    bool isOn() const { return m_depth > 0; }

private:
    Progress &m_progress;
    int m_depth = 0;
    int m_value = 0;
    int m_maximum = 0;
};

// on() for a scope.
class BusyScope {
public:
    BusyScope(BusyDisplay &busy, int maximum) : m_busy(busy) { m_busy.on(maximum); }
    ~BusyScope() { m_busy.off(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    BusyDisplay &m_busy;
};
