// The history's copy in memory kept up to date from what the writers say they
// wrote: after every kind of change, by every path that writes draws, the
// copy, the figures, the issue lists and the scratch columns are exactly
// those of a whole read, and the changes a player makes (a typed draw, a
// deletion, an import of a few draws) never read the whole history again.
#include "OmissionFixture.h"
#include "indicators/HistoryIndicatorPass.h"
#include "omission/HistoryMirror.h"
#include "omission/IssueLists.h"
#include "omission/OmissionAnalysis.h"
#include "store/DataChanges.h"
#include "store/HistoryStore.h"
#include "store/LongWrite.h"
#include "store/WorkingDatabase.h"
#include "HistoryReads.h"
#include "LongWriteSql.h"
#include "WholePass.h"

#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

struct StoredDraw {
    qint32 issue;
    Five numbers;
    qint64 position;  // 总期号, -1 when empty
    bool marked;      // 遗漏数据 IS 号码5
};

// The draw table read the plain way.
std::vector<StoredDraw> storedDraws()
{
    std::vector<StoredDraw> rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5,ifnull(总期号,-1),"
                                                          "遗漏数据 IS 号码5 FROM 历史记录 ORDER BY 期号"));
    while (q.next()) {
        StoredDraw d{q.value(0).toInt(), {}, q.value(6).toLongLong(), q.value(7).toBool()};
        for (int k = 0; k < 5; ++k)
            d.numbers[size_t(k)] = q.value(1 + k).toInt();
        rows.push_back(d);
    }
    return rows;
}

// The copy holds exactly what is stored.
void expectMirrorsTheTable(const std::string &what)
{
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const std::vector<StoredDraw> stored = storedDraws();
    ASSERT_EQ(mirror.draws().size(), stored.size()) << what;
    for (size_t p = 0; p < stored.size(); ++p) {
        const HistoryMirror::Draw &d = mirror.draws()[p];
        ASSERT_EQ(d.issue, stored[p].issue) << what << " at " << p;
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(d.numbers[size_t(k)], stored[p].numbers[size_t(k)]) << what << " at " << p;
        ASSERT_EQ(d.position, stored[p].position) << what << " at " << p;
        ASSERT_EQ(d.marked, stored[p].marked) << what << " at " << p;
    }
}

// The figures, the issue lists and the scratch columns as a whole read gives them.
void expectAnalysesAsFromAWholeRead(qint32 issue, const std::string &what)
{
    const OmissionFigures got = OmissionAnalysis().calc_YiLouFenXi(issue);
    const std::vector<StoredDraw> stored = storedDraws();
    std::vector<Five> draws;
    for (const StoredDraw &d : stored)
        draws.push_back(d.numbers);
    int last = -1;
    while (last + 1 < int(stored.size()) && stored[size_t(last + 1)].issue <= issue)
        ++last;
    EXPECT_EQ(got.windowSize, last + 1) << what;
    int scale = 0;
    for (int n = 1; n <= 11; ++n) {
        const NumberOmission want = last < 0 ? NumberOmission{} : plainFigures(draws, last, n);
        EXPECT_EQ(got[n], want) << what << " number " << n;
        scale = std::max(scale, want.longest);
    }
    EXPECT_EQ(got.scaleMax, scale) << what;
    for (int p = 0; p <= last; ++p) {
        EXPECT_EQ(stored[size_t(p)].position, p) << what << " scratch at " << p;
        EXPECT_TRUE(stored[size_t(p)].marked) << what << " scratch at " << p;
    }

    IssueLists lists;
    lists.load(Sql::mainDb());
    ASSERT_EQ(lists.all().size(), int(stored.size())) << what;
    for (size_t row = 0; row < stored.size(); ++row)
        EXPECT_EQ(lists.all().issueAt(int(row)), stored[stored.size() - 1 - row].issue) << what;
    EXPECT_EQ(lists.latest().size(), std::min(int(stored.size()), IssueLists::kLatestCount)) << what;
}

std::array<int, 5> randomNumbers(std::mt19937 &rng)
{
    std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::shuffle(pool.begin(), pool.end(), rng);
    return {pool[0], pool[1], pool[2], pool[3], pool[4]};
}

