#pragma once
// A main window that records, in order, what it asks of the other parts of
// the program: the calls the pages answer (through MainServices, which it
// records instead of passing on, but for the status bar) and, by what they
// leave in the pages, its own steps: the common groups of the custom-group
// page and the history-match lists filled anew, the bet grid counted again.

#include "shell/MainWindow.h"
#include "bets/ui/BetsPage.h"
#include "conditions/ui/ConditionsPage.h"
#include "filter/BetGridModel.h"
#include "ScriptedPrompter.h"
#include "QtPrint.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStringList>

class SpyWindow : public MainWindow {
public:
    explicit SpyWindow(const AppPaths &paths) : MainWindow(paths)
    {
        // A fill clears a list and puts its first item in again.
        const auto onFill = [this](QComboBox *combo, const QString &call) {
            QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, this,
                             [this, call](const QModelIndex &, int first) {
                                 if (first == 0)
                                     calls << call;
                             });
        };
        onFill(findChild<QComboBox *>(QStringLiteral("ComboZDYcyfz")), QStringLiteral("loadComboZDYcyfz"));
        onFill(conditionsPage()->Combo_HistoryGuoLu(0), QStringLiteral("loadHistoryGuoLu"));
        QObject::connect(&betsPage()->gridModel(), &QAbstractItemModel::modelReset, this,
                         [this] { calls << QStringLiteral("refreshGrid_RZ"); });
    }

    QStringList calls;

    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override
    {
        calls << QStringLiteral("buildHaoMaFenBu(%1,%2)").arg(lastIssue).arg(showTip);
    }
    void loadCombo_QSofYLFX() override { calls << QStringLiteral("loadCombo_QSofYLFX"); }
    void showYLFX() override { calls << QStringLiteral("showYLFX"); }
    void refreshPickButtons() override { calls << QStringLiteral("refreshPickButtons"); }
    void showChoseNumberTip() override { calls << QStringLiteral("showChoseNumberTip"); }
    void showStatusBar() override
    {
        calls << QStringLiteral("showStatusBar");
        MainWindow::showStatusBar();
    }
};

// The downloads the history page began: a test's program folder sets no
// results page, so each says at once that it cannot download.
inline int downloadsBegun(const ScriptedPrompter &prompter)
{
    int n = 0;
    for (const QString &m : prompter.messages())
        if (m.contains(QStringLiteral("开奖结果网页")) && m.contains(QStringLiteral("无法下载。")))
            ++n;
    return n;
}
