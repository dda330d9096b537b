#pragma once
// The bets page ("投注号码"): the bet-list grid, the operation log beside it,
// the strip of the seven workflow buttons and the busy display with its stop
// button. The buttons (and the bets menu, through the main window) run the
// bet workflow; the page owns the filter run that the first two start.

#include "bets/BetWorkflow.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "widgets/BarProgress.h"

#include <QTimer>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

class BetGridModel;
class DrawnBallDelegate;
class MainServices;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
struct AppState;

class BetsPage : public QWidget, public BetsView {
    Q_OBJECT
public:
    BetsPage(AppState &state, MainServices &services, QWidget *parent = nullptr);
    ~BetsPage() override;

    // The workflow buttons 0..6 (expand, filter, keep the best, export,
    // import, delete, check against the draw).
    void cmmTouZhu_Click(int index);
    // Reads the combination table into the grid again.
    // knownRows: the list's row count when the caller knows it.
    void refreshGrid_RZ(std::optional<int> knownRows = std::nullopt);
    // The random-pick window ("机 选" in the top strip).
    void cmm_jixuan_Click();

    QPushButton *cmmTouZhu(int index) const { return m_buttons.value(index); }
    QPushButton *cmm_stop() const { return m_stop; }
    QTableView *TDBGrid_RZ() const { return m_grid; }
    QPlainTextEdit *TextChaoZuoTip() const { return m_logBox; }
    QProgressBar *ProgressBar_TouZu_Busy() const { return m_bar; }
    QWidget *Pic_subTouZhu() const { return m_strip; }
    // The text the log box shows.
    OperationLog &operationLog() { return m_log; }
    // The expansion and the filter run, writing into this page's log and
    // showing this page's busy display.
    FilterRun &filterRun() { return m_run; }
    BetGridModel &gridModel() { return *m_model; }
    // The rows the grid's row header is given in one turn of the events
    // when a list grows past every count it showed before (see
    // growRowHeader). The header's items of new rows lie on memory the
    // system hands over page by page as it is first written, which can cost
    // far more than the writing itself: half a megabyte of them a turn.
    static constexpr int kRowHeaderSlice = 1 << 16;
    // The rows whose items are looked at in one turn once it has grown.
    static constexpr int kRowHeaderWarmRows = 1 << 17;
    DrawnBallDelegate &ballDelegate() { return *m_balls; }
    BetWorkflow &workflow() { return m_flow; }

    // BetsView
    QString currentGridIssueText() override;
    void showDrawnBalls(qint32 issue, const std::array<bool, 12> &drawn) override;
    std::optional<BetExportOptions> askExportOptions(qint32 offered) override;
    std::optional<BetImportOptions> askImportOptions() override;
    void showExportedFile(const QString &path) override;
    void setButtonsEnabled(bool enabled) override;
    Progress &busy() override { return m_plainBusy; }
    Progress &busyWithStop() override { return m_stopBusy; }

signals:
    // A run or action that rewrites the bet list began (true) or ended
    // (false); the user switch waits for its end.
    void betListWriting(bool writing);

private:
    // The page's busy display: the bar with its range and the workflow
    // buttons off; with a stop, the stop button shown beside the bar.
    class Bar : public Progress {
    public:
        Bar(BetsPage &page, bool withStop);
        void start(int maximum) override;
        void setValue(int value) override { m_bar.setValue(value); }
        void finish() override;
        bool stopRequested() const override { return m_bar.stopRequested(); }

    private:
        BetsPage &m_page;
        bool m_withStop;
        BarProgress m_bar;
    };
    // The grid's row header holds an item for every row, and keeps the
    // memory of the most rows it held; the memory for more is new to the
    // process, and at millions of rows its first touch alone is a long
    // pause. A list that outgrows that by more than a slice reaches the
    // header a slice per turn of the events: the header counts the rows of
    // a stand-in list meanwhile, the grid paints nothing, and the header is
    // bound to the list again once it has all its rows. The list itself has
    // its rows at once.
    void startRowHeaderGrowth(int rows);
    void growRowHeader();
    // Binds the header to the list at once (the rest of the rows in one go).
    void finishRowHeaderGrowth();
    bool rowHeaderGrowing() const;

    // The buttons are on only while no action holds them and no busy display is up.
    void updateStrip();
    // The log box shows the log's text with its newest entry in view.
    void showLog();
    void showLatestEntry();

    AppState &m_state;
    MainServices &m_services;
    BetGridModel *m_model = nullptr;
    DrawnBallDelegate *m_balls = nullptr;
    QTableView *m_grid = nullptr;
    // The stand-in list of the row header while it grows, and the most rows
    // it has held (their memory is held with it).
    class RowCount;
    RowCount *m_headerRows = nullptr;
    QTimer m_headerGrowth;
    int m_headerHeld = 0;
    // Once the header has grown to the list: the rows whose items were
    // looked at since (see growRowHeader); -1 when none are to be.
    int m_headerWarm = -1;
    QPlainTextEdit *m_logBox = nullptr;
    QWidget *m_strip = nullptr;
    QVector<QPushButton *> m_buttons;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_actionRunning = false;
    bool m_busyShown = false;
    OperationLog m_log;
    // A change of the log the box has not shown yet, and the pace it shows them at.
    bool m_logWaiting = false;
    QString m_logShown;
    Throttle m_logPace;
    Bar m_plainBusy{*this, false};
    Bar m_stopBusy{*this, true};
    FilterRun m_run;
    BetWorkflow m_flow;
};
