#pragma once
// The window as a page under test or a benchmark needs it when nothing of it
// is watched: the main window's services, every call of which does nothing
// and every question of which gets the answer of a window that shows
// nothing, and a history view that reopens and refreshes nothing. A fixture
// overrides what it watches.

#include "store/HistoryView.h"
#include "widgets/MainServices.h"

struct QuietServices : MainServices {
    void showStatusBar() override {}
    void setStatusText(const QString &) override {}
    void setMainWindowEnabled(bool) override {}
    void selectTopTab(int) override {}
    int selectedTopTab() const override { return 0; }
    void selectConditionTab(int) override {}
    bool historyLatest100Chosen() override { return true; }
    void endProgram(int) override {}
    void buildHaoMaFenBu(qint32, bool) override {}
    void ballColoursChanged() override {}
    void cmmHaomayltj_Click(int) override {}
    void loadCombo_QSofYLFX() override {}
    void showYLFX() override {}
    void loadCombo_pic_TiaoJian() override {}
    void setPickPageEnabled(bool) override {}
    void refreshPickButtons() override {}
    void showChoseNumberTip() override {}
    void setChoseNumberTipText(const QString &) override {}
    QString windowCaption() const override { return QString(); }
    void drawTiaoJianChart() override {}
    void chartSettingChanged() override {}
    bool Frame_TongjiVisible() const override { return false; }
    void selectFirstMSChartItem() override {}
    void selectFirstItemOfYLFX() override {}
};

struct QuietHistoryView : HistoryView {
    void reopenHistoryGrid() override {}
    void refreshHistoryView(bool) override {}
};
