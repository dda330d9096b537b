// The number-distribution view in a window: the grid after a build (rows,
// hidden columns, sizes, balls in the chosen colours, marks), the tip once a
// run, the pick-row clicks, the output panel and its buttons, a rebuild
// asked for during a build, a failed build; and the ball-colour page.

#include "charts/ui/BallColorFrame.h"
#include "charts/ui/DistributionOutputPanel.h"
#include "charts/ui/DistributionView.h"
#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/DataChanges.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/IssueWidth.h"
#include "QuietWindow.h"

#include "PickRowChecks.h"
#include "RandomHistory.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WidgetChecks.h"
#include "ConditionRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

const QString kTipStart = QStringLiteral("提示：在此图表模式下你可以方便的选取号码,只要在最下边一行的号码对应的位置上点一下鼠标。");

// Records each start as "start m" and each finish, so a test can check how many steps a build
// reported and whether it closed its progress.
class ViewProgress : public Progress {
public:
    QStringList log;
    // When set, this runs on every setValue, which lets a test act in the middle of a build.
    std::function<void(int)> onValue;
    void start(int m) override { log << QStringLiteral("start %1").arg(m); }
    // setValue writes nothing to log, so log holds only the start and finish of each build.
    void setValue(int v) override
    {
        if (onValue)
            onValue(v);
    }
    void finish() override { log << QStringLiteral("finish"); }
};

// Records each service call by name and arguments in calls, and each tip text in tips;
// historyLatest100Chosen answers from latest100, so a test can switch between the latest draws and
// the whole history.
class ViewServices : public QuietServices {
public:
    ViewProgress progress;
    bool latest100 = true;
    QStringList calls;
    bool historyLatest100Chosen() override { return latest100; }
    QStringList tips;
    void showChoseNumberTip() override { calls << QStringLiteral("showChoseNumberTip"); }
    void refreshPickButtons() override { calls << QStringLiteral("refreshPickButtons"); }
    void setChoseNumberTipText(const QString &text) override { tips << text; }
    // QString::arg takes showTip as an int, so the recorded text reads, for example,
    // "buildHaoMaFenBu(26010102,0)".
    void buildHaoMaFenBu(qint32 lastIssue, bool showTip) override
    {
        calls << QStringLiteral("buildHaoMaFenBu(%1,%2)").arg(lastIssue).arg(showTip);
    }
    void cmmHaomayltj_Click(int index) override { calls << QStringLiteral("cmmHaomayltj_Click(%1)").arg(index); }
    void ballColoursChanged() override { calls << QStringLiteral("ballColoursChanged"); }
};

