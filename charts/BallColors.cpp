/*
 * Moves the colour set of each number 1..11 between the BallColor table and
 * AppState::BallColorSet. readBallColors checks every row before returning, and loadBallColor
 * copies its result into state at start-up. setBallColor writes one row in a transaction and
 * updates state only after the commit.
 */
#include "charts/BallColors.h"

#include "store/AppState.h"

#include <QSqlQuery>

namespace BallColors {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

Sets readBallColors(const QSqlDatabase &db)
{
    // Starting from kDelivered keeps index 0 at its delivered value, and the rows fill indexes
    // 1..11 in 号码 order.
    Sets sets = kDelivered;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 号码, 基本号 FROM BallColor ORDER BY 号码 ASC LIMIT 11"));
    int k = 0;
    while (q.next()) {
        ++k;
        bool ok = false;
        const int set = q.value(1).toInt(&ok);
        if (q.value(1).isNull() || !ok || !isSet(set))
            throw AppError(QStringLiteral("号码球颜色数据有误：号码%1的颜色“%2”不是０到４。")
                               .arg(q.value(0).toString(), q.value(1).toString()));
        sets[size_t(k)] = set;
    }
    if (k < 11)
        throw ShortTable();
    return sets;
}

void loadBallColor(AppState &state, const QSqlDatabase &db) { state.BallColorSet = readBallColors(db); }

bool setBallColor(AppState &state, int number, int set, const QSqlDatabase &db)
{
    if (number < 1 || number > 11)
        return false;
    if (!isSet(set))
        throw AppError(QStringLiteral("没有这种号码球颜色：%1。").arg(set));
    Transaction tx(db);
    QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE BallColor SET 基本号=? WHERE 号码=?"), {set, number});
    if (q.numRowsAffected() < 1)
        throw AppError(QStringLiteral("号码球颜色表中没有号码%1，颜色未能保存。").arg(twoDigits(number)));
    tx.commit();
    // This runs only after the commit, so a throw above leaves state matching the table.
    state.BallColorSet[size_t(number)] = set;
    return true;
}

}  // namespace BallColors
