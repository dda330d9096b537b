/*
 * Holds one non-blocking eventfd: a ring writes one, and a clear reads the count back to zero.
 */
#include "store/WakeCounter.h"

#include <cerrno>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

WakeCounter::WakeCounter() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeCounter::~WakeCounter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeCounter::ring() const
{
    const std::uint64_t one = 1;
    // Writes and reads retry only when a signal interrupted them.
    while (m_fd >= 0 && ::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeCounter::clear() const
{
    std::uint64_t count = 0;
    while (m_fd >= 0 && ::read(m_fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}