// The mean colour of the saturated pixels of a region: a ball's or a mark's.
QColor saturatedColour(const QImage &image, const QRect &region)
{
    // Sums are 64-bit, since a region can hold many pixels of up to 255 per channel.
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with saturation below 90 or value below 60 are skipped, so greys, white,
            // black and dark pixels add nothing to the mean. Only the coloured fill of a ball or
            // mark counts.
            if (c.hsvSaturation() < 90 || c.value() < 60)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // Eight coloured pixels or fewer count as no colour and give an invalid QColor, which hue
    // reads as '-'. This way a few scattered pixels do not pass for a ball.
    return n > 8 ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Sorts a colour into a letter by HSV hue. Red wraps around 0 (below 20 or from 330), green is
// 80–169, blue 190–254 and purple 255–329. Hues in the gaps (20–79, 170–189) give '?', and an
// invalid colour gives '-'. For example, hue 120 gives 'g'.
char hue(const QColor &c)
{
    if (!c.isValid())
        return '-';
    const int h = c.hsvHue();
    if (h < 20 || h >= 330)
        return 'r';
    if (h >= 80 && h < 170)
        return 'g';
    if (h >= 190 && h < 255)
        return 'b';
    if (h >= 255 && h < 330)
        return 'p';
    return '?';
}

// Each test gets its own environment, prompter, state and services. The view lives in a 1000×520
// placeholder inside a 1000×560 window.
class DistributionViewTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
    ViewServices services;
    QWidget window;
    QWidget *placeholder = nullptr;
    DistributionView *view = nullptr;
    // The store is built from state, so it has to be declared after state; members are constructed
    // in declaration order.
    ConditionStore store{state};

    void SetUp() override
    {
        window.resize(1000, 560);
        placeholder = new QWidget(&window);
        // The view is created inside this named placeholder, and tests resize the placeholder to
        // change the area the grid has.
        placeholder->setObjectName(QStringLiteral("TDBGrid_FenBu"));
        placeholder->setGeometry(0, 0, 1000, 520);
        view = new DistributionView(state, services, services.progress, placeholder);
        window.show();
        // Lets the show and the first layout finish before a test starts.
        QApplication::processEvents();
    }
    // The highest stored issue, passed to each build as its last issue.
    static qint32 latest() { return IssueQueries().getMaxQiHao(); }
    void build(bool showTip = true)
    {
        view->buildHaoMaFenBu(latest(), showTip);
        // Handles the events a build queues, so the grid's visibility, geometry and paint are
        // current before the checks.
        QApplication::processEvents();
    }
    QRect cellRect(int row, int column)
    {
        DistributionGrid *g = view->grid();
        // Scrolling first matters: visualRect of a cell out of view lies outside the viewport, and
        // a click or grab there would miss the cell.
        g->scrollTo(view->model()->index(row, column));
        return g->visualRect(view->model()->index(row, column));
    }
    void click(int row, int column, Qt::MouseButton button)
    {
        DistributionGrid *g = view->grid();
        const QPoint at = cellRect(row, column).center();
        // Press and release go straight to the viewport at the cell's centre, which is where the
        // grid takes its mouse input. The release reports no button still held.
        QMouseEvent press(QEvent::MouseButtonPress, at, g->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, g->viewport()->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &release);
    }
    char cellHue(int row, int column)
    {
        const QRect r = cellRect(row, column);
        // The cell rect is already in viewport coordinates after cellRect scrolled, so it indexes
        // the grabbed image directly. The grab also forces a fresh paint.
        return hue(saturatedColour(view->grid()->viewport()->grab().toImage(), r));
    }
};

TEST_F(DistributionViewTest, ABuildShowsTheWindowWithItsPickRow)
{
    const std::vector<StoredDraw> draws = insertRandomDraws(150, 5);
    // Starts from no picks. Number 3 is then set to 1, shown as '*' (drag), and number 9 to 2,
    // shown as '+' (bank).
    store.clearQianQuPick();
    store.writeValue(3, 1);
    store.writeValue(9, 2);
    build();

    DistributionGrid *g = view->grid();
    ASSERT_TRUE(g->isVisible());
    DistributionModel *m = view->model();
    // With 150 draws, 102 rows: the newest 101 draws (draws[49] to draws[149]) and the pick row
    // after them.
    ASSERT_EQ(m->rowCount(), 102);
    EXPECT_EQ(m->issueAt(0), draws[150 - 101].issue);
    // The pick row carries the issue after the newest draw.
    EXPECT_EQ(m->issueAt(101), draws.back().issue + 1);
    EXPECT_EQ(m->data(m->index(101, 3)).toString(), QStringLiteral("*"));
    EXPECT_EQ(m->data(m->index(101, 9)).toString(), QStringLiteral("+"));
    // Column 0 is the issue and columns 1 to 11 are the numbers; the four columns after them are
    // hidden.
    for (int c = 12; c <= 15; ++c)
        EXPECT_TRUE(g->isColumnHidden(c)) << c;
    for (int c = 0; c <= 11; ++c)
        EXPECT_FALSE(g->isColumnHidden(c)) << c;
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("期号"));
    EXPECT_EQ(m->headerData(11, Qt::Horizontal).toString(), QStringLiteral("11"));
    // The designed width, or the room of the widest issue when the font needs more.
    EXPECT_EQ(g->columnWidth(0), std::max(Controls::twipsToPxX(g, 1000), IssueWidth::cellPx(g)));
    EXPECT_EQ(g->columnWidth(1), Controls::twipsToPxX(g, 900));
    EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), Controls::twipsToPxY(g, 363));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 192));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    // The pick row is current and in view.
    EXPECT_EQ(g->currentIndex().row(), 101);
    EXPECT_TRUE(g->viewport()->rect().intersects(g->visualRect(m->index(101, 1))));
    // Progress counts the 101 draw rows only, not the pick row.
    EXPECT_EQ(services.progress.log, (QStringList{"start 101", "finish"}));

    // The tip, once in a run.
    ASSERT_EQ(prompter.records().size(), 1);
    const PromptRecord &tip = prompter.records().front();
    EXPECT_EQ(tip.text, kTipStart + QStringLiteral("\r\n\r\n[点击鼠标左键可以把号码设为“拖码”，点击右键可以把号码设为“胆码”，再次点击可取消选取]\r\n\r\n"));
    EXPECT_EQ(tip.icon, PromptIcon::Information);
    EXPECT_TRUE(tip.title.isEmpty());
    // Builds after the first, with or without showTip, add no prompt: the tip appears once per
    // run.
    build(true);
    build(false);
    EXPECT_EQ(prompter.records().size(), 1);

    // "显示全部": all 150 draws.
    services.latest100 = false;
    // With the whole history chosen: 150 draws plus the pick row.
    build(false);
    EXPECT_EQ(m->rowCount(), 151);
}

