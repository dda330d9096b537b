// The chart frame's layout in twips: the vertical bar's range from the body's
// overhang, the body hanging from the frame's bottom, wheel notches, the
// horizontal shift, and the zoom's font steps and bar positions.
#include "charts/ChartFrameLayout.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

ChartFrameLayout::Sizes sizes(float bodyHeight, float frameHeight = 3000)
{
    ChartFrameLayout::Sizes s;
    s.frameWidth = 12000;
    s.frameHeight = frameHeight;
    s.bodyWidth = 12000 - 255;
    s.bodyHeight = bodyHeight;
    s.headWidth = 12000;
    s.vBarWidth = 255;
    s.hBarHeight = 255;
    s.redrawWidth = 900;
    s.redrawHeight = 375;
    s.progressWidth = 3000;
    s.progressHeight = 300;
    return s;
}

TEST(ChartFrameLayout, BodyThatFitsHidesTheBarAndSitsAtTop)
{
    ChartFrameLayout l;
    l.layout(sizes(3000));
    EXPECT_FALSE(l.vertical().visible);
    EXPECT_EQ(l.placement().bodyTop, 0);
    EXPECT_EQ(l.placement().bodyLeft, -210);
    EXPECT_EQ(l.placement().headLeft, -210);
    // The wheel does nothing to a body that fits.
    l.wheelNotch(false);
    EXPECT_EQ(l.placement().bodyTop, 0);
}

TEST(ChartFrameLayout, TallBodyShowsLatestRowsAndWheelSteps)
{
    ChartFrameLayout l;
    l.layout(sizes(4000));
    ASSERT_TRUE(l.vertical().visible);
    EXPECT_EQ(l.vertical().maximum, 50);
    EXPECT_EQ(l.vertical().value, 50);
    EXPECT_EQ(l.baseTop(), -1000);
    EXPECT_EQ(l.placement().bodyTop, -1000);

    struct Step {
        bool towardUser;
        int value;
        float top;
    };
    const QList<Step> steps = {
        {true, 50, -1000},  // at the end already
        {false, 40, -800},  // a notch away: 200 twips down
        {false, 30, -600},
        {true, 40, -800},
        {false, 30, -600}, {false, 20, -400}, {false, 10, -200}, {false, 0, 0},
        {false, 0, 0},  // at the minimum it stays
    };
    for (const Step &s : steps) {
        l.wheelNotch(s.towardUser);
        EXPECT_EQ(l.vertical().value, s.value);
        EXPECT_EQ(l.placement().bodyTop, s.top);
    }
    l.setVerticalValue(25);
    EXPECT_EQ(l.placement().bodyTop, -1000 + 25 * 20);
}

TEST(ChartFrameLayout, PartsOfTheFrame)
{
    ChartFrameLayout l;
    l.layout(sizes(5000));
    const auto &p = l.placement();
    EXPECT_FLOAT_EQ(p.vBar.left(), 12000 - 4.0f / 3 * 255);
    EXPECT_EQ(p.vBar.top(), 0);
    EXPECT_EQ(p.vBar.height(), 3000);
    EXPECT_EQ(p.hBar.left(), 0);
    EXPECT_EQ(p.hBar.top(), 3000 - 255);
    EXPECT_FLOAT_EQ(p.hBar.width(), 12000 - 5.0f / 4 * 255);
    EXPECT_EQ(p.grid, QRectF(0, 0, 12000, 3000));
    EXPECT_EQ(p.redraw, QRectF(6000, (3000 - 375) / 2.0, 900, 375));
    EXPECT_EQ(p.progress, QRectF(4500, 1350, 3000, 300));
    // The body is narrower than the frame: no horizontal bar.
    EXPECT_FALSE(l.horizontal().visible);
}

