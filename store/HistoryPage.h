#pragma once
// The history page ("历史数据"): the draw history in its table view (the
// history grid) or the number-distribution view, the latest 100 draws or all,
// the search by the grid's filter row, the typed draw, deletion, clearing,
// the download from the results page, text export and import, and the
// lottery-type chooser. The handlers keep the program's procedure names; the
// work they start is done by the history logic classes.

#include "store/HistoryFilter.h"
#include "store/HistoryView.h"
#include "store/Progress.h"

#include <QMap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class HistoryDownloader;
class HistoryEditor;
class HistoryGrid;
class HistoryTableModel;
class HistoryTextFiles;
class MainServices;
class NetworkPageFetcher;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct AppState;

class HistoryPage : public QWidget, public HistoryView {
    Q_OBJECT
public:
    HistoryPage(AppState &state, MainServices &services, QWidget *parent = nullptr);
    ~HistoryPage() override;

    // HistoryView
    void reopenHistoryGrid() override;
    void refreshHistoryView(bool showTip) override;

    // The grid and its views.
    void openHistoryRecordset(bool allDraws);
    void setupHistoryGrid();
    int getHistoryCount();
    void deleteAllHistory();
    void setHistoryButtonsEnabled(bool enabled);

    // Handlers of the page.
    void Option_TorD_Click(int index);
    void OptionHistoryMode_Click(int index);
    // Selects an option as a click on it does (menus and other pages use these).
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
    void cmm_scls_Click();
    void newBtnHistory_Click(int index);
    void TimerHuadong_Timer();
    void cmm_Daocu_Click();

    // The progress bar of the page (indicator passes, the distribution view).
    Progress &historyProgress();
    // Where the number-distribution grid is shown.
    QWidget *distributionArea() const { return TDBGrid_FenBu; }
    HistoryDownloader &downloader() const { return *m_downloader; }
    HistoryTextFiles &textFiles() const { return *m_textFiles; }
    HistoryTableModel &historyModel() const { return *m_model; }
    bool tableViewSelected() const;
    bool latest100Selected() const;
    // Shows or hides one of the two grids of the page's area (the zone recount
    // hides the history grid while it works).
    void setHistoryGridVisible(bool visible);
    void setFenBuGridVisible(bool visible);

    // Controls, by the names the program gives them.
    HistoryGrid *TDBGridHistory = nullptr;
    QWidget *TDBGrid_FenBu = nullptr;
    QGroupBox *Frame_TorD = nullptr;
    std::array<QRadioButton *, 2> Option_TorD{};
    QGroupBox *FrameHistoryMode = nullptr;
    std::array<QRadioButton *, 2> OptionHistoryMode{};
    QWidget *Pic_addHistory = nullptr;
    QFrame *FrameHkaijian = nullptr;
    std::array<QLineEdit *, 6> TextHistory{};
    std::array<QPushButton *, 3> cmmUpdateHistory{};
    QMap<int, QPushButton *> newBtnHistory;  // 2, 3, 7, 99
    QPushButton *cmm_scls = nullptr;
    QPushButton *cmm_Daocu = nullptr;
    QPushButton *CmmSousuo = nullptr;
    QPushButton *filterBegin = nullptr;
    QPushButton *cmdClearFilter = nullptr;
    QPushButton *cmmTisi = nullptr;
    QFrame *fraCaizongTip = nullptr;
    std::array<QRadioButton *, 30> OptionSSC{};
    QCheckBox *CheckTip = nullptr;
    QPushButton *cmmCaizongOK = nullptr;
    QFrame *FrameJindu = nullptr;
    std::array<QLabel *, 2> Label_jindu{};
    QPushButton *CmmDaoruStop = nullptr;
    QProgressBar *ProgressBar_TuBiao = nullptr;
    QTimer TimerHuadong;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class JinduProgress;
    class TuBiaoProgress;
    void buildControls();
    void layoutPage();
    int twips(int value) const;
    // The draw of the grid's row left the history through the grid.
    void deleteGridRow(int row);

    AppState &m_state;
    MainServices &m_services;
    HistoryTableModel *m_model = nullptr;
    QStackedWidget *m_views = nullptr;
    std::unique_ptr<JinduProgress> m_jindu;
    std::unique_ptr<TuBiaoProgress> m_tuBiao;
    NetworkPageFetcher *m_fetcher = nullptr;
    HistoryDownloader *m_downloader = nullptr;
    std::unique_ptr<HistoryTextFiles> m_textFiles;
    std::unique_ptr<HistoryEditor> m_editor;
};
