// A stop on a long list: the run ends with a write that follows what changed,
// not the length of the list, and says at once that it stops.
#include "FilterFixture.h"

#include "filter/CombinationTable.h"
#include "store/LongWrite.h"
#include "LongWriteSql.h"

#include <optional>

namespace {

class RunStop : public FilterFixture {
protected:
    // A list as the bet import leaves it: n rows of the issue, 序号 1..n,
    // every mark 0, written by SQLite itself (fast for a long list). The
    // numbers run a, a+1 .. a+4 with a = 1..7 in turn (sums 15 to 45).
    static void storeLongList(int n, qint32 issue = kIssue)
    {
        const qint64 lastId =
            Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT coalesce(max(ID),0) FROM 日志表")).toLongLong();
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                 "INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5,过滤标记,缩水标记,精选标记,临时数据) "
                                 "SELECT ?+i, i, ?, 1+i%7, 2+i%7, 3+i%7, 4+i%7, 5+i%7, 0, 0, 0, 0 FROM k"),
                  {n, lastId, issue});
        DataChanges::working().betListWritten();
    }
    // Rows SQLite changed so far, on the main connection and on the long
    // writes' own.
    qint64 changes() const
    {
        // The outcome is written on a connection of its own.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT total_changes()")).toLongLong() + m_longWritten.rows();
    }
    RowsWritten m_longWritten;
    // Presses stop as soon as the step labelled label walks its rows.
    void stopAtFirstRowOf(const QString &label) { stopInStep(label + QStringLiteral("过滤正在进行中．．．"), 0); }
    // Whether row i of storeLongList fails a sum of 19 to 40 (15 and 45 do).
    static bool failsSum(qint64 i) { return i % 7 == 0 || i % 7 == 6; }
    // Every stored value of every row, in ID order: equal digests, equal tables.
    static QString digest()
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT quote(ID)||','||quote(序号)||','||"
                                          "quote(期号)||','||quote(号码1)||','||quote(号码2)||','||quote(号码3)||','||"
                                          "quote(号码4)||','||quote(号码5)||','||quote(过滤标记)||','||quote(缩水标记)||"
                                          "','||quote(精选标记)||','||quote(临时数据) AS r FROM 日志表 ORDER BY ID)"))
            .toString();
    }
};

constexpr int kLong = 200000;

// A stop at the first row of the first step writes that row, not the list,
// whatever the tolerance; the report counts what the table then holds.
TEST_F(RunStop, AStopAtTheFirstRowWritesOnlyWhatChanged)
{
    struct Case {
        const char *what;
        int tolerance;
        int firstNumber;  // of the first row walked: 1 fails the sum (15), 2 passes it (20)
        qint64 left;
    } cases[] = {
        {"the first row passes", 0, 2, kLong},
        {"the first row fails and goes", 0, 1, kLong - 1},
        {"with a tolerance the failing row stays", 1, 1, kLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeLongList(kLong);
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 号码1=?,号码2=?,号码3=?,号码4=?,号码5=? WHERE ID=1"),
                  {c.firstNumber, c.firstNumber + 1, c.firstNumber + 2, c.firstNumber + 3, c.firstNumber + 4});
        DataChanges::working().betListWritten();
        use(1), allowRange(1, 19, 40);
        use(4), allowRange(4, 4, 4);
        state.GuoLuRongCuo = c.tolerance;
        log.setText(QString());
        services.gridRefreshes = 0;
        stopAtFirstRowOf(QStringLiteral("[ 和 值 ]"));

        const qint64 before = changes();
        run.runGuoLuShuoSui(kIssue);
        const qint64 written = changes() - before;
        ASSERT_GE(pressedAt, 0);
        // The rows walked after the first: those failing go unless a tolerance keeps them.
        const int judged = judgedAtStop();
        qint64 left = c.left;
        for (int i = 2; i <= judged; ++i)
            left -= c.tolerance == 0 && failsSum(i) ? 1 : 0;

        EXPECT_LE(written, judged + 1) << "rows written after the stop";
        EXPECT_EQ(rowCount(), left);
        EXPECT_TRUE(log.text().endsWith(QStringLiteral("[ 和 值 ]过滤正在进行中．．．\r\n\r\n用户中止,当前记录余：") +
                                        fw(left) + QStringLiteral(" 注")))
            << log.text().right(80).toStdString();
        EXPECT_FALSE(log.text().contains(QStringLiteral("[ 跨 度 ]")));
        EXPECT_EQ(services.gridRefreshes, 1);
        EXPECT_FALSE(state.UserStop);
        // The rows walked have their new number and one pass, or are gone; no other row changed.
        int passed = c.firstNumber == 2 ? 1 : 0;
        for (int i = 2; i <= judged; ++i)
            passed += failsSum(i) ? 0 : 1;
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 过滤标记<>0")).toInt(),
                  passed);
    }
}

