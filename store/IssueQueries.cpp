#include "store/IssueQueries.h"

#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QSqlQuery>

#include <limits>

IssueQueries::IssueQueries() : m_db(Sql::mainDb()) {}

qint32 IssueQueries::getMaxQiHao() const
{
    return Sql::scalarInt(m_db, QStringLiteral("SELECT max(期号) FROM 历史记录")).value_or(0);
}

qint32 IssueQueries::getUpcomingQiHao() const
{
    const qint32 m = getMaxQiHao();
    // An issue stored before issues were range-checked may be the largest
    // 32-bit number: its coming issue stays at it instead of turning negative.
    if (m == std::numeric_limits<qint32>::max())
        return m;
    return m >= 1 ? m + 1 : m;
}

qint32 IssueQueries::getFirstQiHao() const
{
    return Sql::scalarInt(m_db, QStringLiteral("SELECT min(期号) FROM 历史记录")).value_or(0);
}

qint32 IssueQueries::getQiHao_Back(qint32 issue, int n) const
{
    // The n-th row back from the newest at or before issue, else the oldest.
    const std::optional<qint32> back = Sql::scalarInt(
        m_db, QStringLiteral("SELECT 期号 FROM 历史记录 WHERE 期号<=? ORDER BY 期号 DESC LIMIT 1 OFFSET ?"),
        {issue, std::max(n, 0)});
    if (back)
        return *back;
    return Sql::scalarInt(m_db, QStringLiteral("SELECT min(期号) FROM 历史记录 WHERE 期号<=?"), {issue}).value_or(0);
}

qint32 IssueQueries::getPrevQiHao(qint32 issue, int n) const
{
    // The last of the top n rows before issue: the n-th, or the oldest when
    // there are fewer.
    return Sql::scalarInt(
               m_db,
               QStringLiteral("SELECT min(期号) FROM (SELECT 期号 FROM 历史记录 WHERE 期号<? ORDER BY 期号 DESC LIMIT ?)"),
               {issue, std::max(n, 1)})
        .value_or(kNoEarlierIssue);
}

qint32 IssueQueries::getNextQiHao(qint32 issue, int n) const
{
    const std::optional<qint32> next = Sql::scalarInt(
        m_db, QStringLiteral("SELECT 期号 FROM 历史记录 WHERE 期号>=? ORDER BY 期号 ASC LIMIT 1 OFFSET ?"),
        {issue, std::max(n, 0)});
    // Row count not greater than n: the latest issue instead.
    return next ? *next : getMaxQiHao();
}

QDate IssueQueries::getLastKaiJiangDate() const
{
    QVariant v = Sql::scalar(m_db, QStringLiteral("SELECT max(开奖日期) FROM 历史记录"));
    if (v.isNull())
        return zeroDate();
    QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d : zeroDate();
}

QDate IssueQueries::getToday() { return Seams::clock().today(); }

int IssueQueries::getHistoryRecord(HistoryArray &arr, qint32 issue) const
{
    const qint32 hi = getPrevQiHao(issue, 1);
    const qint32 lo = getPrevQiHao(issue, 10);
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 "
                                           "WHERE 期号>=? AND 期号<=? ORDER BY 期号 ASC"),
                            {lo, hi});
    int k = 0;
    while (q.next() && k < 10) {
        ++k;
        for (int j = 1; j <= 5; ++j)
            arr[11 - k][j] = qint16(q.value(j).toInt());
    }
    return k;
}