class HistoryMirrorTest : public ::testing::Test {
protected:
    TestEnv env;
    HistoryReads reads;

    // Sixty draws, and a bet list long enough for a write of its own
    // connection (a LongWrite).
    static void storeHistoryAndALongBetList()
    {
        storeHistory(randomDraws(60, 6));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 10 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                                 "SELECT i, i, ?, 1, 2, 3, 4, 5 FROM k"),
                  {LongWrite::kShortListRows + 10, issueAt(61)});
        DataChanges::working().betListWritten();
    }
};

TEST_F(HistoryMirrorTest, EveryChangeGivesWhatAWholeReadGives)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        storeHistory(randomDraws(200, seed));
        expectAnalysesAsFromAWholeRead(issueAt(199), "start");
        const int wholeReads = reads.wholeReads();

        const auto stored = [] { return storedDraws(); };
        const auto someIssue = [&] {
            const std::vector<StoredDraw> s = stored();
            return s[std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng)].issue;
        };
        // The changes a player makes, each by the path the program takes.
        const std::vector<std::pair<std::string, std::function<void()>>> changes = {
            {"a typed draw after the newest",
             [&] { HistoryStore().saveHistoryRecord(stored().back().issue + 1, QDate(2026, 1, 2), randomNumbers(rng)); }},
            {"a draw typed between two others",
             [&] { HistoryStore().saveHistoryRecord(someIssue() + 1, QDate(2026, 1, 2), randomNumbers(rng)); }},
            {"a stored draw typed again with other numbers",
             [&] { HistoryStore().saveHistoryRecord(someIssue(), QDate(2026, 1, 2), randomNumbers(rng)); }},
            {"the newest draw deleted", [&] { HistoryStore().deleteIssue(stored().back().issue); }},
            {"a draw in the middle deleted", [&] { HistoryStore().deleteIssue(someIssue()); }},
            {"an import of a few draws, one of them stored already, with its pass",
             [&] {
                 const qint32 newest = stored().back().issue;
                 std::vector<Draw> draws;
                 for (qint32 issue : {newest - 1, newest + 3, newest + 4, newest + 9})
                     draws.push_back({issue, randomNumbers(rng)});
                 Transaction t(Sql::mainDb());
                 HistoryStore().saveHistoryRecords(draws, QDate(2026, 1, 3));
                 passOverWholeHistory();
                 t.commit();
             }},
            {"an import of a few draws with the import's own pass, which writes the scratch columns",
             [&] {
                 const qint32 newest = stored().back().issue;
                 const std::vector<Draw> draws{{newest + 2, randomNumbers(rng)}, {someIssue() + 1, randomNumbers(rng)}};
                 Transaction t(Sql::mainDb());
                 HistoryStore().saveHistoryRecords(draws, QDate(2026, 1, 3));
                 EXPECT_TRUE(HistoryIndicatorPass().calcImportedHistory(newest + 3, false).isDone());
                 t.commit();
             }},
            {"another writer's marks in 遗漏数据 (the combination statistics')",
             [&] {
                 const qint32 a = someIssue(), b = someIssue();
                 Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 遗漏数据=0 WHERE 期号 IN (?,?)"), {a, b});
                 DataChanges::working().historyWritten({a, b});
             }},
        };
        for (int step = 0; step < 40; ++step) {
            const auto &[what, change] = changes[std::uniform_int_distribution<size_t>(0, changes.size() - 1)(rng)];
            change();
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what;
            ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(at));
            expectAnalysesAsFromAWholeRead(step % 3 == 0 ? someIssue() : stored().back().issue, at);
        }
        EXPECT_EQ(reads.wholeReads(), wholeReads) << "seed " << seed;
    }
}

