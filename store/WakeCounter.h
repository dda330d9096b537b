#pragma once
// A wake-up counter of the system (eventfd): one thread rings it, another's
// events watch its descriptor (a QSocketNotifier), so nothing made on one
// thread is used on the other and the hand-over is the system's alone.
// Ringing makes no call into Qt and takes no lock.

class WakeCounter {
public:
    WakeCounter();
    ~WakeCounter();
    WakeCounter(const WakeCounter &) = delete;
    WakeCounter &operator=(const WakeCounter &) = delete;

    // False when the system gave no counter (out of descriptors): whoever
    // waits on it then waits some other way.
    bool valid() const { return m_fd >= 0; }
    // What a notifier watches for reading.
    int fd() const { return m_fd; }
    // Counts one; the counter stays rung until it is cleared.
    void ring() const;
    // Back to none: a watcher wakes again at the next ring.
    void clear() const;

private:
    int m_fd;
};