// The log says that the run stops before the rows are written: the report is
// shown while the table still holds the list as it was.
TEST_F(RunStop, TheStopIsSaidBeforeTheRowsAreWritten)
{
    storeLongList(5000);
    use(1), allowRange(1, 0, 0);  // every row fails: each one walked goes
    int rowsWhenShown = -1;
    QString logWhenShown;
    QObject::connect(&log, &OperationLog::showNowRequested, &log, [&] {
        rowsWhenShown = rowCount();
        logWhenShown = log.text();
    });
    stopAtFirstRowOf(QStringLiteral("[ 和 值 ]"));
    run.runGuoLuShuoSui(kIssue);
    ASSERT_GE(pressedAt, 0);
    const int left = 5000 - judgedAtStop();
    EXPECT_EQ(rowsWhenShown, 5000);
    EXPECT_TRUE(logWhenShown.endsWith(QStringLiteral("用户中止,当前记录余：") + fw(left) + QStringLiteral(" 注")));
    EXPECT_EQ(rowCount(), left);
}

// A list with the marks of an earlier run: a stop still leaves every mark
// reset (the run's preparation) and only the judged rows with their passes.
TEST_F(RunStop, AStopAfterAnEarlierRunLeavesTheMarksReset)
{
    for (const int n : {300, 20000}) {  // reset row by row, and in one statement for the issue
        SCOPED_TRACE(n);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeLongList(n);
        storeLongList(3, kIssue + 1);
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 过滤标记=3, 缩水标记=4, 精选标记=1, 临时数据=7"));
        // A Null mark becomes 0 too, and so does one past 16 bits.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 临时数据=NULL WHERE ID=5"));
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("UPDATE 日志表 SET 过滤标记=0, 缩水标记=0, 精选标记=65536, 临时数据=-65536 WHERE ID=20"));
        DataChanges::working().betListWritten();
        use(1), allowRange(1, 15, 45);  // every row passes
        stopInStep(QStringLiteral("[ 和 值 ]过滤正在进行中．．．"), 9);
        run.runGuoLuShuoSui(kIssue);
        ASSERT_GE(pressedAt, 9);
        const int judged = judgedAtStop();
        EXPECT_EQ(rowCount(), n);
        const QString marks = QStringLiteral(
            "SELECT count(*) FROM 日志表 WHERE 期号=? AND 过滤标记=? AND 缩水标记=0 AND 精选标记=0 AND 临时数据=0");
        // The rows walked passed the sum once; the others are reset.
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), marks, {kIssue, 1}).toInt(), judged);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), marks, {kIssue, 0}).toInt(), n - judged);
        QStringList numbers;
        for (int i = 1; i <= judged; ++i)
            numbers << QString::number(i);
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM (SELECT 序号 FROM 日志表 "
                                                            "WHERE 期号=? AND 过滤标记=1 ORDER BY ID)"),
                              {kIssue})
                      .toString(),
                  numbers.join(u','));
        // Another issue's rows are not touched.
        EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=? AND 临时数据=7"),
                              {kIssue + 1})
                      .toInt(),
                  3);
    }
}

