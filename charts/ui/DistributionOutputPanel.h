#pragma once
// The output panel Frame_outPut over the number-distribution grid: "全 选"
// and "清 空" for the picks, the ten combination omission statistics and
// "关闭此面板". "全 选" makes 01 to 11 drag numbers (bank numbers included)
// and "清 空" removes every front pick; each stores its change in one
// transaction, repaints the pick buttons and the pick tip, rebuilds the
// distribution table (whose last row mirrors the picks) and confirms with a
// message. A database error is shown and leaves every pick as it was stored.
// A click on the panel outside its buttons shows how to pick in the grid's
// last row. There is no printing and no HTML export.
//
// The panel may be given less than its designed height (it must leave the
// grid's pick row free): its rows then stand closer, down to kMinScale of
// their height, and below that they scroll.

#include <QFrame>
#include <QRectF>
#include <QVector>

#include <functional>

class ConditionStore;
class MainServices;
class QPushButton;
class QScrollArea;
struct AppState;

class DistributionOutputPanel : public QFrame {
    Q_OBJECT
public:
    // Designed size, in twips.
    static constexpr double kWidth = 2120;
    static constexpr double kHeight = 6465;
    // The rows keep at least this share of their designed height.
    static constexpr double kMinScale = 0.75;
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

    // Lays the panel out for at most `height` pixels and resizes it: its
    // designed size when that fits, else `height` tall with its rows closer
    // together or, below kMinScale, scrolled (the panel then widens by the
    // scroll bar).
    void fitHeight(int height);
    // True when the rows scroll (the panel is shorter than they need).
    bool isScrolled() const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Placed {
        QWidget *widget;
        QRectF twips;  // designed place
    };
    void put(QWidget *w, double left, double top, double width, double height);
    // Stores a change of the picks and shows what it left; done confirms it.
    void changePicks(const std::function<void(ConditionStore &)> &change, const QString &done);

    AppState &m_state;
    MainServices &m_services;
    QPushButton *m_quanxuan = nullptr;
    QPushButton *m_qingkong = nullptr;
    QVector<QPushButton *> m_statistics;
    QPushButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVector<Placed> m_placed;
};