TEST(ChartFrameLayout, WideBodyShowsHorizontalBar)
{
    ChartFrameLayout l;
    auto s = sizes(5000);
    s.bodyWidth = 14000;
    l.layout(s);
    ASSERT_TRUE(l.horizontal().visible);
    EXPECT_EQ(l.horizontal().maximum, 6);  // (14000 - 12000 + 255) / 400 = 5.64
    for (const int v : {0, 1, 3, 6}) {
        l.setHorizontalValue(v);
        EXPECT_EQ(l.placement().bodyLeft, -200 - 400 * v) << v;
        EXPECT_EQ(l.placement().headLeft, l.placement().bodyLeft);
    }
    // A new layout puts the bar back at its start.
    l.layout(s);
    EXPECT_EQ(l.horizontal().value, 0);
    EXPECT_EQ(l.placement().bodyLeft, -200);
}

TEST(ChartFrameLayout, BodyLeftFollowsTheFont)
{
    EXPECT_EQ(ChartFrameLayout::bodyLeftFor(12), -210);
    EXPECT_EQ(ChartFrameLayout::bodyLeftFor(6), -105);
    EXPECT_EQ(ChartFrameLayout::bodyLeftFor(20), -350);
    ChartFrameLayout l;
    auto s = sizes(5000);
    s.bodyWidth = 14000;
    s.bodyLeft = -105;
    l.layout(s);
    EXPECT_EQ(l.placement().bodyLeft, -105);
    l.setHorizontalValue(1);
    EXPECT_EQ(l.placement().bodyLeft, -500);  // 20 x whole(-5.25 - 20)
}

TEST(ChartFrameLayout, ZoomFontSteps)
{
    struct Case {
        int from, out, in;
    };
    for (const Case &c : {Case{12, 11, 14}, Case{6, 6, 8}, Case{7, 6, 9}, Case{29, 28, 30}, Case{30, 29, 30},
                          Case{20, 19, 22}}) {
        EXPECT_EQ(ChartFrameLayout::zoomedOut(c.from), c.out) << c.from;
        EXPECT_EQ(ChartFrameLayout::zoomedIn(c.from), c.in) << c.from;
    }
}

TEST(ChartFrameLayout, ZoomInKeepsTheRelativePosition)
{
    ChartFrameLayout l;
    l.layout(sizes(4000));  // maximum 50
    l.setVerticalValue(25);
    l.relayoutKeepingPosition(sizes(5000));  // maximum 100
    EXPECT_EQ(l.vertical().maximum, 100);
    EXPECT_EQ(l.vertical().value, 50);
    EXPECT_EQ(l.placement().bodyTop, -2000 + 50 * 20);
}

TEST(ChartFrameLayout, ZoomInFromABarWithoutRangeEndsAtTheLatestRows)
{
    ChartFrameLayout l;
    l.layout(sizes(3010));  // overhang 10 twips: maximum 0 (half to even)
    ASSERT_TRUE(l.vertical().visible);
    ASSERT_EQ(l.vertical().maximum, 0);
    l.relayoutKeepingPosition(sizes(4000));
    EXPECT_EQ(l.vertical().maximum, 50);
    EXPECT_EQ(l.vertical().value, 50);
    EXPECT_EQ(l.placement().bodyTop, -1000);
}

TEST(ChartFrameLayout, ZoomOutKeepsTheValue)
{
    ChartFrameLayout l;
    l.layout(sizes(5000));  // maximum 100
    l.setVerticalValue(30);
    l.relayoutKeepingValue(sizes(4000));  // maximum 50
    EXPECT_EQ(l.vertical().value, 30);
    EXPECT_EQ(l.placement().bodyTop, -1000 + 20 * 20);
    // A value past the new end is brought to it.
    l.setVerticalValue(50);
    l.relayoutKeepingValue(sizes(3400));  // maximum 20
    EXPECT_EQ(l.vertical().value, 20);
    EXPECT_EQ(l.placement().bodyTop, -400);
    // A body that now fits hides the bar.
    l.relayoutKeepingValue(sizes(2000));
    EXPECT_FALSE(l.vertical().visible);
    EXPECT_EQ(l.placement().bodyTop, 0);
}

}  // namespace