// The table said to have changed as a whole (emptied, another database
// opened) is read whole again; a batch given up and an issue changed in place
// read again the draws their writers named, and no more.
TEST_F(HistoryMirrorTest, WhatTheWritersSayIsReadAgainAndNoMore)
{
    storeHistory(randomDraws(60, 4));
    expectAnalysesAsFromAWholeRead(issueAt(59), "start");
    const struct {
        const char *what;
        std::function<void()> change;
        bool wholeRead;
    } cases[] = {
        {"emptied, then two draws stored",
         [] {
             HistoryStore().deleteAllHistory();
             HistoryStore().saveHistoryRecord(issueAt(3), QDate(2026, 1, 2), {1, 2, 3, 4, 5});
             HistoryStore().saveHistoryRecord(issueAt(70), QDate(2026, 1, 2), {2, 4, 6, 8, 10});
         },
         true},
        {"emptied and filled again", [] { storeHistory(randomDraws(50, 5)); }, true},
        {"a batch given up after the copy was read inside it",
         [] {
             Transaction t(Sql::mainDb());
             HistoryStore().saveHistoryRecord(issueAt(90), QDate(2026, 1, 2), {1, 3, 5, 7, 9});
             HistoryStore().deleteIssue(issueAt(10));
             HistoryMirror::of(Sql::mainDb()).update();
         },
         false},
        {"the working database opened again", [this] { WorkingDatabase(env.paths()).openDatabase(); }, true},
        {"an issue changed in place",
         [] {
             Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 期号=? WHERE 期号=?"), {issueAt(99), issueAt(2)});
             DataChanges::working().historyWritten({issueAt(2), issueAt(99)});
         },
         false},
    };
    for (const auto &c : cases) {
        c.change();
        // Watched from the change on, on the connection open now.
        HistoryReads watched;
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(c.what));
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), c.what);
        EXPECT_EQ(watched.wholeReads(), c.wholeRead ? 1 : 0) << c.what;
    }
}

// A batch's draws are said once it is over: a look at the copy inside it
// reads none of them, and one after it reads those it stored.
TEST_F(HistoryMirrorTest, ABatchIsFollowedOnceItIsOver)
{
    storeHistory(randomDraws(60, 13));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const qint64 before = reads.rows();
    {
        Transaction t(Sql::mainDb());
        HistoryStore().saveHistoryRecord(issueAt(60), QDate(2026, 1, 2), {1, 2, 3, 4, 5});
        HistoryStore().deleteIssue(issueAt(7));
        mirror.update();
        EXPECT_EQ(reads.rows(), before) << "nothing said inside the batch";
        EXPECT_EQ(mirror.draws().size(), 60u);
        t.commit();
    }
    ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable("after the batch"));
    EXPECT_EQ(reads.rows(), before + 1) << "the draw stored read, the one deleted gone without a read";
}

// A batch that names more draws than any follower reads again one by one
// says the table as a whole, so that nobody puts a long list in order with
// the window waiting; a batch of fewer names them.
TEST_F(HistoryMirrorTest, ABatchOfVeryManyDrawsIsSaidAsTheWholeTable)
{
    for (const int named : {65536, 70000}) {
        SCOPED_TRACE(named);
        std::optional<HistoryChange> said;
        QObject listener;
        QObject::connect(&DataChanges::working(), &DataChanges::historyChanged, &listener,
                         [&](const HistoryChange &change) { said = change; });
        {
            Transaction t(Sql::mainDb());
            std::vector<qint32> issues(static_cast<size_t>(named));
            std::iota(issues.begin(), issues.end(), 26000000);
            DataChanges::working().historyWritten(issues);
            EXPECT_FALSE(said) << "nothing said inside the batch";
            t.commit();
        }
        ASSERT_TRUE(said);
        EXPECT_EQ(said->whole, named > 65536);
        EXPECT_EQ(said->issues.size(), named > 65536 ? 0u : size_t(named));
    }
}

