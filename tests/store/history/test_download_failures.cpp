// A download whose page does not come: the message says what happened and
// which address was asked, under the network text; a stop ends the wait for
// the page at once. Every server is the test's own, on 127.0.0.1.
#include "FixtureServer.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "store/HistoryDownloader.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

namespace {

const QString kNetwork = QStringLiteral(
    "服务器忙或网络链接断开,无法完成更新!\r\n\r\n要正常更新需要电脑与互联网联接正常.\r\n\r\n"
    "若无法更新可能是由于你的防火墙设为禁止程序访问网络,\r\n\r\n你可以重新更改设置或关闭防火墙后再试.)");

int storedCount() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录")).toInt(); }

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(HISTORY_FIXTURES "/") + QString::fromUtf8(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll();
}

// A redirect to itself, for every request.
const QByteArray kRedirectLoop = "HTTP/1.1 302 Found\r\nLocation: /loop?again\r\nContent-Length: 0\r\n"
                                 "Connection: close\r\n\r\n";

// A TLS server whose certificate is its own (signed by nobody): the fetch
// must refuse it. It never gets as far as a request.
class SelfSignedServer : public QObject {
public:
    SelfSignedServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(fixture("selfsigned-cert.pem")));
        tls.setPrivateKey(QSslKey(fixture("selfsigned-key.pem"), QSsl::Rsa));
        m_server.setSslConfiguration(tls);
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QSslServer m_server;
};

// The first bytes of a results page: enough to hold "11选5" and a whole draw line.
QByteArray pageStart(qsizetype size)
{
    QByteArray part = QStringLiteral("<html><body><p>山东11选5</p><pre>\n17080601 01 03 05 07 09 2017-08-06 09:10:00\n"
                                     "17080602 02 04 06 08 10 2017-08-06 09:20:00\n")
                          .toUtf8();
    part.append(QByteArray(size - part.size(), ' '));
    return part;
}

// No Latin letter in a text meant for the user (Qt's own texts are English).
bool chineseOnly(const QString &text) { return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

// A history page whose progress reports the stop request the test sets.
struct StoppableServices : RecordingServices {
    struct StopProgress : RecordingProgress {
        bool stop = false;
        bool stopRequested() const override { return stop; }
    } stopProgress;
    StoppableServices() { stopProgress.texts = &statusTexts; }
    Progress &historyProgress() override { return stopProgress; }
};

class DownloadFailures : public ::testing::Test {
protected:
    FixtureServer server;  // first: it keeps proxies of the environment out
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    StoppableServices services;
    RecordingView view;
    NetworkPageFetcher fetcher;
    HistoryDownloader downloader{fetcher, ResultsSites(env.paths().settingsFile()), services, view};

    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
    }
    void TearDown() override { Seams::setClock(nullptr); }

    // The type in use is the first shipped one, 山东11选5.
    void setPage(const QString &address) const { env.setSetting(QStringLiteral("Results/shandong"), address); }
};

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
        QTimer late;
        if (c.hand) {
            // The whole 120 s pass at once, once the request is out.
            ticks.emplace();
            late.setSingleShot(true);
            QObject::connect(&late, &QTimer::timeout, [&] { ticks->now += 120001; });
            late.start(100);
        }
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue));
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

// A stop while the page is awaited (the session ends, the window is closed):
// the wait ends at once, not at its time-out, nothing is stored, nothing said.
TEST_F(DownloadFailures, AStopEndsTheWaitForThePageAtOnce)
{
    server.serve({200, "text/html", {}, true});
    setPage(server.base() + QStringLiteral("/?op=dcjb&num=100"));
    // The program's own time-out: a wait that ran to it would take two minutes.
    HandTicks ticks;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] { services.stopProgress.stop = true; });
    stop.start(100);
    // Should the stop be missed, the time-out still ends the test.
    QTimer missed;
    missed.setSingleShot(true);
    QObject::connect(&missed, &QTimer::timeout, [&] { ticks.now += 120001; });
    missed.start(30000);
    EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(ask.records().isEmpty()) << ask.lastMessage().toStdString();
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(view.reopened, 0);
    EXPECT_FALSE(downloader.bannerRunning());
    EXPECT_EQ(services.statusTexts.last(), QString()) << "the banner panel is cleared";

    // A stop asked for before the page has come stores none of it either.
    services.stopProgress.stop = true;
    server.serve({200, "text/html", fixture("results-gbk.html")});
    EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue));
    EXPECT_TRUE(ask.records().isEmpty());
    EXPECT_EQ(storedCount(), 0);
    EXPECT_TRUE(services.passes.isEmpty());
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
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue));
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
    const QString huge = QStringLiteral("http://127.0.0.1/") + QString(10 * 1024 * 1024, QLatin1Char('a'));
    CountingFetcher counting;
    HistoryDownloader refusing{counting, ResultsSites(env.paths().settingsFile()), services, view};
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
        {"a 10 MB address", huge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ask.clear();
        setPage(c.address);
        EXPECT_FALSE(refusing.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue));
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

}  // namespace
