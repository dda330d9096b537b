// A download that does not come whole says what truly happened: a packed
// page cut short with the connection still open, a server silent for the
// bound of a silence, a redirect that is not followed and where it pointed,
// a chain of slow redirects, a proxy that fails, an answer with no page.
// Redirects are followed to their bound, with the cookies the pages on the
// way set; the proxy's look-up and the reading of a large page hold neither
// the window nor a stop. Every server is the test's own, on 127.0.0.1.
#include "DownloadFixture.h"
#include "Packed.h"
#include "TestTicks.h"
#include "WaitFor.h"

#include <QAbstractEventDispatcher>
#include <QMetaEnum>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>

#include <atomic>
#include <optional>

namespace {

class DownloadReasons : public DownloadFixture {};

// A port that was just free: nothing listens there now.
quint16 deadPort()
{
    QTcpServer gone;
    gone.listen(QHostAddress::LocalHost, 0);
    return gone.serverPort();
}

QByteArray redirectTo(const QByteArray &location, const QByteArray &fields = {})
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\n" + fields + "Content-Length: 0\r\n\r\n";
}

// The path of a request's head ("GET /hop/2 HTTP/1.1" gives "/hop/2").
QByteArray pathOf(const QByteArray &head) { return head.left(head.indexOf("\r\n")).split(' ').value(1); }