// Issues of ten digits, up to the highest there can be, show whole in the
// issue column, the pick row's next issue too, in the grid's font and in a
// larger one; in every row in view, at the end and at the start.
TEST_F(DistributionViewTest, TenDigitIssuesShowWhole)
{
    // One below the largest qint32, so the pick row's next issue is exactly the largest qint32 and
    // must still show.
    const qint32 highest = 2147483646;
    insertRandomDraws(149, 6, highest - 1000);
    TestEnv::insertDraw(highest, 1, 3, 5, 7, 9);
    DistributionGrid *g = view->grid();
    const QFont usual = g->font();
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 2);
    // Guards the third case: the larger font must really need more width, or that case would prove
    // nothing.
    ASSERT_GT(QFontMetrics(larger).horizontalAdvance(QStringLiteral("2147483647")),
              QFontMetrics(usual).horizontalAdvance(QStringLiteral("2147483647")));
    const struct {
        const char *what;
        QFont font;
        bool latest100;
    } cases[] = {
        {"the grid's font, the latest draws", usual, true},
        {"the grid's font, all draws", usual, false},
        {"a larger font, the latest draws", larger, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g->setFont(c.font);
        services.latest100 = c.latest100;
        build(false);
        DistributionModel *m = view->model();
        // The second-to-last row is the newest draw, since the pick row comes last.
        ASSERT_EQ(m->issueAt(m->rowCount() - 2), highest);
        // Read as a 64-bit value and compared with a 64-bit sum, so the check cannot overflow at
        // 2147483647.
        EXPECT_EQ(m->data(m->index(m->rowCount() - 1, 0)).toLongLong(), qint64(highest) + 1);
        // Checked first where the build left the view, at the pick row, and then again after
        // scrolling to the top.
        EXPECT_EQ(cutCells(g, 0).join(QLatin1Char(' ')).toStdString(), std::string());
        g->scrollToTop();
        EXPECT_EQ(cutCells(g, 0).join(QLatin1Char(' ')).toStdString(), std::string()) << "at the start";
        EXPECT_GE(g->columnWidth(0), Controls::twipsToPxX(g, 1000));
    }
}

