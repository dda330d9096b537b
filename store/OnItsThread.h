#pragma once
// A value that lives on a WorkThread (a connection's handle) and is reached
// by that thread's works alone: reached from any other thread, it ends the
// program with what was reached said, in every build.

#include "store/EventsMeanwhile.h"

#include <QtGlobal>

template <typename T>
class OnItsThread {
public:
    // what names the value in the message ("A long write's connection").
    OnItsThread(const WorkThread &thread, const char *what) : m_thread(thread), m_what(what) {}
    OnItsThread(const OnItsThread &) = delete;
    OnItsThread &operator=(const OnItsThread &) = delete;

    T &use()
    {
        if (Q_UNLIKELY(!m_thread.isCurrent()))
            qFatal("%s was used off its own thread", m_what);
        return m_value;
    }

private:
    const WorkThread &m_thread;
    const char *m_what;
    T m_value{};
};
