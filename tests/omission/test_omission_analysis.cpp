#include "OmissionFixture.h"
#include "TracedStatements.h"
#include "WatchedPump.h"
#include "omission/OmissionAnalysis.h"
#include "store/DataChanges.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

class OmissionAnalysisTest : public ::testing::Test {
protected:
    TestEnv env;
    OmissionAnalysis analysis;
};

void expectFigures(const NumberOmission &got, const NumberOmission &want, const std::string &what)
{
    EXPECT_EQ(got.hits, want.hits) << what;
    EXPECT_EQ(got.longest, want.longest) << what;
    EXPECT_EQ(got.average, want.average) << what;
    EXPECT_EQ(got.last, want.last) << what;
    EXPECT_EQ(got.current, want.current) << what;
}

TEST_F(OmissionAnalysisTest, OneNumberAtChosenPositions)
{
    struct Case {
        const char *what;
        int window;
        std::vector<int> hits;
        NumberOmission want;  // hits, longest, average, last, current
    };
    const Case cases[] = {
        // Hits at 2, 5, 6 of ten draws: gaps 2, 2, 0.
        {"2,5,6", 10, {2, 5, 6}, {3, 2, 2, 0, 3}},
        // Gaps 2, 2, 1: average 2.5 goes to 2.
        {"2,5,7", 10, {2, 5, 7}, {3, 2, 2, 1, 2}},
        // Gaps 1, 1, 1: average 1.5 goes to 2.
        {"1,3,5", 10, {1, 3, 5}, {3, 1, 2, 1, 4}},
        // Gaps 3, 3, 1: average 3.5 goes to 4, above the longest 3.
        {"3,7,9", 10, {3, 7, 9}, {3, 3, 4, 1, 0}},
        // The draws after the last hit never count as a gap.
        {"0,1 of 50", 50, {0, 1}, {2, 0, 0, 0, 48}},
        // A lead-in of four draws is a gap.
        {"4,6 of 8", 8, {4, 6}, {2, 4, 5, 1, 1}},
        // Hit in the last draw: current 0.
        {"last draw", 6, {1, 5}, {2, 3, 4, 3, 0}},
        // One hit: its gap is the longest, the average and the last.
        {"one hit", 12, {7}, {1, 7, 7, 7, 4}},
        {"one hit first", 12, {0}, {1, 0, 0, 0, 11}},
        // Never came: the whole window.
        {"never", 9, {}, {0, 0, 0, 0, 9}},
    };
    for (const Case &c : cases) {
        const std::vector<Five> draws = drawsWithHits(c.window, 4, c.hits);
        storeHistory(draws);
        const OmissionFigures f = analysis.calc_YiLouFenXi(issueAt(c.window - 1));
        expectFigures(f[4], c.want, c.what);
        expectFigures(f[4], plainFigures(draws, c.window - 1, 4), std::string(c.what) + " (plain)");
        EXPECT_EQ(f.windowSize, c.window) << c.what;
    }
}

TEST_F(OmissionAnalysisTest, EveryNumberAgreesWithThePlainLoopAtManyIssues)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<Five> draws = randomDraws(300, seed);
        storeHistory(draws);
        for (int last : {0, 1, 2, 17, 150, 299}) {
            const OmissionFigures f = analysis.calc_YiLouFenXi(issueAt(last));
            int scale = 0;
            for (int n = 1; n <= 11; ++n) {
                const NumberOmission want = plainFigures(draws, last, n);
                expectFigures(f[n], want, "seed " + std::to_string(seed) + " last " + std::to_string(last) +
                                              " number " + std::to_string(n));
                scale = std::max(scale, want.longest);
            }
            EXPECT_EQ(f.scaleMax, scale) << last;
        }
    }
}

TEST_F(OmissionAnalysisTest, AnIssueThatIsNotStoredIsMeasuredFromTheDrawBelowIt)
{
    const std::vector<Five> draws = randomDraws(40, 7);
    storeHistory(draws);
    const OmissionFigures at20 = analysis.calc_YiLouFenXi(issueAt(20));
    // Between draw 20 and draw 21.
    EXPECT_EQ(analysis.calc_YiLouFenXi(issueAt(20) + 1), at20);
    // Beyond the latest: as the latest.
    const OmissionFigures latest = analysis.calc_YiLouFenXi(issueAt(39));
    EXPECT_EQ(analysis.calc_YiLouFenXi(issueAt(39) + 500), latest);
    EXPECT_EQ(analysis.calc_YiLouFenXi(std::numeric_limits<qint32>::max()), latest);
    for (int n = 1; n <= 11; ++n)
        EXPECT_GE(latest[n].current, 0) << n;
}