TEST_F(DistributionViewTest, BallsInTheChosenColoursAndTheMarks)
{
    // A single draw, so row 0 is that draw and row 1 is the pick row.
    TestEnv::insertDraw(26010101, 1, 2, 6, 7, 11);
    store.clearQianQuPick();
    store.writeValue(4, 1);
    store.writeValue(5, 2);
    build(false);
    // Delivered: 1 red, 2 purple, 6 blue, 7 green; counts are grey text.
    EXPECT_EQ(cellHue(0, 1), 'r');
    EXPECT_EQ(cellHue(0, 2), 'p');
    EXPECT_EQ(cellHue(0, 6), 'b');
    EXPECT_EQ(cellHue(0, 7), 'g');
    EXPECT_EQ(cellHue(0, 3), '-');
    EXPECT_EQ(cellHue(1, 4), 'g');  // drag mark
    EXPECT_EQ(cellHue(1, 5), 'r');  // bank mark
    EXPECT_EQ(cellHue(1, 6), '-');  // no pick
    // A changed colour shows at the next paint.
    state.BallColorSet[1] = 2;
    view->grid()->viewport()->update();
    EXPECT_EQ(cellHue(0, 1), 'g');
}

TEST_F(DistributionViewTest, AnEmptyHistoryShowsNoGridAndNoTip)
{
    // With no draws, the build stops before the progress, the grid, the panel and the tip.
    build();
    EXPECT_FALSE(view->grid()->isVisible());
    EXPECT_FALSE(view->Frame_outPut()->isVisible());
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_TRUE(services.progress.log.isEmpty());
    // The first build with draws still shows it.
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    build();
    EXPECT_TRUE(view->grid()->isVisible());
    EXPECT_EQ(prompter.records().size(), 1);
}

TEST_F(DistributionViewTest, PickRowClicks)
{
    insertRandomDraws(20, 8);
    store.clearQianQuPick();
    build(false);
    DistributionModel *m = view->model();
    // The pick row is always the last row.
    const int pickRow = m->rowCount() - 1;

    // A left click sets 1 ('*'), a right click sets 2 ('+'), and a second click on a picked number
    // clears it to 0, whichever button is used.
    click(pickRow, 3, Qt::LeftButton);
    EXPECT_EQ(m->data(m->index(pickRow, 3)).toString(), QStringLiteral("*"));
    EXPECT_EQ(store.readValue(3), 1);
    click(pickRow, 4, Qt::RightButton);
    EXPECT_EQ(m->data(m->index(pickRow, 4)).toString(), QStringLiteral("+"));
    EXPECT_EQ(store.readValue(4), 2);
    // Clearing the selection keeps the selection highlight from tinting the cell, so only the red
    // bank mark is measured.
    view->grid()->clearSelection();
    EXPECT_EQ(cellHue(pickRow, 4), 'r');
    click(pickRow, 3, Qt::RightButton);
    EXPECT_EQ(m->data(m->index(pickRow, 3)).toString(), QString());
    EXPECT_EQ(store.readValue(3), 0);
    // Each of the three accepted clicks called each service once.
    EXPECT_EQ(services.calls.count(QStringLiteral("showChoseNumberTip")), 3);
    EXPECT_EQ(services.calls.count(QStringLiteral("refreshPickButtons")), 3);

    // Outside the pick row's number cells nothing changes.
    services.calls.clear();
    const QString before = m->data(m->index(pickRow - 1, 5)).toString();
    // Neither a draw row nor the pick row's issue column accepts a pick. The issue cell still
    // holds the next issue.
    click(pickRow - 1, 5, Qt::LeftButton);
    click(pickRow, 0, Qt::LeftButton);
    EXPECT_EQ(m->data(m->index(pickRow - 1, 5)).toString(), before);
    EXPECT_EQ(m->data(m->index(pickRow, 0)).toInt(), latest() + 1);
    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_EQ(store.readValue(5), 0);

    // A store error is shown and leaves cell and pick alone.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 过滤条件 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    click(pickRow, 6, Qt::LeftButton);
    EXPECT_EQ(m->data(m->index(pickRow, 6)).toString(), QString());
    ASSERT_FALSE(prompter.records().isEmpty());
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("locked")));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(services.calls.isEmpty()) << "a refused pick refreshes nothing";
}

