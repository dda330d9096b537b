// The window answers while a long bet action waits for its write beside it:
// the write's first statement on its own connection is held until an event
// of the window has run, so an action whose wait lets no event through
// fails here.
#include "BetWorkflowFixture.h"

#include "WindowHold.h"

#include <ostream>

namespace {

// A list long enough for a write of its own connection.
constexpr int kRows = 20000;
constexpr int kImported = 5000;

class BetListWait;

struct LongAction {
    const char *name;
    // The statement of the action's write to hold, by its beginning.
    const char *statement;
    int button;
    // The answers the action is to be given.
    std::function<void(BetListWait &)> answer;
    QString lastMessage;
    int rowsAfter;
};

void PrintTo(const LongAction &a, std::ostream *os) { *os << a.name; }

class BetListWait : public BetWorkflowTest, public ::testing::WithParamInterface<LongAction> {
public:
    void answerIssue() { m_ask.answerInput(QString::number(kIssue)); }
    ScriptedPrompter &ask() { return m_ask; }
    // An import in place of the list: a file of bets, its layout chosen, the
    // old rows not kept.
    void importInPlace()
    {
        QByteArray bytes;
        for (int i = 0; i < kImported; ++i)
            bytes += "01 02 03 04 06\r\n";
        const QString file = m_env.paths().inDataDir(QStringLiteral("bets.txt"));
        writeFileBytes(file, bytes);
        m_view.importOptions = BetImportOptions{BetLayout::NumbersOnly, kIssue + 1};
        m_ask.answerFile(file);
        m_ask.answerMessage(PromptAnswer::No);
    }
};

const LongAction kActions[] = {
    {"deletion", "DELETE FROM 日志表", 5, [](BetListWait &t) { t.ask().answerMessage(PromptAnswer::Ok); },
     QStringLiteral("删除记录完成！"), 0},
    {"check", "UPDATE 日志表 SET 买中个数", 6, [](BetListWait &t) { t.answerIssue(); },
     QStringLiteral("开奖核对完成,结果请查看右边的操作提示！"), kRows},
    {"keepBest", "DELETE FROM 日志表 WHERE 期号", 2,
     [](BetListWait &t) {
         t.answerIssue();
         t.ask().answerInput(QStringLiteral("1"));
     },
     QStringLiteral("精选号码完成！"), 1},
    {"import", "INSERT INTO 日志表", 4, [](BetListWait &t) { t.importInPlace(); },
     QStringLiteral("数据导入完成，共导入：") + TextHelpers::toFullWidthDigits(kImported) + QStringLiteral(" 注！"),
     kImported},
};

TEST_P(BetListWait, TheWindowAnswersWhileItsWriteWorks)
{
    const LongAction &action = GetParam();
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    storeBets(kRows);
    action.answer(*this);

    HeldStatement held(action.statement);
    click(action.button);
    EXPECT_TRUE(held.letGoByTheWindow());

    EXPECT_EQ(m_ask.lastMessage(), action.lastMessage);
    EXPECT_EQ(count(), action.rowsAfter);
    EXPECT_FALSE(m_view.stopBar.shown);
    EXPECT_TRUE(m_view.buttonsEnabled);
}

INSTANTIATE_TEST_SUITE_P(LongActions, BetListWait, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<LongAction> &info) { return std::string(info.param.name); });

}  // namespace
