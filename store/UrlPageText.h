#pragma once
// Reads the start of a web page with a short bound: the wait ends when the
// fetch ends (the page came, or it never will), or after 51 ticks of a 100 ms
// timer (about 5.1 seconds). A link page is known by its first words, so only
// the first kReadBytes of the page are read as text, and however large it is
// the window is not held.

#include "store/PageFetcher.h"

#include <QObject>
#include <QTimer>

class UrlPageText : public QObject {
    Q_OBJECT
public:
    explicit UrlPageText(PageFetcher &fetcher, QObject *parent = nullptr);

    // The body text (bodyOnly) or the HTML of the page's start, trimmed; ""
    // when no page came.
    QString openURL_getText(const QString &url, bool bodyOnly);

    // Tests shorten the tick; the count of ticks stays the same.
    void setTickInterval(int ms) { m_timer.setInterval(ms); }

    // The bytes of a page's body that are read as text: a link page says what
    // it is near its top.
    static constexpr qsizetype kReadBytes = 64 * 1024;

    bool OpenURLDone = false;
    int OpenURLTicks = 0;

private:
    void TimerOpenURL_Timer();

    PageFetcher &m_fetcher;
    QTimer m_timer;
};