// A download marks the scratch columns inside its batch, while the copy
// holds the draws as they were before it: once the batch is over the copy is
// the table and an analysis has nothing left to write, whether the new draws
// come after the newest or between stored ones.
TEST_F(HistoryMirrorTest, TheMarksOfABatchFollowItsDraws)
{
    for (const bool between : {false, true}) {
        SCOPED_TRACE(between ? "between stored draws" : "after the newest");
        storeHistory(randomDraws(80, 14));
        OmissionAnalysis().calc_YiLouFenXi(issueAt(79));
        {
            Transaction t(Sql::mainDb());
            std::vector<Draw> draws;
            for (const qint32 issue : {between ? issueAt(40) + 1 : issueAt(80), issueAt(81)})
                draws.push_back({issue, {1, 4, 6, 9, 11}});
            HistoryStore().saveHistoryRecords(draws, QDate(2026, 1, 3));
            OmissionAnalysis().markScratchColumns();
            t.commit();
        }
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable("after the batch"));
        EXPECT_EQ(TestEnv::rowsWrittenBy([] { OmissionAnalysis().calc_YiLouFenXi(std::numeric_limits<qint32>::max()); }),
                  0);
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), "after the batch");
    }
}

// An analysis outside a batch marks the scratch columns of the draws it
// counts, and says so as every writer of the draws does, for whoever else
// follows them; the copy that marked them holds them already and reads
// none of them again.
TEST_F(HistoryMirrorTest, TheCopysOwnMarksAreSaidAndNotReadAgain)
{
    storeHistory(randomDraws(60, 21));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    std::vector<qint32> said;
    const QMetaObject::Connection heard =
        QObject::connect(&DataChanges::working(), &DataChanges::historyChanged, [&said](const HistoryChange &change) {
            EXPECT_FALSE(change.whole);
            said.insert(said.end(), change.issues.begin(), change.issues.end());
        });
    OmissionAnalysis().calc_YiLouFenXi(issueAt(39));
    QObject::disconnect(heard);
    std::vector<qint32> marked;
    for (int p = 0; p < 40; ++p)
        marked.push_back(issueAt(p));
    EXPECT_EQ(said, marked);
    const qint64 before = reads.rows();
    mirror.update();
    EXPECT_EQ(reads.rows(), before) << "the copy's own marks read again";
    ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable("after the marks"));
}

// A long write of the bet list (a filter run's outcome, a deleted list) is
// another connection's and writes no draw: the copy reads nothing again, not
// while its end still runs beside the window either. A draw the program
// writes after it is read as any other.
TEST_F(HistoryMirrorTest, ALongWriteOfTheBetListReadsNothingAgain)
{
    storeHistoryAndALongBetList();
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const qint64 rowsRead = reads.rows();
    const QString log = Sql::mainDb().databaseName() + QStringLiteral("-wal");
    for (const bool keep : {true, false}) {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        execOn(write, QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                                     "VALUES (%1,1,%2,1,2,3,4,5)")
                          .arg(keep ? 1 : 2)
                          .arg(issueAt(61)));
        if (keep)
            write.commit();
    }
    // The last end empties the log beside the window before the window comes
    // round to it (no event goes through here).
    while (QFileInfo(log).exists() && QFileInfo(log).size() > 0)
        std::this_thread::yield();
    mirror.update();
    EXPECT_EQ(reads.rows(), rowsRead) << "while the end runs";
    LongWrite::waitForEarlierWrites();
    mirror.update();
    EXPECT_EQ(reads.rows(), rowsRead);

    HistoryStore().saveHistoryRecord(issueAt(20), QDate(2026, 1, 2), {1, 2, 3, 4, 11});
    ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable("a draw written after a long write"));
    EXPECT_EQ(reads.rows(), rowsRead + 1);
}

// The copy is read ahead while the window waits, between a long write's
// steps too: once the database is in the log's mode, after the commit, and
// once its log was emptied beside the window but before the main thread came
// round to the end. It reads nothing for the write, then or after, and a
// look at the copy meanwhile reads nothing either.
TEST_F(HistoryMirrorTest, ALongWriteUnderWayIsReadAheadForNothing)
{
    storeHistoryAndALongBetList();
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const int wholeReads = reads.wholeReads();
    const qint64 rowsRead = reads.rows();
    const QString log = Sql::mainDb().databaseName() + QStringLiteral("-wal");
    {
        LongWrite write;
        ASSERT_TRUE(write.onItsOwnConnection());
        EXPECT_TRUE(mirror.readAhead(100)) << "in the log's mode";
        mirror.update();
        execOn(write, QStringLiteral("DELETE FROM 日志表 WHERE ID % 2 = 0"));
        write.commit();
        EXPECT_TRUE(mirror.readAhead(100)) << "after the commit";
        while (QFileInfo(log).exists() && QFileInfo(log).size() > 0)
            std::this_thread::yield();
        EXPECT_TRUE(mirror.readAhead(100)) << "the log emptied beside the window";
    }
    LongWrite::waitForEarlierWrites();
    EXPECT_TRUE(mirror.readAhead(100));
    mirror.update();
    EXPECT_EQ(reads.wholeReads(), wholeReads);
    EXPECT_EQ(reads.rows(), rowsRead);
    ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable("after a long write"));
}

