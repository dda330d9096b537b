/*
 * Implements ChartCanvas without painting: every text, line and circle call is appended to a
 * public vector, so a test can inspect what a chart drew. clear() empties the three vectors and
 * counts the call, so after a redraw only the latest drawing is left. Font measures follow the
 * current font size, and every size passed to setFontSize is kept in order. The lookup helpers
 * match colours exactly and coordinates within an absolute 1e-6.
 */
#pragma once
// A chart picture that records what is drawn on it. Its font measures are
// simple: a character is 2/3 of the font size wide, a text line 4/3 of it
// high, so at 12 points the digit width w is 8 and the row height h 17.6.

#include "charts/ChartCanvas.h"

#include <QString>
#include <QVector>

#include <cmath>
#include <optional>

struct DrawnText {
    double x, y;
    QString text;
    Rgb colour;
};
struct DrawnLine {
    double x1, y1, x2, y2;
    Rgb colour;
};
struct DrawnCircle {
    double x, y, r;
    Rgb outline, fill;
};

class RecordingCanvas : public ChartCanvas {
public:
    explicit RecordingCanvas(double fontSize = 12) : m_font(fontSize) {}

    QVector<DrawnText> texts;
    QVector<DrawnLine> lines;
    QVector<DrawnCircle> circles;
    // clear() does not reset this list, so it holds every size set since construction, repeats
    // included.
    QVector<double> fontSizesSet;
    int clears = 0;

    void clear() override
    {
        ++clears;
        texts.clear();
        lines.clear();
        circles.clear();
    }
    double fontSize() const override { return m_font; }
    void setFontSize(double points) override
    {
        m_font = points;
        fontSizesSet << points;
    }
    // Counts QString units, so "12" at 12 points is 2 * 8 = 16 wide.
    double textWidth(const QString &text) const override { return text.size() * m_font * 2 / 3; }
    double textHeight(const QString &) const override { return m_font * 4 / 3; }
    // Inner sizes return these same values, so the canvas has no border or scroll bar to subtract.
    void setSize(double width, double height) override
    {
        m_width = width;
        m_height = height;
    }
    double width() const override { return m_width; }
    double height() const { return m_height; }
    double innerWidth() const override { return m_width; }
    double innerHeight() const override { return m_height; }
    void text(double x, double y, const QString &text, Rgb colour) override { texts.append({x, y, text, colour}); }
    void line(double x1, double y1, double x2, double y2, Rgb colour) override
    {
        lines.append({x1, y1, x2, y2, colour});
    }
    void circle(double x, double y, double r, Rgb outline, Rgb fill) override
    {
        circles.append({x, y, r, outline, fill});
    }

    // The texts printed with exactly this content.
    QVector<DrawnText> textsEqual(const QString &s) const
    {
        QVector<DrawnText> found;
        for (const DrawnText &t : texts)
            if (t.text == s)
                found << t;
        return found;
    }
    // Returns the first text at the point; later texts drawn at the same spot are not reported.
    std::optional<DrawnText> textAt(double x, double y) const
    {
        for (const DrawnText &t : texts)
            if (near(t.x, x) && near(t.y, y))
                return t;
        return std::nullopt;
    }
    QVector<DrawnLine> linesOf(Rgb colour) const
    {
        QVector<DrawnLine> found;
        for (const DrawnLine &l : lines)
            if (l.colour == colour)
                found << l;
        return found;
    }
    // Endpoints are matched in order, so a line recorded from (x2,y2) to (x1,y1) is not found.
    bool hasLine(double x1, double y1, double x2, double y2, Rgb colour) const
    {
        for (const DrawnLine &l : lines)
            if (l.colour == colour && near(l.x1, x1) && near(l.y1, y1) && near(l.x2, x2) && near(l.y2, y2))
                return true;
        return false;
    }
    static bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

private:
    double m_font;
    double m_width = 0, m_height = 0;
};
