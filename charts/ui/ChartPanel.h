#pragma once
// The chart panel under the short condition pages: the trend chart, the ratio
// grid and the statistics panel share it. Filled in with the charts; the main
// window calls the procedures named here.

#include <QWidget>

class MainServices;
struct AppState;

class ChartPanel : public QWidget {
    Q_OBJECT
public:
    ChartPanel(AppState &state, MainServices &services, QWidget *parent = nullptr);

    // Lays out the panel's contents to its size; runs inside the main layout
    // whenever the panel's size changes.
    void pic_Tuobiao_Resize();
    // Ball pictures of the numbers from the ball colours.
    void loadBallColor();
    // Rebuilds the number-distribution table up to lastIssue and shows it.
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip);

private:
    AppState &m_state;
    MainServices &m_services;
};
