/*
 * Reads and writes the 历史记录 table of draws: its column list, upserts of one draw or of many,
 * deleting one issue or all of them, and the count and newest issue range. Each write is passed on
 * to DataChanges when DataChanges::speaksFor the store's database. The two cached upsert
 * statements are made on first use and kept by the store. After each step they are reset, so they
 * can be bound again. A batch is written in multi-row statements, and a chunk falls back to
 * draw-by-draw saves when its statement fails with an error that is not a storage fault.
 */
#include "store/HistoryStore.h"

#include "store/DataChanges.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QSqlError>

#include <algorithm>

HistoryStore::HistoryStore() : m_db(Sql::mainDb()) {}
HistoryStore::HistoryStore(QSqlDatabase db) : m_db(std::move(db)) {}
HistoryStore::~HistoryStore() = default;

const QStringList &HistoryStore::columnNames()
{
    // Built once, on the first call. The order is issue, date, five numbers, the indicators, four
    // 区间, ten 自定义组, then the scratch columns and 已完成.
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("期号"), QStringLiteral("开奖日期")};
        for (int k = 1; k <= 5; ++k)
            n << QStringLiteral("号码%1").arg(k);
        n << QStringLiteral("和值") << QStringLiteral("奇数和值") << QStringLiteral("偶数和值") << QStringLiteral("跨度")
          << QStringLiteral("最大间距") << QStringLiteral("AC值") << QStringLiteral("奇数个数")
          << QStringLiteral("偶数个数") << QStringLiteral("大数个数") << QStringLiteral("小数个数")
          << QStringLiteral("低尾码个数") << QStringLiteral("高尾码个数") << QStringLiteral("连号")
          << QStringLiteral("重叠号") << QStringLiteral("斜位码");
        for (int k = 1; k <= 4; ++k)
            n << QStringLiteral("区间%1").arg(k);
        n << QStringLiteral("尾数形式") << QStringLiteral("间距七") << QStringLiteral("间距九")
          << QStringLiteral("间距十一") << QStringLiteral("间距十二") << QStringLiteral("头数形式")
          << QStringLiteral("头数和值") << QStringLiteral("尾数和值") << QStringLiteral("温度值5")
          << QStringLiteral("温度值10") << QStringLiteral("遗漏值总和");
        for (int k = 1; k <= 10; ++k)
            n << QStringLiteral("自定义组%1").arg(k);
        n << QStringLiteral("遗漏数据") << QStringLiteral("总期号") << QStringLiteral("已完成");
        return n;
    }();
    return names;
}

namespace {

// Adds the draws, or replaces the date and numbers of a stored issue; a later
// row of the same issue wins, as it would one statement after the other.
QString upsertSql(int rows)
{
    // Every row that is inserted or replaced is marked 已完成='Y'. ON CONFLICT(期号) needs a unique
    // index on 期号 in SQLite.
    QString sql = QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5,已完成) VALUES ");
    for (int r = 0; r < rows; ++r)
        sql += r == 0 ? QStringLiteral("(?,?,?,?,?,?,?,'Y')") : QStringLiteral(",(?,?,?,?,?,?,?,'Y')");
    sql += QStringLiteral(" ON CONFLICT(期号) DO UPDATE SET 开奖日期=excluded.开奖日期,号码1=excluded.号码1,"
                          "号码2=excluded.号码2,号码3=excluded.号码3,号码4=excluded.号码4,号码5=excluded.号码5,已完成='Y'");
    return sql;
}

}  // namespace

