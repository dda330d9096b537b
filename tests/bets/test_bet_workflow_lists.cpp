// The bet actions that run over the whole list: the deletion, the check
// against the draw, a session end during an action, the display before the
// long work, the one busy guard, and what is put back after an error.
#include "BetWorkflowFixture.h"

namespace {

TEST_F(BetWorkflowTest, DeleteAll)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    m_ask.answerMessage(PromptAnswer::Cancel);
    click(5);
    EXPECT_EQ(count(), 1);
    m_ask.answerMessage(PromptAnswer::Ok);
    click(5);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(m_ask.messages(), (QStringList{QStringLiteral("确认要删除全部记录吗？"), QStringLiteral("确认要删除全部记录吗？"),
                                             QStringLiteral("删除记录完成！")}));
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n表格中号码全部删除已完成．"));
}

// Bets of kIssue, enough for several slices of the deletion, in one batch.
void addManyBets(int n)
{
    Transaction batch(Sql::mainDb());
    SqliteStatement insert(Sql::mainDb(), QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                                                         "VALUES (?,?,?,?,?,?,?,?)"));
    for (int i = 1; i <= n; ++i) {
        const int first = 1 + i % 7;
        insert.bindInt(1, i);
        insert.bindInt(2, i);
        insert.bindInt(3, kIssue);
        for (int k = 0; k < 5; ++k)
            insert.bindInt(4 + k, first + k);
        insert.step();
        insert.reset();
    }
    DataChanges::working().betListWritten();
    batch.commit();
}

TEST_F(BetWorkflowTest, DeleteAllShowsItsRowsAndAStopDeletesNone)
{
    // A list long enough for a write of its own.
    constexpr int kRows = 2 * LongWrite::kShortListRows + 5;
    addManyBets(kRows);
    // The deletion looks at the stop while its statement runs beside the
    // window (each time the events that came meanwhile have been handled),
    // and once more when it is over, before the commit: what the list reads
    // at its first look is noted, and the stop pressed there. Until the
    // commit the list reads as it was: the grid shows every row while they
    // are being deleted.
    QList<int> readMeanwhile;
    bool pressStop = true;
    // The busy display shows before the question's box goes, then again as
    // the rows go: the looks after the second showing are the deletion's.
    int shown = 0;
    m_view.stopBar.onStart = [&](int) { ++shown; };
    m_view.stopBar.onStopAsked = [&] {
        if (shown != 2 || !readMeanwhile.isEmpty())
            return;
        readMeanwhile << count();
        if (pressStop)
            m_state.UserStop = true;
    };
    // The box that says nothing was deleted comes once every row is back.
    int rowsWhenSaid = -1;
    m_ask.onMessage = [&](const PromptRecord &r) {
        if (r.text == BetWorkflow::deleteStoppedText())
            rowsWhenSaid = count();
    };
    m_ask.answerMessage(PromptAnswer::Ok);
    click(5);
    m_ask.onMessage = nullptr;
    EXPECT_EQ(rowsWhenSaid, kRows);
    EXPECT_EQ(count(), kRows);
    EXPECT_EQ(readMeanwhile, QList<int>{kRows});
    EXPECT_EQ(m_ask.messages(),
              (QStringList{QStringLiteral("确认要删除全部记录吗？"), BetWorkflow::deleteStoppedText()}));
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
    // A busy display: the deletion is one statement, without a count.
    EXPECT_EQ(m_view.stopBar.starts.last(), 0);
    EXPECT_FALSE(m_view.stopBar.shown);
    EXPECT_FALSE(m_state.UserStop);

    // Unstopped, the list reads as it was while the rows go, until the
    // commit.
    readMeanwhile.clear();
    pressStop = false;
    shown = 0;
    m_ask.clear();
    m_ask.answerMessage(PromptAnswer::Ok);
    click(5);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(readMeanwhile, QList<int>{kRows});
    EXPECT_EQ(m_ask.messages(), (QStringList{QStringLiteral("确认要删除全部记录吗？"), QStringLiteral("删除记录完成！")}));
    m_view.stopBar.onStart = nullptr;
    m_view.stopBar.onStopAsked = nullptr;
}

