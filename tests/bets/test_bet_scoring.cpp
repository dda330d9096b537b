// Keep the best: the score of a bet from the draws before its issue, the
// order with ties, the cut at N, and a stopped run that keeps every row.
#include "BetsFixture.h"
#include "bets/BetScoring.h"
#include "store/LongWrite.h"
#include "LongWriteSql.h"
#include "store/Progress.h"
#include "store/SqliteStatement.h"
#include "WatchedPump.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <random>

namespace {

constexpr qint32 kIssue = 26010111;

// Stops the run once `stopAt` rows are scored (0: never).
class StopAfter : public Progress {
public:
    explicit StopAfter(int stopAt) : m_stopAt(stopAt) {}
    void setValue(int value) override { m_value = value; }
    bool stopRequested() const override { return m_stopAt > 0 && m_value >= m_stopAt; }

private:
    int m_stopAt;
    int m_value = 0;
};

int scoreOf(const std::array<int, 5> &bet)
{
    const BetScoring::Window w = BetScoring::drawWindow(kIssue);
    return BetScoring::score(w, BetScoring::referenceVector(w), bet);
}

class BetScoringTest : public BetsFixture {};

TEST_F(BetScoringTest, NoDrawBeforeTheIssue)
{
    // Only the 228 places that are 0 in both vectors match; the sum decides the rest.
    const struct {
        std::array<int, 5> bet;
        int score;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 235},    // sum 15: +7
        {{1, 2, 3, 4, 10}, 235},   // 20: +7
        {{1, 2, 3, 4, 11}, 233},   // 21: +5
        {{1, 2, 3, 5, 11}, 233},   // 22: +5
        {{1, 2, 3, 6, 11}, 215},   // 23: -13
        {{3, 5, 7, 9, 11}, 215},   // 35: -13
        {{4, 5, 7, 9, 11}, 220},   // 36: -8
        {{5, 6, 7, 9, 11}, 220},   // 38: -8
        {{5, 7, 8, 9, 10}, 234},   // 39: +6
        {{7, 8, 9, 10, 11}, 234},  // 45: +6
    };
    for (const auto &c : cases)
        EXPECT_EQ(scoreOf(c.bet), c.score) << c.bet[0] << c.bet[1] << c.bet[2] << c.bet[3] << c.bet[4];
    // A draw at or after the issue takes no part.
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    TestEnv::insertDraw(kIssue + 1, 1, 2, 3, 4, 5);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 5}), 235);
}

TEST_F(BetScoringTest, FewDrawsFillTheOldestPlaces)
{
    // One draw before the issue lands at d = 10: the vectors stay as without
    // draws, and its sum is S(10), worth +10 to a bet of the same sum.
    TestEnv::insertDraw(kIssue - 1, 1, 2, 3, 4, 5);
    const BetScoring::Window one = BetScoring::drawWindow(kIssue);
    EXPECT_EQ(one.draws[10][1], 1);
    EXPECT_EQ(one.draws[1][1], 0);
    EXPECT_EQ(one.sums[10], 15);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 5}), 228 + 7 + 10);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 6}), 228 + 7);

    // Three draws: the oldest at 10, the latest at 8. A sum equal to S(8) and
    // S(10) gets +6 only; equal to S(9) alone +8. The bet's vector reaches
    // the draws at 8 and 9 (i = 1..9): each number such a draw shares with the
    // bet is a 0 there, one more match against the reference's 0.
    TestEnv::insertDraw(kIssue - 3, 1, 2, 3, 4, 5);    // S(10) = 15
    TestEnv::insertDraw(kIssue - 2, 1, 2, 3, 4, 6);    // S(9) = 16
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码1=1,号码2=2,号码3=3,号码4=4,号码5=5 WHERE 期号=?"),
              {kIssue - 1});                            // S(8) = 15
    DataChanges::working().historyWritten({kIssue - 1});
    const BetScoring::Window three = BetScoring::drawWindow(kIssue);
    EXPECT_EQ(three.sums[10], 15);
    EXPECT_EQ(three.sums[9], 16);
    EXPECT_EQ(three.sums[8], 15);
    EXPECT_EQ(three.sums[7], 0);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 5}), 228 + (5 + 4) + 7 + 6);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 6}), 228 + (4 + 5) + 7 + 8);
}

