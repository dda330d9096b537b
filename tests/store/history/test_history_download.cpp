// The results download end to end over HTTP, against pages served from
// 127.0.0.1 by the test itself.
#include "DownloadFixture.h"
#include "FixtureServer.h"
#include "Packed.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/HistoryDownloader.h"
#include "store/IssueQueries.h"
#include "store/LotteryTypes.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/UrlPageText.h"
#include "WholePass.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>

namespace {

using Draws = std::map<qint32, std::array<int, 5>>;

Draws storedDraws()
{
    Draws d;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录"));
    while (q.next())
        d[q.value(0).toInt()] = {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                 q.value(5).toInt()};
    return d;
}

const QString kDone = QStringLiteral("下载完成！(如果没有取得最新的数据请过几分钟后重试，多试几次即可。)");

class DownloadTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter ask;
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    RecordingServices services;
    RecordingView view;
    FixtureServer server;
    NetworkPageFetcher fetcher;
    HistoryDownloader downloader{fetcher, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};
    // The program's clock stands still: a page's wait ends at its limit only
    // when a test moves the clock past it, never because the machine is slow.
    HandTicks ticks;

    void SetUp() override
    {
        Seams::setClock(&clock);
        TestEnv::clearHistory();
        // The type in use is the first shipped one, 山东11选5; its page is
        // served from this machine.
        env.setSetting(QStringLiteral("Results/shandong"), server.base() + QStringLiteral("/?op=dcjb&num=100"));
        downloader.setPageTimeoutMs(1500);
        services.listenTo(downloader);
    }
    void TearDown() override { Seams::setClock(nullptr); }
};

TEST_F(DownloadTest, PagesOverHttp)
{
    const QString address = server.base() + QStringLiteral("/?op=dcjb&num=100");
    const auto failed = [&](const QString &reason) {
        return kNetwork + QStringLiteral("\r\n\r\n原因：") + reason + QStringLiteral("。网址：") + address;
    };
    const QString noResults = failed(QStringLiteral("网页中没有“11选5”，不是开奖结果网页"));
    const Draws shandong = {{170806001, {1, 3, 5, 7, 9}}, {170806002, {1, 3, 5, 7, 9}}, {170806003, {2, 4, 6, 8, 10}}};
    const Draws guangdong = {{170807010, {7, 8, 9, 10, 11}}, {170807011, {1, 2, 3, 4, 5}}};
    struct Case {
        const char *what;
        FixtureServer::Page page;
        bool result;
        Draws stored;
        std::optional<std::pair<qint32, qint32>> pass;
        QString message;
        PromptIcon icon;
    } cases[] = {
        {"GBK page, charset in a meta tag", {200, "text/html", fixture("results-gbk.html")}, true, shandong,
         std::pair{170806001, 170806003}, kDone, PromptIcon::Information},
        {"UTF-8 page, charset in the header", {200, "text/html; charset=utf-8", fixture("results-utf8.html")}, true,
         guangdong, std::pair{170807010, 170807011}, kDone, PromptIcon::Information},
        {"UTF-8 page behind its byte-order mark, no charset declared",
         {200, "text/html", "\xEF\xBB\xBF" + fixture("results-utf8.html")}, true, guangdong,
         std::pair{170807010, 170807011}, kDone, PromptIcon::Information},
        {"page without draws", {200, "text/html", fixture("results-nodraws.html")}, true, {}, std::nullopt,
         QStringLiteral("开奖结果网页中没有一期开奖数据，没有保存任何数据。\r\n\r\n"
                        "(如果没有取得最新的数据请过几分钟后重试，多试几次即可。)\r\n\r\n网址：") +
             address,
         PromptIcon::Exclamation},
        {"404", {404, "text/html; charset=utf-8", QByteArray("<p>11选5 页面不存在</p>")}, false, {}, std::nullopt,
         failed(QStringLiteral("服务器回答 HTTP 404")), PromptIcon::Critical},
        {"page that never answers", {200, "text/html", {}, true}, false, {}, std::nullopt,
         failed(QStringLiteral("服务器在 1.5 秒内没有回答")), PromptIcon::Critical},
        {"garbled page", {200, "application/octet-stream", fixture("results-garbled.bin")}, false, {}, std::nullopt,
         noResults, PromptIcon::Critical},
        {"UTF-8 bytes declared GBK", {200, "text/html; charset=gbk", fixture("results-utf8.html")}, false, {},
         std::nullopt, noResults, PromptIcon::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::clearHistory();
        services = RecordingServices();
        view = RecordingView();
        ask.clear();
        server.serve(c.page);
        // A page that never answers: its limit passes once the request is at the server.
        server.onRequest = [&] {
            if (c.page.hang)
                ticks.now += 1501;
        };

        const bool ok = downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone();
        server.onRequest = nullptr;
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(storedDraws(), c.stored);
        if (c.pass) {
            ASSERT_EQ(services.passes.size(), 1);
            EXPECT_EQ(services.passes[0], std::make_tuple(c.pass->first, c.pass->second, true));
        } else {
            EXPECT_TRUE(services.passes.isEmpty());
        }
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].text, c.message);
        EXPECT_EQ(ask.records()[0].icon, c.icon);
        EXPECT_EQ(view.reopened, c.result ? 1 : 0);
        ASSERT_FALSE(services.statusTexts.isEmpty());
        EXPECT_EQ(services.statusTexts.last(), QString()) << "the banner panel is cleared at the end";
        EXPECT_FALSE(downloader.bannerRunning());
        EXPECT_EQ(server.requests().last(), QByteArray("/?op=dcjb&num=100"));
    }
}