TEST_F(BetWorkflowTest, ASessionEndStopsAnActionWithoutABox)
{
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    const std::vector<StoredBet> before = twoBetsAndAFileOf3000();
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    const QByteArray bytes = readFileBytes(file);

    const struct {
        const char *name;
        int index;
        QStringList inputs;
        std::optional<PromptAnswer> answer;  // the question before the work, if any
        int stopWhileShowing;                // the display's range when the session ends
    } cases[] = {
        {"import, reading", 4, {}, std::nullopt, int(2 * bytes.size())},
        {"import, storing", 4, {}, PromptAnswer::Yes, 3000},
        {"check", 6, {QString::number(kIssue)}, std::nullopt, 2},
        {"keep best", 2, {QString::number(kIssue), QStringLiteral("1")}, std::nullopt, 2},
        {"delete all", 5, {}, PromptAnswer::Ok, 0},  // busy, without a count
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The session end sets the stop request, as the main window does.
        WatchedPump pump;
        pump.onPump = [&] {
            if (m_view.stopBar.shown && m_view.stopBar.starts.last() == c.stopWhileShowing) {
                m_state.SessionEnding = true;
                m_state.UserStop = true;
            }
        };
        m_state.SessionEnding = false;
        m_view.stopBar.starts.clear();
        m_ask.clear();
        if (c.index == 4)
            m_ask.answerFile(file);
        for (const QString &input : c.inputs)
            m_ask.answerInput(input);
        if (c.answer)
            m_ask.answerMessage(*c.answer);
        click(c.index);
        EXPECT_TRUE(m_state.SessionEnding) << "the session did not end during the action";
        // No box after the stop: only the question asked before the work.
        QStringList said;
        if (c.answer)
            said << m_ask.messages().value(0);
        EXPECT_EQ(m_ask.messages(), said);
        const std::vector<StoredBet> after = bets();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].id, before[i].id);
            EXPECT_EQ(after[i].hits.toInt(), 0);
        }
        EXPECT_FALSE(m_view.stopBar.shown);
        EXPECT_FALSE(m_state.UserStop);
    }
}

// The end of the session during an export: the older file stays as it was,
// and nothing is shown, said or logged; the exit follows.
TEST_F(BetWorkflowTest, ASessionEndStopsAnExportAndKeepsTheOlderFile)
{
    addManyBets(3000);
    const QString path = m_flow.exportPath();
    writeFileBytes(path, "older");
    m_view.exportOptions = BetExportOptions{};
    m_view.exportOptions->issue = kIssue;
    WatchedPump pump;
    pump.onPump = [&] {
        if (m_view.bar.shown && m_view.bar.value > 0) {
            m_state.SessionEnding = true;
            m_state.UserStop = true;
        }
    };
    click(3);
    EXPECT_TRUE(m_state.SessionEnding) << "the session did not end during the export";
    EXPECT_EQ(readFileBytes(path), QByteArray("older"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(path).fileName()),
              QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(m_view.shownTexts.isEmpty());
    EXPECT_TRUE(m_ask.messages().isEmpty());
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
    EXPECT_FALSE(m_view.bar.shown);
    EXPECT_FALSE(m_state.UserStop);
}

TEST_F(BetWorkflowTest, CheckAgainstTheDraw)
{
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {1, 2, 3, 4, 11});

    // With an empty grid the coming issue is offered; a blank answer ends it.
    m_ask.answerInput(QStringLiteral("   "));
    click(6);
    ASSERT_EQ(m_ask.records().size(), 1);
    EXPECT_EQ(m_ask.records()[0].text, QStringLiteral("您要核对哪期的数据?"));
    EXPECT_EQ(m_ask.records()[0].arguments, QStringList{QString::number(kIssue + 1)});
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));

    // An answer that is not an issue is refused, not read as its leading digits.
    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue) + QStringLiteral("x"));
    click(6);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("“26010111x”不是有效的期号！\r\n"
                                                           "期号只能是1至2147483646之间的数字(如,11041510或2026121241)。")});
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));

    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue));
    click(6);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("开奖核对完成,结果请查看右边的操作提示！")});
    EXPECT_EQ(logAfterStart(),
              QStringLiteral("\r\n\r\n开奖核对结果如下——\r\n\r\n中五个号： １ 注\r\n\r\n中四个号： １ 注\r\n\r\n"));
    EXPECT_TRUE(m_view.drawn[1] && m_view.drawn[5] && !m_view.drawn[11]);
    EXPECT_EQ(m_view.ballsIssue, kIssue);

    // No bet hit anything: the log has the summary, no closing message.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    addBet(kIssue, 1, {6, 7, 8, 9, 10});
    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue));
    click(6);
    EXPECT_TRUE(m_ask.messages().isEmpty());

    // An issue without its draw: the error title.
    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue + 1));
    click(6);
    ASSERT_EQ(m_ask.messages().size(), 1);
    EXPECT_TRUE(m_ask.lastMessage().startsWith(QStringLiteral("第26010112期的日志记录或历史记录不完整！")));
    EXPECT_EQ(m_ask.records().last().title, QStringLiteral("出错啦!"));
}