TEST_F(DistributionViewTest, TheOutputPanelStandsOverTheGridsCorner)
{
    insertRandomDraws(150, 5);
    build(false);
    DistributionOutputPanel *panel = view->Frame_outPut();
    DistributionGrid *g = view->grid();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), Controls::twipsToPxX(panel, 2120));
    // The panel's right edge sits inside the grid's right edge by three quarters of a number
    // column's width, rounded.
    EXPECT_EQ(panel->x(), g->x() + g->width() - panel->width() - int(std::nearbyint(0.75 * g->columnWidth(1))));
    EXPECT_EQ(panel->y(), Controls::twipsToPxY(panel, 350));
    EXPECT_LE(panel->geometry().bottom(), view->height());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 128, 0));

    // Captions and tooltips of the statistics buttons.
    EXPECT_EQ(panel->cmmHaomayltj(0)->text(), QStringLiteral("单个号码遗漏统计"));
    EXPECT_EQ(panel->cmmHaomayltj(0)->toolTip(), QStringLiteral("统计单个号码的开出情况"));
    EXPECT_EQ(panel->cmmHaomayltj(9)->text(), QStringLiteral("任意10码组合遗漏"));
    EXPECT_EQ(panel->cmmHaomayltj(9)->toolTip(), QStringLiteral("统计任意10码组合的开出情况"));
    // Each button calls cmmHaomayltj_Click with its own index, giving ten calls in order.
    for (int i = 0; i <= 9; ++i)
        panel->cmmHaomayltj(i)->click();
    EXPECT_EQ(services.calls.size(), 10);
    EXPECT_EQ(services.calls.last(), QStringLiteral("cmmHaomayltj_Click(9)"));
    // No print and no HTML buttons.
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        EXPECT_FALSE(b->text().contains(QStringLiteral("打印")) || b->text().contains(QStringLiteral("HTML")));

    // The panel's own click explains the pick row.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("在表格的最后一行点击鼠标左键选为拖码、点击右键选为胆码、再次点击取消选号。"));
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Information);

    // Closed, it comes back with the next build.
    panel->Command_closeOutput()->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(g->isVisible());
    build(false);
    EXPECT_TRUE(panel->isVisible());

}

// The panel leaves the pick row free at every size of the grid's area and
// for every length of history: it stands above the row (moved up, its rows
// closer together, or scrolled) or, when the row stands high, below it.
TEST_F(DistributionViewTest, TheOutputPanelNeverCoversThePickRow)
{
    struct Case {
        int draws;
        QSize area;
        const char *what;
    };
    const Case cases[] = {
        {150, {1000, 700}, "room for the whole panel"},
        {150, {1000, 440}, "a little short: rows closer together"},
        {150, {1000, 300}, "short: the rows scroll"},
        {150, {560, 260}, "narrow and short: the grid scrolls sideways too"},
        {3, {1000, 520}, "three draws: the pick row stands high"},
        {1, {1000, 200}, "one draw in a short area"},
    };
    // Holds how many draws are stored, so each case inserts only the missing draws or deletes down
    // to the newest c.draws.
    int drawn = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.draws > drawn) {
            insertRandomDraws(c.draws - drawn, 40 + c.draws);
            drawn = c.draws;
        }
        if (c.draws < drawn) {
            Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 历史记录 WHERE 期号 NOT IN "
                                                    "(SELECT 期号 FROM 历史记录 ORDER BY 期号 DESC LIMIT ?)"),
                      {c.draws});
            // Reports the rewritten history, since the rows were deleted with raw SQL.
            DataChanges::working().wholeHistoryWritten();
            drawn = c.draws;
        }
        // The window stays 40 pixels taller than the area, as in SetUp.
        window.resize(c.area + QSize(0, 40));
        placeholder->resize(c.area);
        build(false);
        // At least the shown draws, at most 100 of them, plus the pick row.
        ASSERT_GE(view->model()->rowCount(), std::min(c.draws, 100) + 1);
        EXPECT_EQ(pickRowFaults(view).join(QLatin1Char('\n')).toStdString(), std::string());
        // The same after the area changes under a panel on show.
        placeholder->resize(c.area - QSize(0, 30));
        QApplication::processEvents();
        EXPECT_EQ(pickRowFaults(view).join(QLatin1Char('\n')).toStdString(), std::string()) << "after a resize";
    }
    // With room the panel keeps its designed height; short, it scrolls.
    placeholder->resize(1000, 700);
    insertRandomDraws(149, 3, 27010101);
    build(false);
    // With a 700-pixel area the panel keeps kHeight twips; at 260 pixels it scrolls and still must
    // leave the pick row free.
    EXPECT_EQ(view->Frame_outPut()->height(), Controls::twipsToPxY(view, DistributionOutputPanel::kHeight));
    EXPECT_FALSE(view->Frame_outPut()->isScrolled());
    placeholder->resize(1000, 260);
    QApplication::processEvents();
    EXPECT_TRUE(view->Frame_outPut()->isScrolled());
    EXPECT_EQ(pickRowFaults(view).join(QLatin1Char('\n')).toStdString(), std::string());
}

