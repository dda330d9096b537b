/*
 * Builds a chart footer's condition text from a condition page's tip and ticked items. pageOfTab
 * reads the tip and the ticked list items of a tab from the condition store. textFor hands them to
 * fixedFieldText or valueOrPatternText by the chart's family, and both first flatten the tip with
 * oneLine.
 */
#include "charts/ChartFooter.h"

#include "conditions/ConditionLists.h"
#include "conditions/ConditionStore.h"

namespace ChartFooter {

QString oneLine(const QString &tip)
{
    QString s = tip;
    // CR LF pairs, and a line break of either kind on its own, which a text
    // box may hand back in place of the pair.
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.replace(QStringLiteral("阅览"), QStringLiteral("范围"));
    return s;
}

QString fixedFieldText(const QString &mainTip) { return oneLine(mainTip); }

QString valueOrPatternText(TrendFamily family, bool elsePage, const QString &tip, const QStringList &tickedItems)
{
    QString s = oneLine(tip);
    if (elsePage) {
        const bool range = s.contains(QStringLiteral("～"));
        // Pattern charts also drop a range tip that contains "把"; value charts keep every tip with
        // "～".
        const bool keep = family == TrendFamily::Pattern ? range && !s.contains(QStringLiteral("把")) : range;
        if (keep)
            s.replace(QStringLiteral("值"), QStringLiteral("值范围="));
        else
            s.clear();
    }
    // This is also reached off the else page when the flattened tip is empty; trimmed() then
    // removes the last item's two trailing blanks.
    if (s.isEmpty())
        for (const QString &item : tickedItems)
            s += item + QStringLiteral("  ");
    return s.trimmed();
}

PageText pageOfTab(const ConditionStore &store, int tab, const std::array<QString, 7> &elseTips)
{
    PageText page;
    ConditionLists::ValueList list;
    if (tab >= 2 && tab <= 10) {
        page.tip = ConditionLists::tiaojianTip(store, tab);
        list = ConditionLists::tiaoJianList(tab);
    } else if (tab >= 16 && tab <= 21) {
        page.tip = ConditionLists::elseTip(store, tab, elseTips);
        list = ConditionLists::elseList(ConditionLists::conditionOfTab(tab));
    }
    // With no value block, the page has only its tip and no ticks are read.
    if (!list.block)
        return page;
    // The tick at index i is read as the state of items[i], so the ticked items keep list order.
    const QList<bool> ticks = ConditionLists::ticks(list, store.valueBlock(list.block->first, list.block->last));
    for (int i = 0; i < ticks.size(); ++i)
        if (ticks[i])
            page.tickedItems << list.items[i];
    return page;
}

QString textFor(const TrendChartKind &kind, const PageText &page)
{
    if (kind.family == TrendFamily::FixedField)
        return fixedFieldText(page.tip);
    return valueOrPatternText(kind.family, kind.elsePage, page.tip, page.tickedItems);
}

}  // namespace ChartFooter
