// The ball colours at start-up: the stored colours are taken for the run, and
// a colour table with fewer than eleven rows ends the program with its message.

#include "shell/MainWindow.h"
#include "store/Sql.h"
#include "store/WorkingDatabase.h"

#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Changes the shipped archive of the program folder, as an earlier run that
// exited would have left it.
void changeArchive(const AppPaths &paths, const QString &sql)
{
    WorkingDatabase wd(paths);
    ASSERT_TRUE(wd.restoreDataArchive());
    wd.openDatabase();
    Sql::exec(Sql::mainDb(), sql);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=1"));
    WorkingDatabase::closeDatabase();
    ASSERT_EQ(wd.saveAtExit(), WorkingDatabase::ExitFiles::Saved);
}

TEST(BallColoursAtStartup, TheStoredColoursAreTakenForTheRun)
{
    TestEnv env(false);
    ASSERT_NO_FATAL_FAILURE(changeArchive(env.paths(), QStringLiteral("UPDATE BallColor SET 基本号=3 WHERE 号码=1")));
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.state().BallColorSet[1], 3);
    EXPECT_EQ(w.state().BallColorSet[2], 4);
    w.Form_Unload(false);
}

TEST(BallColoursAtStartup, ATableOfTenRowsEndsTheProgram)
{
    TestEnv env(false);
    ASSERT_NO_FATAL_FAILURE(changeArchive(env.paths(), QStringLiteral("DELETE FROM BallColor WHERE 号码>10")));
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(prompter.records().size(), 1);
    const PromptRecord &m = prompter.records().front();
    EXPECT_EQ(m.text, QStringLiteral("程序初始化出错,即将退出。。。"));
    EXPECT_EQ(m.icon, PromptIcon::None);
    EXPECT_EQ(m.buttons, PromptButtons::Ok);
    EXPECT_TRUE(m.title.isEmpty());
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

}  // namespace
