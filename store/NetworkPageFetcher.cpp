#include "store/NetworkPageFetcher.h"

#include "store/HttpAnswer.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <memory>

namespace {

bool isSecure(const QUrl &url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

FetchFailure failureOf(QAbstractSocket::SocketError error, bool certificateRefused)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return FetchFailure::HostNotFound;
    case QAbstractSocket::ConnectionRefusedError:
        return FetchFailure::ConnectionRefused;
    case QAbstractSocket::SslHandshakeFailedError:
        return certificateRefused ? FetchFailure::Certificate : FetchFailure::Network;
    default:
        return FetchFailure::Network;
    }
}

// What went wrong, in the user's words: Qt's own texts are English.
QString reasonOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("服务器中途关闭了连接");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("连接超时");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("无法建立安全连接");
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("网络暂时不通");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return QStringLiteral("代理服务器无法使用");
    default:
        return QStringLiteral("错误代码 %1").arg(int(error));
    }
}

// The proxy the system names for url, as the browser of the desktop would
// take it; none when it names none that can carry the request.
QNetworkProxy proxyFor(const QUrl &url)
{
    for (const QNetworkProxy &p : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        switch (p.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return QNetworkProxy(QNetworkProxy::NoProxy);
        case QNetworkProxy::Socks5Proxy:
        case QNetworkProxy::HttpProxy:
            return p;
        case QNetworkProxy::HttpCachingProxy:
            // It takes whole requests and cannot carry a secure connection.
            if (!isSecure(url))
                return p;
            break;
        case QNetworkProxy::FtpCachingProxy:
            break;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

}  // namespace

struct NetworkPageFetcher::Exchange {
    bool givenUp = false;
    bool socketFailed = false;  // failed other than by an orderly close
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    bool certificateRefused = false;
    bool closed = false;  // the server closed the connection
};

NetworkPageFetcher::NetworkPageFetcher(QObject *parent, qint64 maxHeadBytes)
    : QObject(parent), m_maxHead(maxHeadBytes)
{
}

void NetworkPageFetcher::stop()
{
    if (m_abandon)
        *m_abandon = true;
}

NetworkPageFetcher::Exchange NetworkPageFetcher::exchange(const QUrl &url, HttpAnswer &answer,
                                                          const std::function<bool()> &giveUp,
                                                          const std::function<void()> &heard)
{
    Exchange out;
    const bool secure = isSecure(url);
    const QNetworkProxy proxy = proxyFor(url);
    // A plain request through a web proxy names the whole address; any
    // other goes straight to the server (a proxy, if any, tunnels it).
    const bool wholeAddress =
        !secure && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);

    QUrl bare = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    QByteArray target = wholeAddress ? bare.toEncoded()
                                     : bare.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (!wholeAddress && !target.startsWith('/'))
        target.prepend('/');
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + bare.authority(QUrl::FullyEncoded).toLatin1() +
                         "\r\nUser-Agent: Mozilla/5.0 (compatible; pravik)\r\nAccept: */*\r\n"
                         "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n";
    if (wholeAddress && !proxy.user().isEmpty())
        request += "Proxy-Authorization: Basic " +
                   (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64() + "\r\n";
    request += "\r\n";

    QEventLoop loop;
    std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
    if (secure) {
        auto *tls = new QSslSocket;
        socket.reset(tls);
        QObject::connect(tls, &QSslSocket::encrypted, &loop, [&] { socket->write(request); });
        // The handshake fails after these; they tell a refused certificate
        // from other faults of the secure connection.
        QObject::connect(tls, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError> &errors) {
            if (!errors.isEmpty())
                out.certificateRefused = true;
        });
    }
#endif
    if (!socket) {
        if (secure) {
            out.socketFailed = true;
            out.error = QAbstractSocket::SslInternalError;
            return out;
        }
        socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, [&] { socket->write(request); });
    }
    // What waits in the socket stays small: the answer is taken as it comes.
    socket->setReadBufferSize(256 * 1024);
    socket->setProxy(wholeAddress ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);

    const auto take = [&] {
        while (!answer.finished()) {
            const QByteArray part = socket->read(64 * 1024);
            if (part.isEmpty())
                break;
            answer.feed(part);
        }
        heard();
        // A redirect's body is not needed.
        if (answer.finished() ||
            (answer.headDone() && isRedirect(answer.status()) && !answer.field("location").isEmpty()))
            loop.quit();
    };
    const auto ended = [&] {
        take();
        out.closed = true;
        answer.closed();
        loop.quit();
    };
    QObject::connect(socket.get(), &QIODevice::readyRead, &loop, take);
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &loop, ended);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The end of a connection asked to close is an error only to the socket.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            ended();
            return;
        }
        out.socketFailed = true;
        out.error = error;
        loop.quit();
    });
    // This fetch's own flag: a fetch started meanwhile sets it, and has one of its own.
    const bool *const abandoned = m_abandon;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (*abandoned || (giveUp && giveUp())) {
            out.givenUp = true;
            loop.quit();
        }
    });
    poll.start();

    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (wholeAddress)
        socket->connectToHost(proxy.hostName(), proxy.port());
