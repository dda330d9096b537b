#pragma once
// How the window looks from outside while an operation runs: a thread of its
// own posts an event to the main thread every few milliseconds, as a window
// manager's ping would, and records how late each is handled. Unlike a timer
// of the event loop, it also sees what the main thread does outside the
// program's own turns: Qt's repaints, a wait on the disk, a lock another
// thread holds. With the longest delay it keeps the main thread's CPU time
// during it (read from this thread through the main thread's CPU clock), which
// tells work from waiting.
//
//   OutsideProbe probe;          // made on the main thread
//   probe.start();
//   ... the operation, with the event loop running ...
//   const OutsideProbe::Figures f = probe.stop();

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class OutsideProbe : public QObject {
public:
    struct Figures {
        double longestLate = 0; // seconds from a ping's post to its handling, the longest
        double itsCpu = 0;      // the main thread's CPU seconds in that time
        int pings = 0;          // pings handled
    };

    // intervalMs: the time between two pings.
    explicit OutsideProbe(int intervalMs = 5) : m_interval(intervalMs)
    {
        pthread_getcpuclockid(pthread_self(), &m_mainClock);
    }
    ~OutsideProbe() override { halt(); }

    void start()
    {
        halt();
        m_longest = 0;
        m_itsCpu = 0;
        m_handled = 0;
        m_run = true;
        m_thread = std::thread([this] { pinging(); });
    }

    // Stops pinging, lets the pings already posted be handled, and gives the figures.
    Figures stop()
    {
        halt();
        QCoreApplication::sendPostedEvents(this, kPing);
        return {double(m_longest) / 1e9, double(m_itsCpu) / 1e9, m_handled};
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kPing)
            return QObject::event(e);
        const auto *ping = static_cast<const Ping *>(e);
        const std::int64_t late = nowNs() - ping->postedNs;
        if (late > m_longest) {
            m_longest = late;
            m_itsCpu = cpuNs(m_mainClock) - ping->mainCpuNs;
        }
        ++m_handled;
        return true;
    }

private:
    static constexpr QEvent::Type kPing = QEvent::Type(QEvent::User + 731);
    struct Ping : QEvent {
        Ping(std::int64_t posted, std::int64_t cpu) : QEvent(kPing), postedNs(posted), mainCpuNs(cpu) {}
        std::int64_t postedNs, mainCpuNs;
    };

    static std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static std::int64_t cpuNs(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    void pinging()
    {
        std::unique_lock lock(m_mutex);
        while (m_run) {
            QCoreApplication::postEvent(this, new Ping(nowNs(), cpuNs(m_mainClock)), Qt::HighEventPriority);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return !m_run; });
        }
    }
    void halt()
    {
        {
            std::lock_guard lock(m_mutex);
            m_run = false;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    const int m_interval;
    clockid_t m_mainClock{};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_run = false;
    // Touched on the main thread only.
    std::int64_t m_longest = 0, m_itsCpu = 0;
    int m_handled = 0;
};
