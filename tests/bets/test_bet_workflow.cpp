// The seven bet actions as the buttons and the menu run them: their
// questions, what each leaves in the table, the log and the messages: the
// expansion, the tolerance, keeping the best, the export and the import.
#include "BetWorkflowFixture.h"

#include <gmock/gmock.h>

namespace {

TEST_F(BetWorkflowTest, ReadingAnAnswer)
{
    const struct {
        const char *answer;
        qint64 value;
    } cases[] = {{"11031510", 11031510}, {"  12  ", 12}, {"12abc", 12}, {"abc", 0}, {"", 0},
                 {"-2", 0}, {"25", 25}, {"1234567890", 123456789}, {"０５", 0}, {"007", 7}};
    for (const auto &c : cases)
        EXPECT_EQ(BetWorkflow::readAnswer(QString::fromUtf8(c.answer)), c.value) << c.answer;
}

TEST_F(BetWorkflowTest, ExpandWithoutAnIssueDeletesNothing)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    for (const char *answer : std::initializer_list<const char *>{"", "abc", "-3", "0", nullptr}) {
        SCOPED_TRACE(answer ? answer : "cancel");
        if (answer)
            m_ask.answerInput(QString::fromUtf8(answer));
        else
            m_ask.cancelInput();
        click(0);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
        EXPECT_TRUE(m_services.userSwitch.isEmpty());
    }
    ASSERT_FALSE(m_ask.records().isEmpty());
    // The hint says what an issue may be.
    EXPECT_EQ(m_ask.records()[0].text,
              QStringLiteral("请输入你要过滤或者要核对的期号：\r\n\r\n[注意,期号只能是1至2147483646之间的数字"
                             "(如,11041510或2026121241)！]"));
    // Cancel and an empty answer pass without a word; the others say why.
    EXPECT_EQ(m_ask.messages(),
              (QStringList{QStringLiteral("“abc”不是有效的期号！\r\n期号只能是1至2147483646之间的数字(如,11041510或2026121241)。"),
                           QStringLiteral("“-3”不是有效的期号！\r\n期号只能是1至2147483646之间的数字(如,11041510或2026121241)。"),
                           QStringLiteral("期号0超出范围（1至2147483646）！")}));
}

TEST_F(BetWorkflowTest, ExpandDeletesEveryIssueFirst)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue + 1, 1, {1, 2, 3, 4, 5});
    // Without picks the expansion says so; the old list is gone all the same.
    m_ask.answerInput(QString::number(kIssue));
    click(0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n表格中号码全部删除已完成．"));
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("号码还没有选取,或者已选的号码个数太少!请先选取号码！")});
    EXPECT_EQ(m_services.userSwitch.first(), false);
    EXPECT_EQ(m_services.userSwitch.last(), true);
    EXPECT_TRUE(m_view.buttonsEnabled);
    EXPECT_EQ(m_view.buttonsOff, 1);

    // Six drag numbers: the six combinations of the issue.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1 AND 6"));
    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue + 1));
    click(0);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(bets().front().issue, kIssue + 1);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("初始化选号完成!共 ６ 注！")});
    EXPECT_EQ(m_log.text(), QStringLiteral("\r\n初始化选号完成!共 ６ 注！\r\n\r\n"));
    EXPECT_FALSE(m_state.operations.lock().busy());
}

