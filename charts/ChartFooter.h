#pragma once
// The red footer under a chart's last row repeats the tab's condition
// setting: "当前条件设置->" and the condition text built here from the tip of
// the condition page and, failing that, its ticked list items.

#include "charts/TrendChartKind.h"

#include <QString>
#include <QStringList>

class MainServices;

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

// The footer text of a chart, read from the condition pages through services.
QString textFor(const TrendChartKind &kind, MainServices &services);

}  // namespace ChartFooter
