// The chart panel in a window over a history of real draws: what each tab
// shows, the zoom, the scroll bars, the mouse wheel while the body has the
// focus, the redraw button and the ratio grid; pictures of each chart kind
// at two zoom levels and of the ratio grid go into the test output.
#include "ChartsFixture.h"
#include "ScriptedPrompter.h"
#include "WaitFor.h"

#include "charts/RatioGridModel.h"
#include "charts/TrendChart.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/PictureBox.h"
#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"
#include "indicators/HistoryIndicatorPass.h"
#include "store/AppState.h"
#include "widgets/Controls.h"
#include "QuietWindow.h"
#include "WholePass.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QDialog>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <random>

namespace {

// The main window as the panel sees it: redraws go back to the panel with
// the selected tab's caption.
class PanelServices : public QuietServices {
public:
    ChartPanel *panel = nullptr;
    QString caption;
    int draws = 0;
    void drawTiaoJianChart() override
    {
        ++draws;
        panel->drawTiaoJianChart(caption);
    }
};

class ChartPanelTest : public ChartsFixture {
protected:
    ScriptedPrompter prompter;
    PanelServices panelServices;
    QWidget window;
    ChartPanel *panel = nullptr;

    void SetUp() override
    {
        ChartsFixture::SetUp();
        window.resize(860, 330);
        panel = new ChartPanel(state, panelServices, &window);
        panel->setGeometry(0, 20, 840, 293);
        panelServices.panel = panel;
        // The settings the footers repeat: sums 22 to 38, AC values 4 to 6,
        // the head forms 3,2 and 4,1.
        ConditionStore store(state);
        allowOnly(store, {1000, 1170}, 1022, 1038);
        allowOnly(store, {3600, 3630}, 3604, 3606);
        const IdRange headForms = *IdMap::blockOfCondition(42);
        allowOnly(store, headForms, headForms.first, headForms.first + 1);
        window.show();
    }

    // The IDs first..last of the block allowed, the rest of it not.
    static void allowOnly(ConditionStore &store, IdRange block, int first, int last)
    {
        store.setTiaoJianValues(block.first, block.last, 0);
        store.setTiaoJianValues(first, last, 1);
    }