TEST_F(BetWorkflowTest, TenDigitIssuesAreReadWhole)
{
    // A history of ten-digit issues (year, month, day and the draw).
    constexpr qint32 kDrawn = 2026121241;
    TestEnv::insertDraw(kDrawn, 1, 2, 3, 4, 5);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1 AND 6"));

    // Button 0 offers the coming issue whole, and the bets land under it.
    m_ask.answerInput(QString::number(kDrawn + 1));
    click(0);
    EXPECT_EQ(m_ask.records()[0].arguments, QStringList{QStringLiteral("2026121242")});
    ASSERT_EQ(count(), 6);
    for (const auto &b : bets())
        EXPECT_EQ(b.issue, kDrawn + 1);

    // Buttons 1, 2 and 6 offer the grid's ten-digit issue and read the answer whole.
    m_view.gridIssue = QStringLiteral("2026121242");
    for (int button : {1, 2, 6}) {
        SCOPED_TRACE(button);
        m_ask.clear();
        click(button);  // cancelled at once: nothing runs
        ASSERT_EQ(m_ask.records().size(), 1);
        EXPECT_EQ(m_ask.records()[0].arguments, QStringList{QStringLiteral("2026121242")});
        EXPECT_EQ(count(), 6);
    }
    m_ask.clear();
    m_ask.answerInput(QStringLiteral("2026121242"));
    m_ask.answerInput(QStringLiteral("4"));
    click(2);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(m_ask.lastMessage(), QStringLiteral("精选号码完成！"));
    m_log.setText(QStringLiteral("日志"));
    m_ask.answerInput(QStringLiteral("2026121242"));
    m_ask.answerInput(QStringLiteral("0"));
    click(1);
    EXPECT_TRUE(m_log.text().contains(QStringLiteral("全部过滤缩水完成,余："))) << m_log.text().toStdString();

    // A longer or larger answer is refused whole, never cut to its first digits.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    addBet(202612124, 1, {1, 2, 3, 4, 5});
    TestEnv::insertDraw(202612124, 1, 2, 3, 4, 5);
    for (int button : {0, 1, 2, 6}) {
        SCOPED_TRACE(button);
        for (const char *answer : {"20261212421", "2147483647"}) {
            m_ask.clear();
            m_log.setText(QStringLiteral("日志"));
            m_ask.answerInput(QString::fromLatin1(answer));
            click(button);
            EXPECT_EQ(m_ask.messages(),
                      QStringList{QStringLiteral("期号%1超出范围（1至2147483646）！").arg(QString::fromLatin1(answer))});
            EXPECT_EQ(m_ask.records().last().icon, PromptIcon::Exclamation);
            EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(bets().front().hits.toInt(), 0);
        }
    }
}

TEST_F(BetWorkflowTest, ToleranceQuestionAndValue)
{
    const struct {
        const char *answer;  // nullptr: cancel
        qint64 tolerance;
    } cases[] = {{"-2", 0}, {"abc", 0}, {nullptr, 7}, {"25", 25}, {" 1 ", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        m_state.GuoLuRongCuo = 7;
        m_ask.clear();
        m_log.setText(QStringLiteral("日志"));
        m_ask.answerInput(QString::number(kIssue));
        if (c.answer)
            m_ask.answerInput(QString::fromUtf8(c.answer));
        else
            m_ask.cancelInput();
        click(1);
        EXPECT_EQ(m_state.GuoLuRongCuo, c.tolerance);
        // A cancelled box runs nothing; an answer runs the filter.
        EXPECT_EQ(m_log.text() == QStringLiteral("日志"), c.answer == nullptr) << m_log.text().toStdString();
        ASSERT_EQ(m_ask.records().size(), 2);
        EXPECT_EQ(m_ask.records()[0].text, QStringLiteral("要过滤哪期的号码 ？"));
        const PromptRecord &q = m_ask.records()[1];
        EXPECT_EQ(q.title, QStringLiteral("过滤条件容错设置"));
        // No counted condition in use: the range reads 0 to -1.
        EXPECT_TRUE(q.text.endsWith(QStringLiteral("请输入容错值：\r\n\r\n（范围在 0--1之间，建议在２以内，推荐设为０）")));
        EXPECT_TRUE(q.text.startsWith(QStringLiteral("我们经常设置很多条件来过滤号码，")));
    }
}

TEST_F(BetWorkflowTest, KeepTheBest)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});   // 235
    addBet(kIssue, 2, {3, 5, 7, 9, 11});  // 215
    addBet(kIssue, 3, {4, 5, 7, 9, 11});  // 220

    // A count of 0 or a cancel does nothing after the two questions.
    m_ask.answerInput(QString::number(kIssue));
    m_ask.answerInput(QStringLiteral("0"));
    click(2);
    m_ask.answerInput(QString::number(kIssue));
    m_ask.cancelInput();
    click(2);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(m_ask.messages().isEmpty());

    m_view.gridIssue = QString::number(kIssue);
    m_ask.clear();
    m_ask.cancelInput();  // the issue offered from the grid is not taken on cancel: nothing more is asked
    click(2);
    EXPECT_EQ(count(), 3);
    ASSERT_EQ(m_ask.records().size(), 1);
    EXPECT_EQ(m_ask.records()[0].text, QStringLiteral("要精选哪期的号码 ？"));
    // The defaults: the issue of the grid's current row; for the count, 5.
    EXPECT_EQ(m_ask.records()[0].arguments, QStringList{QString::number(kIssue)});
    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue + 7));
    m_ask.answerInput(QStringLiteral("2"));
    click(2);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("表中无第２６０１０１１８ 期的数据！")});
    EXPECT_EQ(m_ask.records()[1].text, QStringLiteral("要精选出多少注 ？"));
    EXPECT_EQ(m_ask.records()[1].arguments, QStringList{QStringLiteral("5")});

    m_ask.clear();
    m_ask.answerInput(QString::number(kIssue));
    m_ask.answerInput(QStringLiteral("2"));
    click(2);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("精选号码完成！")});
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n[ 号码分析 ] 完 成 "));
    EXPECT_FALSE(m_view.stopBar.shown);
    EXPECT_FALSE(m_view.bar.shown);
}

