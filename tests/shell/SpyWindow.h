#pragma once
// A main window that records the calls it makes into the other parts of the
// program (which are not all there yet), in order.

#include "shell/MainWindow.h"
#include "QtPrint.h"

#include <QStringList>

class SpyWindow : public MainWindow {
public:
    using MainWindow::MainWindow;

    QStringList calls;

    void cmmUpdateHistory_Click(int index) override { calls << QStringLiteral("cmmUpdateHistory_Click(%1)").arg(index); }
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override
    {
        calls << QStringLiteral("buildHaoMaFenBu(%1,%2)").arg(lastIssue).arg(showTip);
    }
    void loadCombo_QSofYLFX() override { calls << QStringLiteral("loadCombo_QSofYLFX"); }
    void showYLFX() override { calls << QStringLiteral("showYLFX"); }
    void refreshPickButtons() override { calls << QStringLiteral("refreshPickButtons"); }
    void showChoseNumberTip() override { calls << QStringLiteral("showChoseNumberTip"); }
    void loadComboZDYcyfz() override { calls << QStringLiteral("loadComboZDYcyfz"); }
    void loadHistoryGuoLu() override { calls << QStringLiteral("loadHistoryGuoLu"); }
    void refreshGrid_RZ() override { calls << QStringLiteral("refreshGrid_RZ"); }
    void showStatusBar() override
    {
        calls << QStringLiteral("showStatusBar");
        MainWindow::showStatusBar();
    }
};
