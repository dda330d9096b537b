#include "store/HistoryDownloader.h"

#include "store/AppState.h"
#include "store/HistoryPasses.h"
#include "store/HistoryStore.h"
#include "store/HistoryView.h"
#include "store/EventsMeanwhile.h"
#include "store/IssueQueries.h"
#include "store/LotteryTypes.h"
#include "store/ResultsPageReader.h"
#include "store/ResultsSites.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace {

const QString kSep = QStringLiteral("\r\n\r\n");

QString networkMessage()
{
    return QStringLiteral("服务器忙或网络链接断开,无法完成更新!") + kSep + QStringLiteral("要正常更新需要电脑与互联网联接正常.") +
           kSep + QStringLiteral("若无法更新可能是由于你的防火墙设为禁止程序访问网络,") + kSep +
           QStringLiteral("你可以重新更改设置或关闭防火墙后再试.)");
}

// A page refused for its size or its head's, or an answer with no page at
// all: no results page, whatever the network did.
QString tooLargeMessage(const QString &what, const QString &settingsFile)
{
    return what + QStringLiteral(",不是开奖结果网页,无法完成更新!") + kSep +
           QStringLiteral("请检查设置文件 %1 中开奖结果网页的地址.").arg(settingsFile);
}

// What came of the page so far, in the download's display.
QString receivedText(qint64 bytes)
{
    if (bytes < 10 * 1024)
        return QStringLiteral("正在下载数据，已收到 %1 字节。。。").arg(bytes);
    return QStringLiteral("正在下载数据，已收到 %1 KB。。。").arg(bytes / 1024);
}

}  // namespace

HistoryDownloader::HistoryDownloader(PageFetcher &fetcher, ResultsSites sites, const AppState &state,
                                     HistoryPasses &passes, Progress &history, HistoryView &view, QObject *parent)
    : QObject(parent), m_fetcher(fetcher), m_sites(std::move(sites)), m_state(state), m_passes(passes),
      m_history(history), m_view(view)
{
    m_timerXZ.setInterval(260);
    connect(&m_timerXZ, &QTimer::timeout, this, &HistoryDownloader::TimerXZ_Timer);
}

HistoryDownloader::~HistoryDownloader() = default;

QString HistoryDownloader::getDownloadURL() const
{
    return m_sites.pageForName(LotteryTypes::getCaiPiaoLeiXingName());
}

QString HistoryDownloader::noPageText(const QString &lotteryName) const
{
    const QString key = ResultsSites::keyForName(lotteryName);
    if (key.isEmpty())
        return QStringLiteral("“%1”没有对应的开奖结果网页，无法下载。").arg(lotteryName);
    // A file that is not read may well hold the address: only why it is not
    // read is said, and what to do.
    if (const QString unread = m_sites.unreadText(); !unread.isEmpty())
        return unread;
    return QStringLiteral("没有设置“%1”的开奖结果网页地址，无法下载。").arg(lotteryName) + kSep +
           m_sites.howToSet(key, QStringLiteral("开奖结果网页的地址")) + kSep +
           QStringLiteral("然后再下载。本程序不带任何开奖网站的地址。");
}

void HistoryDownloader::TimerXZ_Timer()
{
    Seams::events().pump();
    emit statusText(m_bannerTick == 0 ? QStringLiteral("》》》》》   数据下载中   《《《《《")
                                 : QStringLiteral("》》》》》 数据下载中 《《《《《"));
    m_bannerTick = 1 - m_bannerTick;
}

bool HistoryDownloader::stopRequested() const
{
    // The session's end stops it whatever became of the stop flag.
    return m_quietStop || m_state.SessionEnding || m_state.operations.jinDuProgress().stopRequested();
}

QString HistoryDownloader::stoppedText()
{
    return QStringLiteral("下载已停止，没有保存任何数据，历史数据与下载前相同。");
}