    // count draws of random numbers, with every indicator computed.
    static void putHistory(int count)
    {
        std::mt19937 rng(20261212);
        Transaction t(Sql::mainDb());
        for (int i = 0; i < count; ++i) {
            std::array<int, 11> pool{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
            std::shuffle(pool.begin(), pool.end(), rng);
            std::sort(pool.begin(), pool.begin() + 5);
            TestEnv::insertDraw(26010001 + i, pool[0], pool[1], pool[2], pool[3], pool[4]);
        }
        t.commit();
        passOverWholeHistory();
    }

    bool draw(const QString &caption)
    {
        panelServices.caption = caption;
        const bool ok = panel->drawTiaoJianChart(caption);
        QCoreApplication::processEvents();
        return ok;
    }
    int twipsY(int px) const { return int(std::lround(Controls::pxToTwipsY(panel, px))); }
    void save(const QString &file) { EXPECT_TRUE(window.grab().save(testOutputPath(file))); }
};

TEST_F(ChartPanelTest, EachKindOfTab)
{
    putHistory(60);
    ASSERT_TRUE(draw(QStringLiteral("和值过滤")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Frame_PICshow()->isVisible());
    EXPECT_FALSE(panel->TDBGrid_jioubi()->isVisible());
    EXPECT_TRUE(panel->PICshow()->isVisible());
    EXPECT_FALSE(panel->ProgressBar_HaoMafenbu()->isVisible());
    EXPECT_EQ(panel->dispatcher().lastBody().rows, 60);

    ASSERT_TRUE(draw(QStringLiteral("奇偶比")));
    EXPECT_TRUE(panel->TDBGrid_jioubi()->isVisible());
    EXPECT_EQ(panel->ratioGridModel()->rowCount(), 60);
    // The grid covers the chart frame.
    EXPECT_EQ(panel->TDBGrid_jioubi()->geometry(), panel->Frame_PICshow()->geometry());

    ASSERT_TRUE(draw(QStringLiteral("选取号码")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->Frame_PICshow()->isVisible());
    EXPECT_FALSE(panel->TDBGrid_jioubi()->isVisible());

    ASSERT_TRUE(draw(QStringLiteral("缩水设置")));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// While the program waits for input, the body's picture for the first chart
// is made ready at the size the chart gives it (its rows capped, so a long
// history is no larger), and the chart draws on it as on a cleared one.
TEST_F(ChartPanelTest, TheFirstChartFindsItsPictureReady)
{
    for (const int draws : {60, 250}) {
        SCOPED_TRACE(draws);
        TestEnv::clearHistory();
        putHistory(draws);
        ChartPanel fresh(state, panelServices, &window);
        fresh.setGeometry(0, 20, 840, 293);
        fresh.show();
        panelServices.panel = &fresh;
        PictureBox *body = fresh.PICshow();
        ASSERT_TRUE(waitFor([&] { return body->preparedSize().isValid(); }));
        const QSize prepared = body->preparedSize();
        EXPECT_GT(prepared.height(), body->QWidget::height());

        panelServices.caption = QStringLiteral("和值过滤");
        ASSERT_TRUE(fresh.drawTiaoJianChart(panelServices.caption));
        EXPECT_EQ(fresh.dispatcher().lastBody().rows, std::min(draws, TrendChart::kMaxRows));
        EXPECT_EQ(body->image().size(), prepared);
        EXPECT_FALSE(body->preparedSize().isValid());
        // The same drawing as the next one, on the picture cleared by the chart.
        const QImage first = body->image().copy();
        ASSERT_TRUE(fresh.drawTiaoJianChart(panelServices.caption));
        EXPECT_EQ(body->image(), first);
        panelServices.panel = panel;
    }
}

// A panel built while a modal window is up (the login, a box of the start)
// prepares its picture once the window has gone.
TEST_F(ChartPanelTest, APictureWaitsForAModalWindowAndIsPreparedAfterIt)
{
    TestEnv::clearHistory();
    putHistory(60);
    QDialog login(&window);
    login.setModal(true);
    login.show();
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    PanelServices own;
    AppState ownState;
    ChartPanel fresh(ownState, own, &window);
    fresh.setGeometry(0, 20, 840, 293);
    fresh.show();
    PictureBox *body = fresh.PICshow();
    // The panel has looked and waits for the window to go, instead of
    // preparing its picture a slice after the other.
    ASSERT_TRUE(waitFor([&] { return body->preparedSize().isValid() || fresh.pictureWaitsForQuiet(); }));
    EXPECT_FALSE(body->preparedSize().isValid()) << "nothing prepared under a modal window";
    login.close();
    EXPECT_TRUE(waitFor([&] { return body->preparedSize().isValid(); }));
}

TEST_F(ChartPanelTest, TallBodyHangsFromTheFrameBottomWithItsBar)
{
    putHistory(80);
    ASSERT_TRUE(draw(QStringLiteral("跨度过滤")));
    QScrollBar *bar = panel->VScroll_PICshow_V();
    ASSERT_TRUE(bar->isVisible());
    const ChartFrameLayout &l = panel->frameLayout();
    const int overhang = twipsY(panel->PICshow()->QWidget::height()) - twipsY(panel->height());
    EXPECT_NEAR(l.vertical().maximum, overhang / 20.0, 1);
    EXPECT_EQ(bar->maximum(), l.vertical().maximum);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The latest rows in view: the body's bottom edge on the frame's.
    EXPECT_NEAR(panel->PICshow()->geometry().bottom(), panel->Frame_PICshow()->geometry().bottom(), 2);

    // The bar moves the body 20 twips a unit; the head strip stays.
    const int headTop = panel->PIC_HeadTable()->y();
    bar->setValue(0);
    EXPECT_NEAR(panel->PICshow()->y(), 0, 2);
    EXPECT_EQ(panel->PIC_HeadTable()->y(), headTop);
    bar->setValue(bar->maximum() - 30);
    EXPECT_EQ(panel->frameLayout().placement().bodyTop, panel->frameLayout().baseTop() + 600);

    // Few draws fit the frame: no bar, body at the top.
    TestEnv::clearHistory();
    putHistory(3);
    ASSERT_TRUE(draw(QStringLiteral("跨度过滤")));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(panel->PICshow()->y(), 0);
}

TEST_F(ChartPanelTest, WheelScrollsWhileTheBodyHasTheFocus)
{
    putHistory(120);
    ASSERT_TRUE(draw(QStringLiteral("AC值")));
    QScrollBar *bar = panel->VScroll_PICshow_V();
    const int end = bar->maximum();
    ASSERT_GT(end, 30);

    auto notch = [&](QWidget *over, int delta) {
        QWheelEvent ev(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &ev);
    };
    // Without the focus the wheel does nothing to the chart.
    notch(panel->PICshow(), 120);
    EXPECT_EQ(bar->value(), end);

    // Focus gained (twice: installed once); a notch away from the user anywhere in the window.
    panel->PICshow_GotFocus();
    panel->PICshow_GotFocus();
    EXPECT_TRUE(panel->wheelScrolling());
    notch(panel->PIC_HeadTable(), 120);
    EXPECT_EQ(bar->value(), end - 10);
    notch(&window, 240);
    EXPECT_EQ(bar->value(), end - 30);
    // Toward the user, in halves of a notch.
    notch(panel->PICshow(), -60);
    EXPECT_EQ(bar->value(), end - 30);
    notch(panel->PICshow(), -60);
    EXPECT_EQ(bar->value(), end - 20);
    // Clamped at the end.
    for (int i = 0; i < 5; ++i)
        notch(panel->PICshow(), -120);
    EXPECT_EQ(bar->value(), end);

    // The mouse over the top strip ends it; so does a focus loss, in any order.
    panel->Pic_mainTop_MouseMove();
    EXPECT_FALSE(panel->wheelScrolling());
    notch(panel->PICshow(), 120);
    EXPECT_EQ(bar->value(), end);
    panel->PICshow_LostFocus();
    panel->endWheelScrolling();
    EXPECT_FALSE(panel->wheelScrolling());
    panel->PICshow_GotFocus();
    notch(panel->PICshow(), 120);
    EXPECT_EQ(bar->value(), end - 10);
    panel->PICshow_LostFocus();
    EXPECT_FALSE(panel->wheelScrolling());

    // Through the real focus: a click on the body gives it.
    window.activateWindow();
    panel->PICshow()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(panel->wheelScrolling());
    panel->PICshow()->clearFocus();
    EXPECT_FALSE(panel->wheelScrolling());
}

TEST_F(ChartPanelTest, ZoomChangesTheFontWithinItsBounds)
{
    putHistory(50);
    ASSERT_TRUE(draw(QStringLiteral("和值过滤")));
    PictureBox *head = panel->PIC_HeadTable();
    PictureBox *body = panel->PICshow();
    const int rowHeight12 = body->QWidget::height();

    panel->PICshow_DblClick();
    EXPECT_EQ(head->fontSize(), 14);
    EXPECT_EQ(body->fontSize(), 14);
    EXPECT_GT(body->QWidget::height(), rowHeight12);
    // Zoom ends with the latest draws in view.
    EXPECT_EQ(panel->VScroll_PICshow_V()->value(), panel->VScroll_PICshow_V()->maximum());
    panel->PICshow_DblClick();
    panel->PICshow_DblClick();
    panel->PICshow_DblClick();  // 20
    panel->PICshow_DblClick();  // 22, drawn at 20
    EXPECT_EQ(head->fontSize(), 20);
    EXPECT_EQ(body->fontSize(), 20);

    for (int i = 0; i < 20; ++i)
        panel->PICshow_MouseDown(Qt::RightButton);
    EXPECT_EQ(head->fontSize(), 6);
    // Only the right button zooms out.
    panel->PICshow_MouseDown(Qt::LeftButton);
    EXPECT_EQ(head->fontSize(), 6);
    EXPECT_EQ(panelServices.draws, 25);
}

TEST_F(ChartPanelTest, RedrawButtonWaitsForAChangeOfAllowedValues)
{
    putHistory(10);
    ASSERT_TRUE(draw(QStringLiteral("和值过滤")));
    QPushButton *redraw = panel->Command_reDraw();
    // Off and out of the way of the chart until a condition's allowed values change.
    EXPECT_FALSE(redraw->isEnabled());
    EXPECT_FALSE(redraw->isVisible());
    panel->chartSettingChanged();
    EXPECT_TRUE(redraw->isEnabled());
    EXPECT_TRUE(redraw->isVisible());
    // Centred vertically, from the middle of the frame.
    EXPECT_EQ(redraw->x(), panel->width() / 2);
    EXPECT_NEAR(redraw->y() + redraw->height() / 2.0, panel->height() / 2.0, 1);
    save(QStringLiteral("chart-redraw-offered.png"));
    ConditionStore store(state);
    allowOnly(store, {1000, 1170}, 1030, 1030);
    redraw->click();
    EXPECT_FALSE(redraw->isEnabled());
    EXPECT_EQ(panelServices.draws, 1);
}

TEST_F(ChartPanelTest, RatioGridReadsAPageAndMoreOnScrolling)
{
    putHistory(700);
    ASSERT_TRUE(draw(QStringLiteral("和值过滤")));
    ASSERT_TRUE(draw(QStringLiteral("大小比")));
    QTableView *grid = panel->TDBGrid_jioubi();
    EXPECT_EQ(panel->ratioGridModel()->rowCount(), RatioGridModel::kPageRows);
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(panel->ratioGridModel()->rowCount(), RatioGridModel::kPageRows);
    save(QStringLiteral("chart-ratio-grid.png"));
}

// Each chart kind at the designed font and zoomed in to the largest drawn
// size, on a history of 200 and more draws: the head strip over the body,
// the latest rows and the footer in view.
TEST_F(ChartPanelTest, Screenshots)
{
    putHistory(230);
    struct Shot {
        QString caption, file;
    };
    const QList<Shot> shots = {
        {"和值过滤", "sum"},       {"最大间距", "largest-gap"}, {"AC值", "ac"},     {"温度值10", "temperature10"},
        {"连 号", "runs"},         {"头数设置", "head-form"},   {"尾数设置", "tail-form"},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.caption.toStdString());
        for (PictureBox *p : {panel->PIC_HeadTable(), panel->PICshow()})
            p->setFontSize(12);
        ASSERT_TRUE(draw(s.caption));
        save(QStringLiteral("chart-%1-12pt.png").arg(s.file));
        for (int i = 0; i < 4; ++i)
            panel->PICshow_DblClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->PICshow()->fontSize(), 20);
        save(QStringLiteral("chart-%1-20pt.png").arg(s.file));
        // The top of the chart, scrolled up.
        panel->VScroll_PICshow_V()->setValue(0);
        QCoreApplication::processEvents();
        save(QStringLiteral("chart-%1-20pt-top.png").arg(s.file));
    }
    // Zoomed out to the smallest size.
    for (int i = 0; i < 20; ++i)
        panel->PICshow_MouseDown(Qt::RightButton);
    EXPECT_EQ(panel->PICshow()->fontSize(), 6);
    QCoreApplication::processEvents();
    save(QStringLiteral("chart-tail-form-6pt.png"));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

}  // namespace
