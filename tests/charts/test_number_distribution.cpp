// The number distribution table: its rows against a plain computation for
// both window sizes, the pick row, empty and short histories, a failed
// rebuild, the clicks of the pick row and the folding of rebuilds.

#include "charts/NumberDistribution.h"
#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"

#include "RandomHistory.h"
#include "TestEnv.h"
#include "ConditionRows.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

namespace {

// Records what a rebuild does with its progress: start and finish go into calls, while the last
// maximum, the last value and whether it is still shown are kept as fields.
class RecordingProgress : public Progress {
public:
    QStringList calls;
    int maximum = -1, value = -1;
    bool shown = false;
    void start(int m) override
    {
        maximum = m;
        shown = true;
        calls << QStringLiteral("start %1").arg(m);
    }
    // Values are not logged, so calls holds only starts and finishes, and stays empty when no
    // build step ran.
    void setValue(int v) override { value = v; }
    void finish() override
    {
        shown = false;
        calls << QStringLiteral("finish");
    }
};

// The table written out by hand from the rule: letters for hits, else the
// draws since the number's last hit inside the window, the first row counting 1.
std::vector<QStringList> plainTable(const std::vector<StoredDraw> &window)
{
    std::vector<QStringList> rows;
    // Starting at 0 makes a number never hit count its row number: 11 absent from four rows gives
    // 1, 2, 3, 4, as in HandCheckedCounts.
    std::array<int, 12> lastHitRow{};  // row (from 1) of the last hit, 0 before any
    for (size_t r = 0; r < window.size(); ++r) {
        const int row = int(r) + 1;
        QStringList cells{QString::number(window[r].issue)};
        for (int n = 1; n <= 11; ++n) {
            const auto &nums = window[r].numbers;
            if (std::find(nums.begin(), nums.end(), n) != nums.end()) {
                // Number n is shown as the letter 'A' + n - 1, so 1 is A and 11 is K.
                cells << QString(QChar('A' + n - 1));
                lastHitRow[size_t(n)] = row;
            } else {
                cells << QString::number(row - lastHitRow[size_t(n)]);
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

// The stored table, a row as issue and eleven cells ("<null>" for Null).
std::vector<QStringList> storedTable()
{
    std::vector<QStringList> rows;
    // SELECT * relies on the column order: issue first, then the number columns.
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT * FROM 号码分布 ORDER BY 期号"));
    while (q.next()) {
        QStringList cells{q.value(0).toString()};
        for (int c = 1; c <= 15; ++c) {
            const QVariant v = q.value(c);
            // Columns past the eleventh are expected to be null and are left out, so every row is
            // the issue plus eleven cells.
            if (c > 11) {
                EXPECT_TRUE(v.isNull()) << "column " << c << " is never written";
                continue;
            }
            // Null is written "<null>" so that an unset cell can be told from a cleared one
            // holding an empty string.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows.push_back(cells);
    }
    return rows;
}

QStringList asCells(const DistributionRow &row)
{
    // Uses the same "<null>" marker as storedTable, so the rows a rebuild returns compare directly
    // with the stored ones.
    QStringList cells{QString::number(row.issue)};
    for (int n = 1; n <= 11; ++n)
        cells << (row.cells[size_t(n)].isNull() ? QStringLiteral("<null>") : row.cells[size_t(n)]);
    return cells;
}

// The table and the condition store share one AppState; members are built in declaration order, so
// the state exists before either of them.
class DistributionTest : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    NumberDistribution table{state};
    ConditionStore store{state};

    // Clears the front-zone picks and writes each number's value; a failed ASSERT here only leaves
    // this helper, not the test.
    void setPicks(const std::map<int, int> &picks)
    {
        store.clearQianQuPick();
        for (const auto &[n, v] : picks)
            ASSERT_TRUE(store.writeValue(n, v));
    }
    // The newest stored issue, used as the last issue of every rebuild.
    static qint32 latest() { return IssueQueries().getMaxQiHao(); }
};

struct WindowCase {
    const char *what;
    int stored;
    bool latest100;
    int drawRows;
};

TEST_F(DistributionTest, RowsFollowTheRuleForBothWindowSizes)
{
    const std::vector<WindowCase> cases = {
        {"150 draws, latest 100: the latest 101", 150, true, 101},
        {"150 draws, all", 150, false, 150},
        {"80 draws, latest 100: all 80", 80, true, 80},
        {"101 draws, latest 100: all 101", 101, true, 101},
        {"102 draws, latest 100: the latest 101", 102, true, 101},
        {"one draw", 1, true, 1},
        {"one draw, all", 1, false, 1},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::clearHistory();
        // Seeding with the stored count gives each case its own random history.
        const std::vector<StoredDraw> draws = insertRandomDraws(c.stored, unsigned(c.stored));
        // Numbers 1 and 5 set to 1 and 7 set to 2 give "*", "*" and "+" in the pick row expected
        // below.
        setPicks({{1, 1}, {5, 1}, {7, 2}});
        RecordingProgress progress;

        // From the cases, the latest window holds 101 draws: 150 or 102 stored give 101 rows,
        // while 80 stored give all 80.
        const auto result = table.rebuild(latest(), NumberDistribution::windowSize(c.latest100), progress);

        ASSERT_EQ(result.outcome, NumberDistribution::Outcome::Built);
        // The window is the last drawRows draws, so hits before it do not count toward the gaps.
        const std::vector<StoredDraw> window(draws.end() - c.drawRows, draws.end());
        std::vector<QStringList> expected = plainTable(window);
        // The pick row sits one issue after the last draw; numbers not picked hold an empty
        // string, not null.
        expected.push_back({QString::number(draws.back().issue + 1), QStringLiteral("*"), "", "", "", QStringLiteral("*"),
                            "", QStringLiteral("+"), "", "", "", ""});
        const std::vector<QStringList> stored = storedTable();
        ASSERT_EQ(stored.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r)
            EXPECT_EQ(stored[r], expected[r]) << "row " << r;
        // What the view shows is what was stored, in the grid's order.
        ASSERT_EQ(result.rows.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r)
            EXPECT_EQ(asCells(result.rows[r]), expected[r]) << "row " << r;
        // The progress runs over the draw rows only; the pick row is not counted, and the progress
        // is hidden once the rebuild ends.
        EXPECT_EQ(progress.maximum, c.drawRows);
        EXPECT_EQ(progress.value, c.drawRows);
        EXPECT_FALSE(progress.shown);
    }
}

TEST_F(DistributionTest, TheAllWindowHoldsTenThousandAndOneDraws)
{
    insertRandomDraws(10050, 3);
    const auto result = table.rebuild(latest(), NumberDistribution::kAllWindow);
    ASSERT_EQ(result.outcome, NumberDistribution::Outcome::Built);
    // 10050 stored draws: the whole window keeps 10001 of them, and the pick row makes 10002 rows.
    EXPECT_EQ(result.rows.size(), 10001u + 1u);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 号码分布")).toInt(), 10002);
}

TEST_F(DistributionTest, HandCheckedCounts)
{
    // Number 1 in two draws running, 11 never: first row 1 for the others,
    // letters in both rows, 1 after them, 11 counting 1, 2, 3, 4.
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    TestEnv::insertDraw(26010102, 1, 6, 7, 8, 9);
    TestEnv::insertDraw(26010103, 2, 3, 4, 5, 10);
    TestEnv::insertDraw(26010104, 2, 3, 4, 5, 6);
    setPicks({});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const std::vector<QStringList> expected = {
        {"26010101", "A", "B", "C", "D", "E", "1", "1", "1", "1", "1", "1"},
        {"26010102", "A", "1", "1", "1", "1", "F", "G", "H", "I", "2", "2"},
        {"26010103", "1", "B", "C", "D", "E", "1", "1", "1", "1", "J", "3"},
        {"26010104", "2", "B", "C", "D", "E", "F", "2", "2", "2", "1", "4"},
        {"26010105", "", "", "", "", "", "", "", "", "", "", ""},
    };
    EXPECT_EQ(storedTable(), expected);
}

TEST_F(DistributionTest, PickRowCells)
{
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    // Values other than 0, 1 and 2 leave the cell unset.
    setPicks({{2, 1}, {3, 2}, {4, 3}, {11, -1}});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    // Number 1 was not set and shows "", 2 gives "*", 3 gives "+", while 4 (value 3) and 11 (value
    // -1) stay null.
    EXPECT_EQ(storedTable().back(),
              (QStringList{"26010102", "", "*", "+", "<null>", "", "", "", "", "", "", "<null>"}));
    // The picks went through the allowed-value array, as the builder loads them.
    EXPECT_EQ(state.TiaoJianValue[2], 1);
    EXPECT_EQ(state.TiaoJianValue[3], 2);
}

TEST_F(DistributionTest, EmptyHistoryLeavesTheTableAndAnEmptyWindowEmptiesIt)
{
    // A row left from before must survive a rebuild that finds no history, and no progress may
    // start.
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 号码分布 (期号,\"01\") VALUES (5,'A')"));
    RecordingProgress progress;
    EXPECT_EQ(table.rebuild(latest(), NumberDistribution::kLatestWindow, progress).outcome,
              NumberDistribution::Outcome::NoHistory);
    EXPECT_EQ(storedTable().size(), 1u);
    EXPECT_TRUE(progress.calls.isEmpty());

    // Draws stored only after the asked issue: nothing in the window.
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    // The only draw comes after issue 26010100, so the window is empty and the rebuild clears the
    // table.
    EXPECT_EQ(table.rebuild(26010100, NumberDistribution::kLatestWindow, progress).outcome,
              NumberDistribution::Outcome::EmptyWindow);
    EXPECT_TRUE(storedTable().empty());
    EXPECT_TRUE(progress.calls.isEmpty());
}

TEST_F(DistributionTest, StoredNumbersOutsideTheGameArePassedOver)
{
    // 0 and 12 lie outside 1 to 11 and are skipped, so this draw hits only 2, 3 and 5, while 1 and
    // 4 count 1.
    TestEnv::insertDraw(26010101, 0, 2, 3, 12, 5);
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 历史记录 (期号,号码1,号码2,号码3,号码4,号码5) VALUES (26010102,NULL,6,7,8,9)"));
    // The row was written straight through SQL, so its issue is reported as written by hand, as
    // putCounts does for its rows.
    DataChanges::working().historyWritten({26010102});
    setPicks({});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const std::vector<QStringList> expected = {
        {"26010101", "1", "B", "C", "1", "E", "1", "1", "1", "1", "1", "1"},
        {"26010102", "2", "1", "1", "2", "1", "F", "G", "H", "I", "2", "2"},
        {"26010103", "", "", "", "", "", "", "", "", "", "", ""},
    };
    EXPECT_EQ(storedTable(), expected);
}

TEST_F(DistributionTest, AFailedRebuildKeepsTheOldRowsAndHidesTheProgress)
{
    insertRandomDraws(30, 1);
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const std::vector<QStringList> before = storedTable();
    // The database refuses the pick row.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 号码分布 WHEN NEW.期号 > %1 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(latest()));
    RecordingProgress progress;
    EXPECT_THROW(table.rebuild(latest(), NumberDistribution::kLatestWindow, progress), DbError);
    // The table must still hold its earlier rows after the throw, and the progress must have been
    // finished.
    EXPECT_EQ(storedTable(), before);
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.calls.last(), QStringLiteral("finish"));
}

// ---------------------------------------------------------------------------
// The pick row

struct ClickCase {
    const char *what;
    int storedPick;  // pick of number 4 before the click
    bool left;
    const char *cell;
    int value;
};

// On an empty cell a left click stores 1 ("*") and a right click stores 2 ("+"); any click on a
// set cell clears it to 0 and "". Each case checks the returned change, the condition store and
// the stored cell.
TEST_F(DistributionTest, PickRowClicks)
{
    insertRandomDraws(10, 2);
    const std::vector<ClickCase> cases = {
        {"left on empty: drag", 0, true, "*", 1},   {"right on empty: bank", 0, false, "+", 2},
        {"left on drag: cleared", 1, true, "", 0},  {"right on drag: cleared", 1, false, "", 0},
        {"left on bank: cleared", 2, true, "", 0},  {"right on bank: cleared", 2, false, "", 0},
    };
    // The pick row's issue, one past the newest draw.
    const qint32 coming = latest() + 1;
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.what);
        setPicks({{4, c.storedPick}});
        table.rebuild(latest(), NumberDistribution::kLatestWindow);

        const auto change = table.pickNumberByMouse(4, coming, c.left);

        ASSERT_TRUE(change);
        EXPECT_EQ(change->cell, QString::fromUtf8(c.cell));
        EXPECT_EQ(change->value, c.value);
        EXPECT_EQ(store.readValue(4), c.value);
        EXPECT_EQ(storedTable().back()[4], QString::fromUtf8(c.cell));
    }
}

TEST_F(DistributionTest, ClicksOutsideThePickRowsNumberCellsChangeNothing)
{
    insertRandomDraws(10, 2);
    setPicks({});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const std::vector<QStringList> before = storedTable();
    const auto picks = store.pickStates();
    const qint32 coming = latest() + 1;
    struct Case {
        const char *what;
        int column;
        qint32 issue;
    };
    // The issue column, columns outside the table, a draw's row and an issue past the pick row all
    // return no change and write nothing.
    for (const Case &c : std::vector<Case>{{"issue column", 0, coming},
                                           {"past the table's columns", 16, coming},
                                           {"negative column", -1, coming},
                                           {"a draw's row", 3, latest()},
                                           {"an issue after the coming one", 3, coming + 1}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(table.pickNumberByMouse(c.column, c.issue, true));
        EXPECT_EQ(storedTable(), before);
        EXPECT_EQ(store.pickStates(), picks);
    }
}

// A cell counts as empty exactly when its text is: whatever it holds.
TEST_F(DistributionTest, APickCellIsEmptyWhenItsTextIs)
{
    insertRandomDraws(3, 2);
    const qint32 coming = latest() + 1;
    const struct {
        const char *cell;
        int value;  // after a left click
    } cases[] = {{"NULL", 1}, {"''", 1}, {"x''", 1}, {"0", 0}, {"'*'", 0}, {"x'41'", 0}, {"0.5", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        setPicks({});
        table.rebuild(latest(), NumberDistribution::kLatestWindow);
        // Writes the case's literal SQL value into the pick row's cell for number 4.
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("UPDATE 号码分布 SET \"04\"=%1 WHERE 期号=?").arg(QString::fromUtf8(c.cell)), {coming});
        const auto change = table.pickNumberByMouse(4, coming, true);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->value, c.value);
    }
}

TEST_F(DistributionTest, TheBackZoneColumnsPickTheBackZoneRows)
{
    insertRandomDraws(3, 2);
    store.clearHouQuPick();
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    // Column 12 is a back-zone column; its right click is stored as 2 under ID 101 and shows "+"
    // in the table.
    const auto change = table.pickNumberByMouse(12, latest() + 1, false);
    ASSERT_TRUE(change);
    EXPECT_EQ(store.readValue(101), 2);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT \"12\" FROM 号码分布 WHERE 期号=?"), {latest() + 1}).toString(),
              QStringLiteral("+"));
}

