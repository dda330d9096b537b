#pragma once
// The results download: the page of the province whose lottery type is in
// use is loaded, its text read line by line, every draw line stored, the
// indicators of the stored range computed, the history grid reopened. Also
// the status-bar banner of a download and the page readers of the results
// sites that nothing calls.

#include "store/DrawLineRule.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class HistoryView;
class MainServices;
class PageFetcher;
class UrlPageText;

class HistoryDownloader : public QObject {
    Q_OBJECT
public:
    HistoryDownloader(PageFetcher &fetcher, MainServices &services, HistoryView &view, QObject *parent = nullptr);
    ~HistoryDownloader() override;

    // True when the page was read (also when it held no draw line); False when
    // the type in use has no page, the page was not read, or no draw of it
    // could be stored. date is stored with every draw; fromIssue is the lower
    // bound of the end of the indicator range.
    bool downloadHistory(const QDate &date, bool showMessages, qint32 fromIssue);
    // The results page of the type in use, "" when it has none.
    QString getDownloadURL() const;

    // How long the page may take (120 seconds).
    void setPageTimeoutMs(int ms) { m_pageTimeoutMs = ms; }
    // Tests point the page addresses at their own server: scheme, host and
    // port of every address are replaced by those of base.
    void setAddressOverride(const QString &base) { m_addressOverride = base; }

    // One step of the status-bar banner (every 260 ms while a download waits).
    void TimerXZ_Timer();
    bool bannerRunning() const { return m_timerXZ.isActive(); }

    // Page readers of the results sites that no control calls.
    QString getWebDigitText(const QString &url);
    int loadSiteList(const QString &text);
    QString getDayPageURL(const QDate &date, const QString &pageUrl);
    const QList<QPair<int, QString>> &siteList() const { return m_siteList; }

private:
    QString withOverride(const QString &address) const;
    // Loads address into m_pageHtml and its text into m_pageText; false when it did not come.
    bool capturePage(const QString &address);

    PageFetcher &m_fetcher;
    MainServices &m_services;
    HistoryView &m_view;
    UrlPageText *m_urlText = nullptr;
    QTimer m_timerXZ;
    int m_bannerTick = 0;  // kept from one download to the next
    int m_pageTimeoutMs = 120000;
    QString m_addressOverride;
    QString m_pageText;
    QString m_pageHtml;
    QList<QPair<int, QString>> m_siteList;
    bool m_siteListLoaded = false;
};
