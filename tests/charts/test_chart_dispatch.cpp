// Which tab draws which chart, shows the ratio grid, hides the chart frame or
// the whole panel; and where a value has its column.
#include "charts/TrendChartKind.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

TEST(ChartDispatch, EveryTabCaption)
{
    // Only Chart cases fill family through elsePage; the defaults of other cases are never
    // compared, because their chart is absent.
    struct Case {
        QString caption;
        ChartAction::Kind kind;
        TrendFamily family = TrendFamily::FixedField;
        QString column = {};
        int lastValue = 0;
        bool elsePage = false;
    };
    using A = ChartAction;
    const QList<Case> cases = {
        {"选取号码", A::HideChartFrame},
        {"和值过滤", A::Chart, TrendFamily::FixedField, "和值", 60},
        {"奇数和值", A::Chart, TrendFamily::FixedField, "奇数和值", 60},
        {"偶数和值", A::Chart, TrendFamily::FixedField, "偶数和值", 60},
        {"跨度过滤", A::Chart, TrendFamily::FixedField, "跨度", 11},
        {"最大间距", A::Chart, TrendFamily::FixedField, "最大间距", 11},
        {"连 号", A::Chart, TrendFamily::Pattern, "连号", 7, false},
        {"重叠号", A::Chart, TrendFamily::Value, "重叠号", 5, false},
        {"斜位码", A::Chart, TrendFamily::Value, "斜位码", 5, false},
        {"AC值", A::Chart, TrendFamily::Value, "AC值", 10, false},
        {"奇偶比", A::RatioGrid},
        {"大小比", A::RatioGrid},
        {"高低尾码", A::RatioGrid},
        {"区间设置", A::RatioGrid},
        {"定位过滤", A::HidePanel},
        {"尾数设置", A::Chart, TrendFamily::Pattern, "尾数形式", 6, true},
        {"头数设置", A::Chart, TrendFamily::Pattern, "头数形式", 3, true},
        {"头数和值", A::Chart, TrendFamily::Value, "头数和值", 10, true},
        {"尾数和值", A::Chart, TrendFamily::Value, "尾数和值", 51, true},
        {"温度值5", A::Chart, TrendFamily::Value, "温度值5", 20, true},
        {"温度值10", A::Chart, TrendFamily::Value, "温度值10", 35, true},
        {"自定义过滤", A::HidePanel},
        {"历史数据过滤", A::HidePanel},
        {"缩水设置", A::HidePanel},
        {"查看全部", A::HidePanel},
        // Exact comparison: without its blank the consecutive tab matches nothing.
        {"连号", A::HidePanel},
        {"ac值", A::HidePanel},
        {"", A::HidePanel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // actionFor compares the caption exactly and attaches a TrendChartKind only for the Chart
        // kind.
        const ChartAction a = ChartDispatch::actionFor(c.caption);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.chart.has_value(), c.kind == A::Chart);
        if (!a.chart)
            continue;
        EXPECT_EQ(a.chart->family, c.family);
        EXPECT_EQ(a.chart->column, c.column);
        EXPECT_EQ(a.chart->lastValue, c.lastValue);
        EXPECT_EQ(a.chart->elsePage, c.elsePage);
    }
}

TEST(ChartDispatch, FamiliesKeepTheirOwnDifferences)
{
    // fixedField is given a column name here but the caption "和值过滤" below.
    const TrendChartKind fixed = TrendCharts::fixedField(QStringLiteral("最大间距"));
    const TrendChartKind value = TrendCharts::valueChart(0, 5, QStringLiteral("重叠号"), false);
    const TrendChartKind pattern = TrendCharts::patternChart(0, 6, QStringLiteral("尾数形式"), 2, true);
    EXPECT_EQ(fixed.markDigitOffset, 1);
    EXPECT_EQ(value.markDigitOffset, 2);
    EXPECT_FALSE(fixed.footerCentredAfterSplit);
    EXPECT_TRUE(pattern.footerCentredAfterSplit);
    // The value chart from 0 to 5 has six columns, one per value; the fixed-field chart has
    // twelve.
    EXPECT_EQ(fixed.columnCount, 12);
    EXPECT_EQ(value.columnCount, 6);
    EXPECT_EQ(pattern.split, 27);
    EXPECT_EQ(pattern.headerRuleFromX, 19.5);
    EXPECT_EQ(value.title, QStringLiteral("■ 重叠号走势"));
}

TEST(ChartDispatch, ColumnOfAValue)
{
    // For the sum chart the value is its column: 15 to 60 map to themselves, while 14, 61, NULL
    // and text get none.
    const TrendChartKind sum = TrendCharts::fixedField(QStringLiteral("和值过滤"));
    const TrendChartKind temp10 = TrendCharts::valueChart(0, 35, QStringLiteral("温度值10"), true);
    const TrendChartKind head = TrendCharts::patternChart(0, 3, QStringLiteral("头数形式"), 1, true);
    const TrendChartKind runs = TrendCharts::patternChart(0, 7, QStringLiteral("连号"), 0, false);
    struct Case {
        const TrendChartKind *kind;
        QVariant value;
        int column;  // -1: none
    };
    // temp10 maps 0 to 35 onto themselves. Head forms match by exact text: "3,2" is 0, "4,1" is 1
    // and "5" is 2, so "3, 2" with its blank, an empty string and NULL get none. For runs, "2+2"
    // is 2 and "5" is 6.
    const QList<Case> cases = {
        {&sum, 15, 15}, {&sum, 14, -1}, {&sum, 60, 60}, {&sum, 61, -1}, {&sum, QVariant(), -1},
        {&sum, QStringLiteral("x"), -1},
        {&temp10, 0, 0}, {&temp10, 35, 35}, {&temp10, 36, -1}, {&temp10, 50, -1}, {&temp10, -1, -1},
        {&head, QStringLiteral("3,2"), 0}, {&head, QStringLiteral("4,1"), 1}, {&head, QStringLiteral("5"), 2},
        {&head, QString(), -1}, {&head, QStringLiteral("3, 2"), -1}, {&head, QVariant(), -1},
        {&runs, QStringLiteral("2+2"), 2}, {&runs, QStringLiteral("5"), 6}, {&runs, QStringLiteral(""), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " in " + c.kind->column.toStdString());
        // columnOf returns an optional; value_or(-1) lets "no column" compare as -1.
        const auto col = c.kind->columnOf(c.value);
        EXPECT_EQ(col.value_or(-1), c.column);
    }
}

TEST(ChartDispatch, ValueTexts)
{
    const TrendChartKind value = TrendCharts::valueChart(0, 10, QStringLiteral("AC值"), false);
    const TrendChartKind pattern = TrendCharts::patternChart(0, 7, QStringLiteral("连号"), 0, false);
    // Value texts put a blank before a non-negative integer, for int and qlonglong alike; -3 gets
    // no blank, and NULL gives an empty text. Pattern texts are the value as it stands, 0 giving
    // "0".
    EXPECT_EQ(value.valueText(7), QStringLiteral(" 7"));
    EXPECT_EQ(value.valueText(qlonglong(12)), QStringLiteral(" 12"));
    EXPECT_EQ(value.valueText(-3), QStringLiteral("-3"));
    EXPECT_EQ(value.valueText(QVariant()), QString());
    EXPECT_EQ(pattern.valueText(QStringLiteral("3+2")), QStringLiteral("3+2"));
    EXPECT_EQ(pattern.valueText(0), QStringLiteral("0"));
}

}  // namespace
