#include "store/NetworkPageFetcher.h"

#include "store/HttpAnswer.h"
#include "store/OwnThread.h"
#include "store/Seams.h"
#include "store/WakeCounter.h"

#include <QEventLoop>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <atomic>
#include <thread>
#include <utility>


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

bool isProxyError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return true;
    default:
        return false;
    }
}

QString reasonOf(QAbstractSocket::SocketError error) { return NetworkPageFetcher::socketErrorText(error); }

// "host:port" of a proxy, an IPv6 host in brackets.
QString proxyName(const QNetworkProxy &proxy)
{
    const QString host = proxy.hostName();
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':') +
           QString::number(proxy.port());
}

// Why the proxy could not carry the request, naming it: the server behind
// it was never reached.
QString proxyFailure(const QNetworkProxy &proxy, QAbstractSocket::SocketError error)
{
    const QString name = proxyName(proxy);
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QStringLiteral("代理服务器 %1 拒绝连接").arg(name);
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器 %1").arg(name);
    case QAbstractSocket::SocketAccessError:
        // An HTTP proxy's 403 or 405 to the tunnel, a SOCKS proxy's rules.
        return QStringLiteral("代理服务器 %1 不允许访问该网站").arg(name);
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return proxy.user().isEmpty() ? QStringLiteral("代理服务器 %1 要求用户名和密码").arg(name)
                                      : QStringLiteral("代理服务器 %1 不接受所给的用户名和密码").arg(name);
    default:
        if (isProxyError(error))
            return QStringLiteral("代理服务器 %1 无法使用").arg(name);
        return QStringLiteral("代理服务器 %1 无法使用（%2）").arg(name, reasonOf(error));
    }
}

// The proxy the system names for url, as the browser of the desktop would
// take it; none when it names none that can carry the request. A look-up
// may take long (an automatic configuration read from the network): it runs
// on the fetch's thread.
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

// Every error a socket can tell has its words: none is said by its number.
QString NetworkPageFetcher::socketErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("服务器中途关闭了连接");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("系统不允许建立这个连接");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("系统资源不足，无法建立连接");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("连接超时");
    case QAbstractSocket::DatagramTooLargeError:
        return QStringLiteral("发送的数据过大");
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
        return QStringLiteral("网络暂时不通");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("本机的网络地址已被占用");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("本机没有可用的网络地址");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("本机的网络不支持这种连接");
    case QAbstractSocket::UnfinishedSocketOperationError:
    case QAbstractSocket::OperationError:
        return QStringLiteral("网络操作未能完成");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求用户名和密码");
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QStringLiteral("代理服务器拒绝连接");
    case QAbstractSocket::ProxyConnectionClosedError:
        return QStringLiteral("代理服务器中途关闭了连接");
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QStringLiteral("代理服务器连接超时");
    case QAbstractSocket::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器");
    case QAbstractSocket::ProxyProtocolError:
        return QStringLiteral("代理服务器的回答无法识别");
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("无法建立安全连接");
    case QAbstractSocket::UnknownSocketError:
        break;
    }
    return QStringLiteral("未知的网络错误");
}

// One fetch on a thread of its own. The caller's thread reads what it tells
// (atomics, and `page` once `done`) and may stop it; the fetch's thread makes
// and uses every socket, loop and cookie of it.
struct NetworkPageFetcher::Job {
    Job(QUrl address, qint64 headBound) : url(std::move(address)), maxHead(headBound) {}
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    const QUrl url;
    const qint64 maxHead;
    std::thread thread;
    // Set by the caller's thread.
    WakeCounter stopRung;
    std::atomic<bool> stopped{false};
    // Set by the fetch's thread, the counter rung at each change.
    WakeCounter heard;
    std::atomic<qint64> received{0};     // bytes of every answer so far, heads included
    std::atomic<qint64> bodyBytes{-1};   // of the page's own answer, once its head came
    std::atomic<qint64> bodyLength{-1};  // as its head says it
    std::atomic<int> redirects{0};
    std::atomic<bool> headCame{false};
    std::atomic<bool> inLookup{false};  // in the proxy's look-up, which nothing ends early
    std::atomic<bool> done{false};
    FetchedPage page;                    // whole once done

