#pragma once
// Recorders for the calls the history operations make into the rest of the
// program (indicator passes, status bar, view refreshes).

#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"
#include "store/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <tuple>

struct RecordingServices : MainServices {
    QList<std::tuple<qint32, qint32, bool>> passes;
    QList<qint32> following;
    QStringList statusTexts;
    int statusBarRefreshes = 0;
    QList<std::pair<qint32, bool>> distributions;
    int omissionRefreshes = 0;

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
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override { distributions.append({lastIssue, showTip}); }
    void showYLFX() override { ++omissionRefreshes; }
};

struct RecordingView : HistoryView {
    int reopened = 0;
    QList<bool> refreshed;
    void reopenHistoryGrid() override { ++reopened; }
    void refreshHistoryView(bool showTip) override { refreshed.append(showTip); }
};

struct RecordingProgress : Progress {
    QList<int> starts;
    int lastValue = -1;
    int values = 0;
    int finishes = 0;
    void start(int maximum) override { starts.append(maximum); }
    void setValue(int v) override
    {
        lastValue = v;
        ++values;
    }
    void finish() override { ++finishes; }
};
