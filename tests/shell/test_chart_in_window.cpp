// The chart panel inside the main window: the condition tab's chart drawn
// into it, redrawn when the conditions page comes back into view after the
// history changed, the redraw button offered after a change of allowed
// values, and wheel scrolling ended by the top strip and the exit.
#include "charts/ui/ChartPanel.h"
#include "charts/ui/PictureBox.h"
#include "conditions/ui/ConditionsPage.h"
#include "indicators/HistoryIndicatorPass.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "widgets/TabStrip.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WholePass.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// Checks the chart panel inside the main window, with each test driving it through the window's
// own tab and button calls. The fixture loads and shows the window, adds 150 draws run through the
// whole-history pass, then clears the prompter so later message checks see only what a test
// causes. Most tests pick top tab 2 and then a condition tab through showConditionTab, which
// selects the tab, draws its chart and lets pending events run before anything is inspected.
// Results are read from the panel's dispatcher (the last body's rows and marks), from which
// widgets are visible, and from saved window grabs.
class ChartInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        w->show();
        // 150 draws, so a drawn chart body reports 150 rows and 150 marks.
        addDraws(26010001, 150);
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    static void addDraws(qint32 first, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Worked example: i=0 gives 1,2,5,10,11; i=8 gives a=2 and 2,5,6,10,11.
            const int a = 1 + i % 7;
            TestEnv::insertDraw(first + i, a, a + 1 + i % 3, a + 4, 10, 11);
        }
        // The pass runs once, after every insert, so the chart reads the full new history.
        passOverWholeHistory();
    }
    // The condition tab selected and its chart drawn, as the tab switch does.
    void showConditionTab(int tab)
    {
        w->selectConditionTab(tab);
        w->drawTiaoJianChart();
        QCoreApplication::processEvents();
    }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
};

TEST_F(ChartInWindow, ConditionTabsShowTheirChartOrGrid)
{
    w->selectTopTab(2);
    ChartPanel *panel = w->chartPanel();
    showConditionTab(2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Frame_PICshow()->isVisible());
    EXPECT_EQ(panel->dispatcher().lastBody().rows, 150);
    EXPECT_EQ(panel->dispatcher().lastBody().marks, 150);
    // The chart fills the panel under the short page.
    EXPECT_EQ(panel->Frame_PICshow()->size(), panel->size());
    EXPECT_EQ(panel->PIC_HeadTable()->QWidget::width(), panel->width());
    EXPECT_TRUE(w->grab().save(testOutputPath("main-chart-sum.png")));

    showConditionTab(11);
    EXPECT_TRUE(panel->TDBGrid_jioubi()->isVisible());
    EXPECT_TRUE(w->grab().save(testOutputPath("main-chart-ratio-grid.png")));

    showConditionTab(16);
    EXPECT_FALSE(panel->TDBGrid_jioubi()->isVisible());
    EXPECT_TRUE(w->grab().save(testOutputPath("main-chart-tail-form.png")));

    showConditionTab(1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->Frame_PICshow()->isVisible());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ChartInWindow, ComingBackToTheConditionsAfterNewDrawsRedraws)
{
    w->selectTopTab(2);
    showConditionTab(5);
    EXPECT_EQ(w->chartPanel()->dispatcher().lastBody().rows, 150);
    w->selectTopTab(1);
    addDraws(26020001, 80);
    w->selectTopTab(2);
    // No showConditionTab here: the switch back to top tab 2 redraws by itself, so the row count
    // differs from the 150 read earlier.
    EXPECT_EQ(w->chartPanel()->dispatcher().lastBody().rows, 200);
}

TEST_F(ChartInWindow, RedrawOfferedAfterAChangeOfAllowedValues)
{
    w->selectTopTab(2);
    showConditionTab(3);
    QPushButton *redraw = w->chartPanel()->Command_reDraw();
    EXPECT_FALSE(redraw->isEnabled());
    // The button starts disabled, is enabled by a setting change and is disabled again once its
    // click has redrawn.
    w->chartSettingChanged();
    EXPECT_TRUE(redraw->isEnabled());
    redraw->click();
    EXPECT_FALSE(redraw->isEnabled());
}

TEST_F(ChartInWindow, TopStripAndExitEndWheelScrolling)
{
    w->selectTopTab(2);
    showConditionTab(2);
    ChartPanel *panel = w->chartPanel();
    panel->PICshow_GotFocus();
    ASSERT_TRUE(panel->wheelScrolling());
    QWidget *strip = w->control(QStringLiteral("Pic_mainTop"));
    ASSERT_NE(strip, nullptr);
    // A move 5 pixels inside the strip's right and top edges; the strip is looked up by name and
    // must exist.
    QMouseEvent move(QEvent::MouseMove, QPointF(strip->width() - 5, 5), strip->mapToGlobal(QPointF(strip->width() - 5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
    EXPECT_FALSE(panel->wheelScrolling());

    panel->PICshow_GotFocus();
    ASSERT_TRUE(panel->wheelScrolling());
    // Unloading also ends wheel scrolling; TearDown then calls Form_Unload a second time.
    w->Form_Unload(false);
    EXPECT_FALSE(panel->wheelScrolling());
}

}  // namespace