    void stop()
    {
        stopped = true;
        stopRung.ring();
    }
    // Whether it ends soon by itself once stopped: always, but in a look-up.
    bool endsSoon() const { return !inLookup; }

    void run()
    {
        FetchedPage out = fetchAll();
        page = std::move(out);
        done.store(true, std::memory_order_release);
        heard.ring();
    }

private:
    struct Exchange {
        bool givenUp = false;
        bool socketFailed = false;  // failed other than by an orderly close
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        bool certificateRefused = false;
        bool closed = false;        // the server closed the connection
        bool wholeAddress = false;  // the request went to a web proxy, which answers for the server
        QNetworkProxy proxy;
    };

    FetchedPage fetchAll();
    // One request on a connection of its own, read until its answer is
    // complete or faulty, the connection fails or the fetch is stopped.
    Exchange exchange(const QUrl &address, const QByteArray &cookies, HttpAnswer &answer, qint64 before);
};

FetchedPage NetworkPageFetcher::Job::fetchAll()
{
    FetchedPage page;
    QUrl current = url;
    // What the pages on the way set, sent on to the next address of this
    // fetch (a site that checks for a browser sets a cookie and sends the
    // request back to itself); nothing is kept after it.
    QNetworkCookieJar jar;
    for (int hop = 0;; ++hop) {
        HttpAnswer answer(maxHead, kMaxPageBytes);
        QByteArray cookies;
        for (const QNetworkCookie &c : jar.cookiesForUrl(current))
            cookies += (cookies.isEmpty() ? QByteArray() : QByteArray("; ")) + c.toRawForm(QNetworkCookie::NameAndValueOnly);
        const Exchange out = exchange(current, cookies, answer, page.received);
        page.received += answer.received();
        page.status = answer.status();
        page.redirects = hop;
        const bool headDone = answer.headDone();
        if (out.givenUp) {
            // The caller has its own outcome.
            page.failure = FetchFailure::GivenUp;
            break;
        }
        const QByteArray location = headDone && isRedirect(page.status) ? answer.field("location") : QByteArray();
        if (!location.isEmpty()) {
            const QUrl next = current.resolved(QUrl::fromEncoded(location));
            if (hop >= NetworkPageFetcher::kMaxRedirects) {
                page.failure = FetchFailure::RedirectLoop;
                page.errorText = QStringLiteral("网页转向次数过多");
            } else if (!isWebAddress(next)) {
                page.failure = FetchFailure::RedirectRefused;
                page.errorText = QStringLiteral("网页转向的地址不是 http 或 https 网址");
                page.redirectTarget = next.toString();
            } else if (isSecure(current) && !isSecure(next)) {
                page.failure = FetchFailure::RedirectRefused;
                page.errorText = QStringLiteral("网页转向了不安全的地址");
                page.redirectTarget = next.toString();
            } else {
                for (const QByteArray &value : answer.fieldValues("set-cookie"))
                    jar.setCookiesFromUrl(QNetworkCookie::parseCookies(value), current);
                current = next;
                ++redirects;
                continue;
            }
            break;
        }
        page.headCame = headDone;
        if (out.certificateRefused && !headDone) {
            // The handshake ended at the refused certificate, however the
            // socket told the end.
            page.failure = FetchFailure::Certificate;
            page.errorText = reasonOf(QAbstractSocket::SslHandshakeFailedError);
            break;
        }
        // A web proxy that takes the whole request answers 407 for itself.
        if (headDone && out.wholeAddress && page.status == 407) {
            page.failure = FetchFailure::Proxy;
            page.errorText = proxyFailure(out.proxy, QAbstractSocket::ProxyAuthenticationRequiredError) +
                             QStringLiteral("（HTTP 407）");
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
            // A web proxy answers for the server: only the proxy was asked.
            page.errorText = out.wholeAddress
                                 ? QStringLiteral("代理服务器 %1 回答 HTTP %2").arg(proxyName(out.proxy)).arg(page.status)
                                 : QStringLiteral("服务器回答 HTTP %1").arg(page.status);
            break;
        }
        // Before any answer, a failure of the connection through a proxy is
        // the proxy's: the server was never reached.
        const bool proxyFailed = !headDone && out.proxy.type() != QNetworkProxy::NoProxy &&
                                 (isProxyError(out.error) || out.error == QAbstractSocket::SocketAccessError ||
                                  (out.wholeAddress && (out.socketFailed || out.closed)));
        if (proxyFailed && answer.fault() != HttpAnswer::Fault::Malformed &&
            answer.fault() != HttpAnswer::Fault::HeadTooLarge) {
            page.failure = FetchFailure::Proxy;
            page.errorText = proxyFailure(out.proxy, out.closed ? QAbstractSocket::RemoteHostClosedError : out.error);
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
            page.errorText = QStringLiteral("服务器回答的头部超过 %1 KB").arg(maxHead / 1024);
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
        case HttpAnswer::Fault::PackedCut:
            // The server said the page was whole, but its packed data stops short.
            page.failure = FetchFailure::CutOff;
            page.errorText = QStringLiteral("服务器送来的压缩数据不完整");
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
    return page;
}

NetworkPageFetcher::Job::Exchange NetworkPageFetcher::Job::exchange(const QUrl &address, const QByteArray &cookies,
                                                                    HttpAnswer &answer, qint64 before)
{
    Exchange out;
    // Asked before the look-up, which nothing ends early: the caller's
    // thread leaves a fetch in a look-up to end by itself (see ~NetworkPageFetcher).
    inLookup = true;
    if (stopped) {
        inLookup = false;
        out.givenUp = true;
        return out;
    }
    out.proxy = proxyFor(address);
    inLookup = false;
    if (stopped) {
        out.givenUp = true;
        return out;
    }
    const bool secure = isSecure(address);
    const QNetworkProxy &proxy = out.proxy;
    // A plain request through a web proxy names the whole address; any
    // other goes straight to the server (a proxy, if any, tunnels it).
    out.wholeAddress =
        !secure && (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
    const bool wholeAddress = out.wholeAddress;

    QUrl bare = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    QByteArray target = wholeAddress ? bare.toEncoded()
                                     : bare.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (!wholeAddress && !target.startsWith('/'))
        target.prepend('/');
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + bare.authority(QUrl::FullyEncoded).toLatin1() +
                         "\r\nUser-Agent: Mozilla/5.0 (compatible; pravik)\r\nAccept: */*\r\n"
                         "Accept-Encoding: gzip, deflate\r\nConnection: close\r\n";
    if (!cookies.isEmpty())
        request += "Cookie: " + cookies + "\r\n";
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
        received = before + answer.received();
        // A redirect's body is not needed.
        const bool redirect = answer.headDone() && isRedirect(answer.status()) && !answer.field("location").isEmpty();
        if (answer.headDone() && !redirect) {
            bodyLength = answer.declaredLength();
            bodyBytes = answer.bodyWireBytes();
            headCame = true;
        }
        heard.ring();
        if (answer.finished() || redirect)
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
    // A stop of the caller's ends the wait at once.
    QSocketNotifier stopWatch(qintptr(stopRung.fd()), QSocketNotifier::Read);
    QObject::connect(&stopWatch, &QSocketNotifier::activated, &loop, [&] {
        out.givenUp = true;
        loop.quit();
    });
    if (stopped) {
        out.givenUp = true;
        return out;
    }

    const quint16 port = quint16(address.port(secure ? 443 : 80));
    if (wholeAddress)
        socket->connectToHost(proxy.hostName(), proxy.port());
#if QT_CONFIG(ssl)
    else if (secure)
        static_cast<QSslSocket *>(socket.get())->connectToHostEncrypted(address.host(), port);
#endif
    else
        socket->connectToHost(address.host(), port);
    loop.exec();
    // Whatever the socket says from here on is about a connection given up.
    QObject::disconnect(socket.get(), nullptr, &loop, nullptr);
    socket->abort();
    return out;
}

NetworkPageFetcher::NetworkPageFetcher(QObject *parent, qint64 maxHeadBytes)
    : QObject(parent), m_maxHead(maxHeadBytes)
{
}

NetworkPageFetcher::~NetworkPageFetcher()
{
    for (const std::shared_ptr<Job> &job : m_ending) {
        job->stop();
        // A look-up of the proxy is not waited for: the thread ends by
        // itself once it is over.
        if (job->endsSoon())
            job->thread.join();
        else
            job->thread.detach();
    }
}

void NetworkPageFetcher::stop()
{
    if (m_abandon)
        *m_abandon = true;
}

void NetworkPageFetcher::reapEnded()
{
    std::erase_if(m_ending, [](const std::shared_ptr<Job> &job) {
        if (!job->done.load(std::memory_order_acquire))
            return false;
        job->thread.join();
        return true;
    });
}

FetchedPage NetworkPageFetcher::fetch(const QUrl &url, const std::function<bool()> &giveUp,
                                      const FetchProgress &progress)
{
    // A fetch asked for while another waits ends that one.
    stop();
    reapEnded();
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
    const auto job = std::make_shared<Job>(url, m_maxHead);
    job->thread = std::thread([job] {
        OwnThread::mark("fetch");
        job->run();
    });

    QEventLoop loop;
    bool givenUp = false;
    bool silent = false;
    qint64 seen = 0;
    qint64 heardAt = Seams::ticks().ms();
    qint64 shown = -1;
    // What the fetch told since the last look: its bytes (the silence is
    // counted from the last of them), the page's progress, its end.
    const auto look = [&] {
        job->heard.clear();
        const qint64 received = job->received;
        if (received != seen) {
            seen = received;
            heardAt = Seams::ticks().ms();
        }
        const qint64 body = job->bodyBytes;
        if (progress && body >= 0 && body != shown) {
            shown = body;
            progress(body, job->bodyLength);
        }
        if (job->done.load(std::memory_order_acquire))
            loop.quit();
    };
    QSocketNotifier heard(qintptr(job->heard.fd()), QSocketNotifier::Read);
    QObject::connect(&heard, &QSocketNotifier::activated, &loop, look);
    // The stop and the bounds of the wait are read on this thread.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        look();
        if (job->done)
            return;
        if (abandoned || (giveUp && giveUp())) {
            givenUp = true;
            loop.quit();
        } else if (Seams::ticks().ms() - heardAt > kMaxSilenceMs) {
            silent = true;
            loop.quit();
        }
    });
    poll.start();
    loop.exec();
    poll.stop();
    heard.setEnabled(false);

    if (job->done.load(std::memory_order_acquire)) {
        job->thread.join();
        if (!givenUp)
            page = std::move(job->page);
    } else {
        // The fetch ends by itself, soon; it is joined later.
        job->stop();
        m_ending.push_back(job);
    }
    if (givenUp || silent) {
        page = FetchedPage();
        page.received = job->received;
        page.redirects = job->redirects;
        page.headCame = job->headCame;
        page.failure = givenUp ? FetchFailure::GivenUp : FetchFailure::Silent;
        page.errorText = givenUp ? QStringLiteral("等待网页时放弃了")
                                 : QStringLiteral("服务器在 %1 秒内没有发送任何数据").arg(kMaxSilenceMs / 1000);
    }
    m_abandon = outer;
    return page;
}
