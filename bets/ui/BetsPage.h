#pragma once
// The bets page ("投注号码"): the bet-list grid, the operation log beside it,
// the strip of the seven workflow buttons and the busy display with its stop
// button. The workflow is filled in with the bet list; the main window calls
// the procedures named here.

#include <QVector>
#include <QWidget>

class MainServices;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
struct AppState;

class BetsPage : public QWidget {
    Q_OBJECT
public:
    BetsPage(AppState &state, MainServices &services, QWidget *parent = nullptr);

    // The workflow buttons 0..6 (expand, filter, keep the best, export,
    // import, delete, check against the draw).
    void cmmTouZhu_Click(int index);
    // Binds the grid anew to the combination table.
    void refreshGrid_RZ();
    // The random-pick window ("机 选" in the top strip).
    void cmm_jixuan_Click();

    QPushButton *cmmTouZhu(int index) const { return m_buttons.value(index); }
    QPushButton *cmm_stop() const { return m_stop; }

private:
    AppState &m_state;
    MainServices &m_services;
    QTableView *m_grid = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QVector<QPushButton *> m_buttons;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_stop = nullptr;
};