TEST_F(HistoryMirrorTest, ATypedDrawReadsOnlyItselfAndTheIndicatorPassNothing)
{
    storeHistory(randomDraws(500, 6));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const qint64 read = reads.rows();
    passOverWholeHistory();
    mirror.update();
    EXPECT_EQ(reads.rows(), read);
    HistoryStore().saveHistoryRecord(issueAt(500), QDate(2026, 1, 2), {1, 2, 3, 4, 5});
    mirror.update();
    EXPECT_EQ(reads.rows(), read + 1);
    HistoryStore().deleteIssue(issueAt(500));
    mirror.update();
    EXPECT_EQ(reads.rows(), read + 1);
    EXPECT_EQ(mirror.draws().size(), 500u);
}

// A write said to change the table as a whole: the copy no longer follows it.
void writtenWhole()
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 号码5=11 WHERE 期号=?"), {issueAt(0)});
    DataChanges::working().wholeHistoryWritten();
}

// The copy read in slices while other work goes on between them: the
// changes made meanwhile, in the part read and the part not yet read, are
// followed as they are after a whole read.
TEST_F(HistoryMirrorTest, ACopyReadInSlicesFollowsTheChangesMadeMeanwhile)
{
    std::mt19937 rng(8);
    storeHistory(randomDraws(100, 8));
    const std::vector<std::pair<std::string, std::function<void()>>> meanwhile = {
        {"nothing", [] {}},
        {"a draw typed in the part read", [&] { HistoryStore().saveHistoryRecord(issueAt(3) + 1, QDate(2026, 1, 2), randomNumbers(rng)); }},
        {"a draw typed in the part not read", [&] { HistoryStore().saveHistoryRecord(issueAt(90) + 1, QDate(2026, 1, 2), randomNumbers(rng)); }},
        {"a draw after the newest", [&] { HistoryStore().saveHistoryRecord(issueAt(150), QDate(2026, 1, 2), randomNumbers(rng)); }},
        {"a draw deleted in the part read", [] { HistoryStore().deleteIssue(issueAt(5)); }},
        {"a draw deleted in the part not read", [] { HistoryStore().deleteIssue(issueAt(80)); }},
        {"numbers changed in the part read", [&] { HistoryStore().saveHistoryRecord(issueAt(7), QDate(2026, 1, 2), randomNumbers(rng)); }},
        {"the table emptied and two draws stored",
         [] {
             HistoryStore().deleteAllHistory();
             TestEnv::insertDraw(issueAt(1), 1, 2, 3, 4, 5);
             TestEnv::insertDraw(issueAt(95), 2, 4, 6, 8, 10);
         }},
        {"the table said to change as a whole", writtenWhole},
    };
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    for (const auto &[what, change] : meanwhile) {
        storeHistory(randomDraws(100, 9));
        writtenWhole();
        const int wholeReads = reads.wholeReads();
        ASSERT_FALSE(mirror.readAhead(30)) << what;
        change();
        while (!mirror.readAhead(30)) {
        }
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(what));
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), what);
        if (what == "nothing" || what.rfind("a draw", 0) == 0 || what.rfind("numbers", 0) == 0) {
            EXPECT_EQ(reads.wholeReads(), wholeReads + 1) << what;
        }
        // Complete and followed: nothing more to read.
        EXPECT_TRUE(mirror.readAhead(30)) << what;
    }
}

