/*
 * Works out the scroll bar ranges and picture positions of the chart frame. setVerticalRange
 * derives the vertical range and the base top from the body and frame heights. setVerticalValue
 * then places the body relative to that base, so a range must be set first. layout runs the whole
 * set-up and resets the horizontal bar; the two relayout methods redo only the vertical part.
 */
#include "charts/ChartFrameLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Whole twips, halves to the even neighbour.
int whole(double x) { return int(std::nearbyint(x)); }
}  // namespace

bool ChartFrameLayout::setVerticalRange(const Sizes &s)
{
    if (s.bodyHeight <= s.frameHeight) {
        m_p.bodyTop = 0;
        m_v.visible = false;
        return false;
    }
    // This is negative when the body is taller, with its bottom meeting the frame's bottom: a
    // frame of 3000 and a body of 5000 give -2000.
    m_p.bodyTop = s.frameHeight - s.bodyHeight;
    m_baseTop = m_p.bodyTop;
    m_v.visible = true;
    // Example: a body of 5000, a frame of 3000 and a minimum of 0 give (2000 + 0) / 20 = 100
    // units. At 100 the body sits at baseTop; at 0 it sits at 0, its top in view.
    m_v.maximum = std::max(m_v.minimum, whole((s.bodyHeight - s.frameHeight + m_v.minimum) / kVerticalUnit));
    m_v.value = std::clamp(m_v.value, m_v.minimum, m_v.maximum);
    return true;
}

void ChartFrameLayout::verticalSetup(const Sizes &s)
{
    if (setVerticalRange(s))
        setVerticalValue(m_v.maximum);
}

void ChartFrameLayout::layout(const Sizes &s)
{
    verticalSetup(s);
    m_bodyLeft = s.bodyLeft;
    m_p.bodyLeft = m_bodyLeft;
    m_p.headLeft = m_p.bodyLeft;
    m_p.vBar = QRectF(s.frameWidth - 4.0 / 3.0 * s.vBarWidth, 0, s.vBarWidth, s.frameHeight);
    m_p.hBar = QRectF(0, s.frameHeight - s.hBarHeight, s.frameWidth - 5.0 / 4.0 * s.vBarWidth, s.hBarHeight);
    // Like a scroll bar, the horizontal one moves the pictures only when its value changes.
    if (m_h.value != m_h.minimum)
        setHorizontalValue(m_h.minimum);
    if (s.bodyWidth > s.frameWidth) {
        m_h.visible = true;
        // Example: a body of 9000, a frame of 5000 and a bar of 300 give 4300 / 400 = 10.75,
        // rounded to 11.
        m_h.maximum = whole((s.bodyWidth - s.frameWidth + s.vBarWidth) / kHorizontalUnit);
    } else {
        m_h.visible = false;
    }
    m_p.grid = QRectF(0, 0, s.frameWidth, s.frameHeight);
    m_p.redraw = QRectF(std::min(s.headWidth, s.frameWidth) / 2, (s.frameHeight - s.redrawHeight) / 2, s.redrawWidth,
                        s.redrawHeight);
    m_p.progress = QRectF((s.frameWidth - s.progressWidth) / 2, (s.frameHeight - s.progressHeight) / 2,
                          s.progressWidth, s.progressHeight);
}

void ChartFrameLayout::relayoutKeepingValue(const Sizes &s)
{
    if (!setVerticalRange(s))
        return;
    const int kept = m_v.value;
    // Each call moves the body the way a bar change would, and the kept value, clamped to the new
    // range, decides where it ends.
    setVerticalValue(m_v.minimum);
    setVerticalValue(m_v.maximum);
    setVerticalValue(kept);
}

void ChartFrameLayout::relayoutKeepingPosition(const Sizes &s)
{
    // Taken before the new range; a bar with no range is at its end.
    const double fraction = m_v.maximum > 0 ? double(m_v.value) / m_v.maximum : 1.0;
    if (!setVerticalRange(s))
        return;
    setVerticalValue(m_v.minimum);
    setVerticalValue(m_v.maximum);
    // Example: a value of 50 of a maximum of 100 is 0.5, so a new maximum of 140 gives 70.
    setVerticalValue(whole(m_v.maximum * fraction));
}

void ChartFrameLayout::setVerticalValue(int value)
{
    m_v.value = std::clamp(value, m_v.minimum, m_v.maximum);
    m_p.bodyTop = m_baseTop + float(m_v.maximum - m_v.value) * kVerticalUnit;
}

void ChartFrameLayout::setHorizontalValue(int value)
{
    m_h.value = std::clamp(value, m_h.minimum, std::max(m_h.minimum, m_h.maximum));
    // One horizontal unit moves the edge 20 vertical units (400 twips), and the result is rounded
    // to whole 20-twip steps. Example: -210 / 20 - 40 = -50.5 rounds to -50, giving -1000.
    m_p.bodyLeft = kVerticalUnit * float(whole(m_bodyLeft / kVerticalUnit - 20.0 * m_h.value));
    m_p.headLeft = m_p.bodyLeft;
}

void ChartFrameLayout::wheelNotch(bool towardUser)
{
    if (!m_v.visible)
        return;
    const int next = towardUser ? m_v.value + kWheelStep : m_v.value - kWheelStep;
    setVerticalValue(std::clamp(next, m_v.minimum, m_v.maximum));
}

// At 6 points: -210 * 6 / 12 = -105.
float ChartFrameLayout::bodyLeftFor(double fontSize) { return float(kBodyLeft * fontSize / 12.0); }

// Zooming out steps by 1 and zooming in by 2, held to 6..30.
int ChartFrameLayout::zoomedOut(int fontSize) { return std::max(fontSize - 1, kMinFontSize); }

int ChartFrameLayout::zoomedIn(int fontSize) { return std::min(fontSize + 2, kMaxFontSize); }