bool HistoryDownloader::capturePage(const QString &address, Progress *display)
{
    const qint64 started = Seams::ticks().ms();
    const qint64 timeout = m_pageTimeoutMs;
    m_timedOut = false;
    int shownSeconds = 0;
    // The wait looks at the stop request as often as at the clock: the stop
    // button, a session end or a closed window ends it at once, not at the
    // time-out. The display's bar is the wait, in seconds of its limit.
    const FetchedPage page = m_fetcher.fetch(
        QUrl(address),
        [&] {
            if (stopRequested())
                return true;
            const qint64 waited = Seams::ticks().ms() - started;
            if (display && std::min(waited, timeout) / 1000 != shownSeconds) {
                shownSeconds = int(std::min(waited, timeout) / 1000);
                display->setValue(shownSeconds);
            }
            m_timedOut = waited > timeout;
            return m_timedOut;
        },
        [&](qint64 bytes, qint64) {
            if (display)
                display->setText(receivedText(bytes));
        });
    // A stop pressed as the page's last bytes came may still wait in the
    // queue: it goes through before the page is read.
    Seams::events().pumpNow();
    m_pageHasMark = false;
    m_pageDraws.clear();
    m_pageTooLarge = page.tooLarge;
    m_failure = page.failure;
    m_failureStatus = page.status;
    m_failureText = page.errorText;
    m_failureTarget = page.redirectTarget;
    m_received = page.received;
    m_redirects = page.redirects;
    m_headCame = page.headCame;
    m_emptyAnswer = page.ok() && page.body.isEmpty();
    if (!page.ok())
        return false;
    // The page is decoded, turned into text and its lines read beside the
    // window, a slice at a time: however large it is, the window answers
    // and a stop ends the reading at its next slice, which the window waits
    // for as it waited for the reading.
    std::atomic<bool> leave{false};
    std::optional<ResultsPageReading> reading;
    WorkBeside read([&, watch = m_readingWatch] {
        reading = readResultsPage(page.body, page.contentType, [&](qsizetype read) {
            if (watch)
                watch(read);
            return leave.load();
        });
    });
    if (!read.waitWithEvents([this] { return stopRequested(); })) {
        leave = true;
        read.waitWithEvents();
    }
    if (!reading)
        return false;
    m_pageHasMark = reading->hasMark;
    m_pageDraws = std::move(reading->draws);
    return true;
}

QString HistoryDownloader::failureLine(const QString &address, bool loaded) const
{
    QString what;
    switch (m_failure) {
    case FetchFailure::None:
    case FetchFailure::TooLarge:
    case FetchFailure::HeadTooLarge:
        what = loaded ? QStringLiteral("网页中没有“11选5”，不是开奖结果网页") : QStringLiteral("没有收到网页");
        break;
    case FetchFailure::GivenUp: {
        const QString seconds = QString::number(m_pageTimeoutMs / 1000.0);
        if (!m_timedOut)
            what = QStringLiteral("等待网页时放弃了");
        else if (m_received == 0)
            what = QStringLiteral("服务器在 %1 秒内没有回答").arg(seconds);
        else if (!m_headCame)
            // Only redirects came: the page itself never began.
            what = QStringLiteral("网页转向了 %1 次，%2 秒内没有收到网页").arg(m_redirects).arg(seconds);
        else
            // Bytes came, but not the whole page within the wait.
            what = QStringLiteral("网页下载太慢，%1 秒内只收到 %2 字节，没有下载完").arg(seconds).arg(m_received);
        break;
    }
    case FetchFailure::Silent:
    case FetchFailure::Proxy:
    case FetchFailure::HttpStatus:
        what = m_failureText;
        break;
    case FetchFailure::RedirectRefused:
        what = m_failureText + QStringLiteral("：") + ResultsSites::shownAddress(m_failureTarget);
        break;
    case FetchFailure::Unreadable:
        what = m_failureText;
        break;
    case FetchFailure::HostNotFound:
        what = QStringLiteral("找不到服务器 %1").arg(QUrl(address).host());
        break;
    case FetchFailure::ConnectionRefused:
        what = QStringLiteral("服务器拒绝连接");
        break;
    case FetchFailure::Certificate:
        what = QStringLiteral("服务器的证书不被接受");
        break;
    case FetchFailure::RedirectLoop:
        what = QStringLiteral("网页转向循环，转向次数过多");
        break;
    case FetchFailure::CutOff:
        what = QStringLiteral("网页没有下载完整（%1）").arg(m_failureText);
        break;
    case FetchFailure::NotWebAddress:
        what = QStringLiteral("地址不是 http 或 https 网页地址");
        break;
    case FetchFailure::Network: {
        QString text = m_failureText.trimmed();
        while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(u'。')))
            text.chop(1);
        what = QStringLiteral("网络错误：") + text;
        break;
    }
    }
    return QStringLiteral("原因：%1。网址：%2").arg(what, ResultsSites::shownAddress(address));
}

