#pragma once
// Lets pending events through as the program does, running a hook first at
// every pump: a test looks at the windows, or presses a stop button, in the
// middle of a long operation. Installed for its lifetime.

#include "store/Seams.h"

#include <QCoreApplication>

#include <functional>

class WatchedPump : public EventPump {
public:
    std::function<void()> onPump;
    WatchedPump() { Seams::setEvents(this); }
    ~WatchedPump() override { Seams::setEvents(nullptr); }
    WatchedPump(const WatchedPump &) = delete;
    WatchedPump &operator=(const WatchedPump &) = delete;
    void pump() override
    {
        if (onPump)
            onPump();
        QCoreApplication::processEvents();
    }
};
