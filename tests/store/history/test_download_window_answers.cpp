// The window answers while a download waits for its page to be read beside
// it: the reading is held until an event of the window has run.
#include "DownloadFixture.h"
#include "WindowHold.h"

namespace {

class DownloadWait : public DownloadFixture {};

TEST_F(DownloadWait, TheWindowAnswersWhileThePageIsRead)
{
    constexpr int kDraws = 5000;
    QByteArray page = QStringLiteral("<html><body><h1>山东11选5</h1><pre>\n").toUtf8();
    for (int i = 1; i <= kDraws; ++i)
        page += QByteArray::number(2026000000 + i) + " 01 02 03 04 05\n";
    page += "</pre></body></html>";
    server.serve({200, "text/html; charset=utf-8", page});
    setPage(server.base() + QStringLiteral("/results"));

    WindowHold held;
    downloader.setReadingWatch([hold = held.holder()](qsizetype) { hold(); });
    const Outcome outcome = downloader.downloadHistory(QDate(2026, 3, 1), true, kNoEarlierIssue);
    downloader.setReadingWatch({});
    EXPECT_TRUE(held.letGoByTheWindow());

    EXPECT_TRUE(outcome.isDone());
    EXPECT_EQ(storedCount(), kDraws);
    EXPECT_TRUE(ask.lastMessage().startsWith(QStringLiteral("下载完成！"))) << ask.lastMessage().toStdString();
}

}  // namespace