// A read in slices that update() finds half done (the usual case: a long
// history is read a few thousand draws at a time while the program waits for
// input): the read goes on from where the slices stopped, the draws read in
// them are not read again, and of the changes made meanwhile only the draws
// named are read again.
TEST_F(HistoryMirrorTest, UpdateFinishesAReadInSlicesFromWhereItStopped)
{
    std::mt19937 rng(10);
    // Slices of 30 of 100 draws; `twice` is how many draws may be read a
    // second time (a changed draw the slices or their rest had read already).
    const struct {
        const char *what;
        int slices;
        std::function<void()> change;
        int twice;
    } cases[] = {
        {"nothing, after one slice", 1, [] {}, 0},
        {"nothing, after three slices", 3, [] {}, 0},
        {"a draw typed in the part read", 2,
         [&] { HistoryStore().saveHistoryRecord(issueAt(3) + 1, QDate(2026, 1, 2), randomNumbers(rng)); }, 0},
        {"a draw typed in the part not read", 2,
         [&] { HistoryStore().saveHistoryRecord(issueAt(90) + 1, QDate(2026, 1, 2), randomNumbers(rng)); }, 1},
        {"numbers changed in the part read", 2,
         [&] { HistoryStore().saveHistoryRecord(issueAt(7), QDate(2026, 1, 2), randomNumbers(rng)); }, 1},
        {"a draw deleted in the part read", 2, [] { HistoryStore().deleteIssue(issueAt(5)); }, 1},
        {"a draw deleted in the part not read", 2, [] { HistoryStore().deleteIssue(issueAt(80)); }, 0},
    };
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    for (const auto &c : cases) {
        storeHistory(randomDraws(100, 11));
        mirror.update();
        writtenWhole();
        const int wholeReads = reads.wholeReads();
        const qint64 rowsRead = reads.rows();
        for (int s = 0; s < c.slices; ++s)
            ASSERT_FALSE(mirror.readAhead(30)) << c.what;
        EXPECT_EQ(reads.rows(), rowsRead + 30 * c.slices) << c.what;
        c.change();
        // update() is the first thing expectMirrorsTheTable does.
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(c.what));
        const qint64 stored = qint64(storedDraws().size());
        EXPECT_EQ(reads.wholeReads(), wholeReads + 1) << c.what;
        EXPECT_GE(reads.rows() - rowsRead, stored) << c.what;
        EXPECT_LE(reads.rows() - rowsRead, stored + c.twice) << c.what;
        // Complete and followed: nothing more to read.
        EXPECT_TRUE(mirror.readAhead(30)) << c.what;
        EXPECT_EQ(reads.wholeReads(), wholeReads + 1) << c.what;
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), c.what);
    }
}

