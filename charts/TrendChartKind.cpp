/*
 * Turns a tab caption into its chart action, and a stored value into a column and a printed text.
 * actionFor looks up a fixed table built once from the three builders. fixedField takes its
 * numbers from its own table, while valueChart and patternChart share valueOrPattern and differ
 * only in family, split and categories. columnOf and valueText then read a TrendChartKind's range,
 * family and categories for each row that TrendChart draws.
 */
#include "charts/TrendChartKind.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<int> TrendChartKind::columnOf(const QVariant &value) const
{
    if (value.isNull())
        return std::nullopt;
    if (family == TrendFamily::Pattern) {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        // Only the category texts with an index from firstValue to lastValue can match. The loop
        // also stops at the list's end, so with 连号 (max 7, seven texts) column 7 never matches,
        // and "4,1" in the head form finds column 1.
        for (int c = firstValue; c <= lastValue && c < categories.size(); ++c)
            if (categories.at(c) == text)
                return c;
        return std::nullopt;
    }
    // A stored integer is converted directly; anything else must convert to a finite double, or
    // the value gets no column.
    bool ok = value.typeId() == QMetaType::LongLong;
    const double d = ok ? double(value.toLongLong()) : value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    const double c = std::nearbyint(d);
    // The value is rounded first and then range-checked. On the sum chart (15..60), 37.4 gives
    // column 37, while 14 or 61 give none.
    if (c < firstValue || c > lastValue)
        return std::nullopt;
    return int(c);
}

QString TrendChartKind::valueText(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    if (family == TrendFamily::Pattern)
        return value.toString();
    switch (value.typeId()) {
    case QMetaType::LongLong: {
        // As the other numbers below (a space before one that is not
        // negative), built in one go: a stored whole number is this.
        char text[24] = {' '};
        const qlonglong n = value.toLongLong();
        // text starts as a blank followed by zeros. A negative number's minus sign overwrites the
        // blank, so 7 becomes " 7" and -3 becomes "-3". The 24 bytes hold the 20 characters of the
        // lowest qlonglong.
        char *from = n < 0 ? text : text + 1;
        const auto end = std::to_chars(from, text + sizeof text, n).ptr;
        return QString::fromLatin1(text, end - text);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const QString digits = value.toString();
        // A blank is added in front except when the text already starts with a minus sign,
        // matching the stored whole numbers above.
        return digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits;
    }
    default:
        return value.toString();
    }
}

namespace TrendCharts {

TrendChartKind fixedField(const QString &caption)
{
    struct Row {
        const char *column, *title, *head;
        double headNameX, bodyNameX;
        int columns, first;
    };
    static const QHash<QString, Row> rows = {
        {QStringLiteral("和值过滤"), {"和值", "■ 和值走势", "和值", 11.8, 11.8, 61, 15}},
        {QStringLiteral("奇数和值"), {"奇数和值", "■ 奇数和值走势", "奇数和值", 10.8, 11.8, 61, 0}},
        {QStringLiteral("偶数和值"), {"偶数和值", "■ 偶数和值走势", "偶数和值", 10.8, 11.8, 61, 0}},
        {QStringLiteral("最大间距"), {"最大间距", "■ 最大间距值走势", "最大间距", 10.8, 10.8, 12, 0}},
        {QStringLiteral("跨度过滤"), {"跨度", "■ 跨度值走势", "跨度值", 11.8, 11.8, 12, 0}},
    };
    // An unknown caption gives a value-initialised Row whose column pointer is null, so the
    // default TrendChartKind is returned.
    const Row r = rows.value(caption);
    TrendChartKind s;
    if (!r.column)
        return s;
    s.family = TrendFamily::FixedField;
    s.column = QString::fromUtf8(r.column);
    s.title = QString::fromUtf8(r.title);
    s.nameText = QString::fromUtf8(r.head);
    s.headNameX = r.headNameX;
    s.bodyNameX = r.bodyNameX;
    s.split = 19.5;
    s.headerRuleFromX = s.split;
    s.columnCount = r.columns;
    s.firstValue = r.first;
    // The chart divides into columns equal parts but marks only first to columns − 1. For example,
    // with 和值 there are 61 parts and marks for 15..60.
    s.lastValue = r.columns - 1;
    s.elsePage = false;
    s.markDigitOffset = 1;
    s.footerCentredAfterSplit = false;
    return s;
}

namespace {
TrendChartKind valueOrPattern(TrendFamily family, int min, int max, const QString &name, bool elsePage)
{
    TrendChartKind s;
    s.family = family;
    s.column = name;
    s.title = QStringLiteral("■ ") + name + QStringLiteral("走势");
    s.nameText = name;
    s.headNameX = 11.3;
    s.bodyNameX = 11.8;
    s.split = 19.5;
    s.headerRuleFromX = 19.5;
    // There are max + 1 columns counted from 0, so min only limits which values get a mark, not
    // where they sit.
    s.columnCount = max + 1;
    s.firstValue = min;
    s.lastValue = max;
    s.elsePage = elsePage;
    s.markDigitOffset = 2;
    s.footerCentredAfterSplit = true;
    return s;
}
}  // namespace

TrendChartKind valueChart(int min, int max, const QString &name, bool elsePage)
{
    return valueOrPattern(TrendFamily::Value, min, max, name, elsePage);
}

TrendChartKind patternChart(int min, int max, const QString &name, int kind, bool elsePage)
{
    TrendChartKind s = valueOrPattern(TrendFamily::Pattern, min, max, name, elsePage);
    static const double splits[] = {20, 24, 27};
    // The kind is clamped to 0..2 here and in patternCategories, so the split and the category
    // list always come from the same row.
    s.split = splits[std::clamp(kind, 0, 2)];
    s.categories = patternCategories(kind);
    return s;
}

const QStringList &patternCategories(int kind)
{
    static const QStringList kinds[] = {
        {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2+2"), QStringLiteral("3"), QStringLiteral("3+2"),
         QStringLiteral("4"), QStringLiteral("5")},
        {QStringLiteral("3,2"), QStringLiteral("4,1"), QStringLiteral("5")},
        {QStringLiteral("1,1,1,1,1"), QStringLiteral("2,1,1,1"), QStringLiteral("2,2,1"), QStringLiteral("3,1,1"),
         QStringLiteral("3,2"), QStringLiteral("4,1"), QStringLiteral("5")},
    };
    return kinds[std::clamp(kind, 0, 2)];
}

}  // namespace TrendCharts

