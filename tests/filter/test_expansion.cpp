// The expansion of the picks into the combinations of an issue.
#include "FilterFixture.h"

#include "conditions/ConditionSetFiles.h"
#include "filter/CombinationTable.h"
#include "store/WorkingDatabase.h"
#include "ConditionRows.h"

#include <QUuid>

namespace {

// The fixture adds nothing of its own, so every expansion test shares FilterFixture's state,
// store, run, prompter, log and progress objects.
class Expansion : public FilterFixture {};

// This is the whole warning expected when the picks yield no combination; tests compare it
// exactly, so any change in its wording fails them.
const QString kTooFew = QStringLiteral("号码还没有选取,或者已选的号码个数太少!请先选取号码！");

TEST_F(Expansion, AllElevenPicksGiveEveryCombinationInOrder)
{
    // Eleven drag picks give C(11, 5) = 462 five-number combinations, which is the count the
    // expansion must return.
    pickAll();
    // A stop flag left set would end the expansion at once. The test checks that the run clears it
    // before starting and that it is false afterwards.
    state.UserStop = true;  // left over from an earlier stopped operation
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 462);

    // The comparison is element by element, so it fixes both the set of rows and their
    // lexicographic order.
    EXPECT_EQ(combos(), allCombos());
    QList<int> expectedSeq;
    for (int i = 1; i <= 462; ++i)
        expectedSeq << i;
    EXPECT_EQ(column(QStringLiteral("序号")), expectedSeq);
    // The sequence column and the ID column must both read 1..462.
    EXPECT_EQ(column(QStringLiteral("ID")), expectedSeq);  // an empty table numbers from 1
    // Every freshly written row starts with a filter mark of 0.
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(462, 0));

    // The count in the completion message is written in full-width digits, the form fw() builds in
    // the other tests.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("初始化选号完成!共 ４６２ 注！")});
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Information);
    EXPECT_EQ(log.text(), QStringLiteral("\r\n初始化选号完成!共 ４６２ 注！\r\n\r\n"));
    // The grid is refreshed once after the whole expansion, not once per row.
    EXPECT_EQ(services.gridRefreshes, 1);
    EXPECT_FALSE(state.UserStop);
    // The user switch is turned off for the run and back on at its end, in that order.
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true}));
    // The progress bar ends hidden, but its maximum and value both stay at the row count.
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.maximum, 462);
    EXPECT_EQ(progress.value, 462);
    // The operations lock must be released at the end, or the next operation would find it busy.
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(Expansion, BankNumbersGiveTheCountThePickTipPredicts)
{
    // In the picks, 1 marks a drag number and 2 a bank number. Worked counts: two banks and five
    // drags give C(5, 3) = 10; one bank and ten drags give C(10, 4) = 210; five banks and two
    // drags give C(2, 0) = 1; four banks and three drags give C(3, 1) = 3.
    struct Case {
        std::map<int, int> picks;
        int rows;
        std::vector<int> inEveryRow;
    } cases[] = {
        {{{1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, 10, {1, 2}},
        {{{3, 2}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}, 210, {3}},
        {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, 1, {1, 2, 3, 4, 5}},
        {{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}}, 1, {1, 2, 3, 4, 5}},
        {{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {9, 1}, {10, 1}, {11, 1}}, 3, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // History and prompter are cleared per case, so rows and messages of the previous case do
        // not count.
        TestEnv::clearHistory();
        prompter.clear();
        setPicks(c.picks);
        EXPECT_EQ(run.initChoseNumber(kIssue).rows, c.rows);
        // ZuHeZongShu, the number the pick tip shows, must equal the rows actually written.
        EXPECT_EQ(state.ZuHeZongShu, c.rows) << "the pick tip says the same";
        const std::vector<Combo> rows = combos();
        ASSERT_EQ(int(rows.size()), c.rows);
        for (const Combo &r : rows) {
            // Each row keeps its numbers in ascending order.
            EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
            // Every bank number must appear in every row.
            for (int n : c.inEveryRow)
                EXPECT_NE(std::find(r.begin(), r.end(), n), r.end()) << n;
            // No row may contain a number that was not picked.
            for (int n : r)
                EXPECT_TRUE(c.picks.count(n)) << n;
        }
        EXPECT_EQ(prompter.lastMessage(), QStringLiteral("初始化选号完成!共 ") + fw(c.rows) + QStringLiteral(" 注！"));
    }
}

TEST_F(Expansion, PicksThatGiveNoCombinationShowThePickPageAndDeleteNothing)
{
    // A row stored under another issue lets the test check that a refused expansion deletes
    // nothing.
    storeRows({{1, 2, 3, 4, 5}}, 25000001);
    struct Case {
        const char *what;
        std::map<int, int> picks;
    } cases[] = {
        {"four picks", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"nothing picked", {}},
        {"six bank numbers", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 1}}},
    };
    for (const Case &c : cases) {
        prompter.clear();
        services.topTabs.clear();
        services.conditionTabs.clear();
        setPicks(c.picks);
        // Four drags cannot fill five places, an empty pick has nothing, and six banks exceed the
        // five places. Each case gives 0 rows and only the warning.
        EXPECT_EQ(run.initChoseNumber(kIssue).rows, 0) << c.what;
        EXPECT_EQ(prompter.messages(), QStringList{kTooFew}) << c.what;
        // Top tab 2 and condition tab 1 are each selected once, which brings up the pick page.
        EXPECT_EQ(services.topTabs, QList<int>{2});
        EXPECT_EQ(services.conditionTabs, QList<int>{1});
        EXPECT_EQ(rowCount(25000001), 1) << "nothing deleted";
        EXPECT_EQ(rowCount(), 0);
    }
}

