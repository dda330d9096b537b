// A download in the main window from a server on 127.0.0.1 that takes the
// request and never answers: its stop button, the window's close box and the
// session's end do not wait out the page's two minutes.
#include "shell/MainWindow.h"
#include "store/AppState.h"
#include "store/DataArchive.h"
#include "store/HistoryStore.h"
#include "store/ui/HistoryPage.h"
#include "widgets/MyJinDuCTL.h"
#include "FixtureServer.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "ArchiveMembers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

namespace {

class DownloadInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        page = w->historyPage();
        archiveBefore = readFileBytes(env.paths().dataArchiveFile());
        // A change of the run, which only the exit path packs.
        TestEnv::insertDraw(26010101, 1, 3, 5, 7, 9);
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    FixtureServer server;  // first: it keeps proxies of the environment out
    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    HistoryPage *page = nullptr;
    QByteArray archiveBefore;
};

TEST_F(DownloadInWindow, TheCloseBoxAndTheSessionEndStopTheWaitForThePage)
{
    const struct {
        const char *what;
        std::function<void(MainWindow &)> end;
        QStringList asked;  // the boxes shown, in order
        bool exited;        // the exit path packed the run
    } cases[] = {
        {"the close box", [](MainWindow &m) { m.close(); }, {QStringLiteral("确认要退出吗？")}, false},
        {"the session end", [](MainWindow &m) { m.sessionEnding(); }, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The type in use is the first shipped one, 山东11选5.
        server.serve({200, "text/html", {}, true});
        env.setSetting(QStringLiteral("Results/shandong"), server.base() + QStringLiteral("/?op=dcjb&num=100"));
        w->show();
        // The distribution view the download ends on has shown its tip once.
        page->selectTorD(1);
        prompter.clear();

        // Once the request is at the server, the user or the session ends the run.
        bool ended = false;
        server.onRequest = [&] {
            if (!std::exchange(ended, true))
                c.end(*w);
        };
        page->cmmUpdateHistory(1)->click();
        server.onRequest = nullptr;
        ASSERT_TRUE(ended);
        EXPECT_FALSE(page->downloading());
        EXPECT_EQ(HistoryStore().getHistoryCount(), 1);
        EXPECT_TRUE(prompter.messages().isEmpty()) << "no box for a stopped download: "
                                                  << prompter.lastMessage().toStdString();
        EXPECT_FALSE(w->state().UserStop) << "the stop request ends with the download";

        // The pending close or exit comes once the download is over; "否" to
        // the exit question keeps the window.
        prompter.answerMessage(PromptAnswer::No);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.messages(), c.asked);
        if (c.exited) {
            const auto members = archiveMembers(readFileBytes(env.paths().dataArchiveFile()));
            ASSERT_TRUE(members.has_value());
            EXPECT_EQ(members->first, readFileBytes(env.paths().workingDatabase()));
            return;  // the window is unloaded
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), archiveBefore);
    }
}

// While the page is awaited, the progress control with its stop shows in the
// middle of the page, the stop live; a click on it ends the wait at once,
// keeps nothing, says so, and the control goes.
TEST_F(DownloadInWindow, ItsStopButtonEndsTheWaitAtOnceAndKeepsNothing)
{
    server.serve({200, "text/html", {}, true});
    env.setSetting(QStringLiteral("Results/shandong"), server.base() + QStringLiteral("/?op=dcjb&num=100"));
    w->show();
    page->selectTorD(1);
    prompter.clear();
    MyJinDuCTL *control = w->myJinDuCTL1();
    bool shown = false;
    bool live = false;
    QString tip;
    // Once the request is at the server, the user presses 停止.
    server.onRequest = [&] {
        shown = control->isVisible();
        live = control->stopButton()->isVisible() && control->stopButton()->isEnabled();
        tip = control->tipTxt();
        QTest::mouseClick(control->stopButton(), Qt::LeftButton);
    };
    page->cmmUpdateHistory(1)->click();
    server.onRequest = nullptr;

    EXPECT_TRUE(shown);
    EXPECT_TRUE(live);
    EXPECT_EQ(tip, QStringLiteral("正在下载数据，请稍候。。。"));
    EXPECT_FALSE(page->downloading());
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(HistoryStore().getHistoryCount(), 1);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("下载已停止，没有保存任何数据，历史数据与下载前相同。")});
    EXPECT_FALSE(w->state().UserStop) << "the stop request ends with the download";
}

}  // namespace
