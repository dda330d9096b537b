/*
 * Tests HistoryIndicatorPass, which computes indicator columns for the stored draws of an issue
 * range and writes them into 历史记录. Expected values come from a twelve-draw fixture worked by hand,
 * from a random history checked against the DrawIndicators functions and a query-based
 * temperature, and from a 40,000-draw history read in slices. HistoryPassTest gives each test a
 * TestEnv, a ScriptedPrompter and RecordingServices whose progress the pass reports to; SetUp
 * clears the history and sets custom groups 1 and 10 before any draw is inserted, and tests that
 * edit 历史记录 with plain SQL tell DataChanges::working() before running the pass again.
 * RecomputeTest checks recomputeAfterChange against a whole pass, and ZoneRecountTest checks the
 * zone-only recount calc_QuJianGeShu.
 */
#include "indicators/HistoryIndicatorPass.h"
#include "store/DataChanges.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"
#include "Recorders.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "TracedStatements.h"
#include "WatchedPump.h"
#include "store/ThrottledProgress.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <QCoreApplication>

#include <functional>
#include <map>
#include <random>

namespace {

// The columns checked row by row, in the order of the expected tables below.
const QStringList kColumns{
    QStringLiteral("和值"),     QStringLiteral("奇数和值"),   QStringLiteral("偶数和值"),   QStringLiteral("跨度"),
    QStringLiteral("最大间距"), QStringLiteral("AC值"),       QStringLiteral("奇数个数"),   QStringLiteral("偶数个数"),
    QStringLiteral("大数个数"), QStringLiteral("小数个数"),   QStringLiteral("低尾码个数"), QStringLiteral("高尾码个数"),
    QStringLiteral("连号"),     QStringLiteral("重叠号"),     QStringLiteral("斜位码"),     QStringLiteral("区间1"),
    QStringLiteral("区间2"),    QStringLiteral("区间3"),      QStringLiteral("区间4"),      QStringLiteral("尾数形式"),
    QStringLiteral("头数形式"), QStringLiteral("头数和值"),   QStringLiteral("尾数和值"),   QStringLiteral("温度值5"),
    QStringLiteral("温度值10"), QStringLiteral("自定义组1"),  QStringLiteral("自定义组10")};

// The fixture: twelve draws, with custom group 1 = {01, 02, 03} and group 10 = {11}.
struct FixtureDraw {
    // The five numbers as inserted, in that order, which the gap and run columns depend on.
    int n[5];
    QVariantList expected;  // kColumns, worked out by hand
};
// Each row is stored at issueOf(r), so row r-1 is its previous draw. Row 1, {3,4,5,6,7} after
// {1,2,3,10,11}, shows the chain: 3 repeats, and 3 and 4 have a neighbour in the previous draw (2
// and 3), giving 重叠号 1 and 斜位码 2; the single earlier hit of 3 gives both temperatures 1; group 1
// holds one entry and group 10 none.
const FixtureDraw kFixture[] = {
    // The oldest draw: no previous draw, empty windows.
    {{1, 2, 3, 10, 11}, {27, 15, 12, 10, 7, 2, 3, 2, 2, 3, 5, 0, "3+2", 0, 0, 3, 2, 0, 0, "2,1,1,1", "3,2", 2, 7, 0, 0, 3, 1}},
    {{3, 4, 5, 6, 7}, {25, 15, 10, 4, 1, 0, 3, 2, 2, 3, 2, 3, "5", 1, 2, 3, 2, 0, 0, "1,1,1,1,1", "5", 0, 25, 1, 1, 1, 0}},
    {{1, 2, 3, 10, 11}, {27, 15, 12, 10, 7, 2, 3, 2, 2, 3, 5, 0, "3+2", 1, 2, 3, 2, 0, 0, "2,1,1,1", "3,2", 2, 7, 6, 6, 3, 1}},
    {{1, 3, 5, 7, 9}, {25, 25, 0, 8, 2, 0, 5, 0, 2, 3, 2, 3, "0", 2, 3, 3, 2, 0, 0, "1,1,1,1,1", "5", 0, 25, 7, 7, 2, 0}},
    {{2, 4, 6, 8, 10}, {30, 0, 30, 8, 2, 0, 0, 5, 3, 2, 3, 2, "0", 0, 5, 2, 3, 0, 0, "1,1,1,1,1", "4,1", 1, 20, 6, 6, 1, 0}},
    {{1, 3, 5, 7, 9}, {25, 25, 0, 8, 2, 0, 5, 0, 2, 3, 2, 3, "0", 0, 5, 3, 2, 0, 0, "1,1,1,1,1", "5", 0, 25, 12, 12, 2, 0}},
    // Five earlier draws: the first full 5-window.
    {{1, 2, 3, 4, 5}, {15, 9, 6, 4, 1, 0, 3, 2, 0, 5, 4, 1, "5", 3, 2, 5, 0, 0, 0, "1,1,1,1,1", "5", 0, 15, 14, 17, 3, 0}},
    {{5, 6, 7, 8, 9}, {35, 21, 14, 4, 1, 0, 3, 2, 4, 1, 0, 5, "5", 1, 2, 1, 4, 0, 0, "1,1,1,1,1", "5", 0, 35, 9, 12, 0, 0}},
    {{7, 8, 9, 10, 11}, {45, 27, 18, 4, 1, 0, 3, 2, 5, 0, 2, 3, "5", 3, 4, 0, 5, 0, 0, "1,1,1,1,1", "3,2", 2, 25, 9, 14, 0, 1}},
    {{1, 2, 4, 5, 7}, {19, 13, 6, 6, 2, 2, 3, 2, 1, 4, 3, 2, "2+2", 1, 1, 4, 1, 0, 0, "1,1,1,1,1", "5", 0, 19, 12, 22, 2, 0}},
    // Ten earlier draws, then the 10-window slides.
    {{1, 2, 4, 8, 11}, {26, 12, 14, 10, 4, 4, 2, 3, 2, 3, 4, 1, "2", 3, 4, 3, 2, 0, 0, "2,1,1,1", "4,1", 1, 16, 10, 21, 2, 1}},
    {{2, 3, 6, 9, 11}, {31, 23, 8, 9, 3, 5, 3, 2, 3, 2, 3, 2, "2", 2, 3, 2, 3, 0, 0, "1,1,1,1,1", "4,1", 1, 21, 9, 20, 2, 1}},
};
constexpr int kFixtureSize = int(std::size(kFixture));

qint32 issueOf(int row) { return 26010101 + row; }  // row 0 is the oldest

// Returns an empty list when no row has that issue, which makes expectRow's size check fail rather
// than compare nothing.
QVariantList readRow(qint32 issue, const QStringList &columns = kColumns)
{
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号=?").arg(columns.join(u',')),
                            {issue});
    QVariantList out;
    if (q.next())
        for (int i = 0; i < columns.size(); ++i)
            out << q.value(i);
    return out;
}

