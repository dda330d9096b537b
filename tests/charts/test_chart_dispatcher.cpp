// The dispatcher against a recorded chart panel: what each tab shows and
// hides, that a drawing always ends with the body shown and the progress
// hidden, and that a failure is shown once and leaves the panel usable.
#include "ChartsFixture.h"
#include "charts/ChartFooter.h"
#include "RecordingCanvas.h"
#include "ScriptedPrompter.h"

#include "charts/ChartSurface.h"
#include "charts/TrendChartDispatcher.h"
#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"

namespace {

// Logs each visibility and body call in order, so a test can compare the exact sequence a tab
// switch produces.
class RecordingSurface : public ChartSurface {
public:
    RecordingCanvas headCanvas, bodyCanvas;
    ChartProgress chartProgress;
    QStringList log;
    // Starts with the frame and body shown and enabled, and the panel and grid hidden.
    bool panel = false, frame = true, grid = false, bodyEnabled = true, bodyShown = true;

    // The comma operator stores the flag first, then appends the log entry.
    void setPanelVisible(bool v) override { panel = v, log << QStringLiteral("panel %1").arg(v); }
    void setChartFrameVisible(bool v) override { frame = v, log << QStringLiteral("frame %1").arg(v); }
    void setRatioGridVisible(bool v) override { grid = v, log << QStringLiteral("grid %1").arg(v); }
    void setBodyEnabled(bool v) override { bodyEnabled = v, log << QStringLiteral("enabled %1").arg(v); }
    ChartCanvas &head() override { return headCanvas; }
    ChartCanvas &body() override { return bodyCanvas; }
    // With a 16-wide scroll bar, the body canvas gets 600 - 16 = 584 (see the sizes test).
    double frameWidth() const override { return 600; }
    double vScrollWidth() const override { return 16; }
    // bodyShown goes false here and true only at endBody, so a true value after a draw shows the
    // body was shown again.
    void beginBody() override { bodyShown = false, log << QStringLiteral("begin body"); }
    void endBody() override { bodyShown = true, log << QStringLiteral("end body"); }
    Progress &progress() override { return chartProgress; }
    void layoutPanel() override { log << QStringLiteral("layout"); }
    void showRatioGrid() override { log << QStringLiteral("fill grid"); }
};

class ChartDispatcherTest : public ChartsFixture {
protected:
    ScriptedPrompter prompter;
    RecordingSurface surface;
    // Members are built in declaration order, so the surface, and state from the fixture, exist
    // before the dispatcher takes references to them.
    TrendChartDispatcher dispatcher{surface, state};
};

TEST_F(ChartDispatcherTest, WhatEachKindOfTabDoes)
{
    putDraws(26010101, QStringLiteral("和值"), {20, 25});
    struct Case {
        QString caption;
        QStringList log;
    };
    // Each tab switch begins by disabling the body, hiding the grid and showing the panel, and
    // ends by enabling the body. A chart tab draws the body, lays out the panel and shows the
    // frame; 选取号码 hides the frame; a ratio tab shows and fills the grid; 查看全部 hides the panel.
    const QList<Case> cases = {
        {"和值过滤",
         {"enabled 0", "grid 0", "panel 1", "begin body", "end body", "layout", "frame 1", "enabled 1"}},
        {"选取号码", {"enabled 0", "grid 0", "panel 1", "frame 0", "enabled 1"}},
        {"奇偶比", {"enabled 0", "grid 0", "panel 1", "grid 1", "fill grid", "enabled 1"}},
        {"查看全部", {"enabled 0", "grid 0", "panel 1", "panel 0", "enabled 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        surface.log.clear();
        EXPECT_TRUE(dispatcher.drawTiaoJianChart(c.caption));
        EXPECT_EQ(surface.log, c.log);
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The footer under the last row repeats what the condition store holds for
// the tab, as its page shows it: the tip beside the list, else the ticked items.
TEST_F(ChartDispatcherTest, FootersRepeatTheStoredSettingOfTheirTab)
{
    ConditionStore store(state);
    // Both blocks come from IdMap, so the test follows wherever conditions 42 and 46 are placed.
    const IdRange headForms = *IdMap::blockOfCondition(42);
    const IdRange temperature5 = *IdMap::blockOfCondition(46);
    struct Case {
        QString caption, column;
        QVariant value;
        IdRange block;
        QList<int> allowed;  // IDs set to 1, the rest of the block 0
        QString footer;
    };
    // In the sum block the ID is 1000 plus the value, so IDs 1020 to 1030 give the range [２０-３０]
    // in full-width digits. For AC, IDs 3604 and 3605 give 4 and 5. Head forms first and first+2
    // give "3,2" and "5", the order of their columns, and temperature IDs first+3 and first+7 give
    // 3 and 7.
    const QList<Case> cases = {
        {"和值过滤", "和值", 25, {1000, 1170}, {1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030},
         "当前取值范围：[２０-３０]"},
        {"AC值", "AC值", 5, {3600, 3630}, {3604, 3605}, "AC值=4  AC值=5"},
        {"头数设置", "头数形式", "4,1", headForms, {headForms.first, headForms.first + 2}, "3,2  5"},
        {"温度值5", "温度值5", 7, temperature5, {temperature5.first + 3, temperature5.first + 7}, "3  7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        TestEnv::clearHistory();
        putDraws(26020101, c.column, {c.value});
        // The whole block is reset to 0 first, so IDs allowed by the previous case do not carry
        // over.
        store.setTiaoJianValues(c.block.first, c.block.last, 0);
        for (int id : c.allowed)
            ASSERT_TRUE(store.writeValue(id, 1)) << id;
        ASSERT_TRUE(dispatcher.drawTiaoJianChart(c.caption));
        // The footer's lead and its text are each drawn exactly once under the last row.
        EXPECT_EQ(surface.bodyCanvas.textsEqual(ChartFooter::kLead).size(), 1);
        EXPECT_EQ(surface.bodyCanvas.textsEqual(c.footer).size(), 1);
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ChartDispatcherTest, ChartDrawnAtTheSurfaceSizes)
{
    putDraws(26010101, QStringLiteral("跨度"), {4, 9, 10});
    ASSERT_TRUE(dispatcher.drawTiaoJianChart(QStringLiteral("跨度过滤")));
    EXPECT_DOUBLE_EQ(surface.headCanvas.width(), 600);
    // 600 - 16 = 584.
    EXPECT_DOUBLE_EQ(surface.bodyCanvas.width(), 584);
    EXPECT_EQ(dispatcher.lastBody().rows, 3);
    EXPECT_EQ(dispatcher.lastBody().marks, 3);
    // For three rows, the progress starts at a maximum of 4, steps 1 to 4 and then finishes.
    EXPECT_EQ(surface.chartProgress.log, QStringList({"start 4", "1", "2", "3", "4", "finish"}));
    EXPECT_TRUE(surface.bodyShown);
    EXPECT_TRUE(surface.bodyEnabled);
}

// Values with no column and an empty history no longer stop the drawing:
// the body is shown and the progress hidden at the end.
TEST_F(ChartDispatcherTest, OutOfRangeAndEmptyHistoryEndShown)
{
    // marks counts the values that have a column. For 温度值5, only 4 of {25, 4, 21} lies within 0 to
    // 20; for 温度值10, only 35; for 头数设置, only "4,1"; for 连 号, only "3". An empty history gives no
    // rows and no marks.
    struct Case {
        QString caption, column;
        QVariantList values;
        int marks;
    };
    const QList<Case> cases = {
        {"温度值5", "温度值5", {25, 4, 21}, 1},
        {"温度值10", "温度值10", {50, 35}, 1},
        {"头数设置", "头数形式", {"", "4,1"}, 1},
        {"连 号", "连号", {QVariant(), "3"}, 1},
        {"和值过滤", "和值", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        TestEnv::clearHistory();
        putDraws(26020101, c.column, c.values);
        surface.chartProgress.log.clear();
        EXPECT_TRUE(dispatcher.drawTiaoJianChart(c.caption));
        // rows counts every stored draw, including those whose value has no column.
        EXPECT_EQ(dispatcher.lastBody().rows, c.values.size());
        EXPECT_EQ(dispatcher.lastBody().marks, c.marks);
        EXPECT_EQ(surface.chartProgress.log.last(), QStringLiteral("finish"));
        EXPECT_FALSE(surface.chartProgress.visible);
        EXPECT_TRUE(surface.bodyShown);
        EXPECT_TRUE(surface.frame);
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ChartDispatcherTest, FailureIsShownAndThePanelStaysUsable)
{
    putDraws(26030101, QStringLiteral("和值"), {20});
    // Renaming the history table makes the chart's read fail; marking the progress visible then
    // checks that the failure hides it again.
    Sql::exec(Sql::mainDb(), QStringLiteral("ALTER TABLE 历史记录 RENAME TO 历史记录_away"));
    surface.chartProgress.visible = true;
    EXPECT_FALSE(dispatcher.drawTiaoJianChart(QStringLiteral("和值过滤")));
    // The table is restored before the checks, so the redraw below and later tests can read it.
    Sql::exec(Sql::mainDb(), QStringLiteral("ALTER TABLE 历史记录_away RENAME TO 历史记录"));

    // The failure is reported by exactly one message with the 走势图绘制出错： prefix and an exclamation
    // icon.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("走势图绘制出错：")));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(surface.bodyShown);
    EXPECT_TRUE(surface.bodyEnabled);
    EXPECT_FALSE(surface.chartProgress.visible);
    EXPECT_TRUE(surface.frame);
    // The panel is still laid out after the failure.
    EXPECT_TRUE(surface.log.contains(QStringLiteral("layout")));

    // The next tab switch draws again.
    prompter.clear();
    EXPECT_TRUE(dispatcher.drawTiaoJianChart(QStringLiteral("和值过滤")));
    // The single stored draw, 20, has a column, giving one mark.
    EXPECT_EQ(dispatcher.lastBody().marks, 1);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ChartDispatcherTest, RatioGridThenChartHidesTheGridAgain)
{
    // Every dispatch starts by hiding the grid, so the chart tab after a ratio tab hides it while
    // the panel stays shown.
    ASSERT_TRUE(dispatcher.drawTiaoJianChart(QStringLiteral("区间设置")));
    EXPECT_TRUE(surface.grid);
    ASSERT_TRUE(dispatcher.drawTiaoJianChart(QStringLiteral("AC值")));
    EXPECT_FALSE(surface.grid);
    EXPECT_TRUE(surface.panel);
}

}  // namespace
