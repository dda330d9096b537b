#include "store/UrlPageText.h"

#include "store/HtmlText.h"
#include "store/PageDecoder.h"

#include <QEventLoop>

UrlPageText::UrlPageText(PageFetcher &fetcher, QObject *parent) : QObject(parent), m_fetcher(fetcher)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &UrlPageText::TimerOpenURL_Timer);
}

void UrlPageText::TimerOpenURL_Timer()
{
    ++m_lastWaitTicks;
    if (OpenURLTicks < 50) {
        ++OpenURLTicks;
        return;
    }
    OpenURLTicks = 0;
    OpenURLDone = true;
    m_timer.stop();
}

QString UrlPageText::openURL_getText(const QString &url, bool bodyOnly)
{
    OpenURLDone = false;
    OpenURLTicks = 0;
    m_lastWaitTicks = 0;
    m_timer.start();
    const FetchedPage page = m_fetcher.fetch(QUrl(url), [this] { return OpenURLDone; });
    QString html, text;
    if (page.complete) {
        html = PageDecoder::decode(page.body, page.contentType);
        text = HtmlText::toText(html);
        // A complete page counts only once it shows some text.
        if (!text.trimmed().isEmpty())
            OpenURLDone = true;
    } else if (page.tooLarge || page.failure == FetchFailure::HeadTooLarge || page.failure == FetchFailure::Unreadable ||
               page.failure == FetchFailure::CutOff || page.failure == FetchFailure::NotWebAddress) {
        // Refused or broken off: nothing more will come, so there is nothing
        // to wait for, and nothing of it is read.
        OpenURLDone = true;
    }
    if (!OpenURLDone) {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (OpenURLDone)
                loop.quit();
        });
        poll.start();
        loop.exec();
    }
    m_timer.stop();
    OpenURLDone = false;
    OpenURLTicks = 0;
    return (bodyOnly ? text : html).trimmed();
}
