#pragma once
// What a page asks of the main window: the refreshes of the other pages that
// follow a change of the history or the picks, the tab switches and the status
// bar. The main window implements it and hands it to the pages; the logic
// never sees it (it tells what changed through signals and outcomes, which the
// pages turn into these calls). The window answers every call: none has a
// body to fall back on.

#include <QString>

class MainServices {
public:
    virtual ~MainServices() = default;

    // Status bar: history status (panel 1) and coming issue with today's date (panel 3).
    virtual void showStatusBar() = 0;
    // Status bar panel 2, a free text.
    virtual void setStatusText(const QString &text) = 0;
    // The whole main window, its menus and controls, as far as the user's
    // input goes; the statistics of combinations switch it off while they count.
    virtual void setMainWindowEnabled(bool enabled) = 0;

    // Main tabs (1 history, 2 conditions, 3 bets) and condition tabs (1..25).
    virtual void selectTopTab(int index) = 0;
    // The selected main tab, 0 when none is.
    virtual int selectedTopTab() const = 0;
    virtual void selectConditionTab(int index) = 0;

    // Which period of the history page is chosen (OptionHistoryMode): true for "最近100期".
    virtual bool historyLatest100Chosen() = 0;

    // Ends the program at once, without the exit path (a broken database, or
    // "退出系统" in a window that may not save); exitCode is the program's.
    virtual void endProgram(int exitCode = 1) = 0;

    // Number distribution view.
    virtual void buildHaoMaFenBu(qint32 lastIssue, bool showTip) = 0;
    // A number's ball took another colour (AppState::BallColorSet): every
    // view that shows balls repaints.
    virtual void ballColoursChanged() = 0;
    // The ten combination statistics of the distribution view's output panel
    // (index 0 single numbers .. 9 combinations of 10 numbers).
    virtual void cmmHaomayltj_Click(int index) = 0;
    // Omission page.
    virtual void loadCombo_QSofYLFX() = 0;
    virtual void showYLFX() = 0;
    // The statistics panel's two issue lists were refilled (with the omission
    // page's): it chooses its range and redraws.
    virtual void loadCombo_pic_TiaoJian() = 0;
    // The number-pick page pic_subTiaojian(0); off while the omission page builds.
    virtual void setPickPageEnabled(bool enabled) = 0;

    // Condition pages and picks.
    virtual void refreshPickButtons() = 0;
    virtual void showChoseNumberTip() = 0;
    // Puts the pick tip into the text box of the number-pick tab.
    virtual void setChoseNumberTipText(const QString &text) = 0;
    // The main window's caption (with the user's name in multi-user mode),
    // the title of the few messages that carry one; "" before there is a window.
    virtual QString windowCaption() const = 0;

    // Trend charts: the chart of the selected condition tab is drawn into the
    // chart panel (the last step of every condition tab switch).
    virtual void drawTiaoJianChart() = 0;
    // A value list stored a change of allowed values: the chart's redraw
    // button becomes usable.
    virtual void chartSettingChanged() = 0;
    // After a pick, the statistics chart (when its frame Frame_Tongji is shown)
    // or else the omission page is brought up to date by choosing the first
    // item of its item list (Combo_MSChartItem, Combo_ItemOfYLFX).
    virtual bool Frame_TongjiVisible() const = 0;
    virtual void selectFirstMSChartItem() = 0;
    virtual void selectFirstItemOfYLFX() = 0;
};
