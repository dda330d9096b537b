#pragma once
// The history page ("历史数据"): the draw history in its table view (the
// history grid) or the number-distribution view, the latest 100 draws or all,
// the search by the grid's filter row, the typed draw, deletion, clearing,
// the download from the results page, text export and import, and the
// lottery-type chooser. The handlers keep the program's procedure names; the
// work they start is done by the history logic classes. Every control carries
// its name ("TextHistory(5)"), which the main window's layout places it by.

#include "store/HistoryFilter.h"
#include "store/HistoryView.h"

#include <QFrame>
#include <QPoint>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

class HistoryDownloader;
class HistoryEditor;
class HistoryGrid;
class HistoryTableModel;
class HistoryTextFiles;
class MainServices;
class NetworkPageFetcher;
class QCheckBox;
class BarProgress;
class HistoryPasses;
class Progress;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
struct AppState;

class HistoryPage : public QWidget, public HistoryView {
    Q_OBJECT
public:
    // passes: what follows a change of the draws (the indicators).
    HistoryPage(AppState &state, MainServices &services, HistoryPasses &passes, QWidget *parent = nullptr);
    ~HistoryPage() override;

    // The page's progress bar ProgressBar_TuBiao as a progress display: its
    // free texts go to the status bar's middle panel, its stop is the one
    // stop request (AppState::UserStop). The indicator passes, the download
    // and the distribution view report through it.
    Progress &historyProgress();

    // The main window places the page's controls itself; without it (a page
    // of its own) the page applies the same rules on every resize.
    void setLaidOutByWindow(bool byWindow) { m_laidOutByWindow = byWindow; }

    // HistoryView
    void reopenHistoryGrid() override;
    void refreshHistoryView(bool showTip) override;

    // The grid and its views.
    void openHistoryRecordset(bool allDraws);
    void setupHistoryGrid();
    int getHistoryCount();
    void deleteAllHistory();
    void setHistoryButtonsEnabled(bool enabled);

    // Handlers of the page. Checking an option runs its click handler, as
    // setting the option's value does.
    void Option_TorD_Click(int index);
    void OptionHistoryMode_Click(int index);
    // Selects an option and runs its click handler once, also when it was selected already.
    void selectTorD(int index);
    void selectHistoryMode(int index);
    void Pic_addHistory_Resize();
    void CmmSousuo_Click();
    void TDBGridHistory_showSearchTipOnce();
    void filterBegin_Click();
    void cmdClearFilter_Click();
    HistoryFilterWhere getHistoryFilterWhere() const;
    void TDBGridHistory_markRecordsDeleted();
    void loadCaiPiaoLeiXing();
    void OptionSSC_Click(int index);
    void cmmCaizongOK_Click();

    // Typed draw, deletion and the page's buttons.
    void TextHistory_GotFocus(int index);
    bool checkInputHistory();
    void cmmUpdateHistory_Click(int index);
    // True while a download runs (the window's close box stops it).
    bool downloading() const;
    // Ends a running download without a word: the window is being closed.
    void stopDownloadQuietly();
    void cmm_scls_Click();
    void newBtnHistory_Click(int index);
    void TimerHuadong_Timer();
    // Slides the entry boxes into sight and puts the caret into the first
    // number box, also while the window is not active: the focus then comes
    // with the window's activation, which slides nothing by itself.
    void showEntryBoxes();
    void cmm_Daocu_Click();
    // The notes for the user that "关于历史开奖数据的说明" shows, in five points.
    static QString Text_historyTip();

    bool tableViewSelected() const;
    bool latest100Selected() const;
    // Shows or hides one of the two grids of the page's area (the zone recount
    // hides the history grid while it works).
    void setHistoryGridVisible(bool visible);
    void setFenBuGridVisible(bool visible);

    HistoryTableModel &historyModel() const { return *m_model; }

