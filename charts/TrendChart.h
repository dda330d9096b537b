#pragma once
// Draws one trend chart: the frozen head strip (title and column heads) and
// the body, one ruled row per draw, oldest at the top: the issue, the value,
// a round mark in the value's column with the value beside it, a line joining
// the marks from row to row, and the red footer with the condition setting.
// Every position is a multiple of the row height h and the digit width w
// measured on the picture being drawn.

#include "charts/ChartCanvas.h"
#include "charts/TrendChartKind.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

#include <optional>

class Progress;

struct TrendRow {
    qint32 issue = 0;
    QVariant value;
};

// What the last body drawing did, for the panel and for tests.
struct TrendBodyResult {
    int rows = 0;
    int marks = 0;     // rows drawn with a mark
    int segments = 0;  // trend line segments
};

class TrendChart {
public:
    // Rows a chart shows at most.
    static constexpr int kMaxRows = 200;
    // Fonts above this are brought back to it before anything is measured.
    static constexpr double kMaxFontSize = 20;
    // Rows of the body past the draws: the header rows and the footer.
    static constexpr int kBodyExtraRows = 5;

    explicit TrendChart(TrendChartKind kind) : m_kind(std::move(kind)) {}
    const TrendChartKind &kind() const { return m_kind; }

    // The latest draws of the chart's column, oldest first: one query on the
    // key, whatever the size of the history. Throws DbError.
    static QVector<TrendRow> readRows(const QSqlDatabase &db, const QString &column, int limit = kMaxRows);
    // How many rows readRows gives: the latest draws up to limit, counted on
    // the key alone. Throws DbError.
    static int latestRowCount(const QSqlDatabase &db, int limit = kMaxRows);

    // The head strip, frameWidth wide and extraRows + 2 rows tall.
    void drawHead(ChartCanvas &head, double frameWidth, int extraRows = 0) const;
    // The body, width wide, ruled for the rows given and 5 rows more; the
    // progress goes through its four passes (0..4) and is finished at the end.
    TrendBodyResult drawBody(ChartCanvas &body, double width, const QVector<TrendRow> &rows,
                             const QString &footerText, Progress &progress) const;

    struct Measures {
        double h = 0;  // row height: 1.1 × the height of "1"
        double w = 0;  // digit width: the width of "1"
        double r = 0;  // mark radius: h / 3
    };
    // Caps the canvas's font and measures it.
    static Measures measure(ChartCanvas &canvas);

    // Row top of the i-th body row, counted from 1.
    static double rowTop(const Measures &m, int i) { return m.h * (i + 1); }
    // Left of the column of value k on a body whose inner width is innerWidth.
    double columnLeft(const Measures &m, double innerWidth, int k) const;
    // The issue as a row shows it: a space and its last six characters.
    static QString issueText(qint32 issue);

private:
    void drawHeaderRows(ChartCanvas &c, const Measures &m, double width, double nameX) const;

    TrendChartKind m_kind;
};