// Compares as text, so 3 and "3" match and an empty column shows as such.
void expectRow(qint32 issue, const QVariantList &expected, const QStringList &columns = kColumns)
{
    const QVariantList got = readRow(issue, columns);
    // Asserting the size first keeps the loop from indexing past a short list; a NULL column must
    // be expected as the text "<null>".
    ASSERT_EQ(got.size(), expected.size()) << issue;
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(got[i].isNull() ? QStringLiteral("<null>") : got[i].toString(), expected[i].toString())
            << "期号 " << issue << " " << columns[i].toStdString();
}

bool untouched(qint32 issue)
{
    // True only while the three columns the pass fills are all NULL, that is, while the pass has
    // not written that row.
    return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 和值 IS NULL AND 温度值5 IS NULL AND 已完成 IS NULL "
                                                     "FROM 历史记录 WHERE 期号=?"),
                       {issue})
        .toBool();
}

class HistoryPassTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter prompter;
    RecordingServices services;
    // Declared after env, so it is constructed once the test environment exists; its progress is
    // services.progress, whose calls the tests read back through services.calls.
    HistoryIndicatorPass pass{services.progress};

    // The pass over every stored draw, as a download over the whole history runs it.
    void wholePass(bool showProgress)
    {
        const IssueQueries q;
        // From the first through the highest stored issue, so every draw is in range.
        pass.calc_HistoryZhiBiao(q.getFirstQiHao(), q.getMaxQiHao(), showProgress);
    }

    void SetUp() override
    {
        TestEnv::clearHistory();
        // In SQL the comparisons give 1 or 0 per number row, so group 1 holds 01..03 and group 10
        // only 11.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 自定义组1=(号码<=3), 自定义组10=(号码=11)"));
    }
    void insertFixture(int from = 0, int to = kFixtureSize - 1)
    {
        // Both bounds are inclusive row indexes into kFixture.
        for (int r = from; r <= to; ++r) {
            const int *n = kFixture[r].n;
            TestEnv::insertDraw(issueOf(r), n[0], n[1], n[2], n[3], n[4]);
        }
    }
};