    // Controls, by the names the program gives them.
    HistoryGrid *TDBGridHistory() const { return m_grid; }
    // The number-distribution view puts its grid in here.
    QWidget *TDBGrid_FenBu() const { return m_fenBu; }
    QGroupBox *Frame_TorD() const { return m_frameTorD; }
    QRadioButton *Option_TorD(int index) const { return m_torD.value(index); }
    QGroupBox *FrameHistoryMode() const { return m_frameMode; }
    QRadioButton *OptionHistoryMode(int index) const { return m_mode.value(index); }
    QWidget *Pic_addHistory() const { return m_strip; }
    QWidget *FrameHkaijian() const { return m_tools; }
    QLineEdit *TextHistory(int index) const { return m_textHistory.value(index); }
    QPushButton *cmmUpdateHistory(int index) const { return m_update.value(index); }
    // Elements 2, 3, 7 and 99.
    QPushButton *newBtnHistory(int index) const;
    QPushButton *cmm_scls() const { return m_scls; }
    QPushButton *cmm_Daocu() const { return m_daocu; }
    QPushButton *CmmSousuo() const { return m_sousuo; }
    QPushButton *filterBegin() const { return m_filterBegin; }
    QPushButton *cmdClearFilter() const { return m_clearFilter; }
    QWidget *fraCaizongTip() const { return m_chooser; }
    QRadioButton *OptionSSC(int index) const { return m_optionSSC.value(index); }
    QPushButton *cmmCaizongOK() const { return m_chooserOk; }
    QWidget *FrameJindu() const { return m_jinduFrame; }
    QLabel *Label_jindu(int index) const { return m_jinduLabels.value(index); }
    QPushButton *CmmDaoruStop() const { return m_jinduStop; }
    QProgressBar *ProgressBar_TuBiao() const { return m_progress; }
    QTimer &TimerHuadong() { return m_timerHuadong; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The draw table or the distribution view, the other one hidden.
    void showView(bool table, bool showTip);
    class JinduProgress;
    void buildControls();
    // The page's part of the window layout, for a page shown on its own.
    void layoutPage();
    int twips(double value) const;
    double twipsOf(int px) const;
    // The tool strip's rows (see HistoryStrip), its bottom edge at bottom.
    void setStripRows(int rows, int bottom);
    int stripRows() const;
    // The rows the strip needs with the tool frame at toolsLeft; the grids
    // above give or take the room.
    void fitStripToTools(int toolsLeft);
    void centreOverlays();
    // While the counter frame is shown, the progress bar (the indicator pass
    // of an import) stands just under it, so the frame and its stop button
    // stay in sight; it goes back to its place when either is hidden.
    void keepBarClearOfCounter();
    // Sizes the counter frame for the largest figure its labels can show.
    void fitCounterFrame();
    // The history changed: the omission page, the status bar and the entry
    // row's issue follow it.
    void followHistoryChange();
    // The entry row offers the coming issue, unless a draw is being typed
    // into its number boxes; an empty history offers none.
    void offerComingIssue();
    // Starts TimerHuadong, which slides the entry boxes into sight.
    void startSlidingIn();
    // The draw of the grid's row left the history through the grid.
    void deleteGridRow(int row);
    void placeChooser();
    // "导入": the file chosen, checked and read, the question about the stored
    // draws, the import.
    void importHistoryFile();

    AppState &m_state;
    MainServices &m_services;
    bool m_laidOutByWindow = false;
    HistoryTableModel *m_model = nullptr;
    std::unique_ptr<JinduProgress> m_jindu;
    std::unique_ptr<BarProgress> m_barProgress;
    NetworkPageFetcher *m_fetcher = nullptr;
    HistoryDownloader *m_downloader = nullptr;
    std::unique_ptr<HistoryTextFiles> m_textFiles;
    std::unique_ptr<HistoryEditor> m_editor;

    HistoryGrid *m_grid = nullptr;
    QWidget *m_fenBu = nullptr;
    QGroupBox *m_frameTorD = nullptr;
    QVector<QRadioButton *> m_torD;
    QGroupBox *m_frameMode = nullptr;
    QVector<QRadioButton *> m_mode;
    QWidget *m_strip = nullptr;
    QWidget *m_tools = nullptr;
    QWidget *m_searchTools = nullptr;
    QVector<QLineEdit *> m_textHistory;
    QVector<QPushButton *> m_update;
    QPushButton *m_newBtn2 = nullptr;
    QPushButton *m_newBtn3 = nullptr;
    QPushButton *m_newBtn7 = nullptr;
    QPushButton *m_newBtn99 = nullptr;
    QPushButton *m_scls = nullptr;
    QPushButton *m_daocu = nullptr;
    QPushButton *m_sousuo = nullptr;
    QPushButton *m_filterBegin = nullptr;
    QPushButton *m_clearFilter = nullptr;
    QPushButton *m_tisi = nullptr;
    QFrame *m_chooser = nullptr;
    QVector<QRadioButton *> m_optionSSC;
    QCheckBox *m_checkTip = nullptr;
    QPushButton *m_chooserOk = nullptr;
    QFrame *m_jinduFrame = nullptr;
    QWidget *m_jinduRow = nullptr;  // the frame's row: words, figures, stop
    QVector<QLabel *> m_jinduLabels;
    QPushButton *m_jinduStop = nullptr;
    QProgressBar *m_progress = nullptr;
    // The place the layout gave the bar, while it stands aside.
    std::optional<QPoint> m_barHome;
    bool m_placingBar = false;
    QTimer m_timerHuadong;
};