TEST_F(BetWorkflowTest, AStoppedScoringSaysSoAndKeepsTheRows)
{
    for (int i = 1; i <= 4; ++i)
        addBet(kIssue, i, {1, 2, 3, 4, 4 + i});
    m_state.UserStop = true;  // pressed while the first row is scored
    m_ask.answerInput(QString::number(kIssue));
    m_ask.answerInput(QStringLiteral("1"));
    click(2);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("精选号码已中止，没有删除任何号码！")});
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n[ 号码分析 ] 用户中止,表格未改动,当前记录余：４ 注"));
    EXPECT_FALSE(m_state.UserStop);
}

TEST_F(BetWorkflowTest, ExportToTheScratchFile)
{
    // Cancelled window: nothing.
    click(3);
    EXPECT_EQ(m_view.exportWindows, 1);
    EXPECT_TRUE(m_ask.records().isEmpty());
    EXPECT_EQ(m_log.text(), QStringLiteral("日志"));

    // An issue without rows: the log entry and the message, no text window.
    m_view.exportOptions = BetExportOptions{};
    m_view.exportOptions->issue = kIssue;
    click(3);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("表格中没有该期的号码！")});
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n号码导出完成．"));
    EXPECT_TRUE(m_view.shownTexts.isEmpty());

    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {7, 8, 9, 10, 11});
    m_ask.clear();
    click(3);
    EXPECT_TRUE(m_ask.messages().isEmpty());
    EXPECT_EQ(m_view.shownTexts, QStringList{QStringLiteral("01,02,03,04,05\r\n07,08,09,10,11\r\n")});
    EXPECT_EQ(readFileBytes(m_flow.exportPath()), QByteArray("01,02,03,04,05\r\n07,08,09,10,11\r\n"));
}

TEST_F(BetWorkflowTest, ImportAsksAndReports)
{
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    writeFileBytes(file, "01 02 03 04 05\r\n1,2,3,4,5\r\n06 07 08 09 10\r\n");

    // The file dialog cancelled: nothing.
    click(4);
    EXPECT_EQ(m_view.importWindows, 0);
    ASSERT_EQ(m_ask.records().size(), 1);
    EXPECT_EQ(m_ask.records()[0].kind, PromptRecord::FileDialog);
    EXPECT_EQ(m_ask.records()[0].dialog.mode, FileDialogMode::Open);

    // The option window cancelled: nothing imported, and no word of a
    // completed import, neither in a box nor in the log.
    m_ask.clear();
    m_ask.answerFile(file);
    click(4);
    EXPECT_EQ(m_view.importWindows, 1);
    EXPECT_EQ(m_ask.messages(), QStringList());
    EXPECT_EQ(logAfterStart(), QString());

    // Into an empty table: no question.
    m_view.importOptions = BetImportOptions{BetLayout::NumbersOnly, kIssue};
    m_ask.clear();
    m_ask.answerFile(file);
    click(4);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("数据导入完成，共导入：２ 注！")});
    EXPECT_EQ(count(), 2);

    // Keep the old rows: numbering goes on.
    m_ask.clear();
    m_ask.answerFile(file);
    m_ask.answerMessage(PromptAnswer::Yes);
    click(4);
    EXPECT_EQ(m_ask.messages(), (QStringList{QStringLiteral("表格中原有的数据要保留吗？"),
                                             QStringLiteral("数据导入完成，共导入：２ 注！")}));
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(bets().back().seq, 4);

    // Do not keep them: every old row goes first, with its log entry.
    m_log.setText(QStringLiteral("日志"));
    m_ask.clear();
    m_ask.answerFile(file);
    m_ask.answerMessage(PromptAnswer::No);
    m_services.refreshes = 0;
    click(4);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(bets().front().seq, 1);
    // The grid reads the new list once.
    EXPECT_EQ(m_services.refreshes, 1);
    EXPECT_EQ(logAfterStart(),
              QStringLiteral("\r\n\r\n表格中号码全部删除已完成．\r\n\r\n数据导入完成，共导入：２ 注！"));
}

