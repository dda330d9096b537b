#include "omission/OmissionLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace OmissionLayout;

TEST(OmissionLayout, GroupsAcrossThePageFrame)
{
    EXPECT_EQ(pageFrame(12600, 3615), QRectF(75, 420, 12412.5, 3095));
    EXPECT_EQ(group(1, 11000, 3000), QRectF(100, 300, 800, 2400));
    EXPECT_EQ(group(11, 11000, 3000), QRectF(10100, 300, 800, 2400));
    // frame / 11 is rounded first: 12412.5 / 11 = 1128.4 gives 1128.
    EXPECT_DOUBLE_EQ(group(2, 12412.5, 3095).left(), 1128 + 112.8);
}

TEST(OmissionLayout, ScaleIsATenthAboveTheLargestLongestPlusOne)
{
    const struct {
        int scaleMax, own, scale;
    } cases[] = {
        {9, 3, 11}, {0, 0, 1}, {4, 0, 6}, {3, 9, 11}, {19, 19, 22}, {99, 5, 110},
    };
    for (const auto &c : cases)
        EXPECT_EQ(barScale(c.scaleMax, c.own), c.scale) << c.scaleMax << " " << c.own;
}

TEST(OmissionLayout, BarsStandOnTheLineInProportionToTheScale)
{
    // A 500 x 2560 group: a = 2200; with the largest longest omission 9 the scale is 11.
    const Group g = drawYLFXGroup(500, 2560, PageTops{9, 6}, NumberOmission{5, 9, 4, 2, 6});
    EXPECT_EQ(g.line, QRectF(0, 2200, 500, 30));
    EXPECT_EQ(g.caption.top(), 2275);
    EXPECT_EQ(g.longest, QRectF(30, 400, 105, 1800));  // 9/11 of 2200
    EXPECT_EQ(g.average, QRectF(30, 1400, 105, 800));
    EXPECT_EQ(g.current, QRectF(200, 1000, 240, 1200));
    EXPECT_TRUE(g.currentAboveAverage);
    EXPECT_TRUE(g.averageInFront);
    // The ball fits beside the longest bar: on the current bar, centred on it.
    EXPECT_EQ(g.ball, QRectF(155, 670, 330, 330));
}

TEST(OmissionLayout, CurrentBarColourAndWhichBarIsInFront)
{
    const struct {
        NumberOmission f;
        bool red, averageInFront;
    } cases[] = {
        {{4, 6, 3, 1, 3}, false, true},  // current equals average
        {{4, 6, 3, 1, 4}, true, true},
        {{4, 6, 3, 1, 2}, false, true},
        {{3, 3, 4, 1, 0}, false, false},  // average above the longest
        {{0, 0, 0, 0, 0}, false, true},
    };
    for (const auto &c : cases) {
        const Group g = drawYLFXGroup(500, 2560, PageTops{9, 4}, c.f);
        EXPECT_EQ(g.currentAboveAverage, c.red) << c.f.current;
        EXPECT_EQ(g.averageInFront, c.averageInFront) << c.f.average;
    }
}

TEST(OmissionLayout, BallInNarrowGroups)
{
    const NumberOmission f{5, 9, 4, 2, 0};
    // 330 + 84 is not below 400: centred in the group at its own size.
    Group g = drawYLFXGroup(400, 2560, PageTops{9, 0}, f);
    EXPECT_EQ(g.ball, QRectF(35, 2200 - 330, 330, 330));
    // Narrower than the ball: a square as wide as the group.
    g = drawYLFXGroup(300, 2560, PageTops{9, 0}, f);
    EXPECT_EQ(g.ball, QRectF(0, 2200 - 300, 300, 300));
}

// The figures of every number over a window of the given draws.
OmissionFigures figuresOf(const std::vector<WindowDraw> &draws)
{
    OmissionCounter counter;
    for (const WindowDraw &d : draws)
        counter.add(d);
    return counter.figures();
}

TEST(OmissionLayout, EveryBarAndBallStayInsideTheGroupAtAnyHistoryLength)
{
    std::mt19937 rng(5);
    std::vector<WindowDraw> draws;
    // From a single draw (six numbers never drawn: current omission 1, longest
    // 0) to a long history, and a number that stays away far past every
    // longest omission before it.
    for (int length : {1, 2, 3, 5, 8, 20, 60, 400}) {
        while (int(draws.size()) < length) {
            std::array<std::uint8_t, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            std::shuffle(pool.begin(), pool.end(), rng);
            draws.push_back({pool[0], pool[1], pool[2], pool[3], pool[4]});
        }
        std::vector<std::vector<WindowDraw>> windows = {draws, draws};
        for (int k = 0; k < length; ++k)
            windows[1].push_back({1, 2, 3, 4, 5});
        for (const std::vector<WindowDraw> &window : windows) {
            const OmissionFigures f = figuresOf(window);
            for (const double W : {500.0, 800.0, 300.0}) {
                for (const double H : {2476.0, 1600.0}) {
                    for (int n = 1; n <= 11; ++n) {
                        const Group g = drawYLFXGroup(W, H, pageTops(f), f[n]);
                        const std::string what = std::to_string(window.size()) + " draws, number " + std::to_string(n) +
                                                 ", group " + std::to_string(W) + " x " + std::to_string(H);
                        // A bar of 0 is an empty rectangle on the line: compared edge by edge.
                        for (const QRectF &r : {g.longest, g.average, g.current, g.ball}) {
                            EXPECT_GE(r.left(), 0) << what;
                            EXPECT_GE(r.top(), 0) << what;
                            EXPECT_LE(r.right(), W) << what;
                            EXPECT_LE(r.bottom(), g.line.top()) << what;
                        }
                        EXPECT_EQ(g.current.bottom(), g.line.top()) << what;
                        EXPECT_EQ(g.ball.bottom(), g.current.top()) << what;
                    }
                }
            }
        }
    }
}

TEST(OmissionLayout, TheScaleCoversTheLargestFigureDrawnAndTheBall)
{
    // The design's scale while every figure is below the largest longest omission.
    EXPECT_EQ(barScale(PageTops{9, 6}, 3, 2200, 330), 11);
    // A current omission past it sets the scale.
    EXPECT_EQ(barScale(PageTops{12, 2}, 3, 2200, 330), 14);
    // A current bar near the top leaves room for its ball: 9 / S of 2200 at most 1870.
    EXPECT_EQ(barScale(PageTops{9, 9}, 9, 2200, 330), 11);
    EXPECT_EQ(barScale(PageTops{10, 10}, 9, 2200, 330), 12);
    EXPECT_EQ(barScale(PageTops{10, 10}, 9, 2200, 1000), 19);
    // A group too low for the ball keeps the design's scale.
    EXPECT_EQ(barScale(PageTops{9, 9}, 9, 300, 330), 11);

    OmissionFigures f;
    f.scaleMax = 4;
    f.numbers[3] = {3, 4, 5, 1, 2};
    f.numbers[7] = {0, 0, 0, 0, 6};
    const PageTops t = pageTops(f);
    EXPECT_EQ(t.figure, 6);
    EXPECT_EQ(t.current, 6);
}

}  // namespace