TEST_F(DistributionViewTest, SelectAllAndClearGoThroughThePickShortcuts)
{
    insertRandomDraws(20, 8);
    store.clearQianQuPick();
    build(false);
    view->Frame_outPut()->cmmtb_quanxuan()->click();
    // Select all writes 1 to every number from 1 to 11 and asks for a rebuild of the latest issue
    // without the tip.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(store.readValue(n), 1) << n;
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("完成，所有号码都已选取为拖码！"));
    EXPECT_TRUE(services.calls.contains(QStringLiteral("buildHaoMaFenBu(%1,0)").arg(latest())));
    view->Frame_outPut()->cmmtb_qingkong()->click();
    EXPECT_EQ(storedPicks(store.db(), 1, 1, 11), 0);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("完成，已清空所有号码的选取！"));
}

// Copies the pick states into an ordered map, so whole states compare with EXPECT_EQ and print
// sorted by ID.
std::map<int, int> picksOf(const ConditionStore &store)
{
    std::map<int, int> out;
    for (const auto &[id, v] : store.pickStates())
        out[id] = v;
    return out;
}

TEST_F(DistributionViewTest, PickShortcutsStoreRefreshRebuildAndConfirm)
{
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    TestEnv::insertDraw(26010102, 2, 3, 4, 5, 6);
    // Two draws, so every rebuild is asked for at 26010102. The prompter is cleared so the first
    // build's tip does not count.
    build(false);
    prompter.clear();
    const QString rebuild = QStringLiteral("buildHaoMaFenBu(26010102,0)");
    struct Case {
        const char *what;
        std::map<int, int> before;  // ID -> value
        bool selectAll;
        std::map<int, int> after;   // the rows that differ from before
        QString message;
        qint64 total;
    };
    // 462 is C(11,5): the five-number tickets from eleven drag numbers with no bank. After a clear
    // the total is 0.
    const std::vector<Case> cases = {
        {"select all turns bank numbers into drag numbers", {{3, 2}, {7, 2}, {9, 0}}, true, {{3, 1}, {7, 1}, {9, 1}},
         QStringLiteral("完成，所有号码都已选取为拖码！"), 462},
        {"select all leaves IDs above 11 and the back zone", {{12, 2}, {40, 1}, {101, 2}, {1, 0}}, true, {{1, 1}},
         QStringLiteral("完成，所有号码都已选取为拖码！"),
         462 /* 12 stays a bank number, but no number of the game: it counts for nothing, as in the expansion */},
        {"clear removes drag and bank numbers below 40", {{3, 2}, {12, 1}, {39, 2}, {40, 1}, {101, 2}}, false,
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {39, 0}},
         QStringLiteral("完成，已清空所有号码的选取！"), 0},
    };
    DistributionOutputPanel *panel = view->Frame_outPut();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 1 to 11 written as 1, then its before values, so no case inherits
        // another's picks.
        store.setTiaoJianValues(1, 11, 1);
        for (const auto &[id, v] : c.before)
            store.writeValue(id, v);
        // The expected state is the full state before the click with only the listed IDs changed.
        // Any other ID, such as 40 or 101, must stay as it was.
        std::map<int, int> expected = picksOf(store);
        for (const auto &[id, v] : c.after)
            expected[id] = v;
        prompter.clear();
        services.calls.clear();
        services.tips.clear();

        (c.selectAll ? panel->cmmtb_quanxuan() : panel->cmmtb_qingkong())->click();

        EXPECT_EQ(picksOf(store), expected);
        ASSERT_EQ(prompter.records().size(), 1);
        EXPECT_EQ(prompter.lastMessage(), c.message);
        EXPECT_EQ(prompter.records().first().icon, PromptIcon::Information);
        EXPECT_EQ(prompter.records().first().title, QString());
        // Exactly two calls, in this order: refresh the buttons, then rebuild.
        EXPECT_EQ(services.calls, (QStringList{QStringLiteral("refreshPickButtons"), rebuild}));
        EXPECT_EQ(state.ZuHeZongShu, c.total);
        // The tip text is set once, to what the store reports after the click.
        EXPECT_EQ(services.tips, QStringList{store.showChoseNumberTip()}) << "the pick tip follows";
    }
}

