/*
 * Runs blocking work off the main thread. WorkThread drains a mutex-guarded queue in order on one
 * std::thread. WorkBeside wraps a single work, on a fresh thread or posted to a WorkThread, in a
 * shared State. That State records the outcome: an exception if one was thrown, the atomic done
 * flag that done() and join() use, and a wake counter that a QSocketNotifier watches so the main
 * thread's nested QEventLoop wakes when the work ends.
 */
#include "store/EventsMeanwhile.h"

#include "store/OwnThread.h"
#include "store/WakeCounter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>


struct WorkThread::Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> works;
    bool ending = false;
    std::thread thread;
};

WorkThread::WorkThread() : m_queue(std::make_shared<Queue>())
{
    // The lambda holds only a raw pointer to the queue, which outlives the thread because the
    // destructor joins it before m_queue is released.
    m_queue->thread = std::thread([queue = m_queue.get()] {
        OwnThread::mark("work");
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(queue->mutex);
                queue->posted.wait(lock, [queue] { return queue->ending || !queue->works.empty(); });
                // Only an empty queue ends the loop, so every work posted before the destructor
                // set ending still runs first.
                if (queue->works.empty())
                    return;
                work = std::move(queue->works.front());
                queue->works.pop_front();
            }
            work();
        }
    });
}

WorkThread::~WorkThread()
{
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->ending = true;
    }
    m_queue->posted.notify_one();
    m_queue->thread.join();
}

void WorkThread::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        m_queue->works.push_back(std::move(work));
    }
    m_queue->posted.notify_one();
}

bool WorkThread::isCurrent() const { return std::this_thread::get_id() == m_queue->thread.get_id(); }

struct WorkBeside::State {
    std::thread thread;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    // Rung as the work ends: the loop that waits for it, while one does,
    // watches it.
    WakeCounter wake;
};

namespace {

// Runs the work for a WorkBeside and says it is over.
template <typename State>
std::function<void()> doneWhenOver(std::shared_ptr<State> state, std::function<void()> work)
{
    return [state = std::move(state), work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done = true;
        state->done.notify_all();
        // The counter stays rung until the loop looks, however soon the
        // work ends.
        state->wake.ring();
    };
}

}  // namespace

WorkBeside::WorkBeside(std::function<void()> work) : m_state(std::make_shared<State>())
{
    m_state->thread = std::thread([over = doneWhenOver(m_state, std::move(work))] {
        OwnThread::mark("beside");
        over();
    });
}

WorkBeside::WorkBeside(WorkThread &thread, std::function<void()> work) : m_state(std::make_shared<State>())
{
    // A posted work has no thread of its own here, so join() waits on the done flag instead of
    // joining.
    thread.post(doneWhenOver(m_state, std::move(work)));
}

WorkBeside::~WorkBeside() { join(); }

bool WorkBeside::done() const { return m_state->done; }

void WorkBeside::join()
{
    // done.wait(false) blocks until the flag leaves false and returns at once if the work already
    // ended.
    if (m_state->thread.joinable())
        m_state->thread.join();
    else
        m_state->done.wait(false);
}

bool WorkBeside::waitWithEvents(const std::function<bool()> &leave)
{
    QCoreApplication *app = QCoreApplication::instance();
    bool left = false;
    // Without a counter of its own the work is waited for as join() does.
    if (app && QThread::currentThread() == app->thread() && m_state->wake.valid()) {
        QEventLoop loop;
        QSocketNotifier ended(qintptr(m_state->wake.fd()), QSocketNotifier::Read);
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
        // leave is asked once before the loop, so a leave that is already true never enters it.
        if (leave && !m_state->done && leave())
            left = true;
        // An exit of the application ends every loop at once: the work is
        // then waited for below.
        if (!left && !m_state->done)
            loop.exec();
        QObject::disconnect(handled);
    }
    // After a false return the work still runs with State shared, and a later waitWithEvents or
    // join still waits for it.
    if (left && !m_state->done)
        return false;
    join();
    if (m_state->failure)
        std::rethrow_exception(std::exchange(m_state->failure, nullptr));
    return true;
}
