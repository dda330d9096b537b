// The history's copy in memory kept up to date from what changed: after every
// kind of change, by every path that writes draws, the copy, the figures, the
// issue lists and the scratch columns are exactly those of a whole read, and
// the changes a player makes (a typed draw, a deletion, an import of a few
// draws) never read the whole history again.
#include "OmissionFixture.h"
#include "indicators/HistoryIndicatorPass.h"
#include "omission/HistoryMirror.h"
#include "omission/IssueLists.h"
#include "omission/OmissionAnalysis.h"
#include "store/HistoryStore.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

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
};

TEST_F(HistoryMirrorTest, EveryChangeGivesWhatAWholeReadGives)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        storeHistory(randomDraws(200, seed));
        HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
        expectAnalysesAsFromAWholeRead(issueAt(199), "start");
        const int wholeReads = mirror.wholeReads();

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
                 HistoryIndicatorPass().calcWholeHistory(false);
                 t.commit();
             }},
            {"another writer's marks in 遗漏数据",
             [&] {
                 Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 遗漏数据=0 WHERE 期号 IN (?,?)"),
                           {someIssue(), someIssue()});
             }},
        };
        for (int step = 0; step < 40; ++step) {
            const auto &[what, change] = changes[std::uniform_int_distribution<size_t>(0, changes.size() - 1)(rng)];
            change();
            const std::string at = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what;
            ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(at));
            expectAnalysesAsFromAWholeRead(step % 3 == 0 ? someIssue() : stored().back().issue, at);
        }
        EXPECT_EQ(mirror.wholeReads(), wholeReads) << "seed " << seed;
    }
}

TEST_F(HistoryMirrorTest, ChangesItCannotFollowReadTheWholeHistoryAgain)
{
    storeHistory(randomDraws(60, 4));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    expectAnalysesAsFromAWholeRead(issueAt(59), "start");
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        // SQLite reports no rows when it empties a table in one step.
        {"emptied, then two draws stored",
         [] {
             Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录"));
             TestEnv::insertDraw(issueAt(3), 1, 2, 3, 4, 5);
             TestEnv::insertDraw(issueAt(70), 2, 4, 6, 8, 10);
         }},
        {"emptied and filled again",
         [] {
             Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录"));
             storeHistory(randomDraws(50, 5));
         }},
        {"a transaction rolled back",
         [] {
             Transaction t(Sql::mainDb());
             TestEnv::insertDraw(issueAt(90), 1, 3, 5, 7, 9);
             Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号=?"), {issueAt(10)});
             // Read while the transaction is open, then undone.
             HistoryMirror::of(Sql::mainDb()).update();
         }},
        {"another connection's write",
         [] {
             QSqlDatabase other = QSqlDatabase::cloneDatabase(Sql::mainDb(), QStringLiteral("other"));
             ASSERT_TRUE(other.open());
             Sql::exec(other, QStringLiteral("UPDATE 历史记录 SET 号码1=11,总期号=NULL WHERE 期号=?"), {issueAt(20)});
             other.close();
         }},
        {"an issue changed in place",
         [] { Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 期号=? WHERE 期号=?"), {issueAt(99), issueAt(2)}); }},
    };
    for (const auto &c : cases) {
        c.change();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(c.what));
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), c.what);
    }
    EXPECT_GE(mirror.wholeReads(), 4);
}

TEST_F(HistoryMirrorTest, ATypedDrawReadsOnlyItselfAndTheIndicatorPassNothing)
{
    storeHistory(randomDraws(500, 6));
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    mirror.update();
    const qint64 read = mirror.rowsRead();
    HistoryIndicatorPass().calcWholeHistory(false);
    mirror.update();
    EXPECT_EQ(mirror.rowsRead(), read);
    HistoryStore().saveHistoryRecord(issueAt(500), QDate(2026, 1, 2), {1, 2, 3, 4, 5});
    mirror.update();
    EXPECT_EQ(mirror.rowsRead(), read + 1);
    HistoryStore().deleteIssue(issueAt(500));
    mirror.update();
    EXPECT_EQ(mirror.rowsRead(), read + 1);
    EXPECT_EQ(mirror.draws().size(), 500u);
}

// The copy read in slices while other work goes on between them: the
// changes made meanwhile, in the part read and the part not yet read, are
// followed as they are after a whole read.
TEST_F(HistoryMirrorTest, ACopyReadInSlicesFollowsTheChangesMadeMeanwhile)
{
    std::mt19937 rng(8);
    storeHistory(randomDraws(100, 8));
    // Another connection's write: the copy no longer follows the database.
    const auto writtenElsewhere = [] {
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Sql::mainDb(), QStringLiteral("other"));
            ASSERT_TRUE(other.open());
            Sql::exec(other, QStringLiteral("UPDATE 历史记录 SET 号码5=11 WHERE 期号=?"), {issueAt(0)});
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    };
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
             Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录"));
             TestEnv::insertDraw(issueAt(1), 1, 2, 3, 4, 5);
             TestEnv::insertDraw(issueAt(95), 2, 4, 6, 8, 10);
         }},
        {"another connection's write", writtenElsewhere},
    };
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    for (const auto &[what, change] : meanwhile) {
        storeHistory(randomDraws(100, 9));
        writtenElsewhere();
        const int wholeReads = mirror.wholeReads();
        ASSERT_FALSE(mirror.readAhead(30)) << what;
        change();
        while (!mirror.readAhead(30)) {
        }
        ASSERT_NO_FATAL_FAILURE(expectMirrorsTheTable(what));
        expectAnalysesAsFromAWholeRead(std::numeric_limits<qint32>::max(), what);
        if (what == "nothing" || what.rfind("a draw", 0) == 0 || what.rfind("numbers", 0) == 0) {
            EXPECT_EQ(mirror.wholeReads(), wholeReads + 1) << what;
        }
        // Complete and followed: nothing more to read.
        EXPECT_TRUE(mirror.readAhead(30)) << what;
    }
}

}  // namespace