TEST_F(DistributionViewTest, AFailedPickShortcutShowsItsErrorAndLeavesEveryPick)
{
    insertRandomDraws(20, 8);
    build(false);
    DistributionOutputPanel *panel = view->Frame_outPut();
    for (bool selectAll : {true, false}) {
        SCOPED_TRACE(selectAll);
        store.clearQianQuPick();
        store.writeValue(2, 2);
        store.writeValue(5, 1);
        // The write of number 7 fails half-way through the rows.
        Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER fail7 BEFORE UPDATE ON 过滤条件 WHEN NEW.ID=7 "
                                                "BEGIN SELECT RAISE(ABORT, '磁盘写入失败'); END"));
        const std::map<int, int> before = picksOf(store);
        prompter.clear();
        services.calls.clear();

        (selectAll ? panel->cmmtb_quanxuan() : panel->cmmtb_qingkong())->click();

        EXPECT_EQ(picksOf(store), before);
        ASSERT_EQ(prompter.records().size(), 1);
        EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("磁盘写入失败"))) << prompter.lastMessage().toStdString();
        EXPECT_EQ(prompter.records().first().icon, PromptIcon::Critical);
        // The buttons are repainted from the store; no rebuild of the distribution.
        EXPECT_EQ(services.calls, QStringList{QStringLiteral("refreshPickButtons")});
        // The state holds one drag and one bank number, which makes a total of 0.
        EXPECT_EQ(state.ZuHeZongShu, 0) << "one drag and one bank number";
        // Dropped so the next pass can create a trigger of the same name again.
        Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER fail7"));
    }
}

TEST_F(DistributionViewTest, ARebuildAskedForDuringABuildFollowsIt)
{
    insertRandomDraws(50, 3);
    int builds = 0;
    // Runs only at value 1 of the first build (builds++ is 0 just once). It adds a draw and asks
    // for a rebuild while that build is still running.
    services.progress.onValue = [&](int value) {
        // A user action while the first build lets events through.
        if (value == 1 && builds++ == 0) {
            TestEnv::insertDraw(27010101, 1, 2, 3, 4, 5);
            view->buildHaoMaFenBu(27010101, false);
        }
    };
    build(false);
    // The first build finishes over 50 rows before the asked-for one runs over 51. Neither
    // overlaps the other, and the rebuild is not lost.
    EXPECT_EQ(services.progress.log, (QStringList{"start 50", "finish", "start 51", "finish"}));
    EXPECT_EQ(view->model()->issueAt(view->model()->rowCount() - 2), 27010101);
}

TEST_F(DistributionViewTest, AFailedBuildIsShownAndLeavesTheGridHidden)
{
    insertRandomDraws(20, 8);
    // Every insert into the distribution table aborts, so the build fails partway.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 号码分布 BEGIN SELECT RAISE(ABORT, 'disk I/O'); END"));
    build(true);
    EXPECT_FALSE(view->grid()->isVisible());
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("disk I/O")));
    EXPECT_EQ(prompter.records().front().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(prompter.records().front().title.isEmpty());
    // The progress is finished even though the build failed.
    EXPECT_EQ(services.progress.log.last(), QStringLiteral("finish"));
}

