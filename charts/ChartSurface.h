#pragma once
// The chart panel as the chart dispatcher sees it: the panel with its chart
// frame (head strip and body pictures, progress display) and the ratio grid.
// The window's panel implements it; tests record what is asked of it.

#include "charts/ChartCanvas.h"

class Progress;

class ChartSurface {
public:
    virtual ~ChartSurface() = default;

    // The whole panel under the condition page.
    virtual void setPanelVisible(bool visible) = 0;
    // The frame with the chart's head strip, body, scroll bars and redraw button.
    virtual void setChartFrameVisible(bool visible) = 0;
    virtual void setRatioGridVisible(bool visible) = 0;
    // While a chart is drawn the body takes no clicks (no zoom meanwhile).
    virtual void setBodyEnabled(bool enabled) = 0;

    virtual ChartCanvas &head() = 0;
    virtual ChartCanvas &body() = 0;
    // The frame's width and the vertical scroll bar's, in the pictures' units.
    virtual double frameWidth() const = 0;
    virtual double vScrollWidth() const = 0;
    // The body is hidden and put at the head strip's top while it is drawn,
    // and shown again when it is done, also after a failure.
    virtual void beginBody() = 0;
    virtual void endBody() = 0;
    // Shows how far the body has got.
    virtual Progress &progress() = 0;

    // Lays the panel out to its size (scroll bars from the picture sizes).
    virtual void layoutPanel() = 0;
    // Fills the ratio grid anew from the history.
    virtual void showRatioGrid() = 0;
};
