#pragma once
// The main window: its life from creation (the archive is unpacked) through
// the start-up sequence to the confirmed exit (the archive is packed back), and
// the frame every page lives in: the top strip with the main tabs and buttons,
// the stacked pages of the main area, the menus and the status bar. The pages
// belong to their parts of the program and reach the window through
// MainServices and the shared AppState; the logic under them tells what it
// changed through signals and outcomes, which the pages and the window show.

#include "widgets/BarProgress.h"
#include "widgets/InputBlock.h"
#include "widgets/JinDuProgress.h"
#include "widgets/MainServices.h"
#include "shell/LoginWindow.h"
#include "shell/MainLayout.h"
#include "shell/SplashWindow.h"
#include "store/AppState.h"
#include "store/OperationLock.h"
#include "store/ResultsSites.h"
#include "store/WorkingDatabase.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class BetsPage;
class ChartPanel;
class DistributionView;
class ComboStatisticsLauncher;
class ConditionsPage;
class HistoryPage;
class IndicatorPasses;
class MainStatusBar;
class MyJinDuCTL;
class OmissionPanel;
class OtherPage;
class QAction;
class QLabel;
class QMenu;
class StatisticsFrame;
class TabStrip;

class MainWindow : public QMainWindow, public MainServices {
    Q_OBJECT
public:
    // Creation: unpacks the data archive into the temporary folder.
    explicit MainWindow(const AppPaths &paths, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppState &state() { return m_state; }

    // The least client area (twips): the history strip's tool frame slid in
    // with the page's margins, and room for the strip's two rows and a few
    // rows of the grid.
    static constexpr float kMinimumClientWidth = 10800;
    static constexpr float kMinimumClientHeight = 5400;

    // The window's caption, the program's name as the user knows it; also
    // the title of every message box without one of its own.
    static QString caption();

    // The start-up sequence. False when the program must end now (without
    // the exit path).
    bool Form_Load();
    // The exit path. Returns false when the user chose to stay. With ask false
    // (the session is ending) the question is skipped.
    bool Form_Unload(bool ask = true);
    // The action of one code (1..16: export, import, restore, a condition
    // page, the odd/even panel, the wheel page, the download); false for a
    // code without an action. performPendingAction clears the code before it
    // runs this.
    bool runDialogAction(int code);
    // The pending action alone: taken, cleared and run (nothing while another
    // operation runs; it then waits for its end).
    void performPendingAction();
    // What a closed small window asks this window to do when it is active
    // again (DialogActionCode): the code of runDialogAction, 0 for nothing.
    int dialogActionCode() const { return m_dialogActionCode; }
    void setDialogActionCode(int code) { m_dialogActionCode = code; }
    // The session ends: the exit path without the question, then the end.
    void sessionEnding();
    // Always false here: there is no user account control to switch off.
    static bool isVistaOrLater() { return false; }

    // Main tabs and menus.
    void TabStrip_Top_Click();
    void mnu_Exit_Click();
    void mnu_AutoUpdate_Click();
    void mnu_InputKaiJian_Click();
    void mnu_HistoryTubiao_Click();
    void mnu_HistoryData_Click();
    void mnu_HistoryShowAll_Click();
    void mnu_HistoryShow100_Click();
    void mnu_TiaojianChoseNumber_Click();
    void mnu_Tiaojian_Click(int index);
    void mnu_TiaojianShuosui_Click();
    void mnu_TiaojianView_Click();
    void mnu_ShengCeng_Click(int index);
    void mnu_setBallColor_Click();
    void mnu_newQuJian_Click();
    void mnu_youxiguizhe_Click();
    void mnu_TiaojianDingYi_Click();
    void mnu_UserQiehuan_Click();
    // Top strip buttons and links.
    void cmm_sybz_Click();
    void ImageVudaZAW_Click();
    void cmm_Autochosenumber_Click();
    void cmm_kjqk_Click();
    // The outside addresses of the settings file in the data folder.
    ResultsSites sites() const;

    // What the pages ask of the main window.
    void showStatusBar() override;
    void setStatusText(const QString &text) override;
    // The history page's progress bar (HistoryPage::historyProgress).
    Progress &historyProgress();
    Progress &jinDuProgress() { return *m_jinDuProgress; }
    void setMainWindowEnabled(bool enabled) override;
    // The menu item "切换用户"; off while the bets page rewrites the list.
    void setUserSwitchEnabled(bool enabled);
    QString windowCaption() const override { return windowTitle(); }
    void selectTopTab(int index) override;
    int selectedTopTab() const override;
    void selectConditionTab(int index) override;
    bool historyLatest100Chosen() override;
    void setChoseNumberTipText(const QString &text) override;
    void endProgram(int exitCode = 1) override;
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override;
    void ballColoursChanged() override;
    void cmmHaomayltj_Click(int index) override;
    void loadCombo_QSofYLFX() override;
    void showYLFX() override;
    void selectFirstItemOfYLFX() override;
    void loadCombo_pic_TiaoJian() override;
    bool Frame_TongjiVisible() const override;
    void selectFirstMSChartItem() override;
    void setPickPageEnabled(bool enabled) override;
    void refreshPickButtons() override;
    void showChoseNumberTip() override;
    void drawTiaoJianChart() override;
    void chartSettingChanged() override;

    // The window's own steps into its pages.
    // The history page: its grid laid out anew, which view is chosen
    // (Option_TorD: true for the table), and the two grids shown or hidden
    // (TDBGridHistory, TDBGrid_FenBu).
    void setupHistoryGrid();
    bool historyTableViewChosen();
    void setHistoryGridVisible(bool visible);
    void setFenBuGridVisible(bool visible);
    // The history page's buttons: the entry of a typed draw (0) and the download (1, 2).
    void cmmUpdateHistory_Click(int index);
    // The common groups of the custom-group page and the history-match page filled anew.
    void loadComboZDYcyfz();
    void loadHistoryGuoLu();
    // The bet list grid counted again (the bets tab shown).
    void refreshGrid_RZ();

    // The parts of the frame, for the pages and for tests.
    HistoryPage *historyPage() const { return m_history; }
    ConditionsPage *conditionsPage() const { return m_conditions; }
    BetsPage *betsPage() const { return m_bets; }
    OtherPage *otherPage() const { return m_other; }
    DistributionView *distributionView() const { return m_distribution; }
    ComboStatisticsLauncher *comboStatistics() const { return m_comboStatistics.get(); }
    const InputBlock &inputBlock() const { return m_inputBlock; }
    ChartPanel *chartPanel() const { return m_chartPanel; }
    OmissionPanel *omissionPanel() const { return m_omission; }
    StatisticsFrame *statisticsFrame() const { return m_statistics; }
    TabStrip *TabStrip_Top() const { return m_topTabs; }
    MainStatusBar *StatusBar() const { return m_status; }
    MyJinDuCTL *myJinDuCTL1() const { return m_jinDu; }
    SplashWindow *splash() const { return m_splash.get(); }
    QMenu *menu(const QString &control) const { return m_menus.value(control); }
    QAction *menuItem(const QString &key) const { return m_menuItems.value(key); }
    // A control of the window by its name ("Frm_Sub(2)"), nullptr when missing.
    // The widgets inside the progress control myJinDuCTL1 are its own and
    // are not found here.
    QWidget *control(const QString &name) const;
    // The shown element of Frm_Sub, -1 when none is.
    int shownPage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Initialize();
    bool initMainForm();
    void initMainFormFailed(const QString &error);
    // The start-up failure path: message, the web address, end.
    void startupFailed(const QString &error);
    // The start stops for the session's end: the exit path once the files
    // were put in place, else the end with nothing written. Always false.
    bool endStartForSession();
    void closeSplash();

    void buildFrame();
    void buildTopStrip(QWidget *client);
    void buildMainArea(QWidget *client);
    void buildMenus();
    void runMenuItem(const QString &control, int index);
    void showOnlyPage(int shown);
    void showOtherPanel(int panel);

    // The layout: a pass over the whole window, the nested resize of a page
    // element, and the widgets brought in line with the computed geometry.
    void layoutWindow();
    void nestedResize(const QString &name);
    void applyGeometry(const QString &name);
    void applyAllGeometry();
    void readBackMovedControls();
    // Status bar panel 2 takes the width panels 1 and 3 leave.
    void fitStatusPanel2();
    WindowSize windowSizeTwips() const;

    // The login window (start-up in multi-user mode and the user switch).
    LoginWindow::Outcome showLoginWindow();
    // Saves the working conditions to the current user's file, unless that
    // file did not load at his login.
    void saveUserConditions();
    // Recounts the zone columns of the stored draws after a zone change; false
    // when it could not (it then waits for the next visit of the tab).
    bool calc_QuJianGeShu(qint32 fromIssue, qint32 toIssue);

    void operationsBusyChanged(bool busy);

    AppState m_state;
    WorkingDatabase m_db;
    bool m_unloaded = false;
    bool m_inActivate = false;
    bool m_closePending = false;
    bool m_sessionEndPending = false;
    // Form_Load is running; and it has put the working files in place.
    bool m_starting = false;
    bool m_filesPrepared = false;
    // The current user's file loaded at his login (or there was none).
    bool m_userFileLoaded = true;
    int m_dialogActionCode = 0;
    // How soon a session end that waits for a window's own wait to unwind
    // looks again, and how often at most.
    static constexpr int kSessionEndRecheckMs = 20;
    static constexpr int kSessionEndRechecks = 40;
    int m_sessionEndRechecks = 0;

    std::unique_ptr<SplashWindow> m_splash;
    // The start-up's questions take the splash away first.
    PromptsOverSplash m_startPrompts;
    QWidget *m_client = nullptr;
    QWidget *m_mainArea = nullptr;
    QWidget *m_buttonFrame = nullptr;
    QWidget *m_topStrip = nullptr;
    TabStrip *m_topTabs = nullptr;
    MainStatusBar *m_status = nullptr;
    MyJinDuCTL *m_jinDu = nullptr;
    HistoryPage *m_history = nullptr;
    ConditionsPage *m_conditions = nullptr;
    BetsPage *m_bets = nullptr;
    OtherPage *m_other = nullptr;
    ChartPanel *m_chartPanel = nullptr;
    DistributionView *m_distribution = nullptr;
    std::unique_ptr<ComboStatisticsLauncher> m_comboStatistics;
    OmissionPanel *m_omission = nullptr;
    StatisticsFrame *m_statistics = nullptr;
    QLabel *m_banner = nullptr;
    // Controls by name, found once.
    mutable QHash<QString, QPointer<QWidget>> m_controlCache;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, std::function<void(int)>> m_menuHandlers;

    MainGeometry m_geom;
    bool m_inLayout = false;
    bool m_laidOut = false;
    // Draws were deleted since the omission page was last asked to read the
    // history again.
    bool m_deletionUnfollowed = false;
    // The passes that follow a change of the draws, for the history's logic.
    std::unique_ptr<IndicatorPasses> m_passes;
    std::unique_ptr<JinDuProgress> m_jinDuProgress;
    // The main window "switched off" while a statistic counts.
    InputBlock m_inputBlock{*this};
};
