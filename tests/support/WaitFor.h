#pragma once
// Waiting for a state with the events going through. The only time limit is
// a guard against a wait that would never end (a fault): far beyond what any
// load makes of a wait that does end, so the test waits for the state and
// never races the clock.

#include <QTest>

#include <functional>

inline constexpr int kWaitGuardMs = 180000;

inline bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, kWaitGuardMs); }
