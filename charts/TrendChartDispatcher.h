#pragma once
// What the chart panel shows for a condition tab: the tab's trend chart drawn
// anew over the latest draws, the ratio grid, the panel without its chart, or
// no panel at all. Runs on every switch of the condition tabs, on a zoom and
// on the redraw button; a failure is shown once and leaves the panel usable.

#include "charts/TrendChart.h"

#include <QString>

class ChartSurface;
class MainServices;

class TrendChartDispatcher {
public:
    TrendChartDispatcher(ChartSurface &surface, MainServices &services) : m_surface(surface), m_services(services) {}

    // False when drawing failed; the error has been shown then.
    bool drawTiaoJianChart(const QString &caption);

    // What the last chart drawn did (rows, marks, line segments).
    const TrendBodyResult &lastBody() const { return m_lastBody; }

private:
    void drawChart(const TrendChartKind &kind);

    ChartSurface &m_surface;
    MainServices &m_services;
    TrendBodyResult m_lastBody;
};