TEST_F(DistributionTest, ThePickRowStoresPicksAsTheNumberButtonsRead)
{
    insertRandomDraws(10, 2);
    setPicks({});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const qint32 coming = latest() + 1;
    // Five bank numbers: the pick row has no limit; the buttons then refuse one more.
    for (int n : {1, 2, 3, 4, 5})
        table.pickNumberByMouse(n, coming, false);
    table.pickNumberByMouse(6, coming, true);
    EXPECT_EQ(store.countQianQuDanMa(), 5);
    EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), 1);
    // A button click in drag mode on the drag number 6 clears it: both ways share the rows.
    EXPECT_EQ(store.cmm_C7_Click(6, PickMode::Drag), ConditionStore::kNoPick);
    // And a rebuild shows the stored picks again.
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    // The rebuild reads the picks back: "+" for 1 to 5 and "" for 6, which is now cleared.
    EXPECT_EQ(storedTable().back(),
              (QStringList{QString::number(coming), "+", "+", "+", "+", "+", "", "", "", "", "", ""}));
}

TEST_F(DistributionTest, APickThatCannotBeStoredLeavesCellAndStoreAsTheyWere)
{
    insertRandomDraws(10, 2);
    setPicks({});
    table.rebuild(latest(), NumberDistribution::kLatestWindow);
    const qint32 coming = latest() + 1;
    // An update trigger makes writing the cell fail; the click throws DbError, and neither the
    // stored value nor the cell may change.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 号码分布 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(table.pickNumberByMouse(3, coming, true), DbError);
    EXPECT_EQ(store.readValue(3), 0);
    EXPECT_EQ(storedTable().back()[3], QString(""));

    // A pick without its row in the condition store: nothing is written.
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse"));
    // Without the condition row for number 9, the click throws AppError before the cell is
    // written.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 过滤条件 WHERE ID=9"));
    EXPECT_THROW(table.pickNumberByMouse(9, coming, true), AppError);
    EXPECT_EQ(storedTable().back()[9], QString(""));
}

