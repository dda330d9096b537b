/*
 * Builds the filter row's condition twice: as readable text for display, and as a statement whose
 * prefix patterns are bound as values.
 */
#include "store/HistoryFilter.h"

#include "store/Sql.h"

HistoryFilterWhere HistoryFilter::getHistoryFilterWhere(const QList<FilterColumn> &columns)
{
    HistoryFilterWhere w;
    for (const FilterColumn &c : columns) {
        if (c.text.trimmed().isEmpty())
            continue;
        // The AND goes in only once a condition is already there, so blank columns that are
        // skipped leave no stray separator.
        if (!w.display.isEmpty()) {
            w.display += QStringLiteral(" AND ");
            w.sql += QStringLiteral(" AND ");
        }
        w.display += c.field + QStringLiteral(" LIKE '") + c.text + QStringLiteral("%'");
        w.sql += Sql::ident(c.field) + QStringLiteral(" LIKE ?");
        w.values.append(c.text + QLatin1Char('%'));
    }
    return w;
}
