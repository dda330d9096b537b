// The check of a bet list against its draw: the hit count of every bet, the
// tallies of the log entry, and the cases where the check cannot run.
#include "BetsFixture.h"
#include "bets/BetCheck.h"
#include "store/Progress.h"
#include "Recorders.h"
#include "store/LongWrite.h"
#include "LongWriteSql.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// More bets of 26010105 than three blocks, and one of the issue before; the
// hits left from before are 9, which no check writes.
constexpr int kBets = 3 * BetCheck::kBlockRows + 17;

class BetCheckTest : public BetsFixture {
protected:
    static void storeBetsOverThreeBlocks()
    {
        TestEnv::insertDraw(26010105, 1, 2, 3, 4, 6);
        Transaction batch(Sql::mainDb());
        for (int i = 0; i < kBets; ++i)
            addBet(26010105, i + 1, {1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 5 + i % 7});
        addBet(26010104, 1, {2, 4, 6, 8, 10});
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 买中个数=9"));
        batch.commit();
    }
};

TEST_F(BetCheckTest, HitsOfEveryBetAndTheTallies)
{
    TestEnv::insertDraw(26010105, 2, 4, 6, 8, 10);
    const struct {
        std::array<int, 5> bet;
        int hits;
    } cases[] = {
        {{2, 4, 6, 8, 10}, 5}, {{10, 8, 6, 4, 2}, 5}, {{2, 4, 6, 8, 11}, 4}, {{1, 4, 6, 8, 10}, 4},
        {{1, 3, 6, 8, 10}, 3}, {{1, 3, 5, 8, 10}, 2}, {{1, 3, 5, 7, 10}, 1}, {{1, 3, 5, 7, 9}, 0},
    };
    int seq = 0;
    for (const auto &c : cases)
        addBet(26010105, ++seq, c.bet);
    addBet(26010106, 1, {2, 4, 6, 8, 10});  // another issue stays unchecked

    const BetCheckResult r = BetCheck::checkRiZhiKaiJiang(26010105, noProgress());
    ASSERT_TRUE(r.outcome.isDone());
    EXPECT_EQ(r.bets, 8);
    EXPECT_EQ(r.best, 5);
    EXPECT_EQ(r.fiveHits, 2);
    EXPECT_EQ(r.fourHits, 2);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(r.drawn[size_t(n)], n % 2 == 0 && n <= 10) << n;

    const std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 9u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(rows[i].hits.toInt(), cases[i].hits) << i;
    EXPECT_EQ(rows[8].hits.toInt(), 0);

    EXPECT_EQ(BetCheck::logEntry(r), QStringLiteral("开奖核对结果如下——\r\n\r\n中五个号： ２ 注\r\n\r\n中四个号： ２ 注\r\n\r\n"));

    // A second check of the same issue gives the same values.
    const BetCheckResult again = BetCheck::checkRiZhiKaiJiang(26010105, noProgress());
    EXPECT_EQ(again.best, 5);
    EXPECT_EQ(again.fiveHits, 2);
    EXPECT_EQ(again.fourHits, 2);
}

TEST_F(BetCheckTest, ThreeOrFewerHitsShowInNoLine)
{
    TestEnv::insertDraw(26010105, 1, 2, 3, 4, 5);
    addBet(26010105, 1, {1, 2, 3, 9, 10});
    addBet(26010105, 2, {3, 4, 5, 6, 7});
    BetCheckResult r = BetCheck::checkRiZhiKaiJiang(26010105, noProgress());
    EXPECT_EQ(r.best, 3);
    EXPECT_EQ(BetCheck::logEntry(r), QStringLiteral("开奖核对结果如下——\r\n\r\n中五个号： ０ 注\r\n\r\n中四个号： ０ 注\r\n\r\n"));

    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    addBet(26010105, 1, {6, 7, 8, 9, 10});
    r = BetCheck::checkRiZhiKaiJiang(26010105, noProgress());
    EXPECT_TRUE(r.outcome.isDone());
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(bets()[0].hits.toInt(), 0);
}