// A page of one draw a line in the plain layout keeps its issues whole,
// ten-digit ones too; the sites' own lines beside them still count. The rest
// of the page (page numbers, a table with one column more, one-digit
// numbers) stores nothing.
TEST_F(DownloadTest, APageOfPlainLinesKeepsItsIssuesWhole)
{
    TestEnv::insertDraw(2026121240, 2, 3, 4, 5, 6, QStringLiteral("2020-01-01"));
    server.serve({200, "text/html; charset=utf-8",
                  QStringLiteral("<html><body><h1>山东11选5</h1><pre>\n"
                                 "2026121241 01 02 03 04 05\n"
                                 "2026121242，11，10，09，08，07\n"
                                 "2026121243，11，10，9，8，7\n"
                                 "2147483647 01 02 03 04 05\n"
                                 "17080601 01 03 05 07 09 2017-08-06 09:10:00\n"
                                 "</pre><table><tr><td>2026121202</td><td>01</td><td>03</td><td>05</td><td>07</td>"
                                 "<td>09</td><td>6</td></tr></table>"
                                 "<p>1 2 3 4 5 6 7 8 9 10 11</p></body></html>")
                      .toUtf8()});
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), false, kNoEarlierIssue).isDone());
    const Draws expected = {{170806001, {1, 3, 5, 7, 9}},
                            {2026121240, {2, 3, 4, 5, 6}},
                            {2026121241, {1, 2, 3, 4, 5}},
                            {2026121242, {7, 8, 9, 10, 11}}};
    EXPECT_EQ(storedDraws(), expected);
    EXPECT_TRUE(services.statusTexts.contains(QStringLiteral("数据下载中：   正在下载 2026121242 期的数据。。。")));
}

// A ten-digit issue with a date and time is its own draw, never read as a
// sites' eight-digit issue; a sites' line with six numbers is no draw. A page
// whose every line is such a non-draw says it held none.
TEST_F(DownloadTest, TenDigitIssuesWithADateAreNeverReadAsTheSitesOwn)
{
    server.serve({200, "text/html; charset=utf-8",
                  QStringLiteral("<html><body><h1>山东11选5</h1><table>"
                                 "<tr><td>2026121208</td><td>01 03 05 07 09</td><td>2026-12-12 09:10:00</td></tr>"
                                 "<tr><td>17080602</td><td>01 03 05 07 09 11</td><td>2017-08-06 09:20:00</td></tr>"
                                 "</table></body></html>")
                      .toUtf8()});
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
    EXPECT_EQ(storedDraws(), (Draws{{2026121208, {1, 3, 5, 7, 9}}}));
    EXPECT_EQ(ask.messages(), QStringList{kDone});

    TestEnv::clearHistory();
    ask.clear();
    services.passes.clear();
    server.serve({200, "text/html; charset=utf-8",
                  QStringLiteral("<html><body><h1>山东11选5</h1><table>"
                                 "<tr><td>17080602</td><td>01 03 05 07 09 11</td><td>2017-08-06 09:20:00</td></tr>"
                                 "</table></body></html>")
                      .toUtf8()});
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
    EXPECT_TRUE(storedDraws().empty());
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_TRUE(ask.lastMessage().startsWith(QStringLiteral("开奖结果网页中没有一期开奖数据"))) << ask.lastMessage().toStdString();
    EXPECT_FALSE(ask.lastMessage().contains(QStringLiteral("下载完成")));
    EXPECT_TRUE(services.passes.isEmpty());
}

