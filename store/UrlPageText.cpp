#include "store/UrlPageText.h"

#include "store/HtmlText.h"
#include "store/PageDecoder.h"

UrlPageText::UrlPageText(PageFetcher &fetcher, QObject *parent) : QObject(parent), m_fetcher(fetcher)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &UrlPageText::TimerOpenURL_Timer);
}

void UrlPageText::TimerOpenURL_Timer()
{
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
    m_timer.start();
    // The fetch holds the whole answer when it returns: a page that did not
    // come by then (refused, a certificate not taken, the wait over) never
    // will, so nothing is waited for after it.
    const FetchedPage page = m_fetcher.fetch(QUrl(url), [this] { return OpenURLDone; });
    m_timer.stop();
    OpenURLDone = false;
    OpenURLTicks = 0;
    if (!page.complete)
        return QString();
    const QString html = PageDecoder::decode(page.body.left(kReadBytes), page.contentType);
    return (bodyOnly ? HtmlText::toText(html) : html).trimmed();
}
