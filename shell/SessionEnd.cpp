#include "shell/SessionEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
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

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        g_fds[0] = g_fds[1] = -1;
    if (g_fds[0] >= 0) {
        m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &byte, 1);
            emit ending();
        });
        struct sigaction sa {};
        sa.sa_handler = &SessionEnd::onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int s : kSignals)
            ::sigaction(s, &sa, nullptr);
    }
    // The session manager's commit request also comes at mere checkpoints,
    // so it must not end the program; when the session really ends, the
    // application is told to quit, and that is taken as the end.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SessionEnd::ending);
}

SessionEnd::~SessionEnd()
{
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
}
