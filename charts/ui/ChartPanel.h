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

private:
    AppState &m_state;
    MainServices &m_services;
};
