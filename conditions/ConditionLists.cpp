/*
 * Builds the value lists of the condition tabs from small tables. Each table row gives a tab's
 * item label, its value range, the ID block it writes and the name used in its in-use caption. The
 * list builders turn these into ValueList records holding items, a base ID, an optional block and
 * a byIndex flag. itemValue and ticks then read each item's value and check it against a stored
 * block. conditionOfTab and elseTabOfCondition map between tabs and condition numbers, and the tip
 * functions build help text from ConditionStore's value ranges.
 */
#include "conditions/ConditionLists.h"

#include "conditions/ConditionStore.h"
#include "conditions/ConditionTabs.h"

namespace ConditionLists {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Makes one item per value from from to to inclusive, and none when from > to. For example,
// ("跨度=", 4, 6) gives 跨度=4, 跨度=5 and 跨度=6.
QStringList labelled(const QString &label, int from, int to)
{
    QStringList items;
    for (int v = from; v <= to; ++v)
        items << label + QString::number(v);
    return items;
}

// These items are bare numbers, for lists whose value is the item's index.
QStringList numbers(int from, int to) { return labelled(QString(), from, to); }

// The smallest and the largest sum of five distinct numbers from 1 to 11.
constexpr int kMinSum = 1 + 2 + 3 + 4 + 5;
// The sums run from 15 to 45, so the 和值 list has 31 items.
constexpr int kMaxSum = 11 + 10 + 9 + 8 + 7;

// A null label marks the 连号 tab, whose items come from lianHaoForms rather than a number range.
struct TiaoJianTab {
    const char *label;  // the item label up to "="
    int from, to;
    IdRange block;
    const char *name;   // as the use box names the condition
};
// Tabs 2..10.
const TiaoJianTab kTiaoJianTabs[] = {
    {"和值=", kMinSum, kMaxSum, {1000, 1170}, "和值"},
    {"奇数和值=", 0, 45, {2000, 2170}, "奇数和值"},
    {"偶数和值=", 0, 45, {3000, 3170}, "偶数和值"},
    {"跨度=", 4, 10, {3300, 3340}, "跨度"},
    {"最大间距=", 1, 7, {3400, 3440}, "最大间距"},
    {nullptr, 0, 6, {3450, 3460}, "连号"},
    {"重叠码个数=", 0, 5, {3470, 3480}, "重叠号"},
    {"斜位码个数=", 0, 5, {3490, 3500}, "斜位码"},
    {"AC值=", 1, 10, {3600, 3630}, "ＡＣ值"},
};

// Tab 2 maps to row 0. Tabs outside 2 to 10 give null, which makes the callers return an empty
// list or caption.
const TiaoJianTab *tiaoJianTab(int tab) { return tab >= 2 && tab <= 10 ? &kTiaoJianTabs[tab - 2] : nullptr; }

// Tabs 11..13: the two count conditions of each.
const char *const kCountNames[3][2] = {{"奇数个数", "偶数个数"}, {"大数个数", "小数个数"}, {"高尾码个数", "低尾码个数"}};

// The conditions of tabs 16..21.
constexpr int kElseConditions[] = {37, 42, 43, 44, 46, 47};

}  // namespace

const QStringList &lianHaoForms()
{
    static const QStringList forms = {QStringLiteral("0"), QStringLiteral("2"),   QStringLiteral("2+2"),
                                      QStringLiteral("3"), QStringLiteral("3+2"), QStringLiteral("4"),
                                      QStringLiteral("5")};
    return forms;
}

const QStringList &tailForms()
{
    static const QStringList forms = {QStringLiteral("1,1,1,1,1"), QStringLiteral("2,1,1,1"), QStringLiteral("2,2,1"),
                                      QStringLiteral("3,1,1"),     QStringLiteral("3,2"),     QStringLiteral("4,1"),
                                      QStringLiteral("5")};
    return forms;
}

const QStringList &headForms()
{
    static const QStringList forms = {QStringLiteral("3,2"), QStringLiteral("4,1"), QStringLiteral("5")};
    return forms;
}

ValueList tiaoJianList(int tab)
{
    const TiaoJianTab *t = tiaoJianTab(tab);
    if (!t)
        return {};
    ValueList list;
    list.block = t->block;
    list.base = t->block.first;
    if (t->label) {
        list.items = labelled(QString::fromUtf8(t->label), t->from, t->to);
    } else {
        // The 连号 patterns in code order, so an item's index is its code.
        for (const QString &form : lianHaoForms())
            list.items << QStringLiteral("连号=") + form;
        // Reading after "=" would give 2 for both "连号=2" and "连号=2+2", because reading stops at
        // "+". So these items are valued by their index.
        list.byIndex = true;
    }
    return list;
}