TEST_F(DownloadTest, StoredDrawsGetTheDownloadDateAndTheBannerShowsTheIssue)
{
    TestEnv::insertDraw(170806002, 2, 3, 4, 5, 6, QStringLiteral("2020-01-01"));
    server.serve({200, "text/html", fixture("results-gbk.html")});
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), false, kNoEarlierIssue).isDone());
    EXPECT_TRUE(ask.records().isEmpty()) << "no messages when they are off";
    EXPECT_EQ(storedDraws().at(170806002), (std::array<int, 5>{1, 3, 5, 7, 9}));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 开奖日期='2026-03-01'")).toInt(), 3);
    EXPECT_TRUE(services.statusTexts.contains(QStringLiteral("数据下载中：   正在下载 170806003 期的数据。。。")));
}

TEST_F(DownloadTest, DrawsBelowTheLatestRecomputeTheFollowingDraws)
{
    TestEnv::insertDraw(170806050, 2, 3, 4, 5, 6);
    TestEnv::insertDraw(170806060, 2, 3, 4, 5, 7);
    server.serve({200, "text/html", fixture("results-gbk.html")});
    const qint32 from = IssueQueries().getPrevQiHao(170806060, 2);
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), false, from).isDone());
    ASSERT_EQ(from, 170806050);
    // One pass from the lowest stored draw over fromIssue and the ten draws
    // after it (here up to the latest), whose indicators look back at them.
    ASSERT_EQ(services.passes.size(), 1);
    EXPECT_EQ(services.passes[0], std::make_tuple(170806001, 170806060, true));
    EXPECT_TRUE(services.following.isEmpty());
}

TEST_F(DownloadTest, DrawsBelowTheLatestGetWhatAWholePassGives)
{
    // Services whose pass is the indicators' own.
    struct PassServices : RecordingServices {
        void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
        {
            RecordingServices::calc_HistoryZhiBiao(from, to, showProgress);
            HistoryIndicatorPass(historyProgress()).calc_HistoryZhiBiao(from, to, showProgress);
        }
    } passServices;
    auto indicatorRows = [] {
        QStringList rows;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,和值,AC值,连号,重叠号,斜位码,温度值5,温度值10,"
                                                              "区间1,尾数形式 FROM 历史记录 ORDER BY 期号"));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 10; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("-") : q.value(c).toString());
            rows << cells.join(u' ');
        }
        return rows;
    };
    // Fifteen draws after the downloaded ones, computed before the download.
    for (int i = 0; i < 15; ++i)
        TestEnv::insertDraw(170806010 + i, 1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 5 + i % 7);
    passOverWholeHistory();

    HistoryDownloader passDownloader{fetcher,       ResultsSites(env.paths().settingsFile()),
                                     env.state(),   passServices,
                                     passServices.historyProgress(), view};
    passDownloader.setPageTimeoutMs(1500);
    server.serve({200, "text/html", fixture("results-gbk.html")});
    ASSERT_TRUE(passDownloader.downloadHistory(QDate(2026, 3, 1), false, kNoEarlierIssue).isDone());
    ASSERT_EQ(passServices.passes.size(), 1);
    EXPECT_EQ(passServices.passes[0], std::make_tuple(170806001, 170806019, true));

    const QStringList afterDownload = indicatorRows();
    ASSERT_EQ(afterDownload.size(), 18);
    passOverWholeHistory();
    EXPECT_EQ(afterDownload, indicatorRows());
}