TEST_F(HistoryPassTest, WholeHistoryRowByRow)
{
    insertFixture();
    wholePass(false);
    for (int r = 0; r < kFixtureSize; ++r)
        expectRow(issueOf(r), kFixture[r].expected);
    const QStringList others{QStringLiteral("已完成"), QStringLiteral("间距七"), QStringLiteral("间距十二"),
                             QStringLiteral("遗漏值总和"), QStringLiteral("自定义组2")};
    // The pass marks 已完成 with "Y" and writes 0 for the empty custom group 2, while the 间距 and
    // 遗漏值总和 columns stay NULL.
    expectRow(issueOf(5), {"Y", "<null>", "<null>", "<null>", 0}, others);
}

TEST_F(HistoryPassTest, RangeReadsThePreviousDrawAndLeavesItAlone)
{
    insertFixture();
    pass.calc_HistoryZhiBiao(issueOf(6), issueOf(8), false);
    // Row 5 is read for row 6's repeats and temperatures (row 6 expects 3 repeats against it) yet
    // stays unwritten, as does row 9 just past the range.
    EXPECT_TRUE(untouched(issueOf(5)));
    EXPECT_TRUE(untouched(issueOf(9)));
    for (int r = 6; r <= 8; ++r)
        expectRow(issueOf(r), kFixture[r].expected);
}

