// The condition text of the chart footers, built from the tip and the ticked
// items of the condition page the chart belongs to.
#include "charts/ChartFooter.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

struct Case {
    const char *name;
    TrendFamily family;
    bool elsePage;
    QString tip;
    QStringList ticked;
    QString expected;
};

TEST(ChartFooter, ConditionTextTable)
{
    const QStringList forms = {QStringLiteral("3,2"), QStringLiteral("4,1")};
    const QList<Case> cases = {
        // Fixed-field charts: the main tip, on one line, 阅览 read as 范围; never the items.
        {"range tip", TrendFamily::FixedField, false, "\r\n当前取值阅览：\r\n\r\n[１５-２０] , [３０]", forms,
         "当前取值范围：[１５-２０] , [３０]"},
        {"tip unchanged", TrendFamily::FixedField, false, "和值 15 到 20", forms, "和值 15 到 20"},
        {"empty tip", TrendFamily::FixedField, false, "", forms, ""},
        {"bare line feeds", TrendFamily::FixedField, false, "\n当前取值阅览：\n[１]", {}, "当前取值范围：[１]"},
        // Main page of the value and pattern charts: the tip as it is, else the ticked items.
        {"value main tip", TrendFamily::Value, false, "当前取值阅览：1～3", {"AC值=1"}, "当前取值范围：1～3"},
        {"value main items", TrendFamily::Value, false, "", {"AC值=1", "AC值=2"}, "AC值=1  AC值=2"},
        {"pattern main items", TrendFamily::Pattern, false, "", {"连号=0", "连号=2+2"}, "连号=0  连号=2+2"},
        {"nothing ticked", TrendFamily::Pattern, false, "", {}, ""},
        // Else page, value charts: only a range tip stays, 值 read as 值范围=.
        {"else value range", TrendFamily::Value, true, "温度值：\r\n2～6", {"1"}, "温度值范围=：2～6"},
        {"else value no range", TrendFamily::Value, true, "温度值说明", {"1", "2"}, "1  2"},
        // Else page, pattern charts: an explanation ("把") gives way to the items.
        {"else pattern explains", TrendFamily::Pattern, true, "把尾数相同的号码归类～", forms, "3,2  4,1"},
        {"else pattern no range", TrendFamily::Pattern, true, "尾数形式", forms, "3,2  4,1"},
        {"else pattern range", TrendFamily::Pattern, true, "值：1～2", forms, "值范围=：1～2"},
        {"blanks trimmed", TrendFamily::Value, false, "  当前  ", {}, "当前"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.family == TrendFamily::FixedField ? ChartFooter::fixedFieldText(c.tip)
                                                      : ChartFooter::valueOrPatternText(c.family, c.elsePage, c.tip,
                                                                                        c.ticked),
                  c.expected);
    }
}

}  // namespace