// Returns how many draws were stored, all under the same date. Only the first failure's text goes
// to firstError, and a storage fault is rethrown to the caller.
int HistoryStore::saveHistoryRecords(const std::vector<Draw> &draws, const QDate &date, QString *firstError)
{
    const QByteArray day = date.toString(Qt::ISODate).toUtf8();
    int stored = 0;
    auto fail = [&](const AppError &e) {
        if (firstError && firstError->isEmpty())
            *firstError = e.text();
    };
    size_t i = 0;
    while (i < draws.size()) {
        const size_t rows = std::min(draws.size() - i, size_t(kRowsPerStatement));
        // A chunk shorter than kRowsPerStatement, which can only be the last one, skips the
        // multi-row statement and goes straight to the per-draw loop.
        if (rows == size_t(kRowsPerStatement)) {
            try {
                if (!m_saveMany)
                    m_saveMany = std::make_unique<SqliteStatement>(m_db, upsertSql(kRowsPerStatement));
                SqliteStatement &q = *m_saveMany;
                // Whole numbers bound as such: no QVariant per value.
                int p = 0;
                for (size_t r = i; r < i + rows; ++r) {
                    if (!DrawLineRule::issueInRange(draws[r].issue))
                        throw AppError(issueOutOfRangeText(draws[r].issue));
                    q.bindInt(++p, draws[r].issue);
                    q.bindStaticText(++p, day.constData(), int(day.size()));
                    for (int n : draws[r].numbers)
                        q.bindInt(++p, n);
                }
                q.step();
                q.reset();
                std::vector<qint32> issues;
                issues.reserve(rows);
                for (size_t r = i; r < i + rows; ++r)
                    issues.push_back(draws[r].issue);
                // DataChanges hears of the chunk's issues only after its statement has been
                // stepped.
                said(issues);
                stored += int(rows);
                i += rows;
                continue;
            } catch (const DbError &e) {
                // Neither catch advances i. The same chunk is therefore saved again draw by draw,
                // and only the failing draws are left out.
                if (e.isStorageFault())
                    throw;
                // Done again draw by draw below, so only the bad ones are left out.
            } catch (const AppError &) {
                // The same for a draw out of range.
            }
        }
        for (size_t r = i; r < i + rows; ++r) {
            try {
                saveHistoryRecord(draws[r].issue, date, draws[r].numbers);
                ++stored;
            } catch (const DbError &e) {
                if (e.isStorageFault())
                    throw;
                // Each failing draw is left out of stored, but only the first message is kept.
                fail(e);
            } catch (const AppError &e) {
                fail(e);
            }
        }
        i += rows;
    }
    return stored;
}

QString HistoryStore::issueOutOfRangeText(qint64 issue)
{
    // Issues must lie between 1 and DrawLineRule::kMaxIssue.
    return QStringLiteral("期号%1超出范围（1至%2），无法保存！").arg(issue).arg(DrawLineRule::kMaxIssue);
}

void HistoryStore::saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers)
{
    if (!DrawLineRule::issueInRange(issue))
        throw AppError(issueOutOfRangeText(issue));
    if (!m_save)
        m_save = std::make_unique<SqliteStatement>(m_db, upsertSql(1));
    SqliteStatement &q = *m_save;
    const QByteArray day = date.toString(Qt::ISODate).toUtf8();
    q.bindInt(1, issue);
    q.bindStaticText(2, day.constData(), int(day.size()));
    for (int k = 0; k < 5; ++k)
        q.bindInt(k + 3, numbers[size_t(k)]);
    q.step();
    q.reset();
    said({issue});
}

bool HistoryStore::hasIssue(qint32 issue) const
{
    // A stored issue yields a non-null 期号. No row yields null, and so false.
    return !Sql::scalar(m_db, QStringLiteral("SELECT 期号 FROM 历史记录 WHERE 期号=?"), {issue}).isNull();
}

void HistoryStore::deleteIssue(qint32 issue)
{
    Sql::exec(m_db, QStringLiteral("DELETE FROM 历史记录 WHERE 期号=?"), {issue});
    // The change is reported whether or not a row matched the issue.
    if (DataChanges::speaksFor(m_db))
        DataChanges::working().historyDeleted({issue});
}

void HistoryStore::deleteAllHistory()
{
    Sql::exec(m_db, QStringLiteral("DELETE FROM 历史记录"));
    // Clearing the table is reported as a rewrite of the whole history rather than as a list of
    // issues.
    if (DataChanges::speaksFor(m_db))
        DataChanges::working().wholeHistoryWritten();
    Seams::events().pumpNow();
}

void HistoryStore::said(const std::vector<qint32> &issues) const
{
    if (DataChanges::speaksFor(m_db))
        DataChanges::working().historyWritten(issues);
}

int HistoryStore::getHistoryCount() const
{
    return Sql::scalar(m_db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt();
}

HistoryStore::IssueRange HistoryStore::latestRange(int count) const
{
    // The inner query keeps the newest count issues, and max/min give their ends. For example,
    // with issues 1..250 and count=100, newest is 250 and oldest is 151. On an empty table max is
    // null, so r keeps its defaults.
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT max(期号), min(期号) FROM "
                                           "(SELECT 期号 FROM 历史记录 ORDER BY 期号 DESC LIMIT ?)"),
                            {count});
    IssueRange r;
    if (q.next() && !q.value(0).isNull()) {
        r.newest = q.value(0).toInt();
        r.oldest = q.value(1).toInt();
    }
    return r;
}