TEST_F(HistoryPassTest, OneIssueWithAnEarlierDraw)
{
    insertFixture();
    pass.calc_HistoryZhiBiao(issueOf(2), issueOf(2), false);
    expectRow(issueOf(2), kFixture[2].expected);
    EXPECT_TRUE(untouched(issueOf(1)));
    EXPECT_TRUE(untouched(issueOf(3)));
    // Without a progress display too, the progress text is shown while the
    // pass runs and goes when it ends.
    EXPECT_TRUE(services.statusTexts.contains(HistoryIndicatorPass::wenDuStatusText(issueOf(2))));
    EXPECT_EQ(services.status(), QString());
    // With showProgress false no start or finish reaches the progress recorder.
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(HistoryPassTest, LoneFirstDrawHasNoRepeatsNeighboursOrTemperatures)
{
    TestEnv::insertDraw(26010101, 1, 2, 3, 10, 11);
    pass.calc_HistoryZhiBiao(26010101, 26010101, false);
    // With no earlier draw the lone row gets row 0's values: zero repeats, neighbours and
    // temperatures.
    expectRow(26010101, kFixture[0].expected);
}

TEST_F(HistoryPassTest, RangeWithoutRowsWritesNothing)
{
    insertFixture(0, 2);
    // The range lies entirely past the stored draws, so even with showProgress true nothing is
    // started or written.
    pass.calc_HistoryZhiBiao(issueOf(2) + 1, issueOf(2) + 50, true);
    for (int r = 0; r <= 2; ++r)
        EXPECT_TRUE(untouched(issueOf(r))) << r;
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(HistoryPassTest, ShortIssueNumbersAreNotSkipped)
{
    // Issues typed or imported as they were written, far below eight digits.
    for (int r = 0; r < 3; ++r) {
        const int *n = kFixture[r].n;
        TestEnv::insertDraw(r + 1, n[0], n[1], n[2], n[3], n[4]);
    }
    // The range runs from issue 1 to getUpcomingQiHao, so draws far below the usual issue length
    // are covered.
    pass.calc_HistoryZhiBiao(1, IssueQueries().getUpcomingQiHao(), false);
    for (int r = 0; r < 3; ++r)
        expectRow(r + 1, kFixture[r].expected);
    // A range starting above them still finds its previous draw among them.
    TestEnv::clearHistory();
    TestEnv::insertDraw(7, 3, 4, 5, 6, 7);
    TestEnv::insertDraw(issueOf(2), 1, 2, 3, 10, 11);
    pass.calc_HistoryZhiBiao(issueOf(2), issueOf(2), false);
    // Issue 7 holds {3,4,5,6,7}, so the draw at issueOf(2) has one repeat (3), two neighbours (2
    // by 3, 3 by 4) and temperature 1 in both windows from the single hit of 3.
    expectRow(issueOf(2), {1, 2, 1, 1}, {QStringLiteral("重叠号"), QStringLiteral("斜位码"), QStringLiteral("温度值5"), QStringLiteral("温度值10")});
}

TEST_F(HistoryPassTest, DrawsAreTakenAsStoredEvenOutOfOrderOrRepeated)
{
    // The same five numbers in another order share their number set, not their gaps.
    TestEnv::insertDraw(101, 1, 2, 3, 4, 11);
    TestEnv::insertDraw(102, 11, 1, 2, 3, 4);
    TestEnv::insertDraw(103, 1, 1, 2, 3, 5);
    TestEnv::insertDraw(104, 1, 2, 3, 4, 11);
    wholePass(false);
    const QStringList cols{QStringLiteral("最大间距"), QStringLiteral("AC值"), QStringLiteral("连号"),
                           QStringLiteral("重叠号"), QStringLiteral("和值"), QStringLiteral("温度值5")};
    // 102 holds 101's numbers reordered: all five repeat and each has one earlier hit, but its
    // largest gap is the 10 from 11 down to 1. In 103 the doubled 1 adds its two hits twice; in
    // 104, 1 scores 3 though 103 holds it twice, so hits count draws, not entries.
    expectRow(101, {7, 3, "4", 0, 21, 0}, cols);
    expectRow(102, {10, 3, "4", 5, 21, 5}, cols);
    expectRow(103, {2, 1, "3", 4, 12, 2 + 2 + 2 + 2 + 0}, cols);
    expectRow(104, {7, 3, "4", 3, 21, 3 + 3 + 3 + 2 + 2}, cols);
}

TEST_F(HistoryPassTest, ProgressRunsOverTheRowsAndStatusIsClearedAfterwards)
{
    insertFixture();
    pass.calc_HistoryZhiBiao(issueOf(3), issueOf(11), true);
    // issueOf(3)..issueOf(11) is nine rows: start(9), a last value of 9, then finish, and the
    // status text is empty again.
    EXPECT_EQ(services.calls, QStringList({"start(9)", "finish"}));
    EXPECT_EQ(services.progress.lastValue, 9);
    EXPECT_TRUE(services.status().isEmpty());
}

// The bar stands at its end through the pass's commit, not where its
// throttle last let it repaint.
TEST_F(HistoryPassTest, ThroughTheCommitTheBarStandsAtItsEnd)
{
    // A ThrottledProgress that only records whether it is open and the last value it was told to
    // show.
    struct ShownBar : ThrottledProgress {
        bool shown = false;
        int value = -1;

    protected:
        void open() override { shown = true; }
        void showRange(int) override { value = 0; }
        void showValue(int v) override { value = v; }
        void close() override { shown = false; }
    };
    ShownBar bar;
    insertFixture();
    // The program's clock stands still: the bar shows nothing after its start
    // unless it is made to.
    HandTicks ticks;
    // Stays -2 unless a commit happens while the bar is open.
    int atCommit = -2;
    // SQLite commit hook: records the shown value at each commit made while the bar is open and
    // returns 0 so the commit goes ahead.
    struct Hook {
        ShownBar &bar;
        int &seen;
        static int call(void *self)
        {
            auto *h = static_cast<Hook *>(self);
            if (h->bar.shown)
                h->seen = h->bar.value;
            return 0;
        }
    } hook{bar, atCommit};
    sqlite3 *db = Sql::sqliteHandle(Sql::mainDb());
    sqlite3_commit_hook(db, &Hook::call, &hook);
    HistoryIndicatorPass(bar).calc_HistoryZhiBiao(issueOf(3), issueOf(11), true);
    // Removed before the test ends so later commits on the handle do not call into the local hook.
    sqlite3_commit_hook(db, nullptr, nullptr);
    // At the commit the bar was open and showed the full nine rows, and it was closed afterwards.
    EXPECT_EQ(atCommit, 9);
    EXPECT_FALSE(bar.shown);
}

TEST_F(HistoryPassTest, CountsFollowThePropertiesOfEachRun)
{
    insertFixture();
    wholePass(false);
    // Moving 03 into zone 3 and out of the big numbers changes only the rows a later run covers.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间3=1, 大数=0 WHERE 号码=3"));
    pass.calc_HistoryZhiBiao(issueOf(6), issueOf(6), false);
    const QStringList cols{QStringLiteral("区间3"), QStringLiteral("大数个数"), QStringLiteral("小数个数")};
    expectRow(issueOf(6), {1, 0, 5}, cols);  // 01 02 03 04 05: 03 now in zone 3
    expectRow(issueOf(2), {0, 2, 3}, cols);  // outside the range: the old counts
}

TEST_F(HistoryPassTest, NumberPropertyOutsideTheGameChangesNothing)
{
    insertFixture();
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 号码=12 WHERE 号码=11"));
    // The pass throws without writing any row and leaves the progress bar hidden.
    EXPECT_THROW(wholePass(true), AppError);
    for (int r = 0; r < kFixtureSize; ++r)
        EXPECT_TRUE(untouched(issueOf(r))) << r;
    EXPECT_FALSE(services.progress.visible);
}

TEST_F(HistoryPassTest, BadDrawChangesNothingAndSaysWhich)
{
    insertFixture();
    // Number 12 on row 7's draw: the error must name that issue.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码5=12 WHERE 期号=?"), {issueOf(7)});
    DataChanges::working().historyWritten({issueOf(7)});
    try {
        wholePass(false);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.text().contains(QString::number(issueOf(7)))) << e.text().toStdString();
    }
    // A NULL number is rejected too; after both failures no row of the fixture has been written.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码5=NULL WHERE 期号=?"), {issueOf(7)});
    DataChanges::working().historyWritten({issueOf(7)});
    EXPECT_THROW(wholePass(false), AppError);
    for (int r = 0; r < kFixtureSize; ++r)
        EXPECT_TRUE(untouched(issueOf(r))) << r;
}

TEST_F(HistoryPassTest, AFailedWriteTakesTheProgressTextAway)
{
    insertFixture();
    // A temporary trigger aborts any update of the row at issueOf(9), so the write fails partway
    // through the range.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON 历史记录 WHEN NEW.期号=%1 "
                                            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                                 .arg(issueOf(9)));
    for (bool showProgress : {false, true}) {
        // Cleared each time so the check sees only the texts of this run.
        services.statusTexts.clear();
        EXPECT_THROW(pass.calc_HistoryZhiBiao(issueOf(2), issueOf(11), showProgress), AppError);
        EXPECT_TRUE(services.statusTexts.contains(HistoryIndicatorPass::wenDuStatusText(issueOf(2)))) << showProgress;
        EXPECT_EQ(services.status(), QString()) << showProgress;
    }
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(HistoryPassTest, HeadClassesOutsideTheFormTableFail)
{
    insertFixture(0, 1);
    // With head classes 0 and 1 cleared, every number is in no head class; the pass throws and row
    // 1 stays unwritten.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 头0=0, 头1=0"));
    EXPECT_THROW(wholePass(false), AppError);
    EXPECT_TRUE(untouched(issueOf(1)));
}

// Temperatures by the definition: for each number, the count of draws
// between getPrevQiHao(issue, window) and the issue that hold it.
int temperatureByQueries(qint32 issue, int window)
{
    const qint32 start = IssueQueries().getPrevQiHao(issue, window);
    QSqlQuery d = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?"), {issue});
    if (!d.next())
        return 0;
    int sum = 0;
    // For each of the issue's five entries, counts the draws in [start, issue) holding that
    // number, so an entry given twice adds its count twice.
    for (int j = 0; j < 5; ++j) {
        const int n = d.value(j).toInt();
        sum += Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 期号<? AND 期号>=? AND "
                                          "(号码1=? OR 号码2=? OR 号码3=? OR 号码4=? OR 号码5=?)"),
                           {issue, start, n, n, n, n, n})
                   .toInt();
    }
    return sum;
}

