// A download whose page does not come: the message says what happened and
// which address was asked, under the network text; a stop ends the wait for
// the page at once; a head or a page past its bound is refused where the
// bound is passed. Every server is the test's own, on 127.0.0.1.
#include "DownloadFixture.h"
#include "Packed.h"
#include "TestTicks.h"

#include "store/Gbk.h"
#include "store/WakeCounter.h"

#include <QAbstractEventDispatcher>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace {

class DownloadFailures : public DownloadFixture {};

TEST_F(DownloadFailures, TheMessageSaysWhatHappenedAndTheAddressAsked)
{
    FixtureServer loop;
    loop.serve({.raw = kRedirectLoop});
    SelfSignedServer selfSigned;
    QString refusedBase;
    {
        // A port that was just free: nothing listens there now.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        refusedBase = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    }
    struct Case {
        const char *what;
        QString address;
        FixtureServer::Page page;
        QString reason;  // what the last line says before the address
        bool hand = false;  // the page's time-out passes on a clock the test moves
    } cases[] = {
        {"404", server.base() + QStringLiteral("/kj/sd.html?num=100"),
         {404, "text/html; charset=utf-8", QByteArray("<p>11选5 页面不存在</p>")}, QStringLiteral("服务器回答 HTTP 404")},
        {"500", server.base() + QStringLiteral("/?op=dcjb&num=100"),
         {500, "text/html; charset=utf-8", QByteArray("<p>11选5 error</p>")}, QStringLiteral("服务器回答 HTTP 500")},
        {"a host name that does not resolve", QStringLiteral("http://pravik-results.invalid/?op=dcjb&num=100"), {},
         QStringLiteral("找不到服务器 pravik-results.invalid")},
        {"a redirect loop", loop.base() + QStringLiteral("/loop"), {}, QStringLiteral("网页转向循环，转向次数过多")},
        {"a certificate signed by nobody", selfSigned.base() + QStringLiteral("/sd.html"), {},
         QStringLiteral("服务器的证书不被接受")},
        {"nothing listens", refusedBase + QStringLiteral("/sd.html"), {}, QStringLiteral("服务器拒绝连接")},
        {"no answer", server.base() + QStringLiteral("/slow"), {200, "text/html", {}, true},
         QStringLiteral("服务器在 120 秒内没有回答"), true},
        {"a page that is no results page", server.base() + QStringLiteral("/other"),
         {200, "text/html; charset=utf-8", QByteArray("<p>天气预报</p>")},
         QStringLiteral("网页中没有“11选5”，不是开奖结果网页")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        server.serve(c.page);
        setPage(c.address);
        std::optional<HandTicks> ticks;
        if (c.hand) {
            // The whole 120 s pass at once, once the request is at the server.
            ticks.emplace();
            server.onRequest = [&] { ticks->now += 120001; };
        }
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        server.onRequest = nullptr;
        ticks.reset();
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(ask.lastMessage(),
                  kNetwork + QStringLiteral("\r\n\r\n原因：") + c.reason + QStringLiteral("。网址：") + c.address)
            << ask.lastMessage().toStdString();
        EXPECT_EQ(storedCount(), 0);
        EXPECT_TRUE(services.passes.isEmpty());
        EXPECT_FALSE(downloader.downloading());
    }
    EXPECT_GT(loop.requests().size(), 10) << "the loop was followed for a while";
}

// The fetcher tells the reasons apart; the download only words them.
TEST_F(DownloadFailures, TheFetcherKnowsTheReason)
{
    FixtureServer loop;
    loop.serve({.raw = kRedirectLoop});
    const struct {
        const char *what;
        QString address;
        FixtureServer::Page page;
        FetchFailure failure;
        int status;
    } cases[] = {
        {"a page", server.base() + QStringLiteral("/p"), {200, "text/html", QByteArray("11选5")}, FetchFailure::None, 200},
        {"404", server.base() + QStringLiteral("/p"), {404, "text/html", QByteArray("x")}, FetchFailure::HttpStatus, 404},
        {"500", server.base() + QStringLiteral("/p"), {500, "text/html", QByteArray("x")}, FetchFailure::HttpStatus, 500},
        {"unresolvable", QStringLiteral("http://pravik-results.invalid/"), {}, FetchFailure::HostNotFound, 0},
        {"redirect loop", loop.base() + QStringLiteral("/"), {}, FetchFailure::RedirectLoop, 302},
        {"too large", server.base() + QStringLiteral("/p"), {200, "text/plain", QByteArray(kMaxPageBytes + 1, 'x')},
         FetchFailure::TooLarge, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.serve(c.page);
        const FetchedPage page = fetcher.fetch(QUrl(c.address), [] { return false; });
        EXPECT_EQ(page.failure, c.failure);
        EXPECT_EQ(page.ok(), c.failure == FetchFailure::None);
        EXPECT_EQ(page.status, c.status);
    }
    server.serve({200, "text/html", {}, true});
    int asked = 0;
    const FetchedPage given = fetcher.fetch(QUrl(server.base() + QStringLiteral("/hang")), [&] { return ++asked > 3; });
    EXPECT_EQ(given.failure, FetchFailure::GivenUp);
    EXPECT_FALSE(given.ok());
}

// A stop before the draws are kept: while the page is awaited, as it comes,
// while its draws are stored. The wait ends at once (the program's clock
// never moves here: only the stop can end it), nothing is stored, and the
// stop button's stop is said; a session end or the window's close box ends
// the download without a word.
TEST_F(DownloadFailures, AStopEndsTheWaitForThePageAtOnce)
{
    HandTicks ticks;
    const FixtureServer::Page hanging{200, "text/html", {}, true};
    const FixtureServer::Page results{200, "text/html", fixture("results-gbk.html")};
    enum class When { Awaited, Coming, Storing };
    const struct {
        const char *what;
        When when;
        std::function<void()> stop;
        bool said;
    } cases[] = {
        {"the stop button, while the page is awaited", When::Awaited, [&] { services.display.stop = true; }, true},
        {"the stop button, as the page comes", When::Coming, [&] { services.display.stop = true; }, true},
        {"the stop button, while its draws are stored", When::Storing, [&] { services.display.stop = true; }, true},
        {"the session's end", When::Awaited,
         [&] {
             env.state().SessionEnding = true;
             services.display.stop = true;
         },
         false},
        {"the session's end, without the stop flag", When::Storing, [&] { env.state().SessionEnding = true; }, false},
        {"the window's close box", When::Awaited, [&] { downloader.stopQuietly(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        services.display = HookedProgress();
        services.history.onText = nullptr;
        env.state().SessionEnding = false;
        services.passes.clear();
        view.reopened = 0;
        server.serve(c.when == When::Awaited ? hanging : results);
        setPage(server.base() + QStringLiteral("/?op=dcjb&num=100"));
        bool stopped = false;
        const auto once = [&] {
            if (!std::exchange(stopped, true))
                c.stop();
        };
        server.onRequest = c.when == When::Awaited ? std::function<void()>(once) : nullptr;
        services.display.onText = [&](const QString &text) {
            if (c.when == When::Coming && text.startsWith(kReceived))
                once();
        };
        services.history.onText = [&](const QString &text) {
            if (c.when == When::Storing && text.startsWith(QStringLiteral("数据下载中：   正在下载 ")))
                once();
        };

        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        server.onRequest = nullptr;
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(downloader.downloading());
        EXPECT_EQ(storedCount(), 0);
        EXPECT_TRUE(services.passes.isEmpty());
        EXPECT_EQ(view.reopened, 0);
        if (c.said) {
            ASSERT_EQ(ask.records().size(), 1);
            EXPECT_EQ(ask.lastMessage(), QStringLiteral("下载已停止，没有保存任何数据，历史数据与下载前相同。"));
            EXPECT_EQ(ask.records()[0].icon, PromptIcon::Information);
        } else {
            EXPECT_TRUE(ask.records().isEmpty()) << ask.lastMessage().toStdString();
        }
        // The display with the stop came at the start and is gone.
        EXPECT_EQ(services.display.starts, QList<int>{120});
        EXPECT_EQ(services.display.finishes, 1);
        EXPECT_FALSE(downloader.bannerRunning());
        EXPECT_EQ(services.statusTexts.last(), QString()) << "the banner panel is cleared";
    }
}

// A stop while the page is read ends the reading at its next slice, however
// little ASCII the page holds, and the window answers while that slice ends:
// here the slice under way at the stop waits until the window handled its
// events after the download saw the stop.
TEST_F(DownloadFailures, AStopWhileAPageOfChineseIsReadIsAnsweredWhileTheReadingEnds)
{
    const QByteArray page = Gbk::encode(QString(1024 * 1024, u'码'));
    server.serve({200, "text/html; charset=gbk", page});
    setPage(server.base() + QStringLiteral("/"));

    std::mutex m;
    std::condition_variable answeredOnce;
    bool answered = false;
    QList<qsizetype> asked;  // the reading's looks at the stop, with the bytes read
    bool released = false;   // the slice was let go by the window's answer
    // The press comes through a counter of the system, as the window
    // system's would: nothing of Qt's is used on the reading's thread.
    const WakeCounter press;
    ASSERT_TRUE(press.valid());
    QSocketNotifier pressed(qintptr(press.fd()), QSocketNotifier::Read);
    QObject::connect(&pressed, &QSocketNotifier::activated, &pressed, [&] {
        press.clear();
        services.display.stop = true;
    });
    downloader.setReadingWatch([&](qsizetype read) {
        std::unique_lock<std::mutex> lock(m);
        asked << read;
        if (asked.size() != 2)
            return;
        // A slice was read: 停止 is pressed, and the next one waits.
        press.ring();
        released = answeredOnce.wait_for(lock, std::chrono::seconds(30), [&] { return answered; });
    });
    // The event loop about to wait once more after the download saw the stop
    // (it sees it in a turn after the one that set it) is the window answering.
    bool stopSeen = false;
    QObject listener;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &listener, [&] {
        if (!services.display.stop)
            return;
        if (!std::exchange(stopSeen, true))
            return;
        std::lock_guard<std::mutex> lock(m);
        answered = true;
        answeredOnce.notify_all();
    });

    EXPECT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isStopped());
    downloader.setReadingWatch({});
    std::lock_guard<std::mutex> lock(m);
    EXPECT_TRUE(released) << "the window waited for the reading without its events";
    ASSERT_EQ(asked.size(), 2) << "the reading went on after the stop";
    EXPECT_LE(asked[1], 64 * 1024 + 1) << "a slice of the page is the bytes asked for";
    EXPECT_EQ(ask.lastMessage(), HistoryDownloader::stoppedText());
    EXPECT_EQ(storedCount(), 0);
}

// The wait for the page is bounded as a whole: a server that never answers
// is said so, and one whose bytes keep coming but too slowly says that bytes
// came. The program's clock is the test's; the limit is short.
TEST_F(DownloadFailures, AWaitPastItsLimitSaysWhetherBytesCame)
{
    HandTicks ticks;
    downloader.setPageTimeoutMs(5000);
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n";
    const QByteArray piece = pageStart(100);
    const struct {
        const char *what;
        FixtureServer::Page page;
        QString reason;
    } cases[] = {
        {"no byte comes", {200, "text/html", {}, true}, QStringLiteral("服务器在 5 秒内没有回答")},
        // Two seconds go by for each part that comes: no gap reaches the
        // limit, the whole wait passes it.
        {"a head, then a part now and then", {.raw = head, .holdOpen = true},
         QStringLiteral("网页下载太慢，5 秒内只收到 %1 字节，没有下载完").arg(head.size() + 2 * piece.size())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        services.display = HookedProgress();
        server.serve(c.page);
        const QString address = server.base() + QStringLiteral("/?op=dcjb&num=100");
        setPage(address);
        server.onRequest = [&] {
            if (c.page.hang)
                ticks.now += 5001;
        };
        int sent = 0;
        services.display.onText = [&](const QString &text) {
            // Each part once it is all there; after the second the clock
            // has passed the limit and nothing more is sent.
            if (text != kReceived + QStringLiteral("%1 字节。。。").arg(sent * piece.size()))
                return;
            ticks.now += 2000;
            if (sent < 2) {
                ++sent;
                server.sendMore(piece);
            }
        };
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        server.onRequest = nullptr;
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.lastMessage(),
                  kNetwork + QStringLiteral("\r\n\r\n原因：") + c.reason + QStringLiteral("。网址：") + address);
        EXPECT_EQ(storedCount(), 0);
        // The bar is the wait, in seconds of its limit, and it ran to its end.
        EXPECT_EQ(services.display.starts, QList<int>{5});
        EXPECT_EQ(services.display.lastValue, 5);
        EXPECT_EQ(services.display.finishes, 1);
    }
}

// A page that breaks off after its status: the fetcher keeps nothing of it,
// the download says it failed and why, and stores none of the draws that came.
TEST_F(DownloadFailures, APageCutOffAfterItsStatusIsAFailedDownload)
{
    const QByteArray part = pageStart(168);
    ASSERT_EQ(part.size(), 168);
    const struct {
        const char *what;
        QByteArray head;
    } cases[] = {
        {"fewer bytes than its length says",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 200000\r\n"
         "Connection: close\r\n\r\n"},
        {"fewer bytes than its length says, the connection reset",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 200000\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The head, then only part of the body, and the connection closes:
        // what a server that dies mid-page, or a broken connection, leaves.
        FixtureServer cut;
        cut.serve({.raw = c.head + part});
        const QString address = cut.base() + QStringLiteral("/?op=dcjb&num=100");

        const FetchedPage page = fetcher.fetch(QUrl(address), [] { return false; });
        EXPECT_EQ(page.failure, FetchFailure::CutOff);
        EXPECT_FALSE(page.ok());
        EXPECT_FALSE(page.complete);
        EXPECT_TRUE(page.body.isEmpty());
        EXPECT_TRUE(chineseOnly(page.errorText)) << page.errorText.toStdString();

        ask.clear();
        setPage(address);
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        const QString text = ask.lastMessage();
        EXPECT_TRUE(text.startsWith(kNetwork + QStringLiteral("\r\n\r\n原因：网页没有下载完整（"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("）。网址：") + address)) << text.toStdString();
        const QString reason = text.mid(kNetwork.size()).section(QStringLiteral("。网址："), 0, 0);
        EXPECT_TRUE(chineseOnly(reason)) << reason.toStdString();
        EXPECT_EQ(storedCount(), 0);
        EXPECT_TRUE(services.passes.isEmpty());
        EXPECT_EQ(view.reopened, 0);
        EXPECT_GE(cut.requests().size(), 2);
    }
    // The length said and the length that came are both in the reason.
    FixtureServer cut;
    cut.serve({.raw = cases[0].head + part});
    const FetchedPage page = fetcher.fetch(QUrl(cut.base() + QStringLiteral("/")), [] { return false; });
    EXPECT_TRUE(page.errorText.contains(QStringLiteral("只收到 200000 字节中的 168 字节"))) << page.errorText.toStdString();
}

// Only http and https pages are asked for. Any other address in the settings
// file (a file, a pipe, a page of another kind) is said at once with its key
// and file, and nothing is opened; a message never shows a huge address whole.
TEST_F(DownloadFailures, AnAddressThatIsNoWebPageIsSaidAtOnceAndNeverOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>11选5</p>\n17080601 01 03 05 07 09 2017-08-06 09:10:00\n");
    }
    // As long as a settings file may hold (past 1 MB it is not read at all).
    const QString huge = QStringLiteral("http://127.0.0.1/") + QString(512 * 1024, QLatin1Char('a'));
    CountingFetcher counting;
    HistoryDownloader refusing{counting, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};
    services.listenTo(refusing);
    const struct {
        const char *what;
        QString address;
    } cases[] = {
        {"a pipe", QUrl::fromLocalFile(fifo).toString()},
        {"a file", QUrl::fromLocalFile(secret).toString()},
        {"/etc/passwd", QStringLiteral("file:///etc/passwd")},
        {"a path without a scheme", secret},
        {"ftp", QStringLiteral("ftp://127.0.0.1/results.html")},
        {"data", QStringLiteral("data:text/html,11选5")},
        {"http without a host", QStringLiteral("http:///results.html")},
        {"a 512 KB address", huge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        setPage(c.address);
        EXPECT_FALSE(refusing.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        const QString text = ask.lastMessage();
        EXPECT_TRUE(text.contains(env.paths().settingsFile())) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("[Results]"))) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("shandong="))) << text.left(400).toStdString();
        EXPECT_LT(text.size(), 1000) << "the address is cut";
        EXPECT_TRUE(text.contains(c.address.left(ResultsSites::kShownAddressChars))) << text.left(400).toStdString();
        EXPECT_EQ(services.statusTexts.last(), QStringLiteral("开奖网页地址无效"));
        EXPECT_FALSE(refusing.bannerRunning());
    }
    EXPECT_EQ(counting.calls, 0) << "nothing was asked for";
    EXPECT_EQ(storedCount(), 0);

    // A web page that sends the fetch on to a file is not followed there.
    {
        FixtureServer redirecting;
        redirecting.serve({.raw = "HTTP/1.1 302 Found\r\nLocation: " + QUrl::fromLocalFile(secret).toEncoded() +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
        const FetchedPage page = fetcher.fetch(QUrl(redirecting.base() + QStringLiteral("/")), [] { return false; });
        EXPECT_FALSE(page.ok());
        EXPECT_FALSE(page.body.contains("17080601")) << "the file was read";
    }

    // The fetcher itself opens nothing of another kind either.
    for (const QString &address : {QUrl::fromLocalFile(secret).toString(), QStringLiteral("data:text/html,11选5")}) {
        const FetchedPage page = fetcher.fetch(QUrl(address), [] { return false; });
        EXPECT_EQ(page.failure, FetchFailure::NotWebAddress) << address.toStdString();
        EXPECT_FALSE(page.ok());
        EXPECT_TRUE(page.body.isEmpty());
    }
}

// A head past its bound is refused where it passes it: the rest of it is
// never read, and the message says what was refused.
TEST_F(DownloadFailures, AHeadPastItsBoundIsRefusedWhereItPassesIt)
{
    const QByteArray page = fixture("results-gbk.html");
    constexpr qsizetype kHuge = 20 * 1024 * 1024;
    QByteArray fields;
    const QByteArray field = "X-Filler: " + QByteArray(500, 'a') + "\r\n";
    while (fields.size() < kHuge)
        fields += field;
    const struct {
        const char *what;
        QByteArray fields;
    } cases[] = {
        {"20 MB of fields", fields},
        {"one field of 20 MB", "X-Filler: " + QByteArray(kHuge, 'a') + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.serve({.raw = answerOf(c.fields, page)});
        const QString address = server.base() + QStringLiteral("/?op=dcjb&num=100");

        const FetchedPage fetched = fetcher.fetch(QUrl(address), [] { return false; });
        EXPECT_EQ(fetched.failure, FetchFailure::HeadTooLarge);
        EXPECT_FALSE(fetched.ok());
        EXPECT_TRUE(fetched.body.isEmpty());
        // Read up to the bound and the part of the stream it lay in, no further.
        EXPECT_LE(fetched.received, kMaxHeadBytes + 64 * 1024);

        ask.clear();
        setPage(address);
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        EXPECT_EQ(ask.messages(),
                  QStringList{refusedText(QStringLiteral("服务器回答的头部超过256KB"), env.paths().settingsFile())});
        EXPECT_EQ(storedCount(), 0);
        EXPECT_TRUE(services.passes.isEmpty());
    }

    // The bound is the fetcher's: a head of its size is read, one byte more is not.
    const QByteArray head = answerOf({}, page).left(answerOf({}, page).indexOf("\r\n\r\n") + 4);
    for (const qint64 bound : {qint64(head.size()), qint64(head.size()) - 1}) {
        SCOPED_TRACE(bound);
        NetworkPageFetcher bounded(nullptr, bound);
        server.serve({.raw = answerOf({}, page)});
        const FetchedPage fetched = bounded.fetch(QUrl(server.base() + QStringLiteral("/")), [] { return false; });
        EXPECT_EQ(fetched.ok(), bound == head.size());
        EXPECT_EQ(fetched.failure, bound == head.size() ? FetchFailure::None : FetchFailure::HeadTooLarge);
    }
}

// A page sent packed (gzip, or deflate as servers send it) is unpacked as it
// comes and held to the page's bound unpacked: past it, it is refused as a
// page too large, whatever its packed size.
TEST_F(DownloadFailures, APackedPageIsHeldToTheBoundUnpacked)
{
    const QByteArray page = fixture("results-gbk.html");
    QByteArray atLimit = page;
    atLimit.append(QByteArray(kMaxPageBytes - page.size(), ' '));
    const QByteArray overLimit = atLimit + ' ';
    const struct {
        const char *what;
        QByteArray coding;
        int windowBits;
    } cases[] = {
        {"gzip", "gzip", 31},
        {"deflate, a zlib stream", "deflate", 15},
        {"deflate, raw", "deflate", -15},
    };
    const QString address = server.base() + QStringLiteral("/?op=dcjb&num=100");
    setPage(address);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray fields = "Content-Encoding: " + c.coding + "\r\n";
        TestEnv::clearHistory();
        ask.clear();
        server.serve({.raw = answerOf(fields, packed(page, c.windowBits))});
        EXPECT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        EXPECT_EQ(storedCount(), 3);

        server.serve({.raw = answerOf(fields, packed(atLimit, c.windowBits))});
        const FetchedPage fits = fetcher.fetch(QUrl(address), [] { return false; });
        EXPECT_TRUE(fits.ok());
        EXPECT_EQ(fits.body, atLimit);

        TestEnv::clearHistory();
        ask.clear();
        server.serve({.raw = answerOf(fields, packed(overLimit, c.windowBits))});
        const FetchedPage refused = fetcher.fetch(QUrl(address), [] { return false; });
        EXPECT_EQ(refused.failure, FetchFailure::TooLarge);
        EXPECT_TRUE(refused.tooLarge);
        EXPECT_TRUE(refused.body.isEmpty());
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        EXPECT_EQ(ask.messages(), QStringList{refusedText(QStringLiteral("网页超过16MB"), env.paths().settingsFile())});
        EXPECT_EQ(storedCount(), 0);
    }

    // Packed data that does not unpack is said as such.
    ask.clear();
    server.serve({.raw = answerOf("Content-Encoding: gzip\r\n", QByteArray(5000, 'x'))});
    EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
    EXPECT_EQ(ask.lastMessage(), kNetwork + QStringLiteral("\r\n\r\n原因：网页的压缩数据有误，无法解开。网址：") + address);
}

// A web proxy the system names for an address is asked for the whole address,
// as a browser asks it.
TEST_F(DownloadFailures, AWebProxyIsAskedForTheWholeAddress)
{
    FixtureServer proxy;
    proxy.serve({200, "text/html", QByteArray("<p>11选5</p>")});
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(QUrl(proxy.base()).port())));
    const auto back = qScopeGuard([] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
    const FetchedPage page =
        fetcher.fetch(QUrl(QStringLiteral("http://results.invalid/kj/sd.html?num=100")), [] { return false; });
    EXPECT_TRUE(page.ok()) << page.errorText.toStdString();
    EXPECT_EQ(page.body, QByteArray("<p>11选5</p>"));
    EXPECT_EQ(proxy.requests(), QList<QByteArray>{"http://results.invalid/kj/sd.html?num=100"});
}

}  // namespace
