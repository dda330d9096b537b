/*
 * Keeps a worker thread waiting until the main thread's event loop runs a socket notifier. The
 * notifier slot and the holder lambdas share a State by shared pointer, so a holder may outlive
 * the WindowHold. HeldStatement adds an auto extension that traces each new connection, and that
 * trace runs the holder on the first matching statement begun off the main thread.
 */
#include "WindowHold.h"

#include "store/WakeCounter.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>


struct WindowHold::State {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool letGo = false;
    bool byTheWindow = false;
    // Rung by the held thread, watched by the main thread's notifier.
    WakeCounter rung;
};

WindowHold::WindowHold() : m_state(std::make_shared<State>())
{
    m_rung = std::make_unique<QSocketNotifier>(qintptr(m_state->rung.fd()), QSocketNotifier::Read);
    // Runs only when the main thread processes events. It lets go only a thread that is already
    // held, and records that the window did it.
    QObject::connect(m_rung.get(), &QSocketNotifier::activated, m_rung.get(), [state = m_state] {
        state->rung.clear();
        {
            const std::lock_guard<std::mutex> look(state->lock);
            if (state->held && !state->letGo)
                state->letGo = state->byTheWindow = true;
        }
        state->changed.notify_all();
    });
}

WindowHold::~WindowHold() = default;

std::function<void()> WindowHold::holder() const
{
    return [state = m_state] {
        std::unique_lock<std::mutex> look(state->lock);
        // Only the first call holds; later calls return at once.
        if (state->held)
            return;
        state->held = true;
        state->rung.ring();
        // When the guard runs out, letGo is still set but byTheWindow stays false, which
        // letGoByTheWindow reports as a failure.
        if (!state->changed.wait_for(look, std::chrono::milliseconds(kGuardMs), [&] { return state->letGo; }))
            state->letGo = true;
    };
}

::testing::AssertionResult WindowHold::letGoByTheWindow() const
{
    const std::lock_guard<std::mutex> look(m_state->lock);
    if (!m_state->held)
        return ::testing::AssertionFailure() << "the work beside the window was never held";
    if (!m_state->byTheWindow)
        return ::testing::AssertionFailure()
               << "the window let no event through while the operation waited for its work beside it: the guard "
                  "let the work go after "
               << kGuardMs / 1000 << " s";
    return ::testing::AssertionSuccess();
}

namespace {

// The statement to hold, while a HeldStatement lives.
struct Wanted {
    QByteArray start;
    std::function<void()> hold;
    std::thread::id mainThread;
};
std::mutex g_wantedLock;
Wanted *g_wanted = nullptr;

int traced(unsigned type, void *, void *, void *sql)
{
    if (type != SQLITE_TRACE_STMT || !sql)
        return 0;
    std::function<void()> hold;
    {
        const std::lock_guard<std::mutex> look(g_wantedLock);
        // The exchange empties hold, so only the first match blocks. Hold then runs outside the
        // lock, so traces on other connections do not wait on it.
        if (!g_wanted || !g_wanted->hold || std::this_thread::get_id() == g_wanted->mainThread ||
            std::strncmp(static_cast<const char *>(sql), g_wanted->start.constData(), size_t(g_wanted->start.size())) != 0)
            return 0;
        hold = std::exchange(g_wanted->hold, {});
    }
    hold();
    return 0;
}

int followConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
    return SQLITE_OK;
}

// sqlite3_auto_extension takes its entry point as void(*)(), so the real signature is cast.
void (*const kFollow)() = reinterpret_cast<void (*)()>(&followConnection);

}  // namespace

HeldStatement::HeldStatement(QByteArray start)
{
    {
        const std::lock_guard<std::mutex> look(g_wantedLock);
        g_wanted = new Wanted{std::move(start), holder(), std::this_thread::get_id()};
    }
    sqlite3_auto_extension(kFollow);
}

HeldStatement::~HeldStatement()
{
    // Cancelling first stops new connections from getting the trace. Connections already traced
    // find g_wanted null and do nothing.
    sqlite3_cancel_auto_extension(kFollow);
    const std::lock_guard<std::mutex> look(g_wantedLock);
    delete std::exchange(g_wanted, nullptr);
}