TEST_F(BetScoringTest, TenEqualDrawsWorkedByHand)
{
    // Ten draws 01 02 03 04 05 and the bet 01 02 03 04 05: places 0..99 of both
    // vectors hold j - k alike (100 matches); of 100..109 only 107 and 108 agree
    // (2); 110..224 of the bet's vector hold j - k with 23 zeros against the
    // reference's zeros (23); its own pairs at 225..234 are not 0 (0); the 228
    // zero places after them match. 353 matches, sum 15 (+7), S(8) = 15 (+6).
    for (int d = 1; d <= 12; ++d)
        TestEnv::insertDraw(kIssue - d, 1, 2, 3, 4, 5);
    EXPECT_EQ(scoreOf({1, 2, 3, 4, 5}), 353 + 7 + 6);
    // Place 100 onwards compares across different meanings, position by position.
    const BetScoring::Window w = BetScoring::drawWindow(kIssue);
    const BetScoring::Vector r = BetScoring::referenceVector(w);
    EXPECT_EQ(r[100], -1);
    EXPECT_EQ(r[109], -1);
    EXPECT_EQ(r[110], 0);
}

TEST_F(BetScoringTest, KeepsTheBestWithTiesOnBothKeys)
{
    // No draws: the scores follow the sums (235, 233, 215, 220, 234).
    addBet(kIssue, 1, {1, 2, 3, 4, 5});    // 235
    addBet(kIssue, 2, {3, 5, 7, 9, 11});   // 215
    addBet(kIssue, 3, {4, 5, 7, 9, 11});   // 220
    addBet(kIssue, 4, {1, 2, 3, 6, 11});   // 215
    addBet(kIssue, 4, {2, 3, 4, 6, 10});   // 215, same 序号 as the row before
    addBet(kIssue, 6, {1, 2, 3, 4, 11});   // 233
    addBet(kIssue + 1, 1, {1, 2, 3, 4, 5});  // another issue is left alone

    const struct {
        qint64 topN;
        std::vector<qint64> keptSeqs;
    } cases[] = {
        {1, {2}},
        {2, {2, 4, 4}},  // the second and third tie on score and 序号
        {3, {2, 4, 4}},
        {4, {2, 3, 4, 4}},
        {6, {1, 2, 3, 4, 4, 6}},
        {100, {1, 2, 3, 4, 4, 6}},
    };
    const std::vector<StoredBet> all = bets();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topN);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        for (const StoredBet &b : all)
            addBet(b.issue, b.seq, b.numbers);
        StopAfter never(0);
        const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, c.topN, never);
        EXPECT_TRUE(r.outcome.isDone());
        EXPECT_EQ(r.rows, 6);
        EXPECT_EQ(r.kept, int(c.keptSeqs.size()));
        std::vector<qint64> seqs;
        for (const StoredBet &b : bets()) {
            if (b.issue != kIssue) {
                EXPECT_EQ(b.score.toInt(), 0);
                continue;
            }
            seqs.push_back(b.seq);
            EXPECT_EQ(b.score.toInt(), BetScoring::kKept);
        }
        EXPECT_EQ(seqs, c.keptSeqs);
    }
}

TEST_F(BetScoringTest, RunningNumbersBeyondThirtyTwoBitsCutAsStored)
{
    // Equal scores: the smaller 序号 decides, as stored (4294967297 would be 1 in 32 bits).
    addBet(kIssue, 4294967297, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {1, 2, 3, 4, 5});
    addBet(kIssue, 3, {1, 2, 3, 4, 5});
    StopAfter never(0);
    EXPECT_EQ(BetScoring::haoMaFenXi(kIssue, 2, never).kept, 2);
    std::vector<qint64> seqs;
    for (const StoredBet &b : bets())
        seqs.push_back(b.seq);
    EXPECT_EQ(seqs, (std::vector<qint64>{2, 3}));
}

TEST_F(BetScoringTest, AnEarlierKeepMarkIsScoredAgain)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5}, BetScoring::kKept);  // 235 now
    addBet(kIssue, 2, {3, 5, 7, 9, 11}, 0);                   // 215
    StopAfter never(0);
    BetScoring::haoMaFenXi(kIssue, 1, never);
    const std::vector<StoredBet> rows = bets();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].seq, 2);
}

TEST_F(BetScoringTest, ImportedRowsWithoutMarksAreCutToo)
{
    // Rows written with their numbers only, as the text import writes them.
    for (int i = 1; i <= 3; ++i)
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,?,?,1,2,3,4,?)"),
                  {i, i, kIssue, 4 + i});
    DataChanges::working().betListWritten();
    StopAfter never(0);
    EXPECT_EQ(BetScoring::haoMaFenXi(kIssue, 1, never).kept, 1);
    EXPECT_EQ(count(), 1);
}

