#include "bets/BetCheck.h"

#include "filter/CombinationTable.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

BetCheckResult BetCheck::checkRiZhiKaiJiang(qint32 issue, Progress &progress)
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
    progress.start(bets);
    // A block at a time, in the order of the issue's index: each block is
    // the next kBlockRows rows after the last ID done, and what each row got
    // comes back with the write, for the tallies.
    SqliteStatement block(db, QStringLiteral("UPDATE 日志表 SET 买中个数 = ((?1 >> 号码1) & 1) + ((?1 >> 号码2) & 1)"
                                             " + ((?1 >> 号码3) & 1) + ((?1 >> 号码4) & 1) + ((?1 >> 号码5) & 1)"
                                             " WHERE ID IN (SELECT ID FROM 日志表 WHERE 期号 = ?2 AND ID > ?3"
                                             " ORDER BY ID LIMIT ?4) RETURNING ID, 买中个数"));
    block.bindInt(1, mask);
    block.bindInt(2, issue);
    block.bindInt(4, kBlockRows);
    qint64 lastId = std::numeric_limits<qint64>::min();
    int done = 0;
    for (;;) {
        block.bindInt(3, lastId);
        int rows = 0;
        while (block.step()) {
            ++rows;
            lastId = std::max(lastId, block.columnInt(0));
            const int hits = int(block.columnInt(1));
            r.best = std::max(r.best, hits);
            r.fiveHits += hits == 5;
            r.fourHits += hits == 4;
        }
        block.reset();
        if (rows == 0)
            break;
        done += rows;
        progress.setValue(std::min(done, bets));
        Seams::events().pump();
        if (progress.stopRequested()) {
            // Nothing half-written: the rows done so far roll back.
            r.stopped = true;
            return r;
        }
    }
    r.bets = done;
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
