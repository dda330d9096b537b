#pragma once
// Where the parts of the chart frame go and how the body scrolls, in twips:
// the body hangs from the frame's bottom edge with the latest draws in view,
// the vertical bar moves it 20 twips a unit, the horizontal bar 400 twips a
// unit, the mouse wheel 10 units a notch. The panel feeds in the sizes and
// applies the positions; no widget is touched here.

#include <QRectF>

struct ChartScrollBar {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool visible = false;
};

class ChartFrameLayout {
public:
    static constexpr float kVerticalUnit = 20;     // twips per unit of the vertical bar
    static constexpr float kHorizontalUnit = 400;  // twips per unit of the horizontal bar
    static constexpr int kWheelStep = 10;          // vertical units per wheel notch
    // The body's left edge at the designed 12 points: it hides the picture's
    // margin left of the issue digits.
    static constexpr float kBodyLeft = -210;
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 30;

    // Sizes the layout reads.
    struct Sizes {
        float frameWidth = 0, frameHeight = 0;  // the chart frame fills the panel
        float bodyWidth = 0, bodyHeight = 0;
        float headWidth = 0;
        float vBarWidth = 0, hBarHeight = 0;
        float redrawWidth = 0, redrawHeight = 0;
        float progressWidth = 0, progressHeight = 0;
        float bodyLeft = kBodyLeft;
    };
    // Positions it writes.
    struct Placement {
        float bodyLeft = kBodyLeft, bodyTop = 0;
        float headLeft = kBodyLeft;
        QRectF vBar, hBar, grid, redraw, progress;
    };

    // The whole frame: bars, grid, redraw button and progress, and the body
    // put with its latest rows in view.
    void layout(const Sizes &sizes);
    // After a zoom's redraw: the vertical set-up again, the bar keeping its
    // value (zoom out) or its relative position (zoom in).
    void relayoutKeepingValue(const Sizes &sizes);
    void relayoutKeepingPosition(const Sizes &sizes);

    // The bars' change handlers.
    void setVerticalValue(int value);
    void setHorizontalValue(int value);
    // One wheel notch: toward the user shows later rows. Nothing while the
    // body fits the frame (the bar is hidden).
    void wheelNotch(bool towardUser);

    // The body's left edge for a chart font: kBodyLeft in proportion to the
    // size, so that a small font does not lose its first digits to it.
    static float bodyLeftFor(double fontSize);

    static int zoomedOut(int fontSize);
    static int zoomedIn(int fontSize);

    const ChartScrollBar &vertical() const { return m_v; }
    const ChartScrollBar &horizontal() const { return m_h; }
    const Placement &placement() const { return m_p; }
    // The body's top when its bottom edge meets the frame's.
    float baseTop() const { return m_baseTop; }

private:
    // The vertical bar's range for the body; false (bar hidden, body at the
    // top) when the body fits the frame.
    bool setVerticalRange(const Sizes &s);
    void verticalSetup(const Sizes &s);

    ChartScrollBar m_v;
    ChartScrollBar m_h;
    Placement m_p;
    float m_baseTop = 0;
    float m_bodyLeft = kBodyLeft;
};
