#pragma once
// What the trend charts draw on: a picture that keeps what is drawn on it
// until it is cleared, prints text with its top left corner at a point, draws
// lines and circles, and measures text in its current font. The window's
// pictures implement it with a painter; tests record the calls instead.
// Positions and sizes are in the picture's own units (any unit, used
// throughout: every position of a chart follows from the text measures and
// the inner size).

#include <QString>

// A colour as 0xRRGGBB.
using Rgb = quint32;

constexpr Rgb rgb(int r, int g, int b)
{
    return (Rgb(r & 0xff) << 16) | (Rgb(g & 0xff) << 8) | Rgb(b & 0xff);
}
constexpr int rgbRed(Rgb c) { return int((c >> 16) & 0xff); }
constexpr int rgbGreen(Rgb c) { return int((c >> 8) & 0xff); }
constexpr int rgbBlue(Rgb c) { return int(c & 0xff); }

namespace ChartColours {
inline constexpr Rgb blue = rgb(0, 0, 255);
inline constexpr Rgb black = rgb(0, 0, 0);
inline constexpr Rgb darkGrey = rgb(64, 64, 64);
inline constexpr Rgb lightGrey = rgb(192, 192, 192);
inline constexpr Rgb red = rgb(255, 0, 0);
// Background of the head strip.
inline constexpr Rgb headStrip = rgb(192, 192, 255);
}  // namespace ChartColours

class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;

    // Wipes the drawing; the background colour stays.
    virtual void clear() = 0;

    virtual double fontSize() const = 0;  // points
    virtual void setFontSize(double points) = 0;
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;

    // The outer size; the inner size is what can be drawn on.
    virtual void setSize(double width, double height) = 0;
    virtual double width() const = 0;
    virtual double innerWidth() const = 0;
    virtual double innerHeight() const = 0;

    // Text with its top left corner at (x, y).
    virtual void text(double x, double y, const QString &text, Rgb colour) = 0;
    virtual void line(double x1, double y1, double x2, double y2, Rgb colour) = 0;
    // A circle centred at (x, y): the outline in one colour, the inside in another.
    virtual void circle(double x, double y, double radius, Rgb outline, Rgb fill) = 0;
};
