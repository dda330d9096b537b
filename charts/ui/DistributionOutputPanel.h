#pragma once
// The output panel Frame_outPut over the number-distribution grid: "全 选"
// and "清 空" for the picks, the ten combination omission statistics and
// "关闭此面板". A click on the panel outside its buttons shows how to pick in
// the grid's last row. There is no printing and no HTML export.

#include <QFrame>
#include <QVector>

class MainServices;
class QPushButton;
struct AppState;

class DistributionOutputPanel : public QFrame {
    Q_OBJECT
public:
    // Designed size, in twips.
    static constexpr double kWidth = 2120;
    static constexpr double kHeight = 6465;
    static const QString kPickHelp;

    DistributionOutputPanel(AppState &state, MainServices &services, QWidget *parent);

    void cmmtb_quanxuan_Click();
    void cmmtb_qingkong_Click();
    void cmmHaomayltj_Click(int index);
    void Command_closeOutput_Click();
    void Frame_outPut_showPickHelp();

    QPushButton *cmmtb_quanxuan() const { return m_quanxuan; }
    QPushButton *cmmtb_qingkong() const { return m_qingkong; }
    QPushButton *cmmHaomayltj(int index) const { return m_statistics.value(index); }
    QPushButton *Command_closeOutput() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    AppState &m_state;
    MainServices &m_services;
    QPushButton *m_quanxuan = nullptr;
    QPushButton *m_qingkong = nullptr;
    QVector<QPushButton *> m_statistics;
    QPushButton *m_close = nullptr;
};