TEST_F(BetCheckTest, MissingDrawOrBets)
{
    TestEnv::insertDraw(26010105, 1, 2, 3, 4, 5);
    addBet(26010106, 1, {1, 2, 3, 4, 5});
    const struct {
        qint32 issue;
        const char *message;
    } cases[] = {
        {0, "没有要核对的号码！请先选号！"},
        {-3, "没有要核对的号码！请先选号！"},
        {26010106, "第26010106期的日志记录或历史记录不完整！\r\n\r\n          无法核对哦^_^！！"},
        {26010105, "第26010105期没有号码要核对！"},
        {26010107, "第26010107期的日志记录或历史记录不完整！\r\n\r\n          无法核对哦^_^！！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.issue);
        const BetCheckResult r = BetCheck::checkRiZhiKaiJiang(c.issue, noProgress());
        EXPECT_TRUE(r.outcome.isFailed());
        EXPECT_EQ(r.best, 0);
        EXPECT_EQ(r.outcome.failure(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(bets()[0].hits.toInt(), 0);
}

// A display that records what it showed and asks for a stop once it has
// shown stopAt (never when below 0).
struct StoppingProgress : RecordingProgress {
    int stopAt = -1;
    void setValue(int v) override
    {
        RecordingProgress::setValue(v);
        shown << v;
        if (stopAt >= 0 && v >= stopAt)
            stop = true;
    }
    bool stopRequested() const override { return stop; }
    bool stop = false;
    QList<int> shown;
};

TEST_F(BetCheckTest, TheCheckShowsItsBetsAndAStopWritesNothing)
{
    storeBetsOverThreeBlocks();
    const auto hitsWritten = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 买中个数<>9")).toInt();
    };

    // Stopped in the second block: nothing written, nothing counted as a check.
    StoppingProgress stopping;
    stopping.stopAt = BetCheck::kBlockRows + 1;
    const BetCheckResult stopped = BetCheck::checkRiZhiKaiJiang(26010105, stopping);
    EXPECT_TRUE(stopped.outcome.isStopped());
    EXPECT_EQ(stopping.starts, QList<int>{kBets});
    EXPECT_EQ(stopping.shown, (QList<int>{BetCheck::kBlockRows, 2 * BetCheck::kBlockRows}));
    EXPECT_EQ(hitsWritten(), 0);

    // The whole check: the display goes from 0 to the number of bets, block by block.
    StoppingProgress progress;
    const BetCheckResult r = BetCheck::checkRiZhiKaiJiang(26010105, progress);
    EXPECT_TRUE(r.outcome.isDone());
    EXPECT_EQ(r.bets, kBets);
    EXPECT_EQ(progress.starts, QList<int>{kBets});
    EXPECT_EQ(progress.shown, (QList<int>{BetCheck::kBlockRows, 2 * BetCheck::kBlockRows, 3 * BetCheck::kBlockRows, kBets}));
    EXPECT_EQ(hitsWritten(), kBets);
    // The tallies are those of the rows as written.
    const auto sum = [](const char *sql) { return Sql::scalar(Sql::mainDb(), QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(r.fiveHits, sum("SELECT count(*) FROM 日志表 WHERE 期号=26010105 AND 买中个数=5"));
    EXPECT_EQ(r.fourHits, sum("SELECT count(*) FROM 日志表 WHERE 期号=26010105 AND 买中个数=4"));
    EXPECT_EQ(r.best, sum("SELECT max(买中个数) FROM 日志表 WHERE 期号=26010105"));
    EXPECT_EQ(r.best, 4);
    EXPECT_GT(r.fourHits, 0);
}

// A stop pressed while the check waits for an earlier long write's end
// (its log emptied beside the window, held here by another program's
// reader) ends the check there: nothing written, no block begun.
TEST_F(BetCheckTest, AStopWhileAnEarlierWriteStillEndsEndsTheCheckBeforeItWrites)
{
    storeBetsOverThreeBlocks();
    sqlite3 *reader = nullptr;
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        execOn(write, QStringLiteral("UPDATE 日志表 SET 临时数据=1 WHERE ID=1"));
        ASSERT_EQ(sqlite3_open(sqlite3_db_filename(Sql::sqliteHandle(Sql::mainDb()), "main"), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM 日志表", nullptr, nullptr, nullptr), SQLITE_OK);
        write.commit();
    }
    const auto release = qScopeGuard([&reader] { sqlite3_close_v2(reader); });
    StoppingProgress stopping;
    stopping.stop = true;
    const BetCheckResult r = BetCheck::checkRiZhiKaiJiang(26010105, stopping);
    EXPECT_TRUE(r.outcome.isStopped());
    EXPECT_TRUE(stopping.shown.isEmpty()) << "the check went on to its blocks after the earlier end";
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 买中个数<>9")).toInt(), 0);
}

}  // namespace
