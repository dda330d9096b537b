// The text of the tab "查看全部", character for character, for the delivered
// condition set and for a set with every kind of condition in use.

#include "BusyConditionSet.h"
#include "ConditionsFixture.h"

#include "conditions/ConditionSummary.h"
#include "conditions/IdMap.h"

namespace {

// Separator line that the summary puts between its sections: after the picks, after the positional
// lines, after the history filter and before the wheel type.
const QString SEP = QStringLiteral(" ----------------------------------------------------------- ");

// The summary is an empty line, then every line followed by an empty line.
QString summaryOf(const QStringList &lines)
{
    // Worked example: lines {"a", "b"} give "\r\na\r\n\r\nb\r\n\r\n". An empty QString() in the
    // list therefore adds a bare "\r\n\r\n", which is how the busy set expects a blank line after
    // its last exclusion pattern.
    QString text = QStringLiteral("\r\n");
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n\r\n");
    return text;
}

// Covers groups from to to inclusive, one not-in-use line each. Groups 1 to 9 keep a blank before
// the dash and two-digit groups lose it, and the expected text must match that spacing exactly.
// groupsNotInUse(11, 11) yields group 11 alone.
QStringList groupsNotInUse(int from, int to)
{
    QStringList lines;
    for (int g = from; g <= to; ++g)
        lines << (g <= 9 ? QStringLiteral(" 自定义组%1 ——　未 使 用 ").arg(g) : QStringLiteral(" 自定义组%1——　未 使 用 ").arg(g));
    return lines;
}

// Compares line by line first, so a failure names the line that differs.
void expectSameText(const QString &actual, const QString &expected)
{
    // Both texts are split on "\r\n", so the blank lines between summary lines are entries too.
    // The "line i" in a failure counts them.
    const QStringList a = actual.split(QStringLiteral("\r\n")), e = expected.split(QStringLiteral("\r\n"));
    // Stops at the first differing shared line, compared as std::string so gtest prints the text.
    // The size check then catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
        ASSERT_EQ(a[i].toStdString(), e[i].toStdString()) << "line " << i;
    ASSERT_EQ(a.size(), e.size());
    EXPECT_EQ(actual, expected);
}

class SummaryTest : public ConditionsFixture {};

// Reads the set that the fixture's store starts with. Nothing is written before the summary is
// built.
TEST_F(SummaryTest, TheDeliveredSet)
{
    QStringList lines = {
        QStringLiteral(" 已选“拖码”： ０１  ０２  ０３  ０４  ０５  ０６  ０７  ０８  ０９  １０  １１  "),
        QStringLiteral(" 已选“胆码”： "),
        SEP,
        QStringLiteral(" 第 １ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ２ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ３ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ４ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ５ 位允许开出的号码：  未 使 用"),
        SEP,
        QStringLiteral(" 和值取值范围： [１９-４０]"),
        QStringLiteral(" 头数和值范围：  未 使 用"),
        QStringLiteral(" 尾数和值范围：  未 使 用"),
        QStringLiteral(" 奇数和值取值范围：  未 使 用"),
        QStringLiteral(" 偶数和值取值范围：  未 使 用"),
        QStringLiteral(" 跨度取值范围： [５-１４]"),
        QStringLiteral(" 最大间距取值范围： [２-１０]"),
        QStringLiteral(" 温度值５取值范围： [３-１６]"),
        QStringLiteral(" 温度值１０取值范围： [９-２５]"),
        QStringLiteral(" 连号取值范围：  未 使 用"),
        QStringLiteral(" 重叠号取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 斜位码取值范围： １  ２  ３  ４  ５  "),
        QStringLiteral(" ＡＣ值取值范围： １  ２  ３  ４  ５  ６  "),
        QStringLiteral(" 奇数个数取值范围：  未 使 用"),
        QStringLiteral(" 偶数个数取值范围：  未 使 用"),
        QStringLiteral(" 大数个数取值范围：  未 使 用"),
        QStringLiteral(" 小数个数取值范围：  未 使 用"),
        QStringLiteral(" 高尾码个数取值范围：  未 使 用"),
        QStringLiteral(" 低尾码个数取值范围：  未 使 用"),
        QStringLiteral(" 区间1开出号码个数取值范围：  未 使 用"),
        QStringLiteral(" 区间2开出号码个数取值范围：  未 使 用"),
        QStringLiteral(" 区间3开出号码个数取值范围：  未 使 用"),
        QStringLiteral(" 区间4开出号码个数取值范围：  未 使 用"),
        QStringLiteral(" 尾数形式：  未 使 用"),
        QStringLiteral(" 头数形式：  未 使 用"),
    };
    // None of the twenty custom groups is in use in the delivered set, so every group gets the
    // not-in-use line.
    lines << groupsNotInUse(1, 20);
    // After the groups come the history filter, a separator, the one exclusion line, another
    // separator, then the wheel type and the optimisation switch, in exactly this order.
    lines << QStringLiteral(" 历史数据过滤：   过滤掉最近: ５ 期内，匹配值为: ４ 及以上的号码.") << SEP
          << QStringLiteral(" √ 【排除掉上一期的单双组合形式】") << SEP << QStringLiteral(" 缩 水 类 型： 保五型")
          << QStringLiteral(" 缩水智能优化： 未 使 用");

    expectSameText(ConditionSummary::showTiaoJianList(store), summaryOf(lines));
}

TEST_F(SummaryTest, EveryKindOfConditionInUse)
{
    // Every expected line below follows from the values that storeBusyConditionSet writes into the
    // store.
    storeBusyConditionSet(store);

    // Some lines end right after the caption, with neither values nor the not-in-use mark, and the
    // text must keep them that way.
    QStringList lines = {
        QStringLiteral(" 已选“拖码”： ０２  ０５  ０９  １１  "),
        QStringLiteral(" 已选“胆码”： ０３  １０  "),
        SEP,
        QStringLiteral(" 第 １ 位允许开出的号码： ０１   ０２   ０３   "),
        QStringLiteral(" 第 ２ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ３ 位允许开出的号码： ０５   １１   "),
        QStringLiteral(" 第 ４ 位允许开出的号码：  未 使 用"),
        QStringLiteral(" 第 ５ 位允许开出的号码： "),
        QStringLiteral(" 定位过滤容错条件个数： ２"),
        SEP,
        QStringLiteral(" 和值取值范围： [１９-４０]"),
        QStringLiteral(" 头数和值范围： [０] , [１９]"),
        QStringLiteral(" 尾数和值范围： [８-３３]"),
        QStringLiteral(" 奇数和值取值范围：  未 使 用"),  // a switch of 2 is not in use
        QStringLiteral(" 偶数和值取值范围： "),
        QStringLiteral(" 跨度取值范围： [５-１４]"),
        QStringLiteral(" 最大间距取值范围： [２-１０]"),
        QStringLiteral(" 温度值５取值范围： [３-１６]"),
        QStringLiteral(" 温度值１０取值范围： [９-２５]"),
        QStringLiteral(" 连号取值范围： （０）  （２+２）  （５）  "),
        QStringLiteral(" 重叠号取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 斜位码取值范围： "),
        QStringLiteral(" ＡＣ值取值范围： ０  １０  "),
        QStringLiteral(" 奇数个数取值范围： ０  １  ２  ３  ４  ５  "),
        QStringLiteral(" 偶数个数取值范围： ０  １  ２  ３  ４  ５  "),
        QStringLiteral(" 大数个数取值范围： ５  "),
        QStringLiteral(" 小数个数取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 高尾码个数取值范围： ０  １  ２  ３  ４  ５  "),
        QStringLiteral(" 低尾码个数取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 区间1开出号码个数取值范围： ０  １  "),
        QStringLiteral(" 区间2开出号码个数取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 区间3开出号码个数取值范围： ０  １  ２  ３  ４  "),
        QStringLiteral(" 区间4开出号码个数取值范围： ５  "),
        QStringLiteral(" 尾数形式：  未 使 用"),  // a switch of 2 is not in use
        QStringLiteral(" 头数形式： （４,１）   （）   （）   "),
        QStringLiteral(" 自定义组1 ——　号码：（０１,１１） 允许开出个数（０个,２个,５个）"),
        QStringLiteral(" 自定义组2 ——（ 无 号 码 ） 允许开出个数（３个）"),
    };
    // Group 12's line begins with 常用12 in place of its fixed name 自定义组12. Group 9 lists members
    // but says no condition is set.
    lines << groupsNotInUse(3, 8);
    lines << QStringLiteral(" 自定义组9 ——　号码：（０４）（条 件 未 设 置）")
          << QStringLiteral(" 自定义组10 ——　号码：（０７,０８） 允许开出个数（１个）") << groupsNotInUse(11, 11)
          << QStringLiteral(" 常用12 ——　号码：（１０） 允许开出个数（４个）") << groupsNotInUse(13, 20);
    // Each exclusion pattern has a line of its own. The QString() after the last one makes
    // summaryOf emit an extra blank pair before the separator.
    lines << QStringLiteral(" 历史数据过滤：   过滤掉最近: ３０ 期内，匹配值为: ３ 及以上的号码.") << SEP
          << QStringLiteral(" √ 排除掉单双组合： 单单单单单") << QStringLiteral(" √ 排除掉单双组合： 双单单单*")
          << QStringLiteral(" √ 排除掉单双组合： *单双单") << QString() << SEP << QStringLiteral(" 缩 水 类 型： 保三型")
          << QStringLiteral(" 缩水智能优化： ★☆★☆★ 使 用 ★☆★☆★");

    expectSameText(ConditionSummary::showTiaoJianList(store), summaryOf(lines));
}

TEST_F(SummaryTest, TheWheelLineNamesTheStoredType)
{
    // Only 3 to 7 have a caption. 2, 8 and a far larger value all fall back to 未 设 置.
    const std::vector<std::pair<int, QString>> cases = {
        {3, QStringLiteral("保三型")}, {4, QStringLiteral("保四型")}, {5, QStringLiteral("保五型")},
        {6, QStringLiteral("保六型")}, {7, QStringLiteral("保七型")},
        // No option button has these; the line says so instead of naming one.
        {2, QStringLiteral("未 设 置")}, {8, QStringLiteral("未 设 置")}, {2007001, QStringLiteral("未 设 置")}};
    for (const auto &[type, caption] : cases) {
        // The wheel type is written straight into the store, so each case tests only how the
        // summary reads it.
        store.writeValue(IdMap::kWheelTypeId, type);
        const QString text = ConditionSummary::showTiaoJianList(store);
        // The blank pairs on both sides pin the caption as the whole line, directly followed by
        // the optimisation line.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\n 缩 水 类 型： ") + caption + QStringLiteral("\r\n\r\n 缩水智能优化")))
            << type;
    }
}

TEST_F(SummaryTest, ReadsTheStoreAndChangesNothing)
{
    // Equal snapshots before and after show that building the summary writes nothing back to the
    // store.
    const ConditionSnapshot before = store.snapshot();
    const QString first = ConditionSummary::showTiaoJianList(store);
    EXPECT_EQ(store.snapshot(), before);
    // A change behind the page's back is in the next summary.
    store.writeUse(6, 1);
    // Condition 6 is switched on directly in the store. The next call already differs, so the text
    // is rebuilt from the store on each call.
    EXPECT_NE(ConditionSummary::showTiaoJianList(store), first);
    // With its switch on, 连号 now prints the values that the delivered set stores for it.
    EXPECT_TRUE(ConditionSummary::showTiaoJianList(store).contains(QStringLiteral(" 连号取值范围： （０）  （２）  （２+２）  （３）  （３+２）  （４）  \r\n")));
}

}  // namespace
