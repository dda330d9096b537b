#pragma once
// The omission-analysis page inside the chart panel: one group per number
// with its bars and ball. Filled in with the omission statistics; the main
// window calls the procedures named here.

#include <QGroupBox>

class MainServices;
struct AppState;

class OmissionPanel : public QGroupBox {
    Q_OBJECT
public:
    OmissionPanel(AppState &state, MainServices &services, QWidget *chartPanel);

    // The ball images of the eleven number groups.
    void loadYLFXQiuImg();
    // The issue list of the page: the latest 50 issues.
    void loadCombo_QSofYLFX();
    // Rebuilds the page from the draw history.
    void showYLFX();

private:
    AppState &m_state;
    MainServices &m_services;
};