TEST_F(OmissionAnalysisTest, EmptyWindowGivesZeros)
{
    storeHistory(randomDraws(5, 3));
    for (qint32 issue : {issueAt(0) - 1, 0, -5}) {
        const OmissionFigures f = analysis.calc_YiLouFenXi(issue);
        EXPECT_EQ(f, OmissionFigures()) << issue;
    }
    TestEnv::clearHistory();
    EXPECT_EQ(analysis.calc_YiLouFenXi(26010101), OmissionFigures());
}

// 总期号 and 遗漏数据 of every draw, by issue.
std::vector<std::array<qint64, 3>> scratch()
{
    std::vector<std::array<qint64, 3>> rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,ifnull(总期号,-1),ifnull(遗漏数据,-1) "
                                                          "FROM 历史记录 ORDER BY 期号"));
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return rows;
}

TEST_F(OmissionAnalysisTest, ScratchColumnsAreLeftAsTheMarkingLeavesThem)
{
    const std::vector<Five> draws = randomDraws(30, 5);
    storeHistory(draws);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 总期号=77,遗漏数据=99"));
    const auto writesUpTo = [&](qint32 issue) {
        return TestEnv::rowsWrittenBy([&] { analysis.calc_YiLouFenXi(issue); });
    };
    EXPECT_EQ(writesUpTo(issueAt(19) + 1), 20);
    std::vector<std::array<qint64, 3>> rows = scratch();
    ASSERT_EQ(rows.size(), 30u);
    for (int p = 0; p < 30; ++p) {
        const qint64 largest = *std::max_element(draws[size_t(p)].begin(), draws[size_t(p)].end());
        if (p <= 19) {
            EXPECT_EQ(rows[size_t(p)][1], p) << p;
            EXPECT_EQ(rows[size_t(p)][2], largest) << p;
        } else {
            EXPECT_EQ(rows[size_t(p)][1], 77) << p;
            EXPECT_EQ(rows[size_t(p)][2], 99) << p;
        }
    }

    // Nothing to write the second time; a later issue writes only the new rows.
    EXPECT_EQ(writesUpTo(issueAt(19)), 0);
    EXPECT_EQ(writesUpTo(issueAt(29)), 10);

    // Another writer's marks on a few draws are put back; a draw stored in
    // front of the others renumbers all of them.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 遗漏数据=0 WHERE 期号 IN (?,?)"),
              {issueAt(3), issueAt(25)});
    DataChanges::working().historyWritten({issueAt(3), issueAt(25)});
    EXPECT_EQ(writesUpTo(issueAt(29)), 2);
    TestEnv::insertDraw(issueAt(0) - 1, 1, 2, 3, 4, 5);
    EXPECT_EQ(writesUpTo(issueAt(29)), 31);
    rows = scratch();
    for (size_t p = 0; p < rows.size(); ++p)
        EXPECT_EQ(rows[p][1], qint64(p));
    EXPECT_EQ(rows[0][2], 5);
}

// The scratch columns of a history written whole are written a slice of
// draws at a time, the window's events going through between two: an event
// posted as the write begins is handled before its last statement, none of
// which writes more than a slice, and every draw gets what one statement
// over the whole history gives it, from its first draw or from one inside.
TEST_F(OmissionAnalysisTest, AWholeHistorysScratchIsWrittenWithTheEventsGoingThrough)
{
    constexpr int kDraws = 20000;
    const std::vector<Five> draws = randomDraws(kDraws, 9);
    storeHistory(draws);
    WatchedPump pump;
    for (const int from : {0, 7777}) {
        SCOPED_TRACE("wrong from draw " + std::to_string(from));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 总期号=NULL,遗漏数据=NULL WHERE 期号>=?"),
                  {issueAt(from)});
        DataChanges::working().wholeHistoryWritten();
        TracedStatements statements("SET 总期号=w.p");
        int handledAfter = -1;  // statements begun when the event was handled
        statements.onFirst = [&] {
            QMetaObject::invokeMethod(qApp, [&] { handledAfter = statements.count(); }, Qt::QueuedConnection);
        };
        EXPECT_EQ(TestEnv::rowsWrittenBy([] { OmissionAnalysis().markScratchColumns(); }), kDraws - from);
        EXPECT_GT(handledAfter, 0) << "the event waited for the whole write";
        EXPECT_LT(handledAfter, statements.count());
        EXPECT_LE(statements.mostRows(), 2048);
        const std::vector<std::array<qint64, 3>> rows = scratch();
        ASSERT_EQ(rows.size(), size_t(kDraws));
        for (int p = 0; p < kDraws; ++p) {
            ASSERT_EQ(rows[size_t(p)][1], p);
            ASSERT_EQ(rows[size_t(p)][2], *std::max_element(draws[size_t(p)].begin(), draws[size_t(p)].end())) << p;
        }
    }
}

}  // namespace