// Keeping the best and the check hand the grid the list's rows, other
// issues' and a row without an issue among them: the rows left, or as many
// as before when stopped or when the check wrote them, with no second count.
TEST_F(BetWorkflowTest, KeepingTheBestAndTheCheckHandTheGridTheListsRows)
{
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    const struct {
        const char *name;
        int button;
        bool stop;
        int handedIn;
    } cases[] = {
        {"keep the best 3", 2, false, 2 + 1 + 3},
        {"keep the best, stopped", 2, true, 2 + 1 + 8},
        {"check", 6, false, 2 + 1 + 8},
        {"check, stopped", 6, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
        addBet(kIssue - 1, 1, {1, 2, 3, 4, 6});
        addBet(kIssue + 1, 1, {1, 2, 3, 4, 7});
        Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 日志表 (序号,号码1,号码2,号码3,号码4,号码5) "
                                                "VALUES (1,1,2,3,4,8)"));
        DataChanges::working().betListWritten();
        for (int i = 1; i <= 8; ++i)
            addBet(kIssue, i, {1, 2, 3, 4, 4 + i});
        WatchedPump pump;
        pump.onPump = [&] {
            if (c.stop && m_view.stopBar.shown)
                m_state.UserStop = true;
        };
        m_ask.clear();
        m_ask.answerInput(QString::number(kIssue));
        if (c.button == 2)
            m_ask.answerInput(QStringLiteral("3"));
        m_services.knownRows.clear();
        click(c.button);
        if (c.handedIn < 0) {
            EXPECT_TRUE(m_services.knownRows.isEmpty());
            continue;
        }
        ASSERT_EQ(m_services.knownRows.size(), 1);
        EXPECT_EQ(m_services.knownRows.last(), c.handedIn);
        EXPECT_EQ(m_services.knownRows.last(), count());
    }
}

TEST_F(BetWorkflowTest, AStoppedCheckSaysSoAndWritesNothing)
{
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    for (int i = 1; i <= 10; ++i)
        addBet(kIssue, i, {1, 2, 3, 4, 5 + i % 7});
    WatchedPump pump;
    pump.onPump = [&] {
        if (m_view.stopBar.shown)
            m_state.UserStop = true;
    };
    m_ask.answerInput(QString::number(kIssue));
    click(6);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("开奖核对已中止，没有写入任何核对结果！")});
    for (const StoredBet &b : bets())
        EXPECT_EQ(b.hits.toInt(), 0);
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
    EXPECT_EQ(m_view.ballsIssue, 0);
    EXPECT_FALSE(m_view.stopBar.shown);
    EXPECT_FALSE(m_state.UserStop);
}