// A random history with gaps in the issues and, now and then, a number given twice.
void insertRandomHistory(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    qint32 issue = 26010101;
    Transaction t(Sql::mainDb());
    for (int i = 0; i < count; ++i) {
        // Issues step by 1 to 3 and numbers 1..11 are drawn independently then sorted, so
        // duplicates can occur; all inserts are committed in the one transaction.
        issue += 1 + int(rng() % 3);
        std::array<int, 5> n{};
        for (int &x : n)
            x = 1 + int(rng() % 11);
        std::sort(n.begin(), n.end());
        TestEnv::insertDraw(issue, n[0], n[1], n[2], n[3], n[4]);
    }
    t.commit();
}

TEST_F(HistoryPassTest, StoredColumnsMatchTheDefinitionsOnARandomHistory)
{
    insertRandomHistory(150, 7);
    wholePass(false);
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5,温度值5,温度值10,"
                                                          "重叠号,斜位码,跨度,AC值,连号 FROM 历史记录 ORDER BY 期号"));
    DrawNumbers prev{};
    bool first = true;
    while (q.next()) {
        const qint32 issue = q.value(0).toInt();
        const DrawNumbers a{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
        SCOPED_TRACE(issue);
        // Each row is checked against the definition by queries, against the DrawIndicators
        // functions on its stored numbers, and against the previous row read in issue order; the
        // first row has no previous draw, so its repeats and neighbours must be 0.
        EXPECT_EQ(q.value(6).toInt(), temperatureByQueries(issue, 5));
        EXPECT_EQ(q.value(7).toInt(), temperatureByQueries(issue, 10));
        EXPECT_EQ(q.value(6).toInt(), DrawIndicators::temperature(pass.hitCountsBefore(issue, 5), a));
        EXPECT_EQ(q.value(8).toInt(), first ? 0 : DrawIndicators::countIn(DrawIndicators::numberMask(prev), a));
        EXPECT_EQ(q.value(9).toInt(), first ? 0 : DrawIndicators::neighbourCount(DrawIndicators::numberMask(prev), a));
        EXPECT_EQ(q.value(10).toInt(), DrawIndicators::calc_KuaDu(a));
        EXPECT_EQ(q.value(11).toInt(), DrawIndicators::calc_AC(a));
        EXPECT_EQ(q.value(12).toString(), QString::fromUtf8(DrawIndicators::lianHaoUtf8(DrawIndicators::calc_LianHaoMax(a))));
        prev = a;
        first = false;
    }
}

