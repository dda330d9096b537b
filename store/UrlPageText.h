#pragma once
// Reads the text of a web page with a short bound: the wait ends when the page
// is complete with some text, or after 51 ticks of a 100 ms timer (about 5.1
// seconds) with whatever arrived by then.

#include "store/PageFetcher.h"

#include <QObject>
#include <QTimer>

class UrlPageText : public QObject {
    Q_OBJECT
public:
    explicit UrlPageText(PageFetcher &fetcher, QObject *parent = nullptr);

    // The page's body text (bodyOnly) or its HTML, trimmed; "" when nothing came.
    QString openURL_getText(const QString &url, bool bodyOnly);

    // Tests shorten the tick; the count of ticks stays the same.
    void setTickInterval(int ms) { m_timer.setInterval(ms); }
    // Ticks of TimerOpenURL during the last call.
    int lastWaitTicks() const { return m_lastWaitTicks; }

    bool OpenURLDone = false;
    int OpenURLTicks = 0;

private:
    void TimerOpenURL_Timer();

    PageFetcher &m_fetcher;
    QTimer m_timer;
    int m_lastWaitTicks = 0;
};
