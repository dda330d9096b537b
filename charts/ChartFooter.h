#pragma once
// The red footer under a chart's last row repeats the tab's condition
// setting: "当前条件设置->" and the condition text built here from the tip of
// the condition page and, failing that, its ticked list items. Both are read
// from the condition store, as the page fills its list and tip from it.

#include "charts/TrendChartKind.h"

#include <QString>
#include <QStringList>

#include <array>

class ConditionStore;

namespace ChartFooter {

inline const QString kLead = QStringLiteral("当前条件设置->");

// The tip on one line: line breaks removed, "阅览" read as "范围".
QString oneLine(const QString &tip);

// Fixed-field charts: the main page's tip on one line.
QString fixedFieldText(const QString &mainTip);

// Value and pattern charts. With elsePage the tip of the else page is kept
// only when it lists a range ("～"), never an explanation of the forms ("把"),
// and its "值" reads "值范围="; when nothing is left, the ticked items follow,
// each with two blanks after it. Leading and trailing blanks are trimmed.
QString valueOrPatternText(TrendFamily family, bool elsePage, const QString &tip, const QStringList &tickedItems);

// What the value list page of a condition tab shows: the tip beside the list
// and the texts of its ticked items, in list order.
struct PageText {
    QString tip;
    QStringList tickedItems;
};
// The page of tab (1-based) as the store fills it: List_TiaoJian and its tip
// on tabs 2..10, List_TiaojianElse and its tip on tabs 16..21 (elseTips: the
// help texts of ElseTiaoJianTips), nothing on the others.
PageText pageOfTab(const ConditionStore &store, int tab, const std::array<QString, 7> &elseTips);

// The footer text of a chart drawn for the page of its tab.
QString textFor(const TrendChartKind &kind, const PageText &page);

}  // namespace ChartFooter
