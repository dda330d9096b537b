#include "bets/BetCheck.h"

#include "bets/BetListRows.h"
#include "store/LongWrite.h"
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
        r.outcome = Outcome::failed(QStringLiteral("没有要核对的号码！请先选号！"));
        return r;
    }
    QSqlDatabase db = Sql::mainDb();
    QSqlQuery draw = Sql::exec(db, QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?"), {issue});
    const bool haveDraw = draw.next();
    const BetListRows::Counts counts = BetListRows::countWithIssue(db, issue);
    const int bets = counts.issue;
    r.listRows = counts.list;
    if (!haveDraw) {
        r.outcome = Outcome::failed(QStringLiteral("第") + QString::number(issue) +
                                    QStringLiteral("期的日志记录或历史记录不完整！\r\n\r\n") + QString(10, QLatin1Char(' ')) +
                                    QStringLiteral("无法核对哦^_^！！"));
        return r;
    }
    if (bets == 0) {
        // The draw is known; there is just nothing to check.
        r.outcome = Outcome::failed(QStringLiteral("第") + QString::number(issue) + QStringLiteral("期没有号码要核对！"));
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
    draw.finish();
    progress.start(bets);
    // A write still ending beside the window goes first; a stop meanwhile
    // ends the check at once, nothing written.
    if (!LongWrite::waitForEarlierWrites([&progress] { return progress.stopRequested(); })) {
        r.outcome = Outcome::stopped();
        return r;
    }
    // On a connection of its own for a long list: a stop drops what was
    // written at once, and the commit runs beside the window.
    LongWrite write;
    {
        // A block at a time, in the order of the issue's index: the block ends
        // at the ID kBlockRows rows on (or runs to the end), its rows are written
        // by range of ID and hand back their hits as they are written.
        struct Block {
            bool last = false;
            int rows = 0, best = 0, fiveHits = 0, fourHits = 0;
        };
        // The blocks' own: where the next one begins, and whether the last is written.
        qint64 from = std::numeric_limits<qint64>::min();
        bool over = false;
        const auto block = [&](sqlite3 *handle) {
            Block b;
            if (over) {
                b.last = true;
                return b;
            }
            SqliteStatement blockEnd(
                handle, QStringLiteral("SELECT ID FROM 日志表 WHERE 期号 = ?1 AND ID > ?2 ORDER BY ID LIMIT 1 OFFSET ?3"));
            blockEnd.bindInt(1, issue);
            blockEnd.bindInt(2, from);
            blockEnd.bindInt(3, kBlockRows - 1);
            const qint64 to = blockEnd.step() ? blockEnd.columnInt(0) : std::numeric_limits<qint64>::max();
            SqliteStatement writeBlock(handle,
                                       QStringLiteral("UPDATE 日志表 SET 买中个数 = ((?1 >> 号码1) & 1) + ((?1 >> 号码2) & 1)"
                                                      " + ((?1 >> 号码3) & 1) + ((?1 >> 号码4) & 1) + ((?1 >> 号码5) & 1)"
                                                      " WHERE 期号 = ?2 AND ID > ?3 AND ID <= ?4 RETURNING 买中个数"));
            writeBlock.bindInt(1, mask);
            writeBlock.bindInt(2, issue);
            writeBlock.bindInt(3, from);
            writeBlock.bindInt(4, to);
            while (writeBlock.step()) {
                const int hits = int(writeBlock.columnInt(0));
                b.best = std::max(b.best, hits);
                b.fiveHits += hits == 5;
                b.fourHits += hits == 4;
                ++b.rows;
            }
            b.last = over = to == std::numeric_limits<qint64>::max();
            from = to;
            return b;
        };
        int done = 0;
        bool stopped = false;
        write.runSlices(block, [&](const Block &b) {
            r.best = std::max(r.best, b.best);
            r.fiveHits += b.fiveHits;
            r.fourHits += b.fourHits;
            done += b.rows;
            progress.setValue(std::min(done, bets));
            Seams::events().pump();
            stopped = progress.stopRequested();
            return !stopped && !b.last;
        });
        if (stopped) {
            // Nothing half-written: the rows done so far are given up.
            r.outcome = Outcome::stopped();
            return r;
        }
        r.bets = done;
    }
    write.commit();
    return r;
}

QString BetCheck::logEntry(const BetCheckResult &result)
{
    using TextHelpers::toFullWidthDigits;
    return QStringLiteral("开奖核对结果如下——\r\n\r\n中五个号： ") + toFullWidthDigits(result.fiveHits) +
           QStringLiteral(" 注\r\n\r\n中四个号： ") + toFullWidthDigits(result.fourHits) +
           QStringLiteral(" 注\r\n\r\n");
}