#if QT_CONFIG(ssl)
    else if (secure)
        static_cast<QSslSocket *>(socket.get())->connectToHostEncrypted(url.host(), port);
#endif
    else
        socket->connectToHost(url.host(), port);
    loop.exec();
    poll.stop();
    // Whatever the socket says from here on is about a connection given up.
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    socket->abort();
    return out;
}

FetchedPage NetworkPageFetcher::fetch(const QUrl &url, const std::function<bool()> &giveUp,
                                      const FetchProgress &progress)
{
    // A fetch asked for while another waits ends that one.
    stop();
    FetchedPage page;
    if (!isWebAddress(url)) {
        // Nothing is opened: a file or a pipe under such an address could
        // block or give away what it holds.
        page.failure = FetchFailure::NotWebAddress;
        page.errorText = QStringLiteral("不是 http 或 https 网址");
        return page;
    }
    bool abandoned = false;
    bool *const outer = std::exchange(m_abandon, &abandoned);
    QUrl current = url;
    for (int hop = 0;; ++hop) {
        HttpAnswer answer(m_maxHead, kMaxPageBytes);
        const Exchange out = exchange(current, answer, giveUp, [&] {
            if (progress && answer.headDone())
                progress(answer.bodyWireBytes(), answer.declaredLength());
        });
        page.received += answer.received();
        page.status = answer.status();
        const bool headDone = answer.headDone();
        if (out.givenUp) {
            page.failure = FetchFailure::GivenUp;
            page.errorText = QStringLiteral("等待网页时放弃了");
            break;
        }
        const QByteArray location = headDone && isRedirect(page.status) ? answer.field("location") : QByteArray();
        if (!location.isEmpty()) {
            const QUrl next = current.resolved(QUrl::fromEncoded(location));
            if (hop >= kMaxRedirects) {
                page.failure = FetchFailure::RedirectLoop;
                page.errorText = QStringLiteral("网页转向次数过多");
            } else if (!isWebAddress(next)) {
                page.failure = FetchFailure::Network;
                page.errorText = QStringLiteral("不是 http 或 https 网址");
            } else if (isSecure(current) && !isSecure(next)) {
                page.failure = FetchFailure::Network;
                page.errorText = QStringLiteral("网页转向了不安全的地址");
            } else {
                current = next;
                continue;
            }
            break;
        }
        if (out.certificateRefused && !headDone) {
            // The handshake ended at the refused certificate, however the
            // socket told the end.
            page.failure = FetchFailure::Certificate;
            page.errorText = reasonOf(QAbstractSocket::SslHandshakeFailedError);
            break;
        }
        if (headDone && answer.complete()) {
            page.complete = true;
            page.body = answer.takeBody();
            page.contentType = answer.field("content-type");
        }
        if (headDone && (page.status < 200 || page.status >= 300)) {
            // The status says it all, whatever came of the body.
            page.failure = FetchFailure::HttpStatus;
            page.errorText = QStringLiteral("HTTP %1").arg(page.status);
            break;
        }
        switch (answer.fault()) {
        case HttpAnswer::Fault::None:
            if (!page.complete) {
                // The connection failed before the answer was whole.
                page.failure = headDone ? FetchFailure::CutOff : failureOf(out.error, out.certificateRefused);
                page.errorText = reasonOf(out.error);
            }
            break;
        case HttpAnswer::Fault::TooLarge:
            page.tooLarge = true;
            page.failure = FetchFailure::TooLarge;
            page.errorText = QStringLiteral("网页超过 %1 MB").arg(kMaxPageBytes / (1024 * 1024));
            break;
        case HttpAnswer::Fault::HeadTooLarge:
            page.failure = FetchFailure::HeadTooLarge;
            page.errorText = QStringLiteral("服务器回答的头部超过 %1 KB").arg(m_maxHead / 1024);
            break;
        case HttpAnswer::Fault::Malformed:
            page.failure = FetchFailure::Network;
            page.errorText = QStringLiteral("服务器的回答不合规范");
            break;
        case HttpAnswer::Fault::Unpacking:
            page.failure = FetchFailure::Unreadable;
            page.errorText = QStringLiteral("网页的压缩数据有误，无法解开");
            break;
        case HttpAnswer::Fault::UnknownCoding:
            page.failure = FetchFailure::Unreadable;
            page.errorText = QStringLiteral("网页的压缩方式无法识别");
            break;
        case HttpAnswer::Fault::CutOff: {
            // The answer began and broke off: what came of it is no page.
            page.failure = headDone ? FetchFailure::CutOff : FetchFailure::Network;
            QStringList how{reasonOf(out.closed ? QAbstractSocket::RemoteHostClosedError : out.error)};
            const qint64 expected = answer.declaredLength();
            if (headDone && expected > answer.bodyWireBytes())
                how << QStringLiteral("只收到 %1 字节中的 %2 字节").arg(expected).arg(answer.bodyWireBytes());
            page.errorText = how.join(QStringLiteral("，"));
            break;
        }
        }
        break;
    }
    if (!page.ok()) {
        page.complete = page.complete && page.failure == FetchFailure::HttpStatus;
        if (!page.complete)
            page.body.clear();
    }
    m_abandon = outer;
    return page;
}
