#include "store/EventsMeanwhile.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// A wake-up counter of the system (eventfd): the thread that ends rings it,
// the main thread's events watch it. Nothing made on one thread is used on
// the other, so the hand-over is the system's alone.
int newWake() { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

void ring(int wake)
{
    if (wake < 0)
        return;
    const std::uint64_t one = 1;
    while (::write(wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace

struct WorkBeside::State {
    std::thread thread;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    // Rung as the work ends: the loop that waits for it, while one does,
    // watches it.
    int wake = newWake();
    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (wake >= 0)
            ::close(wake);
    }
};

WorkBeside::WorkBeside(std::function<void()> work) : m_state(std::make_shared<State>())
{
    m_state->thread = std::thread([state = m_state, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done = true;
        // The counter stays rung until the loop looks, however soon the
        // work ends.
        ring(state->wake);
    });
}

WorkBeside::~WorkBeside() { join(); }

bool WorkBeside::done() const { return m_state->done; }

void WorkBeside::join()
{
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool WorkBeside::waitWithEvents(const std::function<bool()> &leave)
{
    QCoreApplication *app = QCoreApplication::instance();
    bool left = false;
    // Without a counter of its own the work is waited for as join() does.
    if (app && QThread::currentThread() == app->thread() && m_state->wake >= 0) {
        QEventLoop loop;
        QSocketNotifier ended(qintptr(m_state->wake), QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QMetaObject::Connection handled;
        if (leave) {
            if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
                handled = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                    if (!left && !m_state->done && leave()) {
                        left = true;
                        loop.quit();
                    }
                });
        }
        if (leave && !m_state->done && leave())
            left = true;
        // An exit of the application ends every loop at once: the work is
        // then waited for below.
        if (!left && !m_state->done)
            loop.exec();
        QObject::disconnect(handled);
    }
    if (left && !m_state->done)
        return false;
    join();
    if (m_state->failure)
        std::rethrow_exception(std::exchange(m_state->failure, nullptr));
    return true;
}
