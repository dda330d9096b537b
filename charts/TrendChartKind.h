#pragma once
// What a condition tab's chart panel shows, and the parameters of each trend
// chart. The charts come in two families drawn by one builder: the five
// fixed-field charts (sums, largest gap, span) and the value and pattern
// charts (AC value, repeats, head and tail sums and forms, temperatures...).
// They share the layout; where they differ the difference is a field here,
// set by the family's own constructor and never guessed from the other.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

enum class TrendFamily { FixedField, Value, Pattern };

struct TrendChartKind {
    TrendFamily family = TrendFamily::FixedField;
    // The column of 历史记录 drawn.
    QString column;
    // Blue title of the head strip and the body's header.
    QString title;
    // Printed beside "期号" in the head strip and in the body's header.
    QString nameText;

    // Positions in digit widths w.
    double headNameX = 11.8;  // fixed: 10.8 or 11.8 by chart; value and pattern: 11.3
    double bodyNameX = 11.8;  // fixed: 11.8, 10.8 for the largest gap; value and pattern: 11.8
    double split = 19.5;      // left edge of the value area: 19.5, or 20/24/27 for the patterns
    // Where the rule under the body's title starts: at the split (fixed
    // field) or at 19.5 w whatever the split (value and pattern).
    double headerRuleFromX = 19.5;

    // The value area is divided into columnCount equal columns; only the
    // values firstValue..lastValue have one (the sum chart divides by 61 but
    // has columns for 15..60 only).
    int columnCount = 0;
    int firstValue = 0;
    int lastValue = 0;
    // Pattern charts: the category text of each column (index = column);
    // columns past the list have no category.
    QStringList categories;

    // Value and pattern footers read the else-condition page instead of the
    // main one.
    bool elsePage = false;

    // Digits beside a mark, in mark radii from the column's left: 1 (fixed
    // field) or 2 (value and pattern).
    double markDigitOffset = 1;
    // Footer condition text: centred on the whole width (fixed field) or on
    // the value area's side, (inner width − text width + split) / 2.
    bool footerCentredAfterSplit = false;

    // The column of a value read from the history, or nothing when the value
    // has none (out of range, not a number, an unknown or empty pattern, null).
    std::optional<int> columnOf(const QVariant &value) const;
    // The value as the chart prints it: numbers with a blank before the
    // digits (the place of a sign), pattern texts as they are, null as "".
    QString valueText(const QVariant &value) const;
};

namespace TrendCharts {

// The five fixed-field charts, by tab caption.
TrendChartKind fixedField(const QString &caption);
// A value chart over the columns min..max of the named indicator.
TrendChartKind valueChart(int min, int max, const QString &name, bool elsePage);
// A pattern chart of kind 0 (consecutive numbers), 1 (head form) or 2 (tail form).
TrendChartKind patternChart(int min, int max, const QString &name, int kind, bool elsePage);
// The category texts of a pattern kind.
const QStringList &patternCategories(int kind);

}  // namespace TrendCharts

// What the chart panel does for a condition tab.
struct ChartAction {
    enum Kind {
        HideChartFrame,  // the panel stays, its chart frame is hidden (the pick tab)
        Chart,           // draws chart
        RatioGrid,       // shows the grid of the count indicators
        HidePanel,       // the tab has no chart panel
    };
    Kind kind = HidePanel;
    std::optional<TrendChartKind> chart;
};

namespace ChartDispatch {
// Compared exactly with the tab captions ("连 号" with its blank).
ChartAction actionFor(const QString &caption);
}
