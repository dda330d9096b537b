#pragma once
// The results download: the page of the province whose lottery type is in
// use is loaded, its text read line by line, every draw line stored, the
// indicators of the stored range computed, the history grid reopened. Also
// the status-bar banner of a download and the page readers of the results
// sites that nothing calls. The addresses come from the settings file
// (ResultsSites); a page that is not set is said at once, without a wait.
// The page wait ends at its time-out or at once when a stop is asked for (the
// session ends, the window is closed): nothing of the page is stored then and
// nothing is said. A page that does not come, or breaks off before its end,
// is said with what happened and the address asked, and nothing of it is
// stored. An address that is no http or https page (a file, a pipe) is said
// at once with its key and file, and never opened; a message shows an
// address cut to a sane length. A page that holds no draw line says so.

#include "store/DrawLineRule.h"
#include "store/PageFetcher.h"
#include "store/ResultsSites.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class HistoryView;
class MainServices;

class HistoryDownloader : public QObject {
    Q_OBJECT
public:
    HistoryDownloader(PageFetcher &fetcher, ResultsSites sites, MainServices &services, HistoryView &view,
                      QObject *parent = nullptr);
    ~HistoryDownloader() override;

    // True when the page was read (also when it held no draw line, which the
    // message says); False when the type in use has no page set or its
    // address is no web page, the page was not read whole or was too large,
    // no draw of it could be stored, or a stop ended the wait for it (the
    // history page's progress says stopRequested(); no message then). date is
    // stored with every draw; fromIssue is the lower bound of the end of the
    // indicator range.
    bool downloadHistory(const QDate &date, bool showMessages, qint32 fromIssue);
    // True while downloadHistory runs.
    bool downloading() const { return m_downloading; }
    // The results page of the type in use, "" when none is set.
    QString getDownloadURL() const;
    // The message for a lottery type whose results page is not set: which key
    // of which file to set.
    QString noPageText(const QString &lotteryName) const;

    // How long the page may take (120 seconds), on the program's clock (Seams::ticks()).
    void setPageTimeoutMs(int ms) { m_pageTimeoutMs = ms; }

    // One step of the status-bar banner (every 260 ms while a download waits).
    void TimerXZ_Timer();
    bool bannerRunning() const { return m_timerXZ.isActive(); }


private:
    // Loads address into m_pageHtml and its text into m_pageText; false when
    // it did not come (m_pageTooLarge: it was refused for its size).
    bool capturePage(const QString &address);
    // The stop request of long runs, as the history page's progress reads it.
    bool stopRequested() const;
    // The line under the network message: what happened to the page last
    // asked for (loaded: it came, but is no results page) and its address.
    QString failureLine(const QString &address, bool loaded) const;

    PageFetcher &m_fetcher;
    ResultsSites m_sites;
    MainServices &m_services;
    HistoryView &m_view;
    QTimer m_timerXZ;
    int m_bannerTick = 0;  // kept from one download to the next
    int m_pageTimeoutMs = 120000;
    bool m_pageTooLarge = false;
    bool m_downloading = false;
    // Why the page last asked for did not come.
    FetchFailure m_failure = FetchFailure::None;
    int m_failureStatus = 0;
    QString m_failureText;
    QString m_pageText;
    QString m_pageHtml;
};
