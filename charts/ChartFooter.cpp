#include "charts/ChartFooter.h"

#include "store/MainServices.h"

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
        const bool keep = family == TrendFamily::Pattern ? range && !s.contains(QStringLiteral("把")) : range;
        if (keep)
            s.replace(QStringLiteral("值"), QStringLiteral("值范围="));
        else
            s.clear();
    }
    if (s.isEmpty())
        for (const QString &item : tickedItems)
            s += item + QStringLiteral("  ");
    return s.trimmed();
}

QString textFor(const TrendChartKind &kind, MainServices &services)
{
    if (kind.family == TrendFamily::FixedField)
        return fixedFieldText(services.conditionTipText(false));
    return valueOrPatternText(kind.family, kind.elsePage, services.conditionTipText(kind.elsePage),
                              services.conditionTickedItems(kind.elsePage));
}

}  // namespace ChartFooter