// A type without a page never reaches the fetcher.
TEST_F(DownloadTest, ATypeWithoutAnAddressSaysWhereToSetItWithoutTheNetwork)
{
    CountingFetcher counting;
    HistoryDownloader unset{counting, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};
    services.listenTo(unset);
    const struct {
        int type;
        const char *key;
    } cases[] = {{3, "chongqing"}, {1, "guangdong"}};  // 重庆, which had no page, and 广东
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ask.clear();
        LotteryTypes::setTypeInUse(c.type);
        EXPECT_EQ(unset.getDownloadURL(), QString());
        EXPECT_FALSE(unset.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        const QString text = ask.lastMessage();
        EXPECT_TRUE(text.startsWith(QStringLiteral("没有设置“%1”的开奖结果网页地址，无法下载。")
                                        .arg(LotteryTypes::getCaiPiaoLeiXingName())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(env.paths().settingsFile())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("[Results]"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.key) + QStringLiteral("="))) << text.toStdString();
        EXPECT_EQ(services.statusTexts.last(), QStringLiteral("未设置开奖网页地址"));
        EXPECT_FALSE(unset.bannerRunning());
    }
    EXPECT_EQ(counting.calls, 0) << "nothing was asked of the network";
    EXPECT_TRUE(services.passes.isEmpty());
    EXPECT_TRUE(storedDraws().empty());
}

// A settings file that is not read may well hold the address: the download
// says only why it is not read and what to do, neither that no address is
// set nor a line to add, and asks nothing of the network.
TEST_F(DownloadTest, ASettingsFileThatIsNotReadIsSaidAsSuch)
{
    CountingFetcher counting;
    HistoryDownloader unread{counting, ResultsSites(env.paths().settingsFile()), env.state(), services, services.historyProgress(), view};
    services.listenTo(unread);
    const QString file = env.paths().settingsFile();
    const QByteArray line = "[Results]\nshandong=" + server.base().toUtf8() + "/?op=dcjb&num=100\n";
    const struct {
        const char *what;
        std::function<void()> plant;
        QString why;
        QString toDo;
    } cases[] = {
        {"a file past 1 MB that holds the line",
         [&] { writeFileBytes(file, line + ';' + QByteArray(2 << 20, 'x') + '\n'); },
         QStringLiteral("文件太大（2.0 MB），超过了程序能处理的大小（1.0 MB）"),
         QStringLiteral("请删去其中多余的内容，使它不超过 1 MB（几个网址只需几百字节）。")},
        {"a FIFO",
         [&] {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
         },
         QStringLiteral("这是一个管道，不是普通文件"), QStringLiteral("请把它换成一个属于你自己、可以读取的普通文件。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        ask.clear();
        EXPECT_FALSE(unread.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        ASSERT_EQ(ask.records().size(), 1);
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(ask.lastMessage(), QStringLiteral("设置文件无法读取，已忽略：%1\r\n原因：%2。\r\n\r\n%3").arg(file, c.why, c.toDo));
        EXPECT_EQ(services.statusTexts.last(), QStringLiteral("设置文件无法读取"));
        EXPECT_FALSE(unread.bannerRunning());
    }
    EXPECT_EQ(counting.calls, 0) << "nothing was asked of the network";
    EXPECT_TRUE(storedDraws().empty());
}

// A page above the limit is refused, whether its size is announced or only
// shows while it comes; reading stops at the limit.
TEST_F(DownloadTest, APageAboveTheLimitIsRefused)
{
    // The refusal ends the wait, not the time-out (48 MB take a while on a busy machine).
    downloader.setPageTimeoutMs(120000);
    const QByteArray page = fixture("results-gbk.html");
    QByteArray huge = page;
    huge.append(QByteArray(3 * kMaxPageBytes - huge.size(), ' '));
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "Content-Length" : "streamed");
        ask.clear();
        const qint64 sentBefore = server.bytesSent();
        const int closedBefore = server.closedConnections();
        server.serve({200, "text/html", huge, false, !announced});
        EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
        EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("网页超过16MB,不是开奖结果网页,无法完成更新!\r\n\r\n"
                                                             "请检查设置文件 %1 中开奖结果网页的地址.")
                                                  .arg(env.paths().settingsFile())});
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_TRUE(storedDraws().empty());
        QTRY_VERIFY(server.closedConnections() > closedBefore);
        // Loopback socket buffers take megabytes the reader never asked for
        // before the server sees the close; a page read to its end took all.
        EXPECT_LT(server.bytesSent() - sentBefore, huge.size()) << "the page was read to its end";
    }
}

