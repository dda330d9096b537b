#pragma once
// Where the omission page puts its number groups and what each group holds,
// in twips: the groups side by side across the page, and inside a group the
// number under a base line with three bars standing on the line (longest and
// average omission at the same place, the current omission beside them) and
// the ball on top of the current bar.

#include "omission/NumberOmission.h"

#include <QRectF>
#include <QSizeF>

namespace OmissionLayout {

inline constexpr double kFrameLeft = 75;
inline constexpr double kFrameTop = 420;
// The ball picture as drawn at design, 22 pixels.
inline constexpr double kBallTwips = 330;

// The page frame inside a chart panel of the given size.
QRectF pageFrame(double panelWidth, double panelHeight);
// Group n (1..11) inside the page frame.
QRectF group(int n, double frameWidth, double frameHeight);

struct Group {
    QRectF caption;
    QRectF line;
    QRectF longest;
    QRectF average;
    QRectF current;
    QRectF ball;
    // The current bar turns red when the current omission exceeds the average.
    bool currentAboveAverage = false;
    // The longest and the average bar share their place; the shorter one is
    // drawn in front so both stay visible.
    bool averageInFront = true;
};

// The largest figures drawn on the page: the scale of every group covers them.
struct PageTops {
    int figure = 0;   // the largest figure drawn: a longest, average or current omission
    int current = 0;  // the largest current omission, whose bar carries a ball
};
PageTops pageTops(const OmissionFigures &figures);

// The layout of a group W x H for a number's figures.
Group drawYLFXGroup(double W, double H, const PageTops &page, const NumberOmission &figures);

// A tenth above the largest longest omission plus one, so the tallest bar
// stays below the group's top.
int barScale(int scaleMax, int ownLongest);
// The scale the bars of every group are measured against: barScale of the
// largest figure drawn (a number never drawn in a short history has a current
// omission past every longest one), and so large that the tallest current bar
// leaves room for its ball of side `ball` under the top of a height a.
double barScale(const PageTops &page, int ownLongest, double a, double ball);

}  // namespace OmissionLayout
