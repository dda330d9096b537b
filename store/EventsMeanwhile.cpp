#include "store/EventsMeanwhile.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

struct WorkBeside::State {
    std::thread thread;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    // The loop that waits for the work, while one does: the work's end
    // posts it a call that ends it.
    std::mutex lock;
    QPointer<QEventLoop> waiting;
};

WorkBeside::WorkBeside(std::function<void()> work) : m_state(std::make_shared<State>())
{
    m_state->thread = std::thread([state = m_state, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(state->lock);
        state->done = true;
        // The call waits in the loop's queue until the loop takes it, however
        // soon the work ends; a loop gone by then takes its calls with it.
        if (state->waiting)
            QMetaObject::invokeMethod(state->waiting.data(), &QEventLoop::quit, Qt::QueuedConnection);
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
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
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
        {
            const std::lock_guard<std::mutex> hold(m_state->lock);
            if (!m_state->done)
                m_state->waiting = &loop;
        }
        if (leave && !m_state->done && leave())
            left = true;
        // An exit of the application ends every loop at once: the work is
        // then waited for below.
        if (!left && !m_state->done)
            loop.exec();
        {
            const std::lock_guard<std::mutex> hold(m_state->lock);
            m_state->waiting = nullptr;
        }
        QObject::disconnect(handled);
    }
    if (left && !m_state->done)
        return false;
    join();
    if (m_state->failure)
        std::rethrow_exception(std::exchange(m_state->failure, nullptr));
    return true;
}