Outcome HistoryDownloader::downloadHistory(const QDate &date, bool showMessages, qint32 fromIssue)
{
    m_downloading = true;
    m_quietStop = false;
    const auto done = qScopeGuard([this] { m_downloading = false; });
    Prompter &ask = Seams::prompter();
    if (m_fetcher.isBusy())
        m_fetcher.stop();
    m_timerXZ.start();

    const QString lotteryName = LotteryTypes::getCaiPiaoLeiXingName();
    const QString address = getDownloadURL();
    if (address.isEmpty()) {
        // Nothing to wait for: no page is set for the type.
        m_timerXZ.stop();
        // Short enough for the status bar's middle panel at the designed size.
        emit statusText(!ResultsSites::keyForName(lotteryName).isEmpty() && !m_sites.fileProblem().isEmpty()
                            ? QStringLiteral("设置文件无法读取")
                            : QStringLiteral("未设置开奖网页地址"));
        const QString text = noPageText(lotteryName);
        if (showMessages)
            ask.message(text, PromptIcon::Critical);
        return Outcome::failed(text);
    }

    // An address of another kind (a file, a pipe) is never opened: it is
    // said at once, with where it is set.
    const QString problem = m_sites.addressProblem(ResultsSites::keyForName(lotteryName), address);
    if (!problem.isEmpty()) {
        m_timerXZ.stop();
        emit statusText(QStringLiteral("开奖网页地址无效"));
        if (showMessages)
            ask.message(problem, PromptIcon::Critical);
        return Outcome::failed(problem);
    }

    Outcome outcome;
    // The display with its stop, from the wait for the page until the draws
    // are about to be kept for good.
    Progress &display = m_state.operations.jinDuProgress();
    display.setText(QStringLiteral("正在下载数据，请稍候。。。"));
    ProgressShown shown(display, std::max(1, m_pageTimeoutMs / 1000));
    const bool loaded = capturePage(address, &display);
    if (stopRequested()) {
        // Stopped: nothing of the page is stored.
        outcome = Outcome::stopped();
    } else if (!loaded || !m_pageHasMark) {
        shown.finish();
        const QString text =
            m_failure == FetchFailure::HeadTooLarge
                ? tooLargeMessage(QString(m_failureText).remove(QLatin1Char(' ')), m_sites.settingsFile())
            : m_pageTooLarge ? tooLargeMessage(QStringLiteral("网页超过%1MB").arg(kMaxPageBytes / (1024 * 1024)),
                                               m_sites.settingsFile())
            // The server answered, with nothing: no network fault, the address is wrong.
            : loaded && m_emptyAnswer
                ? tooLargeMessage(QStringLiteral("服务器没有送来网页(HTTP %1)").arg(m_failureStatus), m_sites.settingsFile())
                : networkMessage() + kSep + failureLine(address, loaded);
        if (showMessages)
            ask.message(text, PromptIcon::Critical);
        outcome = Outcome::failed(text);
    } else {
        qint32 lowIssue = 0;
        qint32 highIssue = fromIssue;
        int stored = 0;
        int failed = 0;
        bool batchLost = false;
        QString firstError;
        HistoryStore store;
        try {
            // The whole page is one batch, given up at a stop.
            outcome = [&]() -> Outcome {
                Transaction batch(Sql::mainDb());
                for (const Draw &draw : std::as_const(m_pageDraws)) {
                    if (stopRequested())
                        return Outcome::stopped();
                    try {
                        store.saveHistoryRecord(draw.issue, date, draw.numbers);
                        if (lowIssue == 0 || lowIssue > draw.issue)
                            lowIssue = draw.issue;
                        if (highIssue < draw.issue)
                            highIssue = draw.issue;
                        ++stored;
                        m_timerXZ.stop();
                        // A text a draw: through the history page's progress
                        // display, which shows it at its pace.
                        m_history.setText(QStringLiteral("数据下载中：   正在下载 ") +
                                          QStringLiteral("%1").arg(draw.issue, 9, 10, QLatin1Char('0')) +
                                          QStringLiteral(" 期的数据。。。"));
                    } catch (const DbError &e) {
                        // A full disk or an I/O error ends the whole batch.
                        if (e.isStorageFault())
                            throw;
                        if (firstError.isEmpty())
                            firstError = e.text();
                        ++failed;
                    } catch (const AppError &e) {
                        if (firstError.isEmpty())
                            firstError = e.text();
                        ++failed;
                    }
                    Seams::events().pump();
                }
                // The last moment a stop can undo the download: from here on it
                // is kept, so the stop goes.
                if (stopRequested())
                    return Outcome::stopped();
                shown.finish();
                if (stored > 0) {
                    // The draws, their indicators and the omission scratch are kept
                    // together or not at all. Draws stored below the latest one
                    // change what the ten draws after them look back at: one pass
                    // covers those too.
                    batch.ensureCommittable();
                    m_passes.calc_HistoryZhiBiao(lowIssue, IssueQueries().getNextQiHao(highIssue, 10), true);
                    m_passes.markOmissionScratch();
                }
                batch.commit();
                return Outcome::done();
            }();
        } catch (const AppError &e) {
            // The batch did not reach the database: nothing of it is stored.
            firstError = e.text();
            failed += stored;
            stored = 0;
            batchLost = true;
        }

        // A session end while the draws were kept ends the run without a box.
        const bool tell = showMessages && !stopRequested();
        if (outcome.isStopped()) {
            // Said at the end, as a stop while the page was awaited.
        } else if (batchLost || (stored == 0 && failed > 0)) {
            const QString failure =
                QStringLiteral("开奖数据保存失败,无法完成更新!") + QStringLiteral("\r\n\r\n") + firstError;
            if (tell)
                ask.message(failure, PromptIcon::Critical);
            outcome = Outcome::failed(failure);
        } else {
            m_view.reopenHistoryGrid();
            if (tell && stored == 0)
                // The page was read, but it held no line that is a draw.
                ask.message(QStringLiteral("开奖结果网页中没有一期开奖数据，没有保存任何数据。") + kSep +
                                QStringLiteral("(如果没有取得最新的数据请过几分钟后重试，多试几次即可。)") + kSep +
                                QStringLiteral("网址：") + ResultsSites::shownAddress(address),
                            PromptIcon::Exclamation);
            else if (tell)
                ask.message(QStringLiteral("下载完成！(如果没有取得最新的数据请过几分钟后重试，多试几次即可。)"),
                            PromptIcon::Information);
        }
    }
    shown.finish();
    m_timerXZ.stop();
    // Cleared through the display too, so that no text of it waits.
    m_history.setText(QString());
    // The stop button's stop is said, as every other operation's; a session
    // end or the window's close box ends it without a word.
    if (outcome.isStopped() && showMessages && !m_quietStop && !m_state.SessionEnding)
        ask.message(stoppedText(), PromptIcon::Information);
    return outcome;
}
