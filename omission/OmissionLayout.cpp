/*
 * Computes the omission page's geometry in twips: pageFrame and group place the frame and its
 * eleven equal columns, pageTops and barScale fix one bar scale shared by all groups, and
 * drawYLFXGroup stands a group's bars on its base line with the ball above the current bar.
 */
#include "omission/OmissionLayout.h"

#include <algorithm>
#include <cmath>

namespace OmissionLayout {

namespace {
double whole(double x) { return std::nearbyint(x); }  // halves to even
}  // namespace

QRectF pageFrame(double panelWidth, double panelHeight)
{
    return QRectF(kFrameLeft, kFrameTop, panelWidth - 2.5 * kFrameLeft, panelHeight - kFrameTop - 100);
}

QRectF group(int n, double frameWidth, double frameHeight)
{
    // Example: a frame 8812.5 wide gives w = 801, so group 3 starts at 2 * 801 + 80.1 = 1682.1 and
    // is 640.8 wide.
    const double w = whole(frameWidth / 11);
    return QRectF((n - 1) * w + 0.1 * w, 0.1 * frameHeight, 0.8 * w, 0.8 * frameHeight);
}

int barScale(int scaleMax, int ownLongest)
{
    const int s = scaleMax < ownLongest ? ownLongest : scaleMax;
    // Example: scaleMax 20 and own longest 25 give (25 + 1) * 1.1 = 28.6, rounded to 29.
    return int(whole((s + 1) * 1.1));
}

PageTops pageTops(const OmissionFigures &figures)
{
    PageTops t;
    t.figure = figures.scaleMax;
    for (int n = 1; n <= 11; ++n) {
        const NumberOmission &f = figures[n];
        t.figure = std::max({t.figure, f.longest, f.average, f.current});
        t.current = std::max(t.current, f.current);
    }
    return t;
}

double barScale(const PageTops &page, int ownLongest, double a, double ball)
{
    const double s = barScale(page.figure, ownLongest);
    // The current bar a / S * current high, its ball on top of it.
    const double room = a - ball;
    // Example: a = 3000, ball 330, tallest current 40: ceil(120000 / 2670) = 45 beats a scale of
    // 29, so that bar is 3000 / 45 * 40 = 2666.7 high and its ball fits in the 2670 left.
    return room > 0 ? std::max(s, std::ceil(page.current * a / room)) : s;
}

Group drawYLFXGroup(double W, double H, const PageTops &page, const NumberOmission &f)
{
    Group g;
    g.caption = QRectF(0, H - 285, W, 240);
    g.line = QRectF(0, H - 360, W, 30);

    // Bars stand on a, the top of the base line, and grow toward 0.
    const double a = whole(H - 360);
    const double side = std::min(kBallTwips, W);
    const double s = barScale(page, f.longest, a, side);
    const auto bar = [&](double left, double width, int value) {
        const double height = s > 0 ? a / s * value : 0;
        return QRectF(left, a - height, width, height);
    };
    g.longest = bar(W * 30 / 500, W * 105 / 500, f.longest);
    g.average = bar(W * 30 / 500, W * 105 / 500, f.average);
    g.current = bar(W * 200 / 500, W * 240 / 500, f.current);
    g.currentAboveAverage = f.current > f.average;
    g.averageInFront = f.average <= f.longest;

    // On the current bar, centred on it when the ball fits beside the longest
    // bar; otherwise centred in the group, and no wider than the group.
    double left = g.current.left() + whole((g.current.width() - side) / 2);
    if (!(kBallTwips + g.longest.width() < W))
        left = (W - side) / 2;
    g.ball = QRectF(left, g.current.top() - side, side, side);
    return g;
}

}  // namespace OmissionLayout
