#pragma once
// How the window looks from outside while an operation runs: a thread of its
// own posts an event to the main thread every few milliseconds, as a window
// manager's ping would, and records how late each is handled. Unlike a timer
// of the event loop, it also sees what the main thread does outside the
// program's own turns: Qt's repaints, a wait on the disk, a lock another
// thread holds. With the longest delay it keeps the main thread's CPU time
// during it (read from this thread through the main thread's CPU clock), which
// tells work from waiting, and the time the main thread stood ready on a run
// queue while other work had the processors (the kernel's schedstat), which
// tells a busy machine from a wait on the disk or a lock: what is left of
// the delay once both are taken away is the main thread held. While pings
// wait, the pinging thread also samples what the main thread is in (its
// state and system call, from /proc), which names what held it.
//
//   OutsideProbe probe;          // made on the main thread
//   probe.start();
//   ... the operation, with the event loop running ...
//   const OutsideProbe::Figures f = probe.stop();

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

class OutsideProbe : public QObject {
public:
    struct Figures {
        double longestLate = 0; // seconds from a ping's post to its handling, the longest
        double itsCpu = 0;      // the main thread's CPU seconds in that time
        double itsQueue = 0;    // its seconds ready on a run queue in that time (-1: not known)
        // Of every ping, the part of its delay in which the main thread
        // neither ran nor stood ready, so waited on something (the disk, a
        // lock): the longest (-1: not known).
        double longestHeld = 0;
        int pings = 0;          // pings handled
        // While two pings or more were waiting: the main thread's state and
        // system call ("R running", "D pread64", "S futex", ...), sampled
        // once an interval, most seen first.
        std::vector<std::pair<std::string, int>> whileLate;
        // Of every ping, the main thread's CPU seconds from its post to its
        // handling: the most (a stretch of work between two event turns, seen
        // from outside, give or take an interval).
        double mostCpu = 0;
    };

    // intervalMs: the time between two pings.
    explicit OutsideProbe(int intervalMs = 5) : m_interval(intervalMs)
    {
        pthread_getcpuclockid(pthread_self(), &m_mainClock);
        std::snprintf(m_schedstat, sizeof m_schedstat, "/proc/self/task/%d/schedstat", int(gettid()));
        std::snprintf(m_stat, sizeof m_stat, "/proc/self/task/%d/stat", int(gettid()));
        std::snprintf(m_syscall, sizeof m_syscall, "/proc/self/task/%d/syscall", int(gettid()));
    }
    ~OutsideProbe() override { halt(); }

    void start()
    {
        halt();
        m_longest = 0;
        m_itsCpu = 0;
        m_itsQueue = 0;
        m_held = 0;
        m_mostCpu = 0;
        m_handled = 0;
        m_handledAtomic = 0;
        m_posted = 0;
        m_seen.clear();
        m_run = true;
        m_thread = std::thread([this] { pinging(); });
    }

    // Stops pinging, lets the pings already posted be handled, and gives the figures.
    Figures stop()
    {
        halt();
        QCoreApplication::sendPostedEvents(this, kPing);
        Figures f{double(m_longest) / 1e9, double(m_itsCpu) / 1e9, m_itsQueue < 0 ? -1 : double(m_itsQueue) / 1e9,
                  m_held < 0 ? -1 : double(m_held) / 1e9, m_handled, {}};
        f.mostCpu = double(m_mostCpu) / 1e9;
        f.whileLate.assign(m_seen.begin(), m_seen.end());
        std::sort(f.whileLate.begin(), f.whileLate.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        return f;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kPing)
            return QObject::event(e);
        const auto *ping = static_cast<const Ping *>(e);
        const std::int64_t late = nowNs() - ping->postedNs;
        const std::int64_t cpu = cpuNs(m_mainClock) - ping->mainCpuNs;
        const std::int64_t nowQueued = queuedNs(m_schedstat);
        const std::int64_t queued = nowQueued < 0 || ping->mainQueuedNs < 0 ? -1 : nowQueued - ping->mainQueuedNs;
        m_mostCpu = std::max(m_mostCpu, cpu);
        if (late > m_longest) {
            m_longest = late;
            m_itsCpu = cpu;
            m_itsQueue = queued;
        }
        if (queued < 0)
            m_held = -1;
        else if (m_held >= 0)
            m_held = std::max(m_held, late - cpu - queued);
        ++m_handled;
        m_handledAtomic.store(m_handled, std::memory_order_relaxed);
        return true;
    }

private:
    static constexpr QEvent::Type kPing = QEvent::Type(QEvent::User + 731);
    struct Ping : QEvent {
        Ping(std::int64_t posted, std::int64_t cpu, std::int64_t queued)
            : QEvent(kPing), postedNs(posted), mainCpuNs(cpu), mainQueuedNs(queued)
        {
        }
        std::int64_t postedNs, mainCpuNs, mainQueuedNs;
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

public:
    // The nanoseconds a thread has stood ready on a run queue, the second
    // figure of its schedstat (the calling thread's by default); -1 when the
    // kernel does not say.
    static std::int64_t queuedNs(const char *schedstat = "/proc/thread-self/schedstat")
    {
        const int fd = ::open(schedstat, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        char text[96] = {};
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return -1;
        char *end = nullptr;
        std::strtoll(text, &end, 10);
        const char *second = end;
        const long long queued = std::strtoll(second, &end, 10);
        return end == second ? -1 : std::int64_t(queued);
    }

private:
    static std::string firstLine(const char *path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        char text[256] = {};
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        return n > 0 ? std::string(text, std::size_t(n)) : std::string();
    }
    // The main thread's state letter and system call, as one word each.
    std::string mainThreadIn() const
    {
        const std::string stat = firstLine(m_stat);
        const std::size_t close = stat.rfind(')');
        const std::string state = close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?";
        const std::string call = firstLine(m_syscall);
        if (call.rfind("running", 0) == 0)
            return state + " running";
        const int number = std::atoi(call.c_str());
        static const std::map<int, const char *> names{
            {0, "read"}, {1, "write"}, {2, "open"}, {3, "close"}, {7, "poll"}, {9, "mmap"}, {11, "munmap"},
            {17, "pread64"}, {18, "pwrite64"}, {35, "nanosleep"}, {74, "fsync"}, {75, "fdatasync"},
            {77, "ftruncate"}, {82, "rename"}, {87, "unlink"}, {202, "futex"}, {230, "clock_nanosleep"},
            {232, "epoll_wait"}, {257, "openat"}, {263, "unlinkat"}, {271, "ppoll"}};
        const auto name = names.find(number);
        return state + " " + (name != names.end() ? std::string(name->second) : std::to_string(number));
    }

    void pinging()
    {
        std::unique_lock lock(m_mutex);
        while (m_run) {
            if (m_posted - m_handledAtomic.load(std::memory_order_relaxed) >= 2)
                ++m_seen[mainThreadIn()];
            ++m_posted;
            QCoreApplication::postEvent(this, new Ping(nowNs(), cpuNs(m_mainClock), queuedNs(m_schedstat)),
                                        Qt::HighEventPriority);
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
    char m_schedstat[64] = {}, m_stat[64] = {}, m_syscall[64] = {};
    // Counted on the pinging thread; the map read once it has stopped.
    int m_posted = 0;
    std::atomic<int> m_handledAtomic{0};
    std::map<std::string, int> m_seen;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_run = false;
    // Touched on the main thread only.
    std::int64_t m_longest = 0, m_itsCpu = 0, m_itsQueue = 0, m_held = 0, m_mostCpu = 0;
    int m_handled = 0;
};