// A pass over a long history reads its draws a slice at a time, and counts
// them and marks them the same way, the window's events going through
// between two slices: an event posted as its reading begins is handled
// before the last slice is read, no slice is more than 16,384 draws, and
// every draw gets what the indicators and the scratch columns say, at the
// edges of the slices too.
TEST_F(HistoryPassTest, ALongHistoryIsReadASliceAtATimeWithTheEventsGoingThrough)
{
    constexpr int kDraws = 40000;
    // Position i gets 1+i%3, 4+i/3%2, 6+i/7%2, 8+i%2 and 10+i/5%2: five distinct rising numbers
    // within 1..11, so every draw is valid.
    Sql::exec(Sql::mainDb(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                            "INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                                            "SELECT 26010101+i,'2026-01-01',1+i%3,4+i/3%2,6+i/7%2,8+i%2,10+i/5%2 FROM n")
                                 .arg(kDraws - 1));
    DataChanges::working().wholeHistoryWritten();
    WatchedPump pump;
    const struct {
        const char *what;
        std::function<void()> pass;
        qint32 from;
    } cases[] = {
        {"the import's pass over the whole history", [&] { pass.calcImportedHistory(issueOf(kDraws), false); }, issueOf(0)},
        {"a download's pass over the draws after the first 20,000",
         [&] { pass.calc_HistoryZhiBiao(issueOf(20000), issueOf(kDraws), false, true); }, issueOf(20000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the written columns so each case starts from unwritten rows and the checks see
        // only that case's writes.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 温度值5=NULL,重叠号=NULL,总期号=NULL"));
        DataChanges::working().wholeHistoryWritten();
        // The reads of the draws themselves, not those of the ten before them.
        TracedStatements reads("ifnull(号码5,-1) FROM 历史记录 WHERE 期号>=");
        int handledAfter = -1;  // reads begun when the event was handled
        // On the first matching read a queued call is posted; the count it records is how many
        // reads had begun when the event loop ran it, which must be above zero and below the
        // total.
        reads.onFirst = [&] {
            QMetaObject::invokeMethod(qApp, [&] { handledAfter = reads.count(); }, Qt::QueuedConnection);
        };
        c.pass();
        EXPECT_GT(handledAfter, 0) << "the event waited for the whole reading";
        EXPECT_LT(handledAfter, reads.count());
        EXPECT_LE(reads.mostRows(), 16384);
        // 总期号 must equal the row's 0-based position in issue order, and 遗漏数据 must equal 号码5 on
        // every row from the case's first issue; IS NOT also catches NULLs.
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM (SELECT 期号,总期号,遗漏数据,号码5,"
                                                            "row_number() OVER (ORDER BY 期号)-1 AS p FROM 历史记录) "
                                                            "WHERE 期号>=? AND (总期号 IS NOT p OR 遗漏数据 IS NOT 号码5)"),
                              {c.from})
                      .toInt(),
                  0);
        // Positions on both sides of the 16,384-draw boundaries counted from 0 and from 20,000, so
        // the slice edges of both cases are checked; positions before the case's first issue are
        // skipped.
        for (const int p : {0, 1, 16383, 16384, 16385, 19999, 20000, 36383, 36384, 39999}) {
            const qint32 issue = issueOf(p);
            if (issue < c.from)
                continue;
            SCOPED_TRACE(p);
            QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5,温度值5,温度值10,"
                                                                  "重叠号 FROM 历史记录 WHERE 期号=?"),
                                    {issue});
            ASSERT_TRUE(q.next());
            const DrawNumbers a{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                q.value(4).toInt()};
            EXPECT_EQ(q.value(5).toInt(), temperatureByQueries(issue, 5));
            EXPECT_EQ(q.value(6).toInt(), temperatureByQueries(issue, 10));
            QSqlQuery before = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 "
                                                                       "WHERE 期号<? ORDER BY 期号 DESC LIMIT 1"),
                                         {issue});
            // With no earlier row prev stays all zero, and position 0 expects 0 repeats without
            // using it.
            const DrawNumbers prev = before.next() ? DrawNumbers{before.value(0).toInt(), before.value(1).toInt(),
                                                                 before.value(2).toInt(), before.value(3).toInt(),
                                                                 before.value(4).toInt()}
                                                   : DrawNumbers{};
            EXPECT_EQ(q.value(7).toInt(), p == 0 ? 0 : DrawIndicators::countIn(DrawIndicators::numberMask(prev), a));
        }
    }
}

