/*
 * Computes the single-bar chart's geometry in twips from the control's size: the caption sits at
 * the bottom, the line above it, and the bar stands on the line.
 */
#include "widgets/BarChartLayout.h"

#include <algorithm>
#include <cmath>

BarChartLayout BarChartLayout::Draw(float W, float H, qint32 max, qint32 value, const Measure &measure)
{
    BarChartLayout r;
    // The first size at which the caption is as wide as the control, less 3
    // (20 - 3 when none is).
    int size = 8;
    // If the caption first reaches W at size 12, its font is 9; if no size reaches W, the loop
    // leaves 21, which is cut to 20, giving 17.
    for (; size <= 20; ++size)
        if (measure(size).width() >= W)
            break;
    if (size > 20)
        size = 20;
    r.captionFontSize = size - 3;
    const QSizeF cap = measure(r.captionFontSize);
    const double capTop = H - cap.height() - 100;
    r.caption = QRectF((W - cap.width()) / 2, capTop, cap.width(), cap.height());

    const double lineTop = capTop - kLineHeight - 50;
    r.line = QRectF(0, lineTop, W, kLineHeight);

    const double barWidth = W * 0.65;
    double barHeight = 1;
    if (max != 0 && value != 0) {
        const double share = std::min(double(value) / double(max), 1.0);
        // Value 30 of max 120 on a lineTop of 2000 gives 500 twips; a share above 1 is capped.
        barHeight = std::max(1.0, std::nearbyint(lineTop * share));
    }
    r.bar = QRectF((W - barWidth) / 2, lineTop - barHeight, barWidth, barHeight);

    // At max 0, any value of 0 or more takes the dark red.
    if (double(value) >= double(max) / 2) {
        r.barBack = darkRed();
        r.barFore = QColor(255, 255, 255);
    } else {
        r.barBack = lightBlue();
        r.barFore = QColor(0, 0, 0);
    }
    r.valueFontSize = std::max(8, r.captionFontSize - 2);
    r.barCaption = QString::number(value) + QStringLiteral("次");
    return r;
}
