#pragma once
// The bets page ("投注号码"): the bet-list grid, the operation log beside it,
// the strip of the seven workflow buttons and the busy display with its stop
// button. The workflow is filled in with the bet list; the main window calls
// the procedures named here.

#include <QVector>
#include <QWidget>

#include <memory>

class BetGridModel;
class FilterRun;
class MainServices;
class OperationLog;
class Progress;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
struct AppState;

class BetsPage : public QWidget {
    Q_OBJECT
public:
    BetsPage(AppState &state, MainServices &services, QWidget *parent = nullptr);
    ~BetsPage() override;

    // The workflow buttons 0..6 (expand, filter, keep the best, export,
    // import, delete, check against the draw).
    void cmmTouZhu_Click(int index);
    // Binds the grid anew to the combination table.
    void refreshGrid_RZ();
    // The random-pick window ("机 选" in the top strip).
    void cmm_jixuan_Click();

    QPushButton *cmmTouZhu(int index) const { return m_buttons.value(index); }
    QPushButton *cmm_stop() const { return m_stop; }
    QTableView *TDBGrid_RZ() const { return m_grid; }
    QPlainTextEdit *TextChaoZuoTip() const { return m_log; }
    QWidget *Pic_subTouZhu() const { return m_strip; }
    QProgressBar *ProgressBar_TouZu_Busy() const { return m_busy; }

    // The expansion and the filter run, writing into this page's log and
    // showing this page's busy display; the bet list works through them too.
    FilterRun &filterRun() { return *m_filterRun; }
    // The text the log box shows.
    OperationLog &operationLog() { return *m_operationLog; }
    BetGridModel &gridModel() { return *m_gridModel; }

private:
    AppState &m_state;
    MainServices &m_services;
    QTableView *m_grid = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QVector<QPushButton *> m_buttons;
    QWidget *m_strip = nullptr;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_stop = nullptr;
    BetGridModel *m_gridModel = nullptr;
    OperationLog *m_operationLog = nullptr;
    std::unique_ptr<Progress> m_busyDisplay;
    std::unique_ptr<FilterRun> m_filterRun;
};