// Stops once the write of the outcome has changed a row.
class StopInTheWrite : public Progress {
public:
    bool stopRequested() const override
    {
        return m_written.rows() > 0 ||
               Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total_changes()")).toLongLong() > m_mainBefore;
    }

private:
    RowsWritten m_written;
    qint64 m_mainBefore = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total_changes()")).toLongLong();
};

TEST_F(BetScoringTest, AStopLeavesEveryRowAsItWas)
{
    // A short list and one long enough for a write of its own, stopped while
    // the rows are scored and once the outcome's write has begun: every row
    // keeps its score, nothing is deleted.
    for (const int rows : {3, 2 * BetScoring::kBlockRows + 7}) {
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,临时数据) "
                                 "SELECT i, i, ?, 1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 5 + i % 7, 17 FROM k"),
                  {rows, kIssue});
        DataChanges::working().betListWritten();
        StopAfter afterTwo(2);
        StopInTheWrite inTheWrite;
        const struct {
            const char *when;
            Progress &progress;
            int scored;
        } cases[] = {{"scoring", afterTwo, 2}, {"writing", inTheWrite, rows}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + c.when);
            const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, 1, c.progress);
            EXPECT_TRUE(r.outcome.isStopped());
            EXPECT_EQ(r.scored, c.scored);
            EXPECT_EQ(r.kept, rows);
            EXPECT_EQ(count(), rows);
            EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 临时数据=17")).toInt(),
                      rows);
        }
    }

    // The first row is always scored, even with the stop already set.
    StopAfter atOnce(1);
    EXPECT_EQ(BetScoring::haoMaFenXi(kIssue, 1, atOnce).scored, 1);
}

// A long list made elsewhere, with 序号 no whole 32-bit number holds (a
// Null, a fraction, a number past 32 bits, a text, bytes) and equal scores:
// the cut goes by 序号 in SQLite's order of values, a Null as 0; stopped
// while the cut runs (every score written), it leaves every row as it was.
TEST_F(BetScoringTest, RunningNumbersOfEveryKindCutInTheirOrderAndTheCutReadsTheStop)
{
    constexpr int kRows = 2 * BetScoring::kBlockRows + 7;
    const auto store = [] {
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,临时数据) "
                                 "SELECT i, CASE i WHEN 1 THEN NULL WHEN 2 THEN 0.5 WHEN 3 THEN 5000000000 "
                                 "WHEN 4 THEN 'x' WHEN 5 THEN X'00' ELSE i END, ?, 1, 2, 3, 4, 5, 17 FROM k"),
                  {kRows, kIssue});
        DataChanges::working().betListWritten();
    };
    const auto ids = [] {
        QList<qint64> out;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT ID FROM 日志表 ORDER BY ID"));
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    };
    const auto allBut = [](std::initializer_list<qint64> gone) {
        QList<qint64> out;
        for (qint64 id = 1; id <= kRows; ++id)
            if (std::find(gone.begin(), gone.end(), id) == gone.end())
                out << id;
        return out;
    };
    const struct {
        qint64 topN;
        QList<qint64> kept;
    } cases[] = {
        {3, {1, 2, 6}},                // 0 (the Null), 0.5, then the whole numbers from 6
        {kRows - 2, allBut({4, 5})},   // 5000000000 after every smaller number, the text next
        {kRows - 1, allBut({5})},      // the bytes last
        {kRows + 10, allBut({})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topN);
        store();
        StopAfter never(0);
        const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, c.topN, never);
        EXPECT_TRUE(r.outcome.isDone());
        EXPECT_EQ(r.kept, c.kept.size());
        EXPECT_EQ(ids(), c.kept);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 临时数据=?"),
                              {BetScoring::kKept})
                      .toInt(),
                  c.kept.size());
    }

    // Stopped once every score is written: the cut's statements read the stop.
    class StopInTheCut : public Progress {
    public:
        bool stopRequested() const override { return m_written.rows() >= kRows; }

    private:
        RowsWritten m_written;
    };
    store();
    StopInTheCut inTheCut;
    const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, 3, inTheCut);
    EXPECT_TRUE(r.outcome.isStopped());
    EXPECT_EQ(r.kept, kRows);
    EXPECT_EQ(ids(), allBut({}));
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 临时数据=17")).toInt(), kRows);
}

