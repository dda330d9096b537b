#pragma once
// The four condition tables of a database as text, one entry per row in key
// order, so tests compare whole condition sets at once.

#include "store/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

inline QStringList conditionRows(const QSqlDatabase &db)
{
    QStringList rows;
    const char *queries[] = {
        "SELECT 'V', ID, VALUE FROM 过滤条件 ORDER BY ID",
        "SELECT 'U', 条件, 使用情况 FROM 过滤条件使用情况 ORDER BY 条件",
        "SELECT 'P', * FROM 号码特性 ORDER BY 号码",
        "SELECT 'H', 使用状态, 最小值, 最大值, 匹配值 FROM 历史数据过滤",
    };
    for (const char *sql : queries) {
        QSqlQuery q = Sql::exec(db, QString::fromUtf8(sql));
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The names of the tables (not indexes or views) of a database file.
inline QStringList tableNamesOf(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// How many rows first..last of 过滤条件 hold the pick state value (1 拖码, 2 胆码).
inline int storedPicks(const QSqlDatabase &db, int value, int first, int last)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE VALUE=? AND ID BETWEEN ? AND ?"),
                            {value, first, last});
    return q.next() ? q.value(0).toInt() : -1;
}