// ---------------------------------------------------------------------------
// Rebuilds asked for while one runs

TEST(RebuildFoldTest, RequestsDuringABuildFoldIntoOneMore)
{
    // A request made while a build runs does not nest; the requests fold into one more build after
    // the running one ends.
    RebuildFold fold;
    QStringList log;
    int asked = 0;
    // build is captured by reference so it can request again from inside itself; asked makes only
    // the first call do so, which ends the chain.
    std::function<void(const RebuildFold::Request &)> build = [&](const RebuildFold::Request &r) {
        log << QStringLiteral("build %1 %2").arg(r.lastIssue).arg(r.showTip);
        EXPECT_TRUE(fold.running());
        // The first build meets two requests (its events let them through).
        if (asked++ == 0) {
            fold.request({20, true}, build);
            fold.request({30, false}, build);
        }
    };
    fold.request({10, false}, build);
    // The folded build takes the last issue asked (30) but shows the tip, since request 20 asked
    // for it.
    EXPECT_EQ(log, (QStringList{"build 10 0", "build 30 1"}));
    EXPECT_FALSE(fold.running());

    // A build that throws ends the fold; the next request runs normally.
    log.clear();
    // The request for 2, made during the throwing build, is dropped: afterwards only "build 3 0"
    // appears in the log.
    EXPECT_THROW(fold.request({1, false}, [&](const RebuildFold::Request &) {
        fold.request({2, false}, build);
        throw AppError(QStringLiteral("x"));
    }),
                 AppError);
    EXPECT_FALSE(fold.running());
    fold.request({3, false}, build);
    EXPECT_EQ(log, (QStringList{"build 3 0"}));
}

}  // namespace
