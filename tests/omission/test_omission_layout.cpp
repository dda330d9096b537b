#include "omission/OmissionLayout.h"

#include <gtest/gtest.h>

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
    const Group g = drawYLFXGroup(500, 2560, 9, NumberOmission{5, 9, 4, 2, 6});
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
        const Group g = drawYLFXGroup(500, 2560, 9, c.f);
        EXPECT_EQ(g.currentAboveAverage, c.red) << c.f.current;
        EXPECT_EQ(g.averageInFront, c.averageInFront) << c.f.average;
    }
}

TEST(OmissionLayout, BallInNarrowGroups)
{
    const NumberOmission f{5, 9, 4, 2, 0};
    // 330 + 84 is not below 400: centred in the group at its own size.
    Group g = drawYLFXGroup(400, 2560, 9, f);
    EXPECT_EQ(g.ball, QRectF(35, 2200 - 330, 330, 330));
    // Narrower than the ball: a square as wide as the group.
    g = drawYLFXGroup(300, 2560, 9, f);
    EXPECT_EQ(g.ball, QRectF(0, 2200 - 300, 300, 300));
}

}  // namespace