// ---------------------------------------------------------------------------
// The ball-colour page

class BallColourPageTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
    ViewServices services;
    QWidget page;
    BallColorFrame *frame = nullptr;

    void SetUp() override
    {
        page.resize(640, 400);
        frame = new BallColorFrame(state, services, &page);
        // Places the frame on the page before it is shown, so the grabs use its laid-out size.
        Controls::place(frame, 120, 120, 8775, 5295);
        page.show();
        QApplication::processEvents();
    }
    static int stored(int n)
    {
        // Reads the colour index stored for ball n from the BallColor table.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 基本号 FROM BallColor WHERE 号码=?"), {n}).toInt();
    }
    char ballHue(int n)
    {
        BallButton *b = frame->Img_Bred(n);
        // Grabs the whole ball button and measures its coloured pixels.
        return hue(saturatedColour(b->grab().toImage(), b->rect()));
    }
};

TEST_F(BallColourPageTest, AColourThenABall)
{
    // The page starts with tag "0" and option 0 checked; ball 2 starts purple.
    EXPECT_EQ(frame->tag(), QStringLiteral("0"));
    EXPECT_TRUE(frame->Option_setBallColor(0)->isChecked());
    EXPECT_EQ(ballHue(2), 'p');

    frame->Option_setBallColor(2)->click();
    EXPECT_EQ(frame->tag(), QStringLiteral("2"));
    // The click stores the chosen colour in the table and in state, repaints the ball green, and
    // reports the change once.
    QTest::mouseClick(frame->Img_Bred(2), Qt::LeftButton);
    EXPECT_EQ(stored(2), 2);
    EXPECT_EQ(state.BallColorSet[2], 2);
    EXPECT_EQ(ballHue(2), 'g');
    EXPECT_EQ(services.calls, (QStringList{"ballColoursChanged"}));

    // Purple, which the instructions name, is offered; grey is not.
    ASSERT_NE(frame->Option_setBallColor(4), nullptr);
    EXPECT_EQ(frame->Option_setBallColor(4)->text(), QStringLiteral("紫色"));
    // There is no option at index 3, so the options offered are not a run of consecutive indices.
    EXPECT_EQ(frame->Option_setBallColor(3), nullptr);
    frame->Option_setBallColor(4)->click();
    QTest::mouseClick(frame->Img_Bred(10), Qt::LeftButton);
    EXPECT_EQ(stored(10), 4);
    EXPECT_EQ(ballHue(10), 'p');
}

TEST_F(BallColourPageTest, WithoutAChoiceABallTurnsRed)
{
    // With no option clicked the tag stays "0", so the ball gets 0 and turns red.
    QTest::mouseClick(frame->Img_Bred(6), Qt::LeftButton);
    EXPECT_EQ(stored(6), 0);
    EXPECT_EQ(ballHue(6), 'r');
}

TEST_F(BallColourPageTest, ABallWithoutItsRowSaysSo)
{
    // Removing ball 7's row makes the save fail. The message names 07, the state keeps its old
    // value and no service is told.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM BallColor WHERE 号码=7"));
    frame->Option_setBallColor(1)->click();
    QTest::mouseClick(frame->Img_Bred(7), Qt::LeftButton);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("号码球颜色表中没有号码07，颜色未能保存。"));
    EXPECT_EQ(state.BallColorSet[7], 2);
    EXPECT_TRUE(services.calls.isEmpty());
}

TEST_F(BallColourPageTest, Screenshot)
{
    frame->grab().save(testOutputPath(QStringLiteral("ball-colour-page.png")));
    // Nothing of the page lies outside the frame.
    for (QWidget *w : frame->Frame_BallColor_sub()->findChildren<QWidget *>())
        EXPECT_TRUE(frame->Frame_BallColor_sub()->rect().contains(w->geometry())) << w->objectName().toStdString();
}

}  // namespace
