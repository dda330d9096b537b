/*
 * Tests IssueQueries against the history table set up by TestEnv. Each test clears the history,
 * inserts draws at known issue numbers and compares each query's answer with an expected value.
 * The fixture spaces issues three apart, so a number between two stored draws can also be asked
 * for. The cases cover an empty history, the largest issue, stepping back and forward by counts,
 * filling a history array, the clock seam, and Sql::scalarInt against a QSqlQuery reading.
 */
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/SqliteStatement.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

class IssueQueriesTest : public ::testing::Test {
protected:
    TestEnv env;
    IssueQueries q;
    // d1 < ... < d10, with gaps between them.
    static qint32 d(int i) { return 26010100 + i * 3; }
    // Inserts d(1) to d(10), dated 2026-01-01 to 2026-01-10, with fifth number 5 + i % 6. For
    // example, d(4) holds 9 and d(6) holds 5, so rows can be told apart by that column.
    void fillTen()
    {
        for (int i = 1; i <= 10; ++i)
            TestEnv::insertDraw(d(i), 1, 2, 3, 4, 5 + (i % 6), QStringLiteral("2026-01-%1").arg(i, 2, 10, QLatin1Char('0')));
    }
};

// With no rows, issue lookups give 0 and the last date gives the fixed date shown. One step back
// gives kNoEarlierIssue but five steps give 2003001, and no history row is read.
TEST_F(IssueQueriesTest, EmptyHistory)
{
    TestEnv::clearHistory();
    EXPECT_EQ(q.getMaxQiHao(), 0);
    EXPECT_EQ(q.getUpcomingQiHao(), 0);
    EXPECT_EQ(q.getFirstQiHao(), 0);
    EXPECT_EQ(q.getLastKaiJiangDate(), QDate(1899, 12, 30));
    EXPECT_EQ(q.getPrevQiHao(26010101, 1), kNoEarlierIssue);
    EXPECT_EQ(q.getPrevQiHao(26010101, 5), 2003001);
    EXPECT_EQ(q.getNextQiHao(26010101, 3), 0);
    EXPECT_EQ(q.getQiHao_Back(26010101, 2), 0);
    IssueQueries::HistoryArray arr{};
    EXPECT_EQ(q.getHistoryRecord(arr, 26010101), 0);
}

// The coming issue stops at 2147483647, whether the stored maximum is that value or one less, so
// adding one never wraps negative.
TEST_F(IssueQueriesTest, TheLargestIssueHasNoNegativeComingIssue)
{
    // Stored by a run from before issues were range-checked.
    TestEnv::clearHistory();
    TestEnv::insertDraw(2147483647, 1, 2, 3, 4, 5);
    EXPECT_EQ(q.getUpcomingQiHao(), 2147483647);
    TestEnv::clearHistory();
    TestEnv::insertDraw(2147483646, 1, 2, 3, 4, 5);
    EXPECT_EQ(q.getUpcomingQiHao(), 2147483647);
}