TEST_F(HistoryPassTest, HitCountsOfTheWindowBeforeAnIssue)
{
    const int draws[5][5] = {{1, 2, 3, 4, 5}, {1, 2, 3, 6, 7}, {1, 8, 9, 10, 11}, {2, 4, 6, 8, 10}, {1, 3, 5, 7, 9}};
    TestEnv::insertDraw(26010100, 11, 10, 9, 8, 7);  // outside the 5-window
    for (int i = 0; i < 5; ++i)
        TestEnv::insertDraw(26010101 + i, draws[i][0], draws[i][1], draws[i][2], draws[i][3], draws[i][4]);
    TestEnv::insertDraw(26010110, 1, 2, 3, 6, 11);
    const HitCounts hits = pass.hitCountsBefore(26010110, 5);
    // Over the five stored draws before 26010110, 01 is in four, 02 and 03 in three, 11 in one;
    // 26010100 falls outside because the window counts stored draws, not issue numbers.
    const HitCounts expected{0, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1};
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(DrawIndicators::temperature(hits, {1, 2, 3, 4, 5}), 14);
    EXPECT_EQ(DrawIndicators::temperature(hits, {1, 2, 3, 6, 11}), 13);
    // The ten-draw window reaches 26010100, adding its 11.
    EXPECT_EQ(DrawIndicators::temperature(pass.hitCountsBefore(26010110, 10), {1, 2, 3, 6, 11}), 13 + 1);  // 11 in the sixth draw back, too
    EXPECT_EQ(DrawIndicators::temperature(pass.hitCountsBefore(26010103, 10), {1, 8, 9, 10, 11}),
              2 + 1 + 1 + 1 + 1);  // 01 08 09 10 11 over three earlier draws
    // With no earlier draw every count is zero.
    EXPECT_EQ(pass.hitCountsBefore(26010100, 5), HitCounts{});
}

