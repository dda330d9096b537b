#pragma once
// Work beside the window held until the window's events let it go: the held
// thread rings a counter of the system that a notifier of the main thread
// watches, and goes on once the notifier has run. A long operation that
// waits for that work with the events going through lets it go; a wait that
// lets no event through never does. Then a guard lets the work go after
// kGuardMs and the hold says so, so that the test fails instead of hanging.

#include <QByteArray>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class WindowHold {
public:
    // Far beyond the moment the events come round on any load: the guard
    // only ends a wait that lets none through.
    static constexpr int kGuardMs = 30000;

    // Made on the main thread, whose events let the work go.
    WindowHold();
    ~WindowHold();
    WindowHold(const WindowHold &) = delete;
    WindowHold &operator=(const WindowHold &) = delete;

    // What the thread to hold calls: it returns once the window has let it
    // go (or the guard). Only its first call holds; it may outlive the hold.
    std::function<void()> holder() const;
    // Success when the work was held and the window's events let it go.
    ::testing::AssertionResult letGoByTheWindow() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QSocketNotifier> m_rung;
};

// The first statement that a connection opened off the main thread, while
// it lives, begins and whose text begins with start, held by a WindowHold:
// a long write's work on its own connection (SQLite's trace).
class HeldStatement : public WindowHold {
public:
    explicit HeldStatement(QByteArray start);
    ~HeldStatement();
};
