#pragma once
// Recorders of what logic tells or asks of the rest of the program: what the
// window hears of it (status texts, tips, refreshes), the history's passes, the
// view of the history page and a progress display. Tests read what was asked
// and, in `calls`, in which order. The history page's tests make the same
// recorder the main window's services (tests/store/ui/RecordingWindow.h).

#include "store/HistoryDownloader.h"
#include "store/HistoryPasses.h"
#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/PageFetcher.h"
#include "store/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>
#include <utility>

struct RecordingProgress : Progress {
    QList<int> starts;
    int lastValue = -1;
    int values = 0;
    int finishes = 0;
    bool visible = false;
    // When set, "start(N)" and "finish" are written here too, among the other calls.
    QStringList *log = nullptr;
    // When set, the texts go here (the history progress's texts are the
    // status bar's panel 2).
    QStringList *texts = nullptr;

    void start(int maximum) override
    {
        starts.append(maximum);
        visible = true;
        if (log)
            *log << QStringLiteral("start(%1)").arg(maximum);
    }
    void setValue(int v) override
    {
        lastValue = v;
        ++values;
    }
    void setText(const QString &text) override
    {
        if (texts)
            *texts << text;
    }
    void finish() override
    {
        ++finishes;
        visible = false;
        if (log)
            *log << QStringLiteral("finish");
    }
};

// What a RecordingServices holds, apart from its recording calls.
struct RecordedServiceCalls {
    // In order: tab switches, pick refreshes, view changes, and the starts
    // and ends of the history progress.
    QStringList calls;
    // The history page's progress (historyProgress()).
    RecordingProgress progress;
    QList<std::tuple<qint32, qint32, bool>> passes;
    QList<qint32> following;
    QStringList statusTexts;
    int statusBarRefreshes = 0;
    QList<std::pair<qint32, bool>> distributions;
    int omissionRefreshes = 0;
    QStringList tips;

    // What the window answers.
    QString caption;
};

// What the window is told and the history's passes in one recorder: the
// passes are recorded (passes, following) and computed by none. The calls
// below are those the window makes of the pages when the logic tells it of a
// change; a test connects the logic's signals to them.
struct RecordingServices : HistoryPasses, RecordedServiceCalls {
    RecordingServices() { wireProgress(); }
    RecordingServices(const RecordingServices &other) : HistoryPasses(other), RecordedServiceCalls(other)
    {
        wireProgress();
    }
    RecordingServices &operator=(const RecordingServices &other)
    {
        RecordedServiceCalls::operator=(other);
        wireProgress();
        return *this;
    }
    void wireProgress()
    {
        progress.log = &calls;
        progress.texts = &statusTexts;
    }

    // The last text of the status bar's middle panel.
    QString status() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

    void selectTopTab(int index) { calls << QStringLiteral("selectTopTab(%1)").arg(index); }
    void selectConditionTab(int index) { calls << QStringLiteral("selectConditionTab(%1)").arg(index); }
    void refreshPickButtons() { calls << QStringLiteral("refreshPickButtons"); }
    void showChoseNumberTip() { calls << QStringLiteral("showChoseNumberTip"); }
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip)
    {
        calls << QStringLiteral("buildHaoMaFenBu(%1,%2)").arg(lastIssue).arg(showTip);
        distributions.append({lastIssue, showTip});
    }
    // The history page's progress display.
    virtual Progress &historyProgress() { return progress; }

    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        passes.append({from, to, showProgress});
    }
    // An import's pass is recorded as a pass over the whole history.
    Outcome calcImportedHistory(qint32 toIssue, bool showProgress) override
    {
        calc_HistoryZhiBiao(1, toIssue, showProgress);
        return Outcome::done();
    }
    void markOmissionScratch() override {}
    // As the indicator pass: only a draw below the latest one has draws after it.
    void recomputeAfterChange(qint32 issue) override
    {
        if (issue < IssueQueries().getMaxQiHao())
            following.append(issue);
    }
    void setStatusText(const QString &text) { statusTexts.append(text); }
    void showStatusBar() { ++statusBarRefreshes; }
    void showYLFX() { ++omissionRefreshes; }
    void setChoseNumberTipText(const QString &text) { tips << text; }
    QString windowCaption() const { return caption; }

    // The status texts a download tells go where the window puts them.
    void listenTo(HistoryDownloader &downloader)
    {
        QObject::connect(&downloader, &HistoryDownloader::statusText, &downloader,
                         [this](const QString &text) { setStatusText(text); });
    }
};

struct RecordingView : HistoryView {
    int reopened = 0;
    QList<bool> refreshed;
    void reopenHistoryGrid() override { ++reopened; }
    void refreshHistoryView(bool showTip) override { refreshed.append(showTip); }
};

// A fetcher that only counts: what must never reach the network checks that
// `calls` stays 0.
struct CountingFetcher : PageFetcher {
    int calls = 0;
    FetchedPage fetch(const QUrl &, const std::function<bool()> &, const FetchProgress &) override
    {
        ++calls;
        return {};
    }
    bool isBusy() const override { return false; }
    void stop() override {}
};