// A long history under ten-digit issues, the newest of them the highest one
// there can be: the changes of an import are read again as long as they are
// no more than an eighth of the history and 256 draws; past that, the
// history is read again in one ordered read. Either way the copy is the table.
TEST_F(HistoryMirrorTest, ManyChangedDrawsOfALongHistoryAreReadAgainUpToABound)
{
    constexpr int kDraws = 10000;
    constexpr qint32 kNewest = 2147483646;
    // Every fourth issue, up to kNewest - 4000: the issues above are free
    // for new draws up to kNewest.
    const auto storedIssue = [](int p) { return qint32(kNewest - 4000 - 4 * (kDraws - 1 - p)); };
    constexpr int kBound = kDraws / 8 + 256;
    std::mt19937 rng(12);
    const auto storeLongHistory = [&] {
        TestEnv::clearHistory();
        Transaction t(Sql::mainDb());
        QSqlQuery q = Sql::prepare(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,"
                                                                 "号码4,号码5) VALUES (?,'2026-01-01',?,?,?,?,?)"));
        for (int p = 0; p < kDraws; ++p) {
            Five n = randomNumbers(rng);
            std::sort(n.begin(), n.end());
            q.addBindValue(storedIssue(p));
            for (int k : n)
                q.addBindValue(k);
            Sql::exec(q);
        }
        DataChanges::working().wholeHistoryWritten();
        t.commit();
    };
    // count distinct stored positions, in no order.
    const auto scatteredPositions = [&](int count) {
        std::vector<int> all(kDraws);
        std::iota(all.begin(), all.end(), 0);
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(size_t(count));
        return all;
    };
    const auto restated = [&](const std::vector<int> &positions) {
        std::vector<Draw> draws;
        for (int p : positions)
            draws.push_back({storedIssue(p), randomNumbers(rng)});
        return draws;
    };
    const auto contiguous = [](int from, int count) {
        std::vector<int> positions(static_cast<size_t>(count));
        std::iota(positions.begin(), positions.end(), from);
        return positions;
    };
    // New draws right up to kNewest, one issue after the other.
    const auto newAtTheTop = [&](int count) {
        std::vector<Draw> draws;
        for (qint32 issue = kNewest - count + 1; issue <= kNewest; ++issue)
            draws.push_back({issue, randomNumbers(rng)});
        return draws;
    };
    // Half new draws between stored ones, half stored draws restated, scattered.
    const auto mixed = [&](int count) {
        std::vector<Draw> draws = restated(scatteredPositions(count / 2));
        for (int p : scatteredPositions(count - count / 2))
            draws.push_back({storedIssue(p) + 1 + int(rng() % 3), randomNumbers(rng)});
        std::shuffle(draws.begin(), draws.end(), rng);
        return draws;
    };
    const struct {
        const char *what;
        std::function<std::vector<Draw>()> draws;
        bool wholeRead;
        // The draws read when not all are; -1 when not checked (changes close
        // to each other are read in one range with the draws between them).
        int readAgain;
    } cases[] = {
        {"stored draws restated, scattered, as many as the bound", [&] { return restated(scatteredPositions(kBound)); },
         false, -1},
        {"stored draws restated, one after the other, as many as the bound",
         [&] { return restated(contiguous(3000, kBound)); }, false, kBound},
        {"stored draws restated, the newest ones, as many as the bound",
         [&] { return restated(contiguous(kDraws - kBound, kBound)); }, false, kBound},
        {"new draws after the newest, as many as the bound", [&] { return newAtTheTop(kBound); }, false, kBound},
        {"new and restated draws, scattered, as many as the bound", [&] { return mixed(kBound); }, false, -1},
        {"a few draws", [&] { return restated({0, 4999, kDraws - 1}); }, false, 3},
        {"stored draws restated, scattered, one more than the bound",
         [&] { return restated(scatteredPositions(kBound + 1)); }, true, 0},
        {"stored draws restated, one after the other, one more than the bound",
         [&] { return restated(contiguous(100, kBound + 1)); }, true, 0},
        {"new draws after the newest, one more than the bound", [&] { return newAtTheTop(kBound + 1); }, true, 0},
        {"new and restated draws, scattered, one more than the bound", [&] { return mixed(kBound + 1); }, true, 0},
    };
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    for (const auto &c : cases) {
        storeLongHistory();
        mirror.update();
        ASSERT_EQ(mirror.draws().size(), size_t(kDraws)) << c.what;
        const int wholeReads = reads.wholeReads();
        const qint64 rowsRead = reads.rows();
        const std::vector<Draw> draws = c.draws();
        {
            Transaction t(Sql::mainDb());
            ASSERT_EQ(HistoryStore().saveHistoryRecords(draws, QDate(2026, 1, 3)), int(draws.size())) << c.what;
            t.commit();
        }
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(c.what));
        EXPECT_EQ(reads.wholeReads(), wholeReads + (c.wholeRead ? 1 : 0)) << c.what;
        if (c.wholeRead) {
            EXPECT_EQ(reads.rows(), rowsRead + qint64(mirror.draws().size())) << c.what;
        } else if (c.readAgain >= 0) {
            EXPECT_EQ(reads.rows(), rowsRead + c.readAgain) << c.what;
        }
        // The newest issue there can be, stored and followed.
        if (std::any_of(draws.begin(), draws.end(), [](const Draw &d) { return d.issue == kNewest; })) {
            EXPECT_EQ(mirror.draws().back().issue, kNewest) << c.what;
        }
    }
}

}  // namespace