// A list longer than a read slice: the display with its stop button and the
// start entry are up before the reading ends, and the events go through
// while it reads.
TEST_F(RunStop, TheDisplayIsUpBeforeTheReadingEnds)
{
    storeLongList(3 * CombinationTable::kReadSliceRows + 5);
    use(1), allowRange(1, 15, 45);
    int pumpsWhileReading = 0;
    pump.onPump = [&](int) {
        if (log.text().contains(QStringLiteral("过滤缩水之前共")))
            return;
        ++pumpsWhileReading;
        EXPECT_TRUE(progress.shown);
        EXPECT_TRUE(log.text().endsWith(QStringLiteral("正读取数据[") + fw(kIssue) + QStringLiteral("期]．．．")));
    };
    run.runGuoLuShuoSui(kIssue);
    EXPECT_GE(pumpsWhileReading, 3);
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("全部过滤缩水完成,余：") + fw(3 * CombinationTable::kReadSliceRows + 5) +
                                    QStringLiteral(" 注")));
}

// A stop pressed as soon as the display is up, before the rows are counted:
// the log still says how many the list keeps.
TEST_F(RunStop, AStopBeforeTheCountSaysTheRowsTheListKeeps)
{
    storeLongList(5000);
    use(1), allowRange(1, 15, 45);
    pump.nowToo = true;
    pump.onPump = [&](int) {
        if (progress.shown)
            state.UserStop = true;
    };
    run.runGuoLuShuoSui(kIssue);
    EXPECT_EQ(rowCount(), 5000);
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("用户中止,表格未改动,当前记录余：") + fw(5000) + QStringLiteral(" 注")))
        << log.text().right(60).toStdString();
}

// A stop while the list is counted (the display up, its bar not yet sized)
// ends the run without going on through the list: no event turn of the count
// follows the stop, however long the list, and the log still says how many
// rows the list keeps, those of the other issues (whatever their 期号 holds)
// apart.
TEST_F(RunStop, AStopWhileTheListIsCountedEndsTheRunWithoutWalkingTheList)
{
    for (const int n : {100, 100000}) {
        SCOPED_TRACE(n);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeLongList(7, kIssue - 1);
        storeLongList(n);
        storeLongList(5, kIssue + 1);
        // Other issues of every kind: a Null, a text, a real.
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 期号=NULL WHERE ID=1"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 期号='x' WHERE ID=2"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 期号=? WHERE ID=3"), {kIssue + 0.5});
        DataChanges::working().betListWritten();
        use(1), allowRange(1, 15, 45);
        log.setText(QString());
        const QString before = digest();
        bool pressed = false;
        int countTurnsAfter = 0;
        pump.nowToo = true;
        pump.onPump = [&](int) {
            const bool counting = progress.shown && progress.maximum == 0 &&
                                  log.text().endsWith(QStringLiteral("期]．．．"));
            if (pressed && counting)
                ++countTurnsAfter;
            if (!pressed && counting)
                pressed = state.UserStop = true;
        };
        run.runGuoLuShuoSui(kIssue);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(countTurnsAfter, 0) << "turns of the count after the stop";
        EXPECT_TRUE(digest() == before);
        EXPECT_FALSE(progress.shown);
        EXPECT_TRUE(log.text().endsWith(QStringLiteral("用户中止,表格未改动,当前记录余：") + fw(n) + QStringLiteral(" 注")))
            << log.text().right(60).toStdString();
    }
}

