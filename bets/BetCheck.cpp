#include "bets/BetCheck.h"

#include "filter/CombinationTable.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

BetCheckResult BetCheck::checkRiZhiKaiJiang(qint32 issue)
{
    BetCheckResult r;
    if (issue < 1) {
        r.message = QStringLiteral("没有要核对的号码！请先选号！");
        return r;
    }
    QSqlDatabase db = Sql::mainDb();
    QSqlQuery draw = Sql::exec(db, QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?"), {issue});
    const bool haveDraw = draw.next();
    const int bets = CombinationTable::countIssue(db, issue);
    if (!haveDraw) {
        r.message = QStringLiteral("第") + QString::number(issue) + QStringLiteral("期的日志记录或历史记录不完整！\r\n\r\n") +
                    QString(10, QLatin1Char(' ')) + QStringLiteral("无法核对哦^_^！！");
        return r;
    }
    if (bets == 0) {
        // The draw is known; there is just nothing to check.
        r.message = QStringLiteral("第") + QString::number(issue) + QStringLiteral("期没有号码要核对！");
        return r;
    }

    // The drawn numbers as bits 1..11 of one mask: each bet counts its hits in SQL.
    qint64 mask = 0;
    for (int p = 0; p < 5; ++p) {
        const int n = draw.value(p).toInt();
        if (n >= 1 && n <= 11) {
            r.drawn[size_t(n)] = true;
            mask |= qint64(1) << n;
        }
    }
    Transaction batch(db);
    Sql::exec(db,
              QStringLiteral("UPDATE 日志表 SET 买中个数 = ((? >> 号码1) & 1) + ((? >> 号码2) & 1) + ((? >> 号码3) & 1)"
                             " + ((? >> 号码4) & 1) + ((? >> 号码5) & 1) WHERE 期号 = ?"),
              {mask, mask, mask, mask, mask, issue});
    QSqlQuery tally = Sql::exec(db,
                                QStringLiteral("SELECT count(*), coalesce(max(买中个数),0), coalesce(sum(买中个数=5),0),"
                                               " coalesce(sum(买中个数=4),0) FROM 日志表 WHERE 期号=?"),
                                {issue});
    tally.next();
    r.bets = tally.value(0).toInt();
    r.best = tally.value(1).toInt();
    r.fiveHits = tally.value(2).toInt();
    r.fourHits = tally.value(3).toInt();
    batch.commit();
    r.ran = true;
    return r;
}

QString BetCheck::logEntry(const BetCheckResult &result)
{
    using TextHelpers::toFullWidthDigits;
    return QStringLiteral("开奖核对结果如下——\r\n\r\n中五个号： ") + toFullWidthDigits(result.fiveHits) +
           QStringLiteral(" 注\r\n\r\n中四个号： ") + toFullWidthDigits(result.fourHits) +
           QStringLiteral(" 注\r\n\r\n");
}
