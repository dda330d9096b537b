/*
 * Checks how the main window ends a run: a session end packs the working database into the data
 * archive without a question, a close waits while an OperationGuard holds the operations lock and
 * goes ahead once the guard is released, and every stop button raises one shared stop request. The
 * Running fixture loads a SpyWindow, keeps the archive's bytes and then inserts a draw, so a
 * packed archive differs from archiveBefore. archiveHoldsTheWorkingDatabase is the test of
 * packing: the archive's first member must equal the working database byte for byte. The
 * SessionEnd tests build a fresh window per start step, and Form_Load is expected to fail each
 * time.
 */
#include "bets/ui/BetsPage.h"
#include "widgets/MyJinDuCTL.h"
#include "store/DataArchive.h"
#include "store/OperationLock.h"
#include "widgets/TabStrip.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"
#include "Activation.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// False when the archive cannot be split into members, so a missing or unreadable archive counts
// as not packed.
bool archiveHoldsTheWorkingDatabase(const TestEnv &env)
{
    const auto members = archiveMembers(readFileBytes(env.paths().dataArchiveFile()));
    return members && members->first == readFileBytes(env.paths().workingDatabase());
}

class Running : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<SpyWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        // Read before the draw is inserted: any later packing makes the archive differ from these
        // bytes, and equal bytes mean nothing was packed.
        archiveBefore = readFileBytes(env.paths().dataArchiveFile());
        TestEnv::insertDraw(26010101, 1, 3, 5, 7, 9);
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<SpyWindow> w;
    QByteArray archiveBefore;
};

TEST_F(Running, ASessionEndPacksTheRunWithoutAsking)
{
    w->sessionEnding();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_NE(readFileBytes(env.paths().dataArchiveFile()), archiveBefore);
    EXPECT_TRUE(archiveHoldsTheWorkingDatabase(env));
}

TEST_F(Running, TheExitClosesTheOtherWindows)
{
    QDialog other;
    other.show();
    ASSERT_TRUE(w->Form_Unload(true));
    EXPECT_FALSE(other.isVisible());
}

TEST_F(Running, ClosingWaitsForTheRunningOperation)
{
    w->show();
    {
        // The guard holds the operations lock until this block closes; the checks inside see the
        // window while the lock is held, the checks after it see the window once the lock is
        // released.
        OperationGuard run(w->state().operations.lock(), QStringLiteral("download"));
        ASSERT_TRUE(run.active());
        EXPECT_FALSE(w->menuBar()->isEnabled());
        EXPECT_FALSE(w->TabStrip_Top()->isEnabled());
        // The stop button of the progress control stays live.
        w->myJinDuCTL1()->setStopEnabled(true);
        EXPECT_TRUE(w->myJinDuCTL1()->stopButton()->isEnabled());

        // The refused close asks nothing and leaves the archive alone; it stays pending and runs
        // with the exit question only after the guard is gone.
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(prompter.messages().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archiveBefore);
    }
    EXPECT_TRUE(w->menuBar()->isEnabled());
    // Now the window closes the ordinary way, with the question.
    QCoreApplication::processEvents();
    // The event loop turn after the release is what carries out the pending close, so the question
    // and the packing come here, not at the refused close.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("确认要退出吗？")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(archiveHoldsTheWorkingDatabase(env));
}

TEST_F(Running, ASessionEndDuringAnOperationStopsItAndExitsAfterwards)
{
    {
        OperationGuard run(w->state().operations.lock(), QStringLiteral("filter"));
        // Under the guard the session end only raises the stop request; the archive is packed
        // after the guard goes, at the next event loop turn, still without a box.
        w->sessionEnding();
        EXPECT_TRUE(w->state().UserStop);
        EXPECT_TRUE(w->myJinDuCTL1()->Tingzhi());
        EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archiveBefore);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_TRUE(archiveHoldsTheWorkingDatabase(env));
}

TEST_F(Running, EveryStopButtonSetsTheOneStopRequest)
{
    Progress &jinDu = w->jinDuProgress();
    Progress &history = w->historyProgress();
    // The four flags are, in order, the window state's request, the progress control's, and the
    // two Progress objects'; one click must move all four together.
    const auto readers = [&] {
        return QList<bool>{w->state().UserStop, w->myJinDuCTL1()->Tingzhi(), jinDu.stopRequested(),
                           history.stopRequested()};
    };
    const QList<bool> none{false, false, false, false}, all{true, true, true, true};

    jinDu.start(10);
    EXPECT_EQ(readers(), none);
    w->myJinDuCTL1()->stopButton()->click();
    EXPECT_EQ(readers(), all);

    // A new run starts without the old request.
    jinDu.start(10);
    // The new start clears the request the first click left, so the bets page's stop is tried from
    // all false again.
    EXPECT_EQ(readers(), none);
    w->betsPage()->cmm_stop()->click();
    EXPECT_EQ(readers(), all);
    jinDu.finish();
}

