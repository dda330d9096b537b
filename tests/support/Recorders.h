#pragma once
// Recorders of what logic asks of the rest of the program: the main window's
// services, the view of the history page and a progress display. Tests read
// what was asked and, in `calls`, in which order.

#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"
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

// What a RecordingServices holds, apart from the services themselves.
struct RecordedServiceCalls {
    // In order: tab switches, pick refreshes, grid and view changes, and the
    // starts and ends of the history progress.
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
    bool tableView = true;
};

struct RecordingServices : MainServices, RecordedServiceCalls {
    RecordingServices() { wireProgress(); }
    RecordingServices(const RecordingServices &other) : MainServices(other), RecordedServiceCalls(other)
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

    void selectTopTab(int index) override { calls << QStringLiteral("selectTopTab(%1)").arg(index); }
    void selectConditionTab(int index) override { calls << QStringLiteral("selectConditionTab(%1)").arg(index); }
    void refreshPickButtons() override { calls << QStringLiteral("refreshPickButtons"); }
    void showChoseNumberTip() override { calls << QStringLiteral("showChoseNumberTip"); }
    void setHistoryGridVisible(bool visible) override
    {
        calls << QStringLiteral("setHistoryGridVisible(%1)").arg(visible);
    }
    void setFenBuGridVisible(bool visible) override { calls << QStringLiteral("setFenBuGridVisible(%1)").arg(visible); }
    void setupHistoryGrid() override { calls << QStringLiteral("setupHistoryGrid"); }
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override
    {
        calls << QStringLiteral("buildHaoMaFenBu(%1,%2)").arg(lastIssue).arg(showTip);
        distributions.append({lastIssue, showTip});
    }
    Progress &historyProgress() override { return progress; }
    bool historyTableViewChosen() override { return tableView; }

    void calc_HistoryZhiBiao(qint32 from, qint32 to, bool showProgress) override
    {
        passes.append({from, to, showProgress});
    }
    // As the indicator pass: only a draw below the latest one has draws after it.
    void recomputeAfterChange(qint32 issue) override
    {
        if (issue < IssueQueries().getMaxQiHao())
            following.append(issue);
    }
    void setStatusText(const QString &text) override { statusTexts.append(text); }
    void showStatusBar() override { ++statusBarRefreshes; }
    void showYLFX() override { ++omissionRefreshes; }
    void setChoseNumberTipText(const QString &text) override { tips << text; }
    QString windowCaption() const override { return caption; }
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
