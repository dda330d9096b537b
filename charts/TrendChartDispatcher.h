#pragma once
// What the chart panel shows for a condition tab: the tab's trend chart drawn
// anew over the latest draws, the ratio grid, the panel without its chart, or
// no panel at all. Runs on every switch of the condition tabs, on a zoom and
// on the redraw button; a failure is shown once and leaves the panel usable.

#include "charts/TrendChart.h"

#include <QString>

class ChartSurface;
struct AppState;

class TrendChartDispatcher {
public:
    // state: the condition store's session and the help texts that a footer
    // may repeat.
    TrendChartDispatcher(ChartSurface &surface, AppState &state) : m_surface(surface), m_state(state) {}

    // False when drawing failed; the error has been shown then.
    bool drawTiaoJianChart(const QString &caption);

    // What the last chart drawn did (rows, marks, line segments).
    const TrendBodyResult &lastBody() const { return m_lastBody; }

private:
    // tab: the condition tab the chart is drawn for, whose page the footer repeats.
    void drawChart(const TrendChartKind &kind, int tab);

    ChartSurface &m_surface;
    AppState &m_state;
    TrendBodyResult m_lastBody;
};
