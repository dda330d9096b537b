#pragma once
// The statistics frame over the chart panel: eleven bars, one per number, for
// how many draws between two chosen issues held it. "切 换" shows and hides
// it; the issue lists are the shared lists of every stored issue.

#include <QFrame>
#include <QVector>

class IssueListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class UserControlChart;

class StatisticsFrame : public QFrame {
    Q_OBJECT
public:
    // Lies over the whole chart panel, hidden until switched on. The second
    // switch button sits in the panel outside the frame, at the right of the
    // strip above the omission page, under the trend chart's frame.
    StatisticsFrame(IssueListModel &issues, QWidget *chartPanel);

    // Either switch button, or a double click on the bars.
    void cmm_Qiehuan_Click(int index);
    void Combo_MSChartItem_Click();
    void Combo_pic_TiaoJian_Click(int index);
    // Draws the eleven bars for the draws fromIssue..toIssue.
    void drawHaoMaCountChart(qint32 fromIssue, qint32 toIssue);
    // After the issue lists were refilled: the tenth newest issue as the
    // first (with more than ten issues) and the newest as the last.
    void loadCombo_pic_TiaoJian();
    // Chooses the list's item unless it is chosen already (a pick on the
    // number-pick page).
    void selectFirstMSChartItem();

    QComboBox *Combo_MSChartItem() const { return m_item; }
    QComboBox *Combo_pic_TiaoJian(int index) const { return m_range[index]; }
    QPushButton *cmm_Qiehuan(int index) const { return m_switch[index]; }
    QWidget *MSChart_TiaoJian() const { return m_chart; }
    // Bar 1..11 (0 is the hidden template); nullptr before the first drawing.
    UserControlChart *UserControlChart1(int index) const { return m_bars.value(index); }
    int ChartBarCount() const { return m_bars.size() - 1; }
    int drawings() const { return m_drawings; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutFrame();
    void placeBars();
    void placeOuterSwitch();

    QWidget *m_panel = nullptr;
    QWidget *m_chart = nullptr;
    QWidget *m_strip = nullptr;
    QComboBox *m_item = nullptr;
    QComboBox *m_range[2] = {nullptr, nullptr};
    QList<QLabel *> m_captions;  // "统 计", "～", "期各号码开出次数"
    QCheckBox *m_3d = nullptr;
    QPushButton *m_switch[2] = {nullptr, nullptr};
    QVector<UserControlChart *> m_bars;
    bool ChartBusy = false;
    int m_drawings = 0;
};
