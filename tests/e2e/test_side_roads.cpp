// Side roads of a single user through the real main window: "全 选" on the
// distribution's output panel, a stopped scoring of every combination, a
// draw deleted in the history table, and the bet list kept over a restart.

#include "MainRoad.h"

namespace road {
namespace {

TEST_F(MainRoad, SideRoadsOfASingleUser)
{
    userMode = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmFirstrun"), QStringLiteral("frmDB")}));
    // While the import runs nothing else may start.
    int looks = 0;
    {
        WatchedPump watch;
        watch.onPump = [&] {
            if (!w->state().operations.lock().busy())
                return;
            ++looks;
            EXPECT_FALSE(w->TabStrip_Top()->isEnabled());
            EXPECT_FALSE(w->menuBar()->isEnabled());
            EXPECT_FALSE(w->historyPage()->newBtnHistory(99)->isEnabled());
        };
        importDraws();
    }
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(w->TabStrip_Top()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());
    EXPECT_TRUE(w->historyPage()->newBtnHistory(99)->isEnabled());
    asked();
    HistoryPage *history = w->historyPage();
    DistributionView *distribution = w->distributionView();
    const int pickRow = kImported;

    // "全 选" on the output panel: every number a drag number, on every view.
    distribution->Frame_outPut()->cmmtb_quanxuan()->click();
    EXPECT_EQ(lines(asked()), "message: 完成，所有号码都已选取为拖码！");
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(pickOf(n), 1) << n;
        EXPECT_EQ(distribution->model()->data(distribution->model()->index(pickRow, n)).toString(), QStringLiteral("*")) << n;
    }
    clickTopTab(2);
    PickPanel *pick = w->conditionsPage()->pickPanel();
    EXPECT_TRUE(pick->Text_ChoseNumberTip()->toPlainText().contains(QStringLiteral("４６２")));
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pick->cmm_C7(n)->palette().color(QPalette::Button).rgb() & 0xFFFFFF, PickPanel::kTuoMaColour) << n;
    EXPECT_TRUE(asked().isEmpty());

    // The bet list of all 462 combinations; a stop in the middle of the
    // scoring deletes nothing and leaves the window as it was.
    clickTopTab(3);
    BetsPage *bets = w->betsPage();
    ask.answerInput(QString::number(typedIssue));
    bets->cmmTouZhu(0)->click();
    EXPECT_EQ(lines(asked()).find("初始化选号完成!共 ４６２ 注！") != std::string::npos, true);
    ASSERT_EQ(betsOf(typedIssue).size(), 462u);
    WatchedPump watch;
    watch.onPump = [&] {
        if (w->state().operations.lock().busy() && bets->cmm_stop()->isVisible()) {
            QTest::mousePress(bets->cmm_stop(), Qt::LeftButton);
            QTest::mouseRelease(bets->cmm_stop(), Qt::LeftButton);
        }
    };
    ask.answerInput(QString::number(typedIssue));
    ask.answerInput(QStringLiteral("5"));
    bets->cmmTouZhu(2)->click();
    watch.onPump = nullptr;
    const QStringList stopped = asked();
    ASSERT_FALSE(stopped.isEmpty());
    EXPECT_EQ(stopped.last(), QStringLiteral("message: 精选号码已中止，没有删除任何号码！"));
    EXPECT_EQ(betsOf(typedIssue).size(), 462u);
    EXPECT_FALSE(w->state().UserStop);
    EXPECT_FALSE(bets->cmm_stop()->isVisible());
    EXPECT_TRUE(bets->Pic_subTouZhu()->isEnabled());
    EXPECT_TRUE(w->TabStrip_Top()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());

    // A draw deleted in the history table: the conditions tab says so once,
    // and the omission page and the charts follow.
    trigger(QStringLiteral("mnu_HistoryData"));
    HistoryGrid *grid = history->TDBGridHistory();
    const int last = history->historyModel().rowCount() - 1;
    ASSERT_EQ(last, kImported - 1);
    grid->leftView()->selectRow(last);
    QTest::keyClick(grid->leftView(), Qt::Key_Delete);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录")), kImported - 1);
    EXPECT_EQ(history->historyModel().rowCount(), kImported - 1);
    EXPECT_TRUE(asked().isEmpty());
    clickTopTab(2);
    EXPECT_EQ(lines(asked()), "message: 之前有删除记录的操作,需要刷新数据...");
    EXPECT_EQ(w->omissionPanel()->Combo_QSofYLFX()->currentText(), QString::number(typedIssue - 2));
    clickConditionTab(2);
    EXPECT_EQ(w->chartPanel()->dispatcher().lastBody().rows, kImported - 1);
    clickTopTab(1);
    clickTopTab(2);
    EXPECT_TRUE(asked().isEmpty());

    // The exit keeps the bet list of a single user for the next start.
    ask.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(w->close());
    w.reset();
    opened.clear();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(betsOf(typedIssue).size(), 462u);
    clickTopTab(3);
    EXPECT_EQ(w->betsPage()->gridModel().rowCount(), 462);
}

}  // namespace
}  // namespace road