// A page sent as two gzip members one after the other (as a gzip file may
// hold them) is read whole: every draw of it is stored.
TEST_F(DownloadTest, APageSentAsTwoGzipMembersIsStoredWhole)
{
    QByteArray page = "<html><body><h1>山东11选5</h1><pre>\n";
    Draws expected;
    for (int i = 1; i <= 42; ++i) {
        const qint32 issue = 2026030100 + i;
        page += QByteArray::number(issue) + " 01 03 05 07 " + QByteArray::number(8 + i % 4).rightJustified(2, '0') + "\n";
        expected[issue] = {1, 3, 5, 7, 8 + i % 4};
    }
    page += "</pre></body></html>";
    const qsizetype half = page.indexOf("2026030122");
    const QByteArray members = packed(page.first(half), 31) + packed(page.sliced(half), 31);
    server.serve({.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Encoding: gzip\r\n"
                         "Content-Length: " +
                         QByteArray::number(members.size()) + "\r\n\r\n" + members});
    ASSERT_TRUE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
    EXPECT_EQ(storedDraws(), expected);
    EXPECT_EQ(ask.messages(), QStringList{kDone});
}

TEST(PageFetcherLimit, APageOfTheLimitIsReadAndOneByteMoreIsNot)
{
    FixtureServer server;
    NetworkPageFetcher fetcher;
    for (const bool announced : {true, false}) {
        for (const qint64 size : {kMaxPageBytes, kMaxPageBytes + 1}) {
            SCOPED_TRACE(std::string(announced ? "Content-Length " : "streamed ") + std::to_string(size));
            server.serve({200, "text/plain", QByteArray(size, 'x'), false, !announced});
            const FetchedPage page = fetcher.fetch(QUrl(server.base() + QStringLiteral("/p")), [] { return false; });
            const bool fits = size <= kMaxPageBytes;
            EXPECT_EQ(page.ok(), fits);
            EXPECT_EQ(page.tooLarge, !fits);
            EXPECT_EQ(page.body.size(), fits ? size : 0);
        }
    }
}

TEST_F(DownloadTest, EveryStoreFailingIsReportedAsAFailure)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON 历史记录 "
                                            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    server.serve({200, "text/html", fixture("results-gbk.html")});
    EXPECT_FALSE(downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue).isDone());
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_TRUE(storedDraws().empty());
    EXPECT_TRUE(services.passes.isEmpty());
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_TRUE(ask.lastMessage().startsWith(QStringLiteral("开奖数据保存失败,无法完成更新!")));
    EXPECT_TRUE(ask.lastMessage().contains(QStringLiteral("disk refused")));
    EXPECT_EQ(ask.records().last().icon, PromptIcon::Critical);
}

TEST_F(DownloadTest, BannerAlternates)
{
    services.statusTexts.clear();
    downloader.TimerXZ_Timer();
    downloader.TimerXZ_Timer();
    downloader.TimerXZ_Timer();
    EXPECT_EQ(services.statusTexts,
              (QStringList{QStringLiteral("》》》》》   数据下载中   《《《《《"), QStringLiteral("》》》》》 数据下载中 《《《《《"),
                           QStringLiteral("》》》》》   数据下载中   《《《《《")}));
}

