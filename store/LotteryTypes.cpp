/*
 * Lists the games of 彩票类型 and switches the one in use, each call going to the main database;
 * setTypeInUse clears every row's flag and sets one row within a single transaction.
 */
#include "store/LotteryTypes.h"

#include "store/Sql.h"

#include <QSqlQuery>

QList<LotteryTypes::Type> LotteryTypes::readTypes()
{
    QList<Type> types;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 序号, 名称, 使用 FROM 彩票类型 ORDER BY 序号 ASC"));
    while (q.next()) {
        const int index = q.value(0).toInt();
        // A 序号 outside 0..29 has no option to show it and is skipped.
        if (index >= 0 && index < kOptionCount)
            types.append({index, q.value(1).toString(), q.value(2).toInt() > 0});
    }
    return types;
}

void LotteryTypes::setTypeInUse(int index)
{
    QSqlDatabase db = Sql::mainDb();
    Transaction t(db);
    // Clearing every row first leaves at most one row in use, whatever the table held before.
    Sql::exec(db, QStringLiteral("UPDATE 彩票类型 SET 使用=0"));
    QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE 彩票类型 SET 使用=1 WHERE 序号=?"), {index});
    // Without its row every game would end up switched off.
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("彩票类型中没有序号为") + QString::number(index) + QStringLiteral("的记录"));
    // Reached only when exactly one row was set.
    t.commit();
}

QString LotteryTypes::getCaiPiaoLeiXingName()
{
    // The first row in use, in the table's own order.
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 名称 FROM 彩票类型 WHERE 使用>0 LIMIT 1")).toString();
}
