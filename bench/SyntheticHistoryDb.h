#pragma once
// Stores a synthetic history in the draw table of a database (numbers only;
// the indicator pass fills the rest).

#include "SyntheticHistory.h"
#include "store/Sql.h"

#include <QSqlQuery>

inline void storeSyntheticDraws(const QSqlDatabase &db, const std::vector<SyntheticDraw> &draws)
{
    Transaction t(db);
    QSqlQuery q = Sql::prepare(db, QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                                                  "VALUES (?,?,?,?,?,?,?)"));
    for (const SyntheticDraw &d : draws) {
        q.addBindValue(d.issue);
        q.addBindValue(d.date.toString(Qt::ISODate));
        for (int n : d.numbers)
            q.addBindValue(n);
        Sql::exec(q);
    }
    t.commit();
}