// Recompute after a change must give what a whole pass gives, and touch
// nothing beyond the tenth draw after the change.
class RecomputeTest : public HistoryPassTest {
protected:
    // Even issues only, leaving the odd ones free for inserted draws.
    static qint32 issue(int i) { return 26010100 + 2 * i; }  // room between the draws
    void SetUp() override
    {
        HistoryPassTest::SetUp();
        std::mt19937 rng(11);
        for (int i = 1; i <= 25; ++i) {
            std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            std::shuffle(pool.begin(), pool.end(), rng);
            std::sort(pool.begin(), pool.begin() + 5);
            TestEnv::insertDraw(issue(i), pool[0], pool[1], pool[2], pool[3], pool[4]);
        }
        wholePass(false);
    }
    // 99 marks every row so check can tell recomputed rows from untouched ones.
    static void markAll() { Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 温度值10=99, 重叠号=99")); }
    static std::map<qint32, QVariantList> snapshot()
    {
        std::map<qint32, QVariantList> rows;
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号 FROM 历史记录"));
        while (q.next())
            rows[q.value(0).toInt()] = readRow(q.value(0).toInt());
        return rows;
    }
    // Rows in (after, through] are expected recomputed, the rest still marked.
    void check(qint32 changed, qint32 through)
    {
        // The snapshot is taken after the recompute; a whole pass then gives the reference, and
        // rows from changed through through, both inclusive, must match it while every other row
        // must still carry 99 in 温度值10.
        const auto afterRecompute = snapshot();
        wholePass(false);
        const auto truth = snapshot();
        for (const auto &[iss, row] : afterRecompute) {
            SCOPED_TRACE(iss);
            if (iss >= changed && iss <= through)
                EXPECT_EQ(row, truth.at(iss));
            else
                EXPECT_EQ(row[kColumns.indexOf(QStringLiteral("温度值10"))].toInt(), 99);
        }
    }
};

TEST_F(RecomputeTest, AfterStoringADrawBelowTheLatest)
{
    // A draw between issue(8) and issue(9): the recompute must cover it and the ten draws
    // issue(9)..issue(18), nothing later.
    TestEnv::insertDraw(issue(8) + 1, 1, 2, 3, 4, 5);
    markAll();
    pass.recomputeAfterChange(issue(8) + 1);
    check(issue(8) + 1, issue(18));
}

TEST_F(RecomputeTest, AfterDeletingADraw)
{
    // After deleting issue(8), the ten draws issue(9)..issue(18) that follow the gap are the ones
    // recomputed.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号=?"), {issue(8)});
    DataChanges::working().historyWritten({issue(8)});
    markAll();
    pass.recomputeAfterChange(issue(8));
    check(issue(9), issue(18));
}

TEST_F(RecomputeTest, NearTheEndOfTheHistory)
{
    TestEnv::insertDraw(issue(25) + 1, 1, 2, 3, 4, 5);
    markAll();
    // The latest draw has nothing after it: nothing is computed (an empty range,
    // every row still marked); whoever stored it computes that draw alone.
    pass.recomputeAfterChange(issue(25) + 1);
    // changed lies above through, so the checked range is empty and every row must keep its mark.
    check(issue(25) + 2, issue(25) + 1);
    markAll();
    // Only five draws follow issue(20) before the end, so the recompute runs from issue(20) to the
    // last stored draw.
    pass.recomputeAfterChange(issue(20));
    check(issue(20), issue(25) + 1);
}

class ZoneRecountTest : public HistoryPassTest {
protected:
    void SetUp() override
    {
        HistoryPassTest::SetUp();
        insertFixture();
        wholePass(false);
        // Cleared so only the recount's progress calls are checked.
        services.calls.clear();
    }
    static QVariantList zonesOf(int row) { return readRow(issueOf(row), {"区间1", "区间2", "区间3", "区间4"}); }
};

TEST_F(ZoneRecountTest, ChangedZonesAreCountedUnderTheBar)
{
    // Zone 1 = 01..03, zone 2 = 04..08, zone 3 = 09 10, zone 4 = 11 and 01.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间1=(号码<=3), 区间2=(号码 BETWEEN 4 AND 8), "
                                            "区间3=(号码 IN (9,10)), 区间4=(号码 IN (1,11))"));
    // drawCount covers both ends of the range: all twelve fixture rows.
    EXPECT_EQ(pass.drawCount(issueOf(0), issueOf(11)), kFixtureSize);
    pass.calc_QuJianGeShu(issueOf(0), issueOf(11));
    // The recount says nothing itself: the window shows its message and views.
    EXPECT_TRUE(prompter.records().isEmpty());
    const QVariantList expected[] = {
        {3, 0, 1, 2}, {1, 4, 0, 0}, {3, 0, 1, 2}, {2, 2, 1, 1}, {1, 3, 1, 0}, {2, 2, 1, 1},
        {3, 2, 0, 1}, {0, 4, 1, 0}, {0, 2, 2, 1}, {2, 3, 0, 1}, {2, 2, 0, 2}, {2, 1, 1, 1},
    };
    for (int r = 0; r < kFixtureSize; ++r)
        EXPECT_EQ(zonesOf(r), expected[r]) << r;
    EXPECT_EQ(services.calls, QStringList({"start(12)", "finish"}));
    EXPECT_EQ(services.progress.lastValue, 12);
    // The other columns stay as they were.
    expectRow(issueOf(4), kFixture[4].expected.mid(0, 15), kColumns.mid(0, 15));
}

TEST_F(ZoneRecountTest, ClearedZonesGiveZero)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间1=0, 区间2=0, 区间3=0, 区间4=0"));
    pass.calc_QuJianGeShu(issueOf(0), issueOf(11));
    for (int r = 0; r < kFixtureSize; ++r)
        EXPECT_EQ(zonesOf(r), QVariantList({0, 0, 0, 0})) << r;
    EXPECT_EQ(services.calls, QStringList({"start(12)", "finish"}));
}

TEST_F(ZoneRecountTest, EmptyHistoryCountsNothing)
{
    TestEnv::clearHistory();
    const IssueQueries q;
    // An empty history counts 0 draws, and the recount then starts no progress and prompts
    // nothing.
    EXPECT_EQ(pass.drawCount(q.getFirstQiHao(), q.getMaxQiHao()), 0);
    pass.calc_QuJianGeShu(q.getFirstQiHao(), q.getMaxQiHao());
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(ZoneRecountTest, BadDrawChangesNothingAndTakesTheBarAway)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间3=1"));
    // Zone 3 now holds every number, so a written row would show 5; number 0 on row 10 makes the
    // recount throw, and every row keeps zone 3 at 0.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码1=0 WHERE 期号=?"), {issueOf(10)});
    DataChanges::working().historyWritten({issueOf(10)});
    EXPECT_THROW(pass.calc_QuJianGeShu(issueOf(0), issueOf(11)), AppError);
    for (int r = 0; r < kFixtureSize; ++r)
        EXPECT_EQ(zonesOf(r)[2].toInt(), 0) << r;
    // The bar was started for twelve rows, still finished after the throw, and is hidden.
    EXPECT_EQ(services.calls, QStringList({"start(12)", "finish"}));
    EXPECT_FALSE(services.progress.visible);
}

}  // namespace