// Statements on the bet list, in the journal as they start.
int journalStatement(unsigned type, void *journal, void *, void *sql)
{
    if (type == SQLITE_TRACE_STMT) {
        const QString text = QString::fromUtf8(static_cast<const char *>(sql));
        if (text.contains(QStringLiteral("日志表")))
            *static_cast<QStringList *>(journal) << QStringLiteral("sql: ") + text;
    }
    return 0;
}

// Lets the events through as the program does and writes it in the journal.
struct JournalPump : EventPump {
    explicit JournalPump(QStringList &journal) : journal(journal) { Seams::setEvents(this); }
    ~JournalPump() override { Seams::setEvents(nullptr); }
    void pumpNow() override
    {
        journal << QStringLiteral("events");
        EventPump::pumpNow();
    }
    QStringList &journal;
};

TEST_F(BetWorkflowTest, TheDisplayComesUpBeforeTheLongWork)
{
    // Keep the best and the check: the question answered, the display comes
    // up and the events go through (the question's box is gone from the
    // screen) before the first statement on the bet list.
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    for (int i = 1; i <= 6; ++i)
        addBet(kIssue, i, {1, 2, 3, 4, 5 + i});
    sqlite3 *db = Sql::sqliteHandle(Sql::mainDb());
    ASSERT_NE(db, nullptr);
    for (const int button : {2, 6}) {
        SCOPED_TRACE(button);
        QStringList journal;
        m_ask.clear();
        m_ask.answerInput(QString::number(kIssue));
        if (button == 2)
            m_ask.answerInput(QStringLiteral("3"));
        {
            JournalPump pump(journal);
            m_view.stopBar.journal = &journal;
            sqlite3_trace_v2(db, SQLITE_TRACE_STMT, journalStatement, &journal);
            click(button);
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
            m_view.stopBar.journal = nullptr;
        }
        ASSERT_GE(journal.size(), 3) << journal.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(journal[0], QStringLiteral("display")) << journal.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(journal[1], QStringLiteral("events"));
        EXPECT_TRUE(journal[2].startsWith(QStringLiteral("sql: ")));
        EXPECT_EQ(m_ask.messages().size(), 1);
    }
    EXPECT_EQ(count(), 3);
}

TEST_F(BetWorkflowTest, OneActionAtATime)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    OperationGuard other(m_state.operations.lock(), QStringLiteral("download"));
    for (int i = 0; i <= 6; ++i)
        click(i);
    EXPECT_TRUE(m_ask.records().isEmpty());
    EXPECT_EQ(m_view.buttonsOff, 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(BetWorkflowTest, AnErrorIsShownAndEverythingPutBack)
{
    // The table gone from under the action: the delete fails.
    Sql::exec(Sql::mainDb(), QStringLiteral("ALTER TABLE 日志表 RENAME TO 日志表_away"));
    m_state.UserStop = true;
    m_ask.answerMessage(PromptAnswer::Ok);
    click(5);
    Sql::exec(Sql::mainDb(), QStringLiteral("ALTER TABLE 日志表_away RENAME TO 日志表"));
    ASSERT_EQ(m_ask.messages().size(), 2);
    EXPECT_EQ(m_ask.records().last().icon, PromptIcon::Critical);
    EXPECT_TRUE(m_view.buttonsEnabled);
    EXPECT_FALSE(m_view.stopBar.shown);
    EXPECT_FALSE(m_view.bar.shown);
    EXPECT_FALSE(m_state.UserStop);
    EXPECT_FALSE(m_state.operations.lock().busy());

    // The next action runs.
    m_ask.clear();
    m_ask.answerMessage(PromptAnswer::Ok);
    click(5);
    EXPECT_EQ(m_ask.lastMessage(), QStringLiteral("删除记录完成！"));
}

}  // namespace
