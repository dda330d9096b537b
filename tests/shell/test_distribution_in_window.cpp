// The distribution view in the main window: its output panel starts the
// combination statistics, which switch the window off while they count and
// open their result window; a colour chosen on the "其它" page shows in the
// distribution grid.

#include "charts/ui/BallColorFrame.h"
#include "charts/ui/DistributionOutputPanel.h"
#include "charts/ui/DistributionView.h"
#include "omission/ui/FormZhuheYLTJ.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "shell/OtherPage.h"
#include "store/Sql.h"
#include "widgets/MyJinDuCTL.h"

#include "PickRowChecks.h"
#include "RandomHistory.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WidgetChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

class DistributionInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        insertRandomDraws(120, 17);
        w->selectTopTab(1);
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
};

TEST_F(DistributionInWindow, APanelButtonRunsItsStatisticAndOpensTheResults)
{
    DistributionView *view = w->distributionView();
    ASSERT_TRUE(view->grid()->isVisible());
    ASSERT_TRUE(view->Frame_outPut()->isVisible());
    bool enabledWhileCounting = true;
    prompter.onMessage = [&](const PromptRecord &) { enabledWhileCounting = !w->inputBlock().isBlocked(); };
    prompter.answerMessage(PromptAnswer::Ok);
    view->Frame_outPut()->cmmHaomayltj(2)->click();
    FormZhuheYLTJ *results = w->comboStatistics()->window();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->model()->rowCount(), 165);
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(w->inputBlock().isBlocked());
    EXPECT_FALSE(w->findChild<MyJinDuCTL *>(QStringLiteral("myJinDuCTL1"))->isVisible());
    EXPECT_TRUE(enabledWhileCounting) << "the question comes before the window is switched off";
}

// At the window's designed size (its start), its smallest and a wide one,
// the output panel leaves every cell of the pick row free: number 11 is
// picked with a click where its cell shows, the panel still on show.
TEST_F(DistributionInWindow, ThePanelLeavesThePickRowFreeAtEverySize)
{
    AppFonts::apply();
    DistributionView *view = w->distributionView();
    const QSize designed = w->size();
    const struct {
        QSize size;
        const char *file;
    } sizes[] = {{designed, "distribution-panel-designed.png"},
                 {w->minimumSize(), "distribution-panel-smallest.png"},
                 {QSize(1600, 1000), "distribution-panel-wide.png"}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.file);
        w->resize(s.size);
        QApplication::processEvents();
        ASSERT_EQ(w->size(), s.size);
        ASSERT_TRUE(view->Frame_outPut()->isVisible());
        EXPECT_EQ(pickRowFaults(view).join(QLatin1Char('\n')).toStdString(), std::string());
        saveScreenshot(w.get(), QString::fromLatin1(s.file));

        // A click on the pick cell of 11 where it shows reaches the grid.
        DistributionGrid *g = view->grid();
        const QModelIndex cell = view->model()->index(view->model()->rowCount() - 1, 11);
        g->scrollToBottom();
        g->scrollTo(cell);
        QApplication::processEvents();
        const QPoint at = g->viewport()->mapTo(view, g->visualRect(cell).center());
        QWidget *under = view->childAt(at);
        ASSERT_NE(under, nullptr);
        auto pick11 = [] { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=11")).toInt(); };
        const int before = pick11();
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(view, at));
        EXPECT_EQ(pick11(), before == 1 ? 0 : 1) << "a left click makes 11 a drag number or takes it back";
        EXPECT_TRUE(view->Frame_outPut()->isVisible());
    }
}

TEST_F(DistributionInWindow, AColourChosenOnTheOtherPageShowsInTheGrid)
{
    w->mnu_setBallColor_Click();
    BallColorFrame *frame = w->otherPage()->ballColours();
    frame->Option_setBallColor(1)->click();
    QTest::mouseClick(frame->Img_Bred(3), Qt::LeftButton);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 基本号 FROM BallColor WHERE 号码=3")).toInt(), 1);
    EXPECT_EQ(w->state().BallColorSet[3], 1);
    // The next paint of the distribution grid draws ball 3 blue.
    w->selectTopTab(1);
    QApplication::processEvents();
    DistributionGrid *g = w->distributionView()->grid();
    DistributionModel *m = w->distributionView()->model();
    int row = -1;
    for (int r = m->rowCount() - 2; r >= 0 && row < 0; --r)
        if (m->data(m->index(r, 3)).toString() == QStringLiteral("C"))
            row = r;
    ASSERT_GE(row, 0);
    g->scrollTo(m->index(row, 3));
    const QImage image = g->viewport()->grab().toImage();
    const QRect cell = g->visualRect(m->index(row, 3));
    int blue = 0, red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() < 90 || c.value() < 60)
                continue;
            blue += c.hsvHue() >= 190 && c.hsvHue() < 255;
            red += c.hsvHue() < 20 || c.hsvHue() >= 330;
        }
    EXPECT_GT(blue, 40);
    EXPECT_LT(red, 5);
}

}  // namespace
