#include "session/SessionEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The signal handler may only write to a descriptor; the notifier turns the
// byte into an event of the window thread.
int g_fds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
}  // namespace

void SessionEnd::onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
}

void SessionEnd::watchSignals()
{
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    // A flood of signals must not block the handler once the socket is full.
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = &SessionEnd::onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    watchSignals();
    if (g_fds[0] >= 0) {
        // A byte written before the notifier existed waits in the socket and
        // is read at once.
        m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &byte, 1);
            m_ended = true;
            emit ending();
        });
    }
    // The session manager's commit request also comes at mere checkpoints,
    // so it must not end the program; when the session really ends, the
    // application is told to quit, and that is taken as the end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_ended = true;
        emit ending();
    });
}

SessionEnd::~SessionEnd()
{
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
}
