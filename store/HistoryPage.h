#pragma once
// The history page ("历史数据"): the draw table and the number-distribution
// view sharing one area, the tool strip under them with the manual-entry row
// and the view options, and the overlays that long runs show. The handlers of
// its buttons and options are filled in with the history page itself; the
// main window calls the ones named here.

#include <QVector>
#include <QWidget>

class MainServices;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
struct AppState;

class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(AppState &state, MainServices &services, QWidget *parent = nullptr);

    // Opens the draw table for the chosen mode and lays its columns out.
    void setupHistoryGrid();
    // The view options: 0 the draw table, 1 the number distribution.
    void Option_TorD_Click(int index);
    // 0 the latest 100 draws, 1 all draws.
    void OptionHistoryMode_Click(int index);
    // The update buttons (entry, download).
    void cmmUpdateHistory_Click(int index);
    // Keeps the view options at the right of the tool strip, clear of the tool frame.
    void Pic_addHistory_Resize();

    QRadioButton *Option_TorD(int index) const { return m_torD.value(index); }
    QRadioButton *OptionHistoryMode(int index) const { return m_mode.value(index); }
    QLineEdit *TextHistory(int index) const { return m_textHistory.value(index); }
    QTableView *TDBGridHistory() const { return m_grid; }
    QTableView *TDBGrid_FenBu() const { return m_fenBu; }
    QProgressBar *ProgressBar_TuBiao() const { return m_progress; }

private:
    AppState &m_state;
    MainServices &m_services;
    QTableView *m_grid = nullptr;
    QTableView *m_fenBu = nullptr;
    QWidget *m_strip = nullptr;
    QWidget *m_tools = nullptr;
    QGroupBox *m_modeFrame = nullptr;
    QVector<QLineEdit *> m_textHistory;
    QVector<QRadioButton *> m_torD;
    QVector<QRadioButton *> m_mode;
    QProgressBar *m_progress = nullptr;
};