// A stop at any moment ends the run with the list either as it was before
// the run or as the run leaves it, never half; the last entry says which.
TEST_F(RunStop, AStopAnywhereLeavesTheListAsBeforeOrAsTheRunLeavesItNeverHalf)
{
    constexpr int n = 40000;  // more rows than a slice reads or writes, and than a stop writes
    const QString sum = QStringLiteral("[ 和 值 ]"), span = QStringLiteral("[ 跨 度 ]");
    const QString started = QStringLiteral("过滤正在进行中．．．");
    // Rows whose numbers are 7..11 (every seventh) fail the sum.
    constexpr int failing = n / 7;
    struct Case {
        const char *what;
        std::function<bool(const QString &log, int bar)> press;
        bool kept;
        // The rows left, from the rows the stopped step had judged.
        std::function<int(int judged)> left;
    } cases[] = {
        {"while the rows are read",
         [](const QString &log, int) { return log.endsWith(QStringLiteral("期]．．．")); }, false,
         [](int) { return n; }},
        {"some rows into the first step: its outcome is short and written",
         [sum, started](const QString &log, int bar) { return log.endsWith(sum + started) && bar >= 9; }, true,
         [](int judged) { return n - (judged + 1) / 7; }},
        {"at the first row of the second step: the outcome so far is long and not written",
         [span, started](const QString &log, int) { return log.endsWith(span + started); }, false,
         [](int) { return n; }},
        {"while the outcome is written",
         [](const QString &log, int) { return log.contains(QStringLiteral("[保五型]缩水后余：")); }, false,
         [](int) { return n; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        storeLongList(n);
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 临时数据=3 WHERE ID%5=0"));
        DataChanges::working().betListWritten();
        use(1), allowRange(1, 15, 40);
        use(4), allowRange(4, 4, 4);
        log.setText(QString());
        services.gridRefreshes = 0;
        const QString before = digest();
        bool pressed = false;
        int judged = 0;
        pump.onPump = [&](int) {
            if (!pressed && c.press(log.text(), progress.value)) {
                pressed = state.UserStop = true;
                judged = progress.value + 1;
            }
        };
        const Outcome outcome = run.runGuoLuShuoSui(kIssue);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(outcome.isStopped()) << "a stop is the run's end, whichever list it leaves";
        EXPECT_FALSE(state.UserStop);
        EXPECT_FALSE(progress.shown);
        const int left = c.left(judged);
        EXPECT_EQ(rowCount(), left);
        if (c.kept) {
            EXPECT_FALSE(digest() == before);
            EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n用户中止,当前记录余：") + fw(left) + QStringLiteral(" 注")))
                << log.text().right(60).toStdString();
        } else {
            EXPECT_TRUE(digest() == before) << "the list as it was before the run";
            EXPECT_TRUE(log.text().endsWith(QStringLiteral("\r\n\r\n用户中止,表格未改动,当前记录余：") + fw(n) +
                                            QStringLiteral(" 注")))
                << log.text().right(60).toStdString();
        }
        EXPECT_FALSE(log.text().contains(QStringLiteral("全部过滤缩水完成")));
    }
    // Unstopped, the same run leaves every row but the failing ones.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    storeLongList(n);
    pump.onPump = nullptr;
    EXPECT_TRUE(run.runGuoLuShuoSui(kIssue).isDone());
    EXPECT_EQ(rowCount(), n - failing);
}

// Only the rows whose stored values change are written: a second run over
// the survivors of a first one writes nothing, and a row that fails
// renumbers only the rows after it.
TEST_F(RunStop, OnlyTheRowsWhoseStoredValuesChangeAreWritten)
{
    storeLongList(5000);
    use(1), allowRange(1, 15, 45);  // every row passes
    run.runGuoLuShuoSui(kIssue);
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(5000, 1));

    qint64 before = changes();
    run.runGuoLuShuoSui(kIssue);
    EXPECT_EQ(changes() - before, 0) << "a second run changes no stored value";

    // Row 4000 now fails the sum: it goes and the 1,000 rows after it move up.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 号码1=1,号码2=1,号码3=1,号码4=1,号码5=1 WHERE ID=4000"));
    DataChanges::working().betListWritten();
    before = changes();
    run.runGuoLuShuoSui(kIssue);
    EXPECT_EQ(changes() - before, 1 + 1000);
    EXPECT_EQ(rowCount(), 4999);
    QList<int> seq;
    for (int i = 1; i <= 4999; ++i)
        seq << i;
    EXPECT_EQ(column(QStringLiteral("序号")), seq);
    EXPECT_EQ(column(QStringLiteral("过滤标记")), QList<int>(4999, 1));
}

// The grid is told the table's rows after a run (the rows of every other
// issue with those the run leaves), so it does not count them again.
TEST_F(RunStop, TheGridIsToldTheRowsTheTableHolds)
{
    storeLongList(3, kIssue - 1);
    storeLongList(500);
    storeLongList(4, kIssue + 1);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 日志表 SET 期号=NULL WHERE ID=1"));
    DataChanges::working().betListWritten();
    use(1), allowRange(1, 15, 40);  // one row in seven fails
    run.runGuoLuShuoSui(kIssue);
    const int all = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt();
    EXPECT_EQ(rowCount(), 500 - 500 / 7);
    EXPECT_EQ(services.toldRows, QList<int>{all});
    EXPECT_EQ(services.gridRefreshes, 1);
}

}  // namespace