// A fetch that waits as a page that never comes does, until the reader gives
// up, counting the ticks of the reader's wait as they go by: each tick is
// one change of OpenURLTicks, the last one sets it back to 0.
struct TickCountingFetcher : PageFetcher {
    const UrlPageText *reader = nullptr;
    int ticks = 0;
    FetchedPage fetch(const QUrl &, const std::function<bool()> &giveUp, const FetchProgress &) override
    {
        ticks = 0;
        int seen = reader->OpenURLTicks;
        while (!giveUp()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (reader->OpenURLTicks != seen) {
                ++ticks;
                seen = reader->OpenURLTicks;
            }
        }
        FetchedPage page;
        page.failure = FetchFailure::GivenUp;
        return page;
    }
    bool isBusy() const override { return false; }
    void stop() override {}
};

TEST_F(DownloadTest, OpenUrlTextWaitsAtMost51Ticks)
{
    TickCountingFetcher never;
    UrlPageText reader(never);
    never.reader = &reader;
    reader.setTickInterval(5);
    EXPECT_EQ(reader.openURL_getText(server.base() + QStringLiteral("/x"), true), QString());
    EXPECT_EQ(never.ticks, 51);
    EXPECT_FALSE(reader.OpenURLDone);
    EXPECT_EQ(reader.OpenURLTicks, 0);

    // From here the page comes: the ticks are long enough that only its coming ends the wait.
    NetworkPageFetcher second;
    UrlPageText network(second);
    network.setTickInterval(1000);
    server.serve({200, "text/html; charset=utf-8", QByteArray("  <p>广东11选5</p>  ")});
    EXPECT_EQ(network.openURL_getText(server.base() + QStringLiteral("/y"), true), QStringLiteral("广东11选5"));
    EXPECT_EQ(network.openURL_getText(server.base() + QStringLiteral("/y"), false), QStringLiteral("<p>广东11选5</p>"));

    // A page refused for its size: nothing more will come, the wait ends.
    server.serve({200, "text/html", QByteArray(kMaxPageBytes + 1, 'x')});
    EXPECT_EQ(network.openURL_getText(server.base() + QStringLiteral("/z"), true), QString());
}

// The network's fetch, which leaves an event queued as it returns: the event
// runs inside the reader only if the reader lets events through after the
// fetch, that is, if it waits for more.
struct MarkingFetcher : PageFetcher {
    NetworkPageFetcher network;
    FetchFailure failure = FetchFailure::None;
    bool waitedAfter = false;
    FetchedPage fetch(const QUrl &url, const std::function<bool()> &giveUp, const FetchProgress &progress) override
    {
        FetchedPage page = network.fetch(url, giveUp, progress);
        failure = page.failure;
        waitedAfter = false;
        QTimer::singleShot(0, &network, [this] { waitedAfter = true; });
        return page;
    }
    bool isBusy() const override { return network.isBusy(); }
    void stop() override { network.stop(); }
};

// Once the fetch has ended, nothing more of the page will come: the reader
// returns at once, whether the connection was refused, the certificate was
// not taken, or the page came with no text.
TEST_F(DownloadTest, OpenUrlTextEndsWithTheFetch)
{
    const quint16 dead = [] {
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        return gone.serverPort();
    }();
    SelfSignedServer untrusted;
    MarkingFetcher marking;
    UrlPageText reader(marking);
    // Ticks long enough that only the fetch's own end ends it, however busy the machine.
    reader.setTickInterval(1000);
    server.serve({200, "text/html", QByteArray("<script>x</script>")});
    const struct {
        const char *what;
        QString address;
        FetchFailure failure;
    } cases[] = {
        {"a refused connection", QStringLiteral("http://127.0.0.1:%1/kj.html").arg(dead), FetchFailure::ConnectionRefused},
        {"a certificate not taken", untrusted.base() + QStringLiteral("/kj.html"), FetchFailure::Certificate},
        {"a page with no text", server.base() + QStringLiteral("/kj.html"), FetchFailure::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reader.openURL_getText(c.address, true), QString());
        EXPECT_EQ(marking.failure, c.failure) << "the fetch ended by itself";
        EXPECT_FALSE(marking.waitedAfter) << "the reader waited after the fetch";
        EXPECT_FALSE(reader.OpenURLDone);
        EXPECT_EQ(reader.OpenURLTicks, 0);
    }
}

}  // namespace