TEST_F(Running, AnActionWaitsWhileAnOperationRuns)
{
    // While the operation runs, activation leaves this pending action in place; once the lock is
    // free, activation carries it out, here one download, and resets the code to 0.
    w->setDialogActionCode(16);
    {
        OperationGuard run(w->state().operations.lock(), QStringLiteral("statistics"));
        activate(*w);
        EXPECT_EQ(w->dialogActionCode(), 16);
    }
    EXPECT_EQ(downloadsBegun(prompter), 0);
    activate(*w);
    EXPECT_EQ(downloadsBegun(prompter), 1);
    EXPECT_EQ(w->dialogActionCode(), 0);
}

TEST(SessionEnd, DuringTheFirstRunWindowTheStartUpEndsQuietly)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    dialogs.onFirstRun = [&](FirstRunDialog &) { w.sessionEnding(); };
    EXPECT_FALSE(w.Form_Load());
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_TRUE(archiveHoldsTheWorkingDatabase(env));
}

// The session ends at one step of the start after another: the start stops
// there, asks nothing more, and leaves through the exit path once its files
// were put in place (before that, nothing of the run is there to keep).
TEST(SessionEnd, AtEveryStepOfTheStartItStopsThereAndLeavesTheOrdinaryWay)
{
    struct Step {
        const char *what;
        // Arranges the session's end at the step.
        std::function<void(SpyWindow &, ScriptedPrompter &, ScriptedDialogs &)> arrange;
        QStringList asked;  // the boxes before the end
        bool packed;
    };
    const QString noDraws = QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！");
    const Step steps[] = {
        {"the splash's first paint",
         [](SpyWindow &w, ScriptedPrompter &, ScriptedDialogs &) {
             // The zero-delay timer fires at the first event loop turn inside Form_Load, which
             // this step calls the splash's first paint; the archive must keep its old bytes.
             QTimer::singleShot(0, &w, [&w] { w.sessionEnding(); });
         },
         {},
         false},
        {"the first-run window",
         [](SpyWindow &w, ScriptedPrompter &, ScriptedDialogs &d) {
             d.onFirstRun = [&w](FirstRunDialog &) { w.sessionEnding(); };
         },
         {},
         true},
        {"the login window",
         [](SpyWindow &w, ScriptedPrompter &, ScriptedDialogs &d) {
             d.onFirstRun = [](FirstRunDialog &f) {
                 f.Option_userMode_Click(2);
                 f.cmdOK_Click();
             };
             d.onLogin = [&w](LoginWindow &) { w.sessionEnding(); };
         },
         {},
         true},
        {"the empty history's message",
         [noDraws](SpyWindow &w, ScriptedPrompter &p, ScriptedDialogs &) {
             // The session ends inside the handler of the empty-history box, so that box is
             // already recorded among the messages.
             p.onMessage = [&w, noDraws](const PromptRecord &r) {
                 if (r.text == noDraws)
                     w.sessionEnding();
             };
         },
         {noDraws},
         true},
        {"the lottery-type window",
         [](SpyWindow &w, ScriptedPrompter &, ScriptedDialogs &d) {
             d.onLotteryType = [&w](LotteryTypeDialog &) { w.sessionEnding(); };
         },
         {noDraws},
         true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        TestEnv env(false);
        ScriptedPrompter prompter;
        ScriptedDialogs dialogs;
        const QByteArray archive = readFileBytes(env.paths().dataArchiveFile());
        {
            // The window is destroyed when this block closes, so the archive is compared after the
            // window's teardown.
            SpyWindow w(env.paths());
            step.arrange(w, prompter, dialogs);
            EXPECT_FALSE(w.Form_Load());
            EXPECT_EQ(prompter.messages(), step.asked);
            // A null splash shows the splash window is gone even though the start stopped part
            // way.
            EXPECT_EQ(w.splash(), nullptr);
        }
        if (step.packed)
            EXPECT_TRUE(archiveHoldsTheWorkingDatabase(env));
        else
            EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archive);
    }
}

}  // namespace
