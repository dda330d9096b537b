#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: answers each path
// with a canned page, or never answers at all, or answers in parts the test
// sends, or answers each request as the test's own function says. Nothing
// leaves the machine.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class FixtureServer : public QObject {
public:
    struct Page {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body{};
        bool hang = false;      // read the request, never answer
        bool noLength = false;  // no Content-Length: the body ends when the connection does
        QByteArray raw{};       // when set, sent as it stands (status line and all), then the connection closes
        bool holdOpen = false;  // the connection stays open after what was sent (more comes with sendMore)
    };

    FixtureServer()
    {
        // Requests to it never go through a proxy of the environment.
        for (const char *proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(proxy);
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
                connect(s, &QTcpSocket::bytesWritten, this, [this](qint64 n) { m_bytesSent += n; });
                connect(s, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
            }
        });
    }

    // The page for every request.
    void serve(const Page &page) { m_page = page; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<QByteArray> &requests() const { return m_requests; }
    // The whole head of each request (its request line and fields).
    const QList<QByteArray> &requestHeads() const { return m_heads; }
    // When set, the answer to a request, given its head: sent as it stands,
    // then the connection closes; nothing at all leaves it unanswered.
    std::function<QByteArray(const QByteArray &head)> respond;
    // Called once a request has come whole (its path is in requests()), before it is answered.
    std::function<void()> onRequest;
    // Sends more on the connection of the last request, held open.
    void sendMore(const QByteArray &bytes)
    {
        if (m_last)
            m_last->write(bytes);
    }
    // Bytes the system took from the server's sockets, and connections that ended.
    qint64 bytesSent() const { return m_bytesSent; }
    int closedConnections() const { return m_closed; }

private:
    void answer(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buf.left(buf.indexOf("\r\n")).split(' ');
        m_requests << requestLine.value(1);
        m_heads << buf.left(buf.indexOf("\r\n\r\n") + 4);
        buf.clear();
        m_last = s;
        if (onRequest)
            onRequest();
        if (respond) {
            const QByteArray reply = respond(m_heads.last());
            if (!reply.isEmpty()) {
                s->write(reply);
                s->disconnectFromHost();
            }
            return;
        }
        if (m_page.hang)
            return;
        QByteArray reply = m_page.raw;
        if (reply.isEmpty())
            reply = "HTTP/1.1 " + QByteArray::number(m_page.status) + (m_page.status == 200 ? " OK" : " Not Found") +
                    "\r\nContent-Type: " + m_page.contentType +
                    (m_page.noLength ? QByteArray() : "\r\nContent-Length: " + QByteArray::number(m_page.body.size())) +
                    "\r\nConnection: close\r\n\r\n" + m_page.body;
        s->write(reply);
        if (!m_page.holdOpen)
            s->disconnectFromHost();
    }

    QTcpServer m_server;
    Page m_page;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_heads;
    QPointer<QTcpSocket> m_last;
    qint64 m_bytesSent = 0;
    int m_closed = 0;
};