// The question about the old rows left without a button (Escape, its close
// box, the session's end): 否 would delete them, so nothing is imported,
// the list stays as it was and nothing more is said or logged.
TEST_F(BetWorkflowTest, AnImportWhoseQuestionIsLeftUnansweredChangesNothing)
{
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    writeFileBytes(file, "01 02 03 04 05\r\n06 07 08 09 10\r\n");
    addBet(kIssue, 1, {1, 2, 3, 4, 6});
    addBet(kIssue, 2, {1, 2, 3, 4, 7});
    const auto numbers = [] {
        QList<std::array<int, 5>> out;
        for (const StoredBet &b : bets())
            out << b.numbers;
        return out;
    };
    const QList<std::array<int, 5>> before = numbers();
    m_view.importOptions = BetImportOptions{BetLayout::NumbersOnly, kIssue};
    m_ask.answerFile(file);
    m_ask.answerMessage(PromptAnswer::Unanswered);
    m_services.knownRows.clear();
    click(4);
    EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("表格中原有的数据要保留吗？")});
    EXPECT_EQ(numbers(), before);
    EXPECT_EQ(logAfterStart(), QString());
    EXPECT_EQ(m_services.knownRows, QList<int>()) << "no count of an import that did not happen";
}

// Only an import that stored rows hands the grid their number; any other
// end of the import leaves the grid to count them, so no count of an earlier
// import (or none) empties it.
TEST_F(BetWorkflowTest, OnlyAnImportThatStoredRowsTellsTheGridTheirNumber)
{
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    writeFileBytes(file, "01 02 03 04 05\r\n06 07 08 09 10\r\n");
    addBet(kIssue, 1, {1, 2, 3, 4, 6});
    const struct {
        const char *name;
        bool optionsGiven;
        std::optional<PromptAnswer> keep;
        QList<int> handedIn;  // the counts handed to the grid
        int refreshes;
    } cases[] = {
        {"options cancelled, first import", false, std::nullopt, {}, 1},
        {"rows kept", true, PromptAnswer::Yes, {3}, 1},
        {"options cancelled after an import", false, std::nullopt, {}, 1},
        {"old rows deleted", true, PromptAnswer::No, {2}, 1},
        {"options cancelled again", false, std::nullopt, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_view.importOptions = c.optionsGiven ? std::optional(BetImportOptions{BetLayout::NumbersOnly, kIssue})
                                              : std::nullopt;
        m_ask.clear();
        m_ask.answerFile(file);
        if (c.keep)
            m_ask.answerMessage(*c.keep);
        m_services.knownRows.clear();
        m_services.refreshes = 0;
        click(4);
        // Element by element: Qt's own == hands memcmp a null pointer for a
        // list that never held anything.
        EXPECT_THAT(m_services.knownRows, ::testing::ElementsAreArray(c.handedIn));
        EXPECT_EQ(m_services.refreshes, c.refreshes);
        if (!c.handedIn.isEmpty()) {
            EXPECT_EQ(c.handedIn.last(), count());
        }
    }
}

TEST_F(BetWorkflowTest, AnImportSaysWhichLinesItsIssueRefused)
{
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    writeFileBytes(file, "2026121241 01 02 03 04 05\r\n2147483647 01 02 03 04 06\r\n");
    m_view.importOptions = BetImportOptions{BetLayout::IssueFirst, 0};
    m_ask.answerFile(file);
    click(4);
    const QString said = QStringLiteral("数据导入完成，共导入：１ 注！\r\n有1行的期号超出范围（1至2147483646），没有导入。");
    EXPECT_EQ(m_ask.messages(), QStringList{said});
    EXPECT_EQ(logAfterStart(), QStringLiteral("\r\n\r\n") + said);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(bets().front().issue, 2026121241);

    // The next import starts its count again.
    writeFileBytes(file, "2026121242 01 02 03 04 05\r\n");
    m_ask.clear();
    m_ask.answerFile(file);
    m_ask.answerMessage(PromptAnswer::Yes);
    click(4);
    EXPECT_EQ(m_ask.lastMessage(), QStringLiteral("数据导入完成，共导入：１ 注！"));
}

TEST_F(BetWorkflowTest, AnUnreadableFileChangesNothing)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    m_view.importOptions = BetImportOptions{BetLayout::NumbersOnly, kIssue};
    const QString fifo = m_env.paths().inDataDir(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString file;
        const char *why;
    } cases[] = {
        {m_env.paths().inDataDir(QStringLiteral("gone.txt")), "文件不存在"},
        // A FIFO without a writer: refused at once, not waited on.
        {fifo, "这是一个管道，不是普通文件"},
        {m_env.paths().dataDir(), "这是一个文件夹，不是文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_ask.clear();
        m_ask.answerFile(c.file);
        m_ask.answerMessage(PromptAnswer::No);  // a question about the old rows would delete them
        click(4);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(m_ask.messages(), QStringList{QStringLiteral("无法读取文件，没有导入任何数据！\r\n") + c.file +
                                                QStringLiteral("\r\n原因：") + QString::fromUtf8(c.why) +
                                                QStringLiteral("。")});
        EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
        EXPECT_FALSE(m_view.stopBar.shown);
    }
}

TEST_F(BetWorkflowTest, AFileWithoutABetIsAFailedImportBeforeAnyQuestion)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    const struct {
        const char *name;
        QByteArray bytes;
        BetLayout layout;
        QString why;
    } cases[] = {
        {"empty", "", BetLayout::NumbersOnly, QStringLiteral("文件是空的。")},
        {"blank lines", "\r\n   \r\n\t\n", BetLayout::NumbersOnly, QStringLiteral("文件是空的。")},
        {"no bet", Gbk::encode(QStringLiteral("号码表\r\n1,2,3,4,5\r\n01 02 03 04 12\r\n01 01 02 03 04\r\n")),
         BetLayout::NumbersOnly,
         QStringLiteral("没有一行是“只有号码”格式的投注号码（每行五个1至11之间各不相同的号码，用空格或逗号分开）。")},
        {"issues beyond the range", "2147483647 01 02 03 04 05\r\n", BetLayout::IssueFirst,
         QStringLiteral("没有一行是“期号＋号码”格式的投注号码（每行五个1至11之间各不相同的号码，用空格或逗号分开）。\r\n"
                        "有1行的期号超出范围（1至2147483646），没有导入。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(file, c.bytes);
        m_view.importOptions = BetImportOptions{c.layout, kIssue};
        m_ask.clear();
        m_services.refreshes = 0;
        m_ask.answerFile(file);
        m_ask.answerMessage(PromptAnswer::No);  // a question about the old rows would delete them
        click(4);
        EXPECT_EQ(m_ask.messages(),
                  QStringList{QStringLiteral("文件中没有可导入的号码，没有导入任何数据！\r\n") + file + QStringLiteral("\r\n原因：") + c.why});
        EXPECT_EQ(m_ask.records().last().icon, PromptIcon::Critical);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
        EXPECT_EQ(m_services.refreshes, 0);
    }
}

TEST_F(BetWorkflowTest, AStoppedImportLeavesTheListAsItWas)
{
    const std::vector<StoredBet> before = twoBetsAndAFileOf3000();
    const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
    const QByteArray bytes = readFileBytes(file);

    const struct {
        const char *name;
        int stopWhileShowing;  // the range of the display when the stop is pressed
        std::optional<PromptAnswer> keep;
    } cases[] = {
        {"reading", int(2 * bytes.size()), std::nullopt},
        {"storing, the old rows kept", 3000, PromptAnswer::Yes},
        {"storing, the old rows deleted", 3000, PromptAnswer::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WatchedPump pump;
        pump.onPump = [&] {
            if (m_view.stopBar.shown && m_view.stopBar.starts.last() == c.stopWhileShowing)
                m_state.UserStop = true;
        };
        m_view.stopBar.starts.clear();
        m_ask.clear();
        m_ask.answerFile(file);
        if (c.keep)
            m_ask.answerMessage(*c.keep);
        click(4);
        QStringList said;
        if (c.keep)
            said << QStringLiteral("表格中原有的数据要保留吗？");
        said << BetWorkflow::importStoppedText();
        EXPECT_EQ(m_ask.messages(), said);
        const std::vector<StoredBet> after = bets();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(m_log.text(), QStringLiteral("日志"));
        EXPECT_FALSE(m_view.stopBar.shown);
        EXPECT_FALSE(m_state.UserStop);
        // The storing has its own display, from 0 to the number of bets.
        if (c.keep) {
            EXPECT_EQ(m_view.stopBar.starts.last(), 3000);
        }
    }
}

}  // namespace
