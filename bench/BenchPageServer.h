#pragma once
// A web server of the benchmark's own on 127.0.0.1, on a thread of its own
// (so that its sending is no work of the window's thread): one connection
// at a time, each path answered as its reply says; and a page read as a
// plain client reads it, for the floors.

#include "store/PageFetcher.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

struct Reply {
    QByteArray bytes;
    qsizetype sentBeforeHold = -1;  // -1: all of it, then the connection closes
};

class PageServer {
public:
    explicit PageServer(std::map<std::string, Reply> replies) : m_replies(std::move(replies))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&at), sizeof at);
        ::listen(m_listen, 8);
        socklen_t len = sizeof at;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&at), &len);
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PageServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    quint16 port() const { return m_port; }
    // Requests that came whole, since the start.
    int requests() const { return m_requests; }

private:
    // Waits until fd can be read, or the server stops; false then.
    bool readable(int fd) const
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop)
            if (::poll(&p, 1, 50) > 0)
                return true;
        return false;
    }
    void serve()
    {
        while (readable(m_listen)) {
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n") && readable(c)) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                head.append(buf, n);
            }
            const std::string path = head.left(head.indexOf("\r\n")).split(' ').value(1).toStdString();
            const auto it = m_replies.find(path);
            ++m_requests;
            if (it != m_replies.end()) {
                const Reply &r = it->second;
                const qsizetype n = r.sentBeforeHold < 0 ? r.bytes.size() : r.sentBeforeHold;
                for (qsizetype at = 0; at < n && !m_stop;) {
                    const ssize_t sent = ::send(c, r.bytes.constData() + at, size_t(n - at), MSG_NOSIGNAL);
                    if (sent <= 0)
                        break;
                    at += sent;
                }
                if (r.sentBeforeHold >= 0)
                    // Held until the reader goes.
                    while (readable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
                    }
            }
            ::shutdown(c, SHUT_WR);
            while (readable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
            }
            ::close(c);
        }
    }

    std::map<std::string, Reply> m_replies;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// The bytes of path, read as a plain client reads them: one connection,
// blocking reads into one buffer until the server closes.
inline QByteArray fetchBare(quint16 port, const char *path)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    ::connect(s, reinterpret_cast<sockaddr *>(&at), sizeof at);
    const QByteArray request = QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(s, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray all(kMaxPageBytes + 1024 * 1024, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == all.size())
            all.resize(all.size() * 2);
        const ssize_t n = ::recv(s, all.data() + got, size_t(all.size() - got), 0);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(s);
    all.resize(got);
    return all.sliced(all.indexOf("\r\n\r\n") + 4);
}
