#pragma once
// The search of the history grid's filter row: every column with a filter text
// becomes a prefix match on the text form of its value ("和值 LIKE '30%'"),
// joined with AND. The typed texts are bound as values, never pasted into the
// statement, so a quote only matches a quote.

#include <QList>
#include <QString>
#include <QVariant>

struct FilterColumn {
    QString field;  // the column's data field name
    QString text;   // the filter text as typed
};

struct HistoryFilterWhere {
    QString display;      // "和值 LIKE '30%' AND 跨度 LIKE '5%'", as the condition reads
    QString sql;          // the same condition with one "?" per text
    QVariantList values;  // the patterns bound to the "?"s
    bool isEmpty() const { return display.isEmpty(); }
};

class HistoryFilter {
public:
    // Columns in column order; a text of blanks only counts as empty, any other
    // text is used untrimmed.
    static HistoryFilterWhere getHistoryFilterWhere(const QList<FilterColumn> &columns);
};