ValueList tjList(int tab, int side)
{
    if (tab < 11 || tab > 13 || side < 0 || side > 1)
        return {};
    // Tab 11 gives conditions 10 and 11, tab 12 gives 12 and 13, and tab 13 gives 14 and 15.
    const int condition = 10 + 2 * (tab - 11) + side;
    ValueList list;
    list.items = labelled(QString::fromUtf8(kCountNames[tab - 11][side]) + QLatin1Char('='), 0, 5);
    list.block = IdMap::blockOfCondition(condition);
    list.base = list.block->first;
    return list;
}

ValueList qjList(int zone)
{
    if (zone < 1 || zone > IdMap::kZones)
        return {};
    ValueList list;
    list.items = labelled(QStringLiteral("区间%1开出个数=").arg(zone), 0, 5);
    // The block spans ten IDs from the zone's base, while the items only cover 0 to 5.
    list.base = IdMap::zoneBase(zone);
    list.block = IdRange{list.base, list.base + 9};
    return list;
}

ValueList elseList(int condition)
{
    ValueList list;
    list.byIndex = true;
    switch (condition) {
    case 42: list.items = headForms(); break;
    case 43: list.items = numbers(0, 10); break;
    case 44: list.items = numbers(0, 41); break;
    case 46: list.items = numbers(0, 19); break;
    case 47: list.items = numbers(0, 29); break;
    // Condition 37, like any condition not listed, shows the tail forms.
    default: list.items = tailForms(); break;
    }
    // The forms over the 九, 七, 十一 and 十二 classes have blocks but no page
    // that stores them.
    if (condition >= 37 && condition <= 47 && condition != 45)
        list.block = IdMap::blockOfCondition(condition);
    if (elseTabOfCondition(condition) != 0)
        list.base = list.block->first;
    return list;
}

int valueAfterEquals(const QString &text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return 0;
    int value = 0;
    // Only ASCII digits count, and reading stops at the first other character. Reading also stops
    // once value passes 100000, so a long digit run cannot overflow. For example, "和值=19" gives 1,
    // then 19.
    for (qsizetype i = eq + 1; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 100000)
            break;
    }
    return value;
}

int itemValue(const ValueList &list, int item)
{
    // An item index past the end reads an empty string and gives 0.
    return list.byIndex ? item : valueAfterEquals(list.items.value(item));
}

QList<bool> ticks(const ValueList &list, const ValueBlock &block)
{
    QList<bool> out;
    out.reserve(list.items.size());
    for (int i = 0; i < list.items.size(); ++i)
        out << (list.block.has_value() && block.slot(itemValue(list, i)) > 0);
    return out;
}

int conditionOfTab(int tab)
{
    if (tab >= 2 && tab <= 10)
        return tab - 1;
    if (tab >= 16 && tab <= 21)
        return kElseConditions[tab - 16];
    return 0;
}

int elseTabOfCondition(int condition)
{
    for (int tab = 16; tab <= 21; ++tab)
        if (kElseConditions[tab - 16] == condition)
            return tab;
    return 0;
}

QString useBoxCaption(int tab)
{
    const TiaoJianTab *t = tiaoJianTab(tab);
    // For example, tab 2 gives "使用“和值”过滤".
    return t ? QStringLiteral("使用“") + QString::fromUtf8(t->name) + QStringLiteral("”过滤") : QString();
}

UseBox tjUseBox(int tab, int side)
{
    if (tab < 11 || tab > 13 || side < 0 || side > 1)
        return {};
    return {QStringLiteral("使用“") + QString::fromUtf8(kCountNames[tab - 11][side]) + QStringLiteral("”过滤"),
            10 + 2 * (tab - 11) + side};
}

QString tiaojianTip(const ConditionStore &store, int tab)
{
    // Only tabs 2 to 6 have a tip, and it reads conditions 1 to 5 from the store.
    if (tab < 2 || tab > 6)
        return QString();
    return kCrLf + QStringLiteral("当前取值阅览：") + kCrLf + kCrLf + store.getValueRangeText(tab - 1);
}

QString elseTip(const ConditionStore &store, int tab, const std::array<QString, 7> &tips)
{
    switch (tab) {
    case 16: return tips[1];
    case 17: return tips[6];
    case 18:
    case 19:
        // The tab's caption comes from captions index tab - 1. Tab 18 reads condition 22 and tab
        // 19 reads condition 23.
        return kCrLf + ConditionTabs::captions().value(tab - 1) + kCrLf + kCrLf +
               store.getValueRangeText(tab == 18 ? 22 : 23);
    case 20:
        return kCrLf + QStringLiteral("温度值5：指的是本期开奖的") + QStringLiteral("5") +
               QStringLiteral("个号码在最近号码5期中各码开出次数之和。反映的是整注号码相对于最近５期的冷热程度。");
    case 21:
        return kCrLf + QStringLiteral("温度值10：指的是本期开奖的") + QStringLiteral("5") +
               QStringLiteral("个号码在最近号码10期中各码开出次数之和。反映的是整注号码相对于最近１０期的冷热程度。");
    default: return QString();
    }
}

}  // namespace ConditionLists
