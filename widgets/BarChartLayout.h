#pragma once
// How the single-bar chart lays out its three labels (in twips): the caption
// under a base line, sized to fill the control's width and then made three
// points smaller, and the bar standing on the line with the share of Value in
// Max as its height. The caption's size at a font size comes from the caller,
// which knows the font.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

struct BarChartLayout {
    // Size of the caption label (it sizes itself to its text) at a font size, in twips.
    using Measure = std::function<QSizeF(int fontSize)>;

    static constexpr float kLineHeight = 30;

    int captionFontSize = 0;
    QRectF caption;
    QRectF line;
    QRectF bar;
    QColor barBack;
    QColor barFore;
    int valueFontSize = 0;
    QString barCaption;

    static BarChartLayout Draw(float W, float H, qint32 max, qint32 value, const Measure &measure);

    static QColor darkRed() { return QColor(192, 0, 0); }     // &HC0
    static QColor lightBlue() { return QColor(128, 128, 255); } // &HFF8080
};