TEST_F(BetScoringTest, ManyRowsKeepWhatTheScoresAndRunningNumbersSay)
{
    // Twelve draws before the issue, and rows of several blocks: numbers at
    // random, 序号 with many ties and some Nulls, rows of another issue in
    // between.
    std::mt19937 random(36);
    const auto drawOf = [&random] {
        std::array<int, 11> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        std::shuffle(all.begin(), all.end(), random);
        std::array<int, 5> n{all[0], all[1], all[2], all[3], all[4]};
        std::sort(n.begin(), n.end());
        return n;
    };
    for (int d = 1; d <= 12; ++d) {
        const std::array<int, 5> n = drawOf();
        TestEnv::insertDraw(kIssue - d, n[0], n[1], n[2], n[3], n[4]);
    }
    constexpr int kRows = 2 * BetScoring::kBlockRows + 1234;
    struct Row {
        qint64 id;
        std::optional<qint32> seq;
        std::array<int, 5> numbers;
    };
    std::vector<Row> rows;
    int others = 0;
    {
        Transaction batch(Sql::mainDb());
        SqliteStatement insert(Sql::mainDb(), QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,临时数据) "
                                                             "VALUES (?,?,?,?,?,?,?,?,0)"));
        for (qint64 id = 1; int(rows.size()) < kRows; ++id) {
            const bool other = id % 10 == 0;
            const std::array<int, 5> n = drawOf();
            std::optional<qint32> seq;
            if (id % 97 != 0)
                seq = qint32(random() % 3000);
            insert.bindInt(1, id);
            if (seq)
                insert.bindInt(2, *seq);
            else
                insert.bindNull(2);
            insert.bindInt(3, other ? kIssue + 1 : kIssue);
            for (int k = 0; k < 5; ++k)
                insert.bindInt(4 + k, n[size_t(k)]);
            insert.step();
            insert.reset();
            if (other)
                ++others;
            else
                rows.push_back({id, seq, n});
        }
        DataChanges::working().betListWritten();
        batch.commit();
    }

    // What is kept, worked out row by row: the topN-th (score, 序号 or 0)
    // and every row not above it.
    const BetScoring::Window w = BetScoring::drawWindow(kIssue);
    const BetScoring::Vector reference = BetScoring::referenceVector(w);
    constexpr qint64 kTopN = 700;
    std::vector<std::pair<int, qint32>> keys;
    for (const Row &r : rows)
        keys.emplace_back(BetScoring::score(w, reference, r.numbers), r.seq.value_or(0));
    std::vector<std::pair<int, qint32>> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    const auto cut = sorted[size_t(kTopN - 1)];
    std::vector<qint64> expected;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(cut < keys[i]))
            expected.push_back(rows[i].id);

    // The events go through while the rows go, block by block: the rows the
    // write has changed so far, looked at as they go through. (The scoring
    // lets them through after each row; what follows it is looked at.) The
    // main connection reads the list as it was until the commit.
    QList<qint64> seen;
    QList<int> readMeanwhile;
    int pumps = 0;
    const RowsWritten changed;
    WatchedPump pump;
    pump.onPump = [&] {
        if (++pumps > kRows) {
            seen << changed.rows();
            readMeanwhile << count();
        }
    };
    StopAfter never(0);
    const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, kTopN, never);
    EXPECT_TRUE(r.outcome.isDone());
    EXPECT_EQ(r.rows, kRows);
    EXPECT_EQ(r.kept, int(expected.size()));
    std::vector<qint64> kept;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT ID, 临时数据 FROM 日志表 WHERE 期号=? ORDER BY ID"), {kIssue});
    while (q.next()) {
        kept.push_back(q.value(0).toLongLong());
        EXPECT_EQ(q.value(1).toInt(), BetScoring::kKept);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=? AND 临时数据=0"), {kIssue + 1})
                  .toInt(),
              others);
    const qint64 written = changed.rows();
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [&](qint64 n) { return n > 0 && n < written; }))
        << "no events between the blocks of the deletion";
    EXPECT_EQ(readMeanwhile, QList<int>(readMeanwhile.size(), kRows + others));
}

TEST_F(BetScoringTest, AnIssueWithoutRowsChangesNothing)
{
    addBet(kIssue + 1, 1, {1, 2, 3, 4, 5}, 5);
    StopAfter never(0);
    const BetScoring::Result r = BetScoring::haoMaFenXi(kIssue, 1, never);
    EXPECT_TRUE(r.outcome.isDone());
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(r.kept, 0);
    EXPECT_EQ(bets()[0].score.toInt(), 5);
}

}  // namespace
