#pragma once
// The results download: the page of the province whose lottery type is in
// use is loaded, its text read line by line beside the window (a slice at a
// time, a stop read between two), every draw line stored, the
// indicators of the stored range computed, the history grid reopened. Also
// the status-bar banner of a download. The addresses come from the settings file
// (ResultsSites); a page that is not set is said at once, without a wait.
// The download shows the progress control with its stop button
// (AppState::operations' jinDuProgress) from the wait for the page until its draws are
// about to be kept: its bar is the wait against its limit, its tip line what
// came of the page. The wait ends at its limit on the whole wait, or at once
// when a stop is asked for; a stop before the draws are kept keeps none of
// them. The stop button's stop is said; a session end or the window's close
// box ends the download without a word. A page that does not come, comes too
// slowly or breaks off before its end is said with what happened and the
// address asked, and nothing of it is stored. An address that is no http or https page (a file, a pipe) is said
// at once with its key and file, and never opened; a message shows an
// address cut to a sane length. A page that holds no draw line says so.

#include "store/DrawLineRule.h"
#include "store/Outcome.h"
#include "store/PageFetcher.h"
#include "store/Progress.h"
#include "store/ResultsSites.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <functional>

struct AppState;
class HistoryPasses;
class HistoryView;

class HistoryDownloader : public QObject {
    Q_OBJECT
public:
    // state: the session's end and the progress control with its stop
    // (operations.jinDuProgress); passes: the indicator pass of the stored
    // draws; history: the history page's progress display, whose text is the
    // status bar's middle panel.
    HistoryDownloader(PageFetcher &fetcher, ResultsSites sites, const AppState &state, HistoryPasses &passes,
                      Progress &history, HistoryView &view, QObject *parent = nullptr);
    ~HistoryDownloader() override;

    // Done when the page was read (also when it held no draw line, which the
    // message says); Failed when the type in use has no page set or its
    // address is no web page, the page was not read whole or was too large,
    // or no draw of it could be stored; Stopped when a stop ended the wait for
    // it or the storing of its draws. date is stored with every draw;
    // fromIssue is the lower bound of the end of the indicator range.
    Outcome downloadHistory(const QDate &date, bool showMessages, qint32 fromIssue);
    // True while downloadHistory runs.
    bool downloading() const { return m_downloading; }
    // Ends a running download as a stop does, without a word (the window is
    // being closed).
    void stopQuietly() { m_quietStop = m_downloading; }
    // What a stopped download says.
    static QString stoppedText();
    // The results page of the type in use, "" when none is set.
    QString getDownloadURL() const;
    // The message for a lottery type whose results page is not set: which key
    // of which file to set; or, when the settings file is not read, why and
    // what to do about it.
    QString noPageText(const QString &lotteryName) const;

    // How long the whole wait for the page may take (120 seconds), on the
    // program's clock (Seams::ticks()).
    void setPageTimeoutMs(int ms) { m_pageTimeoutMs = ms; }
    // For tests: called on the reading's own thread before each slice of the
    // page and at its end, with the bytes read so far; none by default.
    void setReadingWatch(std::function<void(qsizetype read)> watch) { m_readingWatch = std::move(watch); }

    // One step of the status-bar banner (every 260 ms while a download waits).
    void TimerXZ_Timer();
    bool bannerRunning() const { return m_timerXZ.isActive(); }

signals:
    // The status bar's middle panel should read text at once: a step of the
    // banner, or why the download did not start.
    void statusText(const QString &text);

private:
    // Loads address and reads its draws (m_pageHasMark, m_pageDraws); false
    // when it did not come (m_pageTooLarge: it was refused for its size) or a
    // stop ended its reading. display, when given, shows the wait and what came.
    bool capturePage(const QString &address, Progress *display = nullptr);
    // The stop request, as the download's display reads it, or the session's end.
    bool stopRequested() const;
    // The line under the network message: what happened to the page last
    // asked for (loaded: it came, but is no results page) and its address.
    QString failureLine(const QString &address, bool loaded) const;

    PageFetcher &m_fetcher;
    ResultsSites m_sites;
    const AppState &m_state;
    HistoryPasses &m_passes;
    Progress &m_history;
    HistoryView &m_view;
    QTimer m_timerXZ;
    int m_bannerTick = 0;  // kept from one download to the next
    int m_pageTimeoutMs = 120000;
    std::function<void(qsizetype)> m_readingWatch;
    bool m_pageTooLarge = false;
    bool m_downloading = false;
    bool m_quietStop = false;
    // The last wait ended at its limit, after m_received bytes.
    bool m_timedOut = false;
    qint64 m_received = 0;
    // Why the page last asked for did not come.
    FetchFailure m_failure = FetchFailure::None;
    int m_failureStatus = 0;
    QString m_failureText;
    QString m_failureTarget;  // where a refused redirect pointed
    int m_redirects = 0;
    bool m_headCame = false;  // the head of the page's own answer came
    bool m_emptyAnswer = false;  // the server answered with no page at all
    // What the page holds: "11选5" in its text, and its draw lines.
    bool m_pageHasMark = false;
    QList<Draw> m_pageDraws;
};
