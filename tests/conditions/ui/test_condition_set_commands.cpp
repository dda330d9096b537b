// The menu commands on the whole condition set and what they leave on the pages.

#include "ConditionPagesFixture.h"
#include "ConditionRows.h"

namespace {

class ConditionSetCommandsTest : public ConditionPagesFixture {
protected:
    void SetUp() override
    {
        state.paths = env.paths();
        ConditionPagesFixture::SetUp();
        services.calls.clear();
    }
    static int picked()
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE VALUE<>0 AND "
                                                         "(ID<40 OR (ID>100 AND ID<200))")).toInt();
    }
    static QStringList working() { return conditionRows(Sql::mainDb()); }
};

TEST_F(ConditionSetCommandsTest, RestoreLeavesNoNumberPicked)
{
    ASSERT_GT(picked(), 0);
    // The picks are cleared only once the message has been read.
    int pickedAtMessage = -1;
    prompter.onMessage = [&](const PromptRecord &) { pickedAtMessage = picked(); };
    page->huanyuan_Click();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_GT(pickedAtMessage, 0);
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 1);
    // The conditions tab comes into view on the number-pick page, as after an
    // import; the buttons and the pick tip are redone once the picks are cleared.
    EXPECT_EQ(services.calls, (QStringList{QStringLiteral("selectTopTab(2)"), QStringLiteral("selectConditionTab(1)"),
                                           QStringLiteral("refreshPickButtons"), QStringLiteral("showChoseNumberTip")}));
}

TEST_F(ConditionSetCommandsTest, FailedRestoreKeepsThePicksAndShowsNothingElse)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TABLE 默认过滤条件使用情况"));
    const QStringList before = working();
    page->huanyuan_Click();
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(working(), before);
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(ConditionSetCommandsTest, ImportShowsTheNumberPickPageEvenWhenCancelled)
{
    const QStringList before = working();
    page->daoru_Click();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(working(), before);
    EXPECT_EQ(services.calls, (QStringList{QStringLiteral("refreshPickButtons"), QStringLiteral("selectTopTab(2)"),
                                           QStringLiteral("selectConditionTab(1)")}));
}

TEST_F(ConditionSetCommandsTest, ExportRefreshesNothing)
{
    prompter.answerFile(env.root() + QStringLiteral("/x.Orvane"));
    page->daocu_Click();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导出完成！")});
    EXPECT_TRUE(services.calls.isEmpty());
}

}  // namespace