ChartAction ChartDispatch::actionFor(const QString &caption)
{
    using namespace TrendCharts;
    // Each kind is built once with the static table. A caption not in the table, compared exactly,
    // gives HidePanel.
    auto chart = [](TrendChartKind kind) { return ChartAction{ChartAction::Chart, std::move(kind)}; };
    static const QHash<QString, ChartAction> table = {
        {QStringLiteral("选取号码"), {ChartAction::HideChartFrame, std::nullopt}},
        {QStringLiteral("和值过滤"), chart(fixedField(QStringLiteral("和值过滤")))},
        {QStringLiteral("奇数和值"), chart(fixedField(QStringLiteral("奇数和值")))},
        {QStringLiteral("偶数和值"), chart(fixedField(QStringLiteral("偶数和值")))},
        {QStringLiteral("AC值"), chart(valueChart(0, 10, QStringLiteral("AC值"), false))},
        {QStringLiteral("最大间距"), chart(fixedField(QStringLiteral("最大间距")))},
        {QStringLiteral("重叠号"), chart(valueChart(0, 5, QStringLiteral("重叠号"), false))},
        {QStringLiteral("斜位码"), chart(valueChart(0, 5, QStringLiteral("斜位码"), false))},
        {QStringLiteral("连 号"), chart(patternChart(0, 7, QStringLiteral("连号"), 0, false))},
        {QStringLiteral("头数和值"), chart(valueChart(0, 10, QStringLiteral("头数和值"), true))},
        {QStringLiteral("尾数和值"), chart(valueChart(0, 51, QStringLiteral("尾数和值"), true))},
        {QStringLiteral("温度值5"), chart(valueChart(0, 20, QStringLiteral("温度值5"), true))},
        {QStringLiteral("温度值10"), chart(valueChart(0, 35, QStringLiteral("温度值10"), true))},
        {QStringLiteral("跨度过滤"), chart(fixedField(QStringLiteral("跨度过滤")))},
        {QStringLiteral("尾数设置"), chart(patternChart(0, 6, QStringLiteral("尾数形式"), 2, true))},
        {QStringLiteral("头数设置"), chart(patternChart(0, 3, QStringLiteral("头数形式"), 1, true))},
        {QStringLiteral("奇偶比"), {ChartAction::RatioGrid, std::nullopt}},
        {QStringLiteral("大小比"), {ChartAction::RatioGrid, std::nullopt}},
        {QStringLiteral("高低尾码"), {ChartAction::RatioGrid, std::nullopt}},
        {QStringLiteral("区间设置"), {ChartAction::RatioGrid, std::nullopt}},
    };
    return table.value(caption, ChartAction{ChartAction::HidePanel, std::nullopt});
}