TEST_F(DownloadReasons, EachFailureIsSaidAsItHappened)
{
    HandTicks ticks;
    const QByteArray page = fixture("results-gbk.html");
    const QByteArray cutPacked = packed(page, 31).chopped(12);
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n";
    SelfSignedServer secure(redirectTo(server.base().toLatin1() + "/plain"));
    TrustedSelfSigned trusted;
    struct Case {
        const char *what;
        QString path;  // on the server, or a whole address
        FixtureServer::Page page;
        std::function<QByteArray(const QByteArray &)> respond;
        qint64 atRequest = 0;   // the clock moves this much as each request comes
        qint64 atFirstPart = 0;  // ... and this much once the first bytes of the page came
        QString reason;
        // Once the bar shows half a minute gone, the whole wait goes by too:
        // a wait that no silence ended ends there, with another reason.
        bool thenTheWholeWait = false;
    } cases[] = {
        {"a packed page cut off inside its declared length, the connection open", QStringLiteral("/cut"),
         {.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: " +
                 QByteArray::number(cutPacked.size()) + "\r\n\r\n" + cutPacked,
          .holdOpen = true},
         {}, 0, 0, QStringLiteral("网页没有下载完整（服务器送来的压缩数据不完整）")},
        {"a server that takes the request and sends nothing for 30 seconds", QStringLiteral("/quiet"),
         {200, "text/html", {}, true}, {}, 30001, 0, QStringLiteral("服务器在 30 秒内没有发送任何数据"), true},
        {"a server that stops sending for 30 seconds", QStringLiteral("/stalls"),
         {.raw = head + pageStart(100), .holdOpen = true}, {}, 0, 30001,
         QStringLiteral("服务器在 30 秒内没有发送任何数据"), true},
        {"a redirect to a file", QStringLiteral("/to-file"), {},
         [](const QByteArray &) { return redirectTo("file:///etc/passwd"); }, 0, 0,
         QStringLiteral("网页转向的地址不是 http 或 https 网址：file:///etc/passwd")},
        {"a redirect from https to http", secure.namedBase() + QStringLiteral("/sd.html"), {}, {}, 0, 0,
         QStringLiteral("网页转向了不安全的地址：") + server.base() + QStringLiteral("/plain")},
        // Four redirects of 25 seconds each, then a fifth request that
        // never gets an answer: no silence reaches 30 seconds, the whole
        // wait passes 120, and the page itself never began.
        {"a slow chain of redirects", QStringLiteral("/hop/0"), {},
         [](const QByteArray &request) {
             const int hop = pathOf(request).mid(5).toInt();
             return hop < 4 ? redirectTo("/hop/" + QByteArray::number(hop + 1)) : QByteArray();
         },
         25000, 0, QStringLiteral("网页转向了 4 次，120 秒内没有收到网页")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::clearHistory();
        services.display = HookedProgress();
        server.serve(c.page);
        server.respond = c.respond;
        server.onRequest = [&] { ticks.now += c.atRequest; };
        bool moved = false;
        services.display.onText = [&](const QString &text) {
            if (c.atFirstPart && text.startsWith(kReceived) && text != kReceived + QStringLiteral("0 字节。。。") &&
                !std::exchange(moved, true))
                ticks.now += c.atFirstPart;
        };
        bool wholeWaitGone = false;
        services.display.onValue = [&](int seconds) {
            if (c.thenTheWholeWait && seconds >= 30 && !std::exchange(wholeWaitGone, true))
                ticks.now += 120000;
        };
        const QString address = c.path.startsWith(QLatin1Char('/')) ? server.base() + c.path : c.path;
        EXPECT_EQ(downloadSays(address), networkFailure(c.reason, address));
        server.onRequest = nullptr;
        server.respond = nullptr;
        EXPECT_EQ(storedCount(), 0);
        EXPECT_TRUE(services.passes.isEmpty());
    }
}

// A server that answers with no page at all (204, or an empty one) is no
// network fault: the address is wrong, and the message says where it is set.
TEST_F(DownloadReasons, AnAnswerWithNoPageSaysWhereTheAddressIsSet)
{
    const QString address = server.base() + QStringLiteral("/?op=dcjb&num=100");
    for (const int status : {204, 200}) {
        SCOPED_TRACE(status);
        server.serve({status, "text/html", {}});
        EXPECT_EQ(downloadSays(address),
                  refusedText(QStringLiteral("服务器没有送来网页(HTTP %1)").arg(status), env.paths().settingsFile()));
        EXPECT_EQ(storedCount(), 0);
    }
}

// A proxy the system names that refuses the connection, the tunnel or the
// page, or wants a password, is named with what it answered: the server
// behind it was never reached, or only the proxy answered for it.
TEST_F(DownloadReasons, AProxyThatFailsIsNamed)
{
    const auto back = qScopeGuard([] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
    const quint16 dead = deadPort();
    FixtureServer asking;
    asking.serve({.raw = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                         "Content-Length: 0\r\n\r\n"});
    const quint16 askingPort = quint16(QUrl(asking.base()).port());
    // It answers a tunnel (CONNECT) and a whole request alike.
    FixtureServer forbidding;
    forbidding.serve({.raw = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"});
    const quint16 forbiddingPort = quint16(QUrl(forbidding.base()).port());
    FixtureServer unauthorized;
    unauthorized.serve({.raw = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"p\"\r\n"
                               "Content-Length: 0\r\n\r\n"});
    const quint16 unauthorizedPort = quint16(QUrl(unauthorized.base()).port());
    const struct {
        const char *what;
        quint16 port;
        QString user;
        QString address;
        QString reason;
    } cases[] = {
        {"a dead proxy, a plain page", dead, {}, QStringLiteral("http://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 拒绝连接").arg(dead)},
        {"a dead proxy, a secure page", dead, {}, QStringLiteral("https://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 拒绝连接").arg(dead)},
        {"a proxy that wants a password", askingPort, {}, QStringLiteral("http://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 要求用户名和密码（HTTP 407）").arg(askingPort)},
        {"a proxy that takes no password given", askingPort, QStringLiteral("me"),
         QStringLiteral("http://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 不接受所给的用户名和密码（HTTP 407）").arg(askingPort)},
        {"a proxy that wants a password, a secure page", askingPort, {},
         QStringLiteral("https://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 要求用户名和密码").arg(askingPort)},
        {"a proxy that refuses the tunnel (403), a secure page", forbiddingPort, {},
         QStringLiteral("https://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 不允许访问该网站").arg(forbiddingPort)},
        {"a proxy that answers 403, a plain page", forbiddingPort, {}, QStringLiteral("http://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 回答 HTTP 403").arg(forbiddingPort)},
        {"a proxy that answers 401 to the password given, a plain page", unauthorizedPort, QStringLiteral("me"),
         QStringLiteral("http://results.invalid/sd.html"),
         QStringLiteral("代理服务器 127.0.0.1:%1 回答 HTTP 401").arg(unauthorizedPort)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), c.port);
        if (!c.user.isEmpty()) {
            proxy.setUser(c.user);
            proxy.setPassword(QStringLiteral("secret"));
        }
        QNetworkProxy::setApplicationProxy(proxy);
        EXPECT_EQ(downloadSays(c.address), networkFailure(c.reason, c.address));
    }
    // The password went to the proxy as it asked.
    EXPECT_TRUE(asking.requestHeads().join().contains(
        "Proxy-Authorization: Basic " + QByteArray("me:secret").toBase64()));
}

// Whatever error a socket tells, the reason is said in words, never as a
// number or in Qt's English.
TEST_F(DownloadReasons, EverySocketErrorHasItsWords)
{
    const QMetaEnum errors = QMetaEnum::fromType<QAbstractSocket::SocketError>();
    ASSERT_GT(errors.keyCount(), 20);
    for (int i = 0; i < errors.keyCount(); ++i) {
        SCOPED_TRACE(errors.key(i));
        const QString text = NetworkPageFetcher::socketErrorText(QAbstractSocket::SocketError(errors.value(i)));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(chineseOnly(text)) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9]")))) << text.toStdString();
    }
    EXPECT_EQ(NetworkPageFetcher::socketErrorText(QAbstractSocket::SocketAccessError),
              QStringLiteral("系统不允许建立这个连接"));
}

// Redirects are followed up to their bound, exactly: twenty are, the
// twenty-first is not.
TEST_F(DownloadReasons, TwentyRedirectsAreFollowedAndNoMore)
{
    server.respond = [](const QByteArray &request) {
        const int left = pathOf(request).mid(3).toInt();
        return left > 0 ? redirectTo("/r/" + QByteArray::number(left - 1)) : answerOf({}, "<p>11选5</p>");
    };
    ASSERT_EQ(NetworkPageFetcher::kMaxRedirects, 20);
    for (const int redirects : {20, 21}) {
        SCOPED_TRACE(redirects);
        const FetchedPage page =
            fetcher.fetch(QUrl(server.base() + QStringLiteral("/r/%1").arg(redirects)), [] { return false; });
        EXPECT_EQ(page.ok(), redirects == 20);
        EXPECT_EQ(page.failure, redirects == 20 ? FetchFailure::None : FetchFailure::RedirectLoop);
        EXPECT_EQ(page.redirects, 20);
    }
}

// A site that sets a cookie and sends the request back to itself (a check
// for a browser) gets its cookie back on the redirect; nothing of it is kept
// for the next download.
TEST_F(DownloadReasons, ARedirectBackGetsTheCookieThePageSet)
{
    server.respond = [](const QByteArray &request) {
        if (request.contains("\r\nCookie: ") && request.contains("checked=yes") && request.contains("seen=1"))
            return answerOf({}, fixture("results-gbk.html"));
        return redirectTo("/sd.html?again", "Set-Cookie: checked=yes; Path=/; Expires=Wed, 21 Oct 2099 07:28:00 GMT\r\n"
                                            "Set-Cookie: seen=1\r\n");
    };
    const QString address = server.base() + QStringLiteral("/sd.html");
    for (int download = 0; download < 2; ++download) {
        SCOPED_TRACE(download);
        TestEnv::clearHistory();
        EXPECT_TRUE(downloadSays(address).startsWith(QStringLiteral("下载完成！"))) << ask.lastMessage().toStdString();
        EXPECT_EQ(storedCount(), 3);
    }
    const QList<QByteArray> heads = server.requestHeads();
    ASSERT_EQ(heads.size(), 4);
    EXPECT_FALSE(heads[0].contains("Cookie:"));
    EXPECT_FALSE(heads[2].contains("Cookie:")) << "a download keeps nothing of the one before";
}

// A look-up of the proxy that takes long (an automatic configuration read
// from the network) holds neither the window nor a stop: the stop pressed
// while it runs ends the wait at once.
TEST_F(DownloadReasons, ALongLookUpOfTheProxyHoldsNeitherTheWindowNorAStop)
{
    struct SlowFactory : QNetworkProxyFactory {
        std::atomic<bool> entered{false};
        std::atomic<bool> returned{false};
        QSemaphore release;
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &) override
        {
            entered = true;
            // Until the test lets it go; the bound only ends a test whose
            // look-up held the window, which could never let it go.
            release.tryAcquire(1, 20000);
            returned = true;
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
    };
    auto *factory = new SlowFactory;
    QNetworkProxyFactory::setApplicationProxyFactory(factory);
    const auto back = qScopeGuard([] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
    {
        NetworkPageFetcher slow;
        // The user presses stop once the look-up has begun (no proxy is
        // looked up for this machine's own addresses).
        const FetchedPage page = slow.fetch(QUrl(QStringLiteral("http://results.invalid/sd.html")),
                                            [&] { return factory->entered.load(); });
        const bool stillLooking = !factory->returned;
        factory->release.release();
        EXPECT_EQ(page.failure, FetchFailure::GivenUp);
        EXPECT_TRUE(stillLooking) << "the wait ended only once the look-up was over";
        ASSERT_TRUE(waitFor([&] { return factory->returned.load(); }));
    }
}

// Lets pending events through as the program does, and tells the test
// each time it lets them through at once (after the page came).
struct NotingPump : EventPump {
    std::function<void()> onPumpNow;
    NotingPump() { Seams::setEvents(this); }
    ~NotingPump() override { Seams::setEvents(nullptr); }
    NotingPump(const NotingPump &) = delete;
    NotingPump &operator=(const NotingPump &) = delete;
    void pumpNow() override
    {
        EventPump::pumpNow();
        if (onPumpNow)
            onPumpNow();
    }
};

// While a large page is read (decoded and turned into text, once its bytes
// came), the window waits for events: the stop pressed then ends the
// download before any draw is stored, and nothing is kept.
TEST_F(DownloadReasons, AStopWhileALargePageIsReadEndsItBeforeAnyDrawIsStored)
{
    QByteArray page = fixture("results-gbk.html");
    // Table rows after the draws: reading them takes far longer than the
    // window takes to wait for events.
    page.insert(page.indexOf("</body>"), QByteArray("<tr><td>x</td><td>&amp;</td></tr>\n").repeated(400000));
    server.serve({.raw = answerOf("Content-Encoding: gzip\r\n", packed(page, 31))});
    setPage(server.base() + QStringLiteral("/sd.html"));
    NotingPump pump;
    bool fetched = false;
    bool pressed = false;
    pump.onPumpNow = [&] { fetched = true; };
    // The first time the window waits for events once the page came.
    const auto watch = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (fetched && !pressed && services.statusTexts.filter(QStringLiteral("数据下载中：")).isEmpty()) {
            pressed = true;
            services.display.stop = true;
        }
    });
    const Outcome outcome = downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue);
    QObject::disconnect(watch);
    EXPECT_TRUE(pressed) << "the window never waited for events while the page was read";
    EXPECT_TRUE(outcome.isStopped());
    EXPECT_TRUE(services.statusTexts.filter(QStringLiteral("数据下载中：")).isEmpty()) << "a draw was stored";
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(ask.messages(), QStringList{HistoryDownloader::stoppedText()});
}

}  // namespace