// Counts past the oldest draw stop at d(1). The between9and10 cases show that back counts from the
// latest draw at or below the issue, while next counts from the first draw at or above it.
TEST_F(IssueQueriesTest, TenDraws)
{
    TestEnv::clearHistory();
    fillTen();
    struct Case {
        const char *what;
        qint32 got, expected;
    };
    const qint32 between9and10 = d(9) + 1;
    const Case cases[] = {
        {"prev(d10,1)", q.getPrevQiHao(d(10), 1), d(9)},
        {"prev(d10,3)", q.getPrevQiHao(d(10), 3), d(7)},
        {"prev(d10,20)", q.getPrevQiHao(d(10), 20), d(1)},
        {"prev(d1,1)", q.getPrevQiHao(d(1), 1), kNoEarlierIssue},
        {"back(d10,0)", q.getQiHao_Back(d(10), 0), d(10)},
        {"back(d10,2)", q.getQiHao_Back(d(10), 2), d(8)},
        {"back(x,1)", q.getQiHao_Back(between9and10, 1), d(8)},
        {"back(d10,10)", q.getQiHao_Back(d(10), 10), d(1)},
        {"back(d10,9)", q.getQiHao_Back(d(10), 9), d(1)},
        {"back(d10,2)", q.getQiHao_Back(d(10), 2), d(8)},
        {"back(before d1)", q.getQiHao_Back(d(1) - 1, 0), 0},
        {"next(d1,2)", q.getNextQiHao(d(1), 2), d(3)},
        {"next(d5,9)", q.getNextQiHao(d(5), 9), d(10)},
        {"next(d5,0)", q.getNextQiHao(d(5), 0), d(5)},
        {"next(x,0)", q.getNextQiHao(between9and10, 0), d(10)},
        {"upcoming", q.getUpcomingQiHao(), d(10) + 1},
        {"max", q.getMaxQiHao(), d(10)},
        {"first", q.getFirstQiHao(), d(1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(q.getLastKaiJiangDate(), QDate(2026, 1, 10));
}

// Rows before the issue fill from index 10 downward, oldest first. For d(4), the three rows d(1),
// d(2), d(3) land at 10, 9, 8, and index 7 keeps 99.
TEST_F(IssueQueriesTest, HistoryRecordFillsFromTheOldest)
{
    TestEnv::clearHistory();
    fillTen();
    IssueQueries::HistoryArray arr{};
    arr[7][1] = 99;  // a slot without a row keeps its value
    EXPECT_EQ(q.getHistoryRecord(arr, d(4)), 3);
    EXPECT_EQ(arr[10][1], 1);
    EXPECT_EQ(arr[10][5], 5 + 1 % 6);
    EXPECT_EQ(arr[9][5], 5 + 2 % 6);
    EXPECT_EQ(arr[8][5], 5 + 3 % 6);
    EXPECT_EQ(arr[7][1], 99);
    // Ten rows: index 1 is the draw just before the issue.
    IssueQueries::HistoryArray all{};
    EXPECT_EQ(q.getHistoryRecord(all, d(10) + 1), 10);
    EXPECT_EQ(all[1][5], 5 + 10 % 6);
    EXPECT_EQ(all[10][5], 5 + 1 % 6);
}

TEST_F(IssueQueriesTest, TodayComesFromTheClock)
{
    FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(23, 59)));
    // The clock is reset to nullptr afterwards so later tests read the real time.
    Seams::setClock(&clock);
    EXPECT_EQ(IssueQueries::getToday(), QDate(2026, 3, 9));
    Seams::setClock(nullptr);
}

// The issue queries read whole numbers straight from SQLite; whatever a
// value holds, the answer is the one a QSqlQuery gives.
TEST_F(IssueQueriesTest, AScalarReadsAsQSqlQueryReadsIt)
{
    // NULL, 32-bit and larger integers, a real, numeric and non-numeric text and a blob, each read
    // for a stored issue and a missing one.
    const char *const values[] = {"NULL", "5", "-5", "2147483647", "4294967296", "2.5", "'12'", "'ab'", "x'00'"};
    for (const char *value : values) {
        SCOPED_TRACE(value);
        const QString sql = QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号=?").arg(QString::fromUtf8(value));
        for (qint32 issue : {d(1), d(1) + 1}) {  // a row, and none
            TestEnv::clearHistory();
            fillTen();
            const QVariant reference = Sql::scalar(Sql::mainDb(), sql, {issue});
            // A null reading, from NULL or a missing row, must give nullopt; anything else must
            // equal QVariant::toInt of the reference.
            const std::optional<qint32> expected =
                reference.isNull() ? std::nullopt : std::optional<qint32>(reference.toInt());
            EXPECT_EQ(Sql::scalarInt(Sql::mainDb(), sql, {issue}), expected);
        }
    }
}

}  // namespace
