/*
 * Counts and deletes rows of 日志表 on the main database, one statement per call, either for one
 * issue or for the whole list.
 */
#include "bets/BetTable.h"

#include "store/Sql.h"

namespace BetTable {

int rowCount(qint64 issue)
{
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"), {issue}).toInt();
}

int rowCount() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(); }

void deleteRows(qint64 issue)
{
    // An issue of 0 empties the whole list rather than matching rows whose 期号 is 0.
    if (issue != 0)
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表 WHERE 期号=?"), {issue});
    else
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
}

}  // namespace BetTable