TEST_F(Expansion, BankPicksBeyondTheGameNumbersDoNotCount)
{
    // A condition set from elsewhere may mark a bank number among IDs 12..40;
    // the game has only 1..11, so the eleven drag numbers still give 462.
    pickAll();
    // ID 20 lies past the eleven game numbers. Writing 2 there marks a bank that the expansion
    // must ignore.
    ASSERT_TRUE(store.writeValue(20, 2));
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 462);
}

// A condition-set file from elsewhere with picks among IDs 12..39 (which no
// page shows): what the tip and the bank limit count is what is expanded.
TEST_F(Expansion, AConditionFileWithPicksPastElevenCountsWhatItExpands)
{
    // Pointing the paths at the test environment keeps the exported file under env.root().
    state.paths = env.paths();
    ConditionSetFiles files(state);
    // What the pick page shows: bank 1, drag 2..8.
    setPicks({{1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
    const QString file = env.root() + QStringLiteral("/elsewhere.Orvane");
    // answerFile queues the path that the next file dialog will return.
    prompter.answerFile(file);
    files.exportTiaoJian();
    // Elsewhere the rows 12..39 were set: drag numbers and two more banks.
    {
        // A unique connection name keeps this open from colliding with other QSqlDatabase
        // connections. The inner scope ends the db handle before removeDatabase, which Qt expects
        // to run with no handle to the connection left.
        const QString name = QStringLiteral("elsewhere-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = WorkingDatabase::openFile(name, file, false);
            // All rows 12..39 become drag picks, then rows 12 and 25 become banks.
            Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID>=12 AND ID<=39"));
            Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID IN (12, 25)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // The page's picks are cleared, so the state seen next comes only from the import.
    store.clearQianQuPick();
    prompter.clear();
    prompter.answerFile(file);
    ASSERT_TRUE(files.importTiaoJian());

    // One bank and seven drag numbers: C(7, 4) = 35, and 35 rows come out.
    const QString tip = store.showChoseNumberTip();
    // Only bank 1 is counted; the banks at 12 and 25 are not.
    EXPECT_EQ(store.countQianQuDanMa(), 1);
    // Seven drag numbers among 1..11: 2..8.
    EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), 7);
    EXPECT_EQ(state.ZuHeZongShu, 35);
    EXPECT_TRUE(tip.contains(QStringLiteral("已选“胆码”个数： １"))) << tip.toStdString();
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 35);
    EXPECT_EQ(rowCount(), 35);
    // Three more visible banks are taken; the fifth visible one is refused.
    const QString limit = QStringLiteral("“胆码”最多只设 ４ 个.");
    prompter.clear();
    // Banks 9, 10 and 11 bring the visible banks to four, so no limit message appears.
    for (int n : {9, 10, 11})
        EXPECT_EQ(store.cmm_C7_Click(n, PickMode::Bank), ConditionStore::kDanMa) << n;
    EXPECT_FALSE(prompter.messages().contains(limit));
    // Yes is queued for any question the click asks. Number 2 would be a fifth bank, so it comes
    // back as a drag number and the limit message is shown.
    prompter.answerMessage(PromptAnswer::Yes);
    EXPECT_EQ(store.cmm_C7_Click(2, PickMode::Bank), ConditionStore::kTuoMa);
    EXPECT_TRUE(prompter.messages().contains(limit));
    // Banks 1, 9, 10, 11 and the drag numbers 2..8: C(7, 1) = 7.
    prompter.clear();
    // Yes answers the question about rows already stored for this issue. That deletes the 35 rows
    // from the earlier expansion, so only the new rows count.
    prompter.answerMessage(PromptAnswer::Yes);
    // Four banks leave one place among the seven drags: C(7, 1) = 7.
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 7);
    EXPECT_EQ(state.ZuHeZongShu, 7);
}

TEST_F(Expansion, AnIssueBelowOneDoesNothing)
{
    pickAll();
    state.UserStop = true;
    // An issue of 0 returns at once, with no message and no rows.
    EXPECT_EQ(run.initChoseNumber(0).rows, 0);
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_EQ(rowCount(0), 0);
}

TEST_F(Expansion, RowsOfOtherIssuesGoBeforeTheIdsAreCounted)
{
    storeRows({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}}, 25000001);
    // The two rows of another issue now have IDs 41 and 42.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET ID=ID+40"));  // IDs 41, 42
    DataChanges::working().betListWritten();
    setPicks({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    // Six drags choose five: 6 rows.
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 6);
    // The other issue's rows are deleted before the next ID is taken, so the new IDs start at 1,
    // not at 43.
    EXPECT_EQ(rowCount(25000001), 0);
    EXPECT_EQ(column(QStringLiteral("ID")), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Expansion, RowsOfTheIssueAreKeptOrReplacedAsTheUserAnswers)
{
    const QString question = QStringLiteral("该期数已有记录存在日志表中!要删除它吗？\r\n按'是',删除它;按'否'保留它!");
    setPicks({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    storeRows({{7, 8, 9, 10, 11}, {1, 2, 3, 4, 5}});

    // No keeps the two stored rows, so 2 + 6 = 8 rows. The question is the first of two messages
    // and the completion message is the second.
    prompter.answerMessage(PromptAnswer::No);
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 8);
    ASSERT_EQ(prompter.records().size(), 2);
    EXPECT_EQ(prompter.records()[0].text, question);
    EXPECT_EQ(prompter.records()[0].title, QStringLiteral("信息提示"));
    EXPECT_EQ(prompter.records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("初始化选号完成!共 ８ 注！"));
    // The new rows are numbered from 1 again, behind the kept ones.
    EXPECT_EQ(column(QStringLiteral("序号")), (QList<int>{1, 1, 2, 2, 3, 4, 5, 6}));

    prompter.clear();
    prompter.answerMessage(PromptAnswer::Yes);
    // Yes deletes the issue's earlier rows. The six new IDs still continue at 9, after the eight
    // rows that existed before the answer.
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 6);
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(column(QStringLiteral("ID")), (QList<int>{9, 10, 11, 12, 13, 14}));
}

// The question left without a button: both buttons expand, and the
// expansion drops the rows of every other issue, so nothing is expanded and
// every row stays.
TEST_F(Expansion, AQuestionLeftUnansweredExpandsNothing)
{
    setPicks({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    // One row belongs to another issue and two to kIssue.
    storeRows({{7, 8, 9, 10, 11}}, 25000001);
    storeRows({{7, 8, 9, 10, 11}, {1, 2, 3, 4, 5}});
    const QList<int> before = column(QStringLiteral("ID"));
    prompter.answerMessage(PromptAnswer::Unanswered);
    // An unanswered question gives 0 rows. Neither issue's rows are touched, and no completion
    // message follows.
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 0);
    EXPECT_EQ(prompter.messages().size(), 1) << "the question, and nothing after it";
    EXPECT_EQ(column(QStringLiteral("ID")), before);
    EXPECT_EQ(rowCount(25000001), 1);
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true})) << "the user switch is back";
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(Expansion, AStopKeepsTheRowsWrittenSoFarAndSaysNothing)
{
    pickAll();
    // Old log text must survive a stop unchanged.
    log.setText(QStringLiteral("旧的记录"));
    // A stop is arranged during the expansion; pressedAt records where it was pressed.
    stopInStep(QString(), 9);
    const FilterRun::Expansion expansion = run.initChoseNumber(kIssue);
    EXPECT_TRUE(expansion.outcome.isStopped());
    const int written = expansion.rows;
    ASSERT_GE(pressedAt, 9);
    // The row being made when the stop came is the last.
    EXPECT_EQ(written, judgedAtStop());
    EXPECT_EQ(rowCount(), written);
    // The last stored row is combination number `written` in order, so nothing past the stop is
    // written.
    EXPECT_EQ(combos().back(), allCombos()[size_t(written - 1)]);
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_EQ(log.text(), QStringLiteral("旧的记录"));
    // A stopped expansion shows no message, leaves the log as it was, refreshes nothing and clears
    // the stop flag.
    EXPECT_EQ(services.gridRefreshes, 0);
    EXPECT_FALSE(state.UserStop);
    EXPECT_FALSE(progress.shown);
}

TEST_F(Expansion, ARowThatCannotBeStoredLeavesTheTableAsItWas)
{
    storeRows({{1, 2, 3, 4, 5}}, 25000001);
    // The trigger aborts any insert whose first number is 7. In order, {7, 8, 9, 10, 11} is the
    // only such row and the last of 462, so the failure comes after 461 inserts.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 日志表 WHEN NEW.号码1=7 "
                                            "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    pickAll();
    // Nothing is kept: the issue's inserts are undone and the other issue's deleted row is
    // restored, so the delete and the inserts succeed or fail together.
    EXPECT_EQ(run.initChoseNumber(kIssue).rows, 0);
    ASSERT_EQ(prompter.messages().size(), 1);
    // The database's error text reaches the one message shown.
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("磁盘已满"))) << prompter.lastMessage().toStdString();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(rowCount(25000001), 1) << "the other issue's rows are back";
    // The log stays empty because no completion text is written.
    EXPECT_TRUE(log.text().isEmpty());
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(services.userSwitch, (QList<bool>{false, true}));
    EXPECT_FALSE(state.operations.lock().busy());
}

TEST_F(Expansion, CheckChoseNumberRecountsThePickTip)
{
    setPicks({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}});
    // Six picks with one bank give C(5, 4) = 5 combinations. The tip text is passed to the page,
    // and no tab changes.
    EXPECT_TRUE(run.checkChoseNumber(true));
    EXPECT_EQ(state.ZuHeZongShu, 5);
    EXPECT_EQ(services.tips, QStringList{store.showChoseNumberTip()}) << "the page's tip follows";
    EXPECT_TRUE(services.topTabs.isEmpty());
    EXPECT_TRUE(prompter.records().isEmpty());
    setPicks({{1, 1}});
    // With too few picks the check fails. Passing false suppresses the message, but the pick page
    // is still shown.
    EXPECT_FALSE(run.checkChoseNumber(false));
    EXPECT_TRUE(prompter.records().isEmpty()) << "no message asked for";
    EXPECT_EQ(services.topTabs, QList<int>{2});
}

}  // namespace
