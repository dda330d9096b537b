#include "widgets/BarChartLayout.h"
#include "widgets/BarProgress.h"
#include "widgets/JinDuProgress.h"
#include "widgets/JinDuState.h"
#include "widgets/MyJinDuCTL.h"
#include "widgets/UserControlChart.h"
#include "widgets/Controls.h"
#include "TestTicks.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// ----- Progress control with stop button -----

struct JinDuCase {
    const char *name;
    std::function<void(JinDuState &)> steps;
    qint32 min, max, value;      // members after the steps
    qint32 barValue;             // what the bar shows
    const char *shown;           // LabelJindu
    const char *shownMax;        // LabelJinduAll
};

TEST(JinDuState, BoundsClampEachOtherAndTheValueIsShownClamped)
{
    const JinDuCase cases[] = {
        {"empty range shows 0", [](JinDuState &s) { s.setValueJindu(37); }, 0, 0, 37, 0, "0", "0"},
        {"min above max takes max",
         [](JinDuState &s) {
             s.setMaxJindu(20);
             s.setMinJindu(50);
         },
         20, 20, 0, 0, "0", "0"},
        {"max below min takes min",
         [](JinDuState &s) {
             s.setMaxJindu(30);
             s.setMinJindu(20);
             s.setMaxJindu(10);
         },
         20, 20, 0, 0, "0", "0"},
        {"value above max",
         [](JinDuState &s) {
             s.setMaxJindu(100);
             s.setValueJindu(120);
         },
         0, 100, 120, 100, "100", "100"},
        {"value below min",
         [](JinDuState &s) {
             s.setMaxJindu(100);
             s.setMinJindu(10);
             s.setValueJindu(-5);
         },
         10, 100, -5, 10, "10", "100"},
        {"max label follows only a value",
         [](JinDuState &s) {
             s.setMaxJindu(100);
             s.setValueJindu(5);
             s.setMaxJindu(200);
         },
         0, 200, 5, 5, "5", "100"},
    };
    for (const JinDuCase &k : cases) {
        JinDuState s;
        k.steps(s);
        EXPECT_EQ(s.minJindu, k.min) << k.name;
        EXPECT_EQ(s.maxJindu, k.max) << k.name;
        EXPECT_EQ(s.ValueJindu, k.value) << k.name;
        EXPECT_EQ(s.surface.barValue, k.barValue) << k.name;
        EXPECT_EQ(s.surface.labelJindu, QString::fromLatin1(k.shown)) << k.name;
        EXPECT_EQ(s.surface.labelJinduAll, QString::fromLatin1(k.shownMax)) << k.name;
    }
}

TEST(MyJinDuCTL, StopButtonRequestsAStopAndGoesGrey)
{
    MyJinDuCTL c;
    EXPECT_EQ(c.tipTxt(), QStringLiteral("正在下载数据，请稍候。。。"));
    c.setStopEnabled(true);
    c.stopButton()->click();
    EXPECT_TRUE(c.Tingzhi());
    EXPECT_FALSE(c.stopButton()->isEnabled());
    // Enabling the button again does not clear the request.
    c.setStopEnabled(true);
    EXPECT_TRUE(c.stopButton()->isEnabled());
    EXPECT_TRUE(c.Tingzhi());
    c.setTingzhi(false);
    EXPECT_FALSE(c.Tingzhi());
}

TEST(MyJinDuCTL, KeepsItsSizeAndShowsTheClampedValue)
{
    QWidget parent;
    auto *c = new MyJinDuCTL(&parent);
    const QSize own(Controls::twipsToPxX(c, 4500), Controls::twipsToPxY(c, 1230));
    EXPECT_EQ(c->size(), own);
    c->resize(900, 20);
    c->setGeometry(5, 5, 10, 400);
    EXPECT_EQ(c->size(), own);

    c->setMaxJindu(100);
    c->setValueJindu(120);
    EXPECT_EQ(c->ValueJindu(), 120);
    EXPECT_EQ(c->bar()->value(), 100);
    EXPECT_EQ(c->labelJindu()->text(), QStringLiteral("100"));
    EXPECT_EQ(c->labelJinduAll()->text(), QStringLiteral("100"));

    QSignalSpy shown(c, &MyJinDuCTL::Show);
    parent.show();
    c->show();
    EXPECT_EQ(shown.count(), 1);
}

TEST(JinDuProgress, ALongRunShowsItsProgressAndReadsTheStopButton)
{
    HandTicks ticks;
    QWidget parent;
    auto *c = new MyJinDuCTL(&parent);
    c->hide();
    JinDuProgress p(*c);
    p.setText(QStringLiteral("正在统计，请稍候．．．"));
    p.start(330);
    EXPECT_FALSE(c->isHidden());
    EXPECT_EQ(c->maxJindu(), 330);
    EXPECT_EQ(c->tipTxt(), QStringLiteral("正在统计，请稍候．．．"));
    // Values repaint once an interval, not one by one.
    p.setValue(54);
    EXPECT_EQ(c->labelJindu()->text(), QStringLiteral("0"));
    ticks.now += Throttle::kIntervalMs;
    p.setValue(55);
    EXPECT_EQ(c->labelJindu()->text(), QStringLiteral("55"));
    EXPECT_FALSE(p.stopRequested());
    c->stopButton()->click();
    EXPECT_TRUE(p.stopRequested());
    // The control ends on the last value.
    p.setValue(56);
    p.finish();
    EXPECT_TRUE(c->isHidden());
    EXPECT_EQ(c->ValueJindu(), 56);
    EXPECT_EQ(c->labelJindu()->text(), QStringLiteral("56"));
    // A new run starts without the old request.
    p.start(10);
    EXPECT_FALSE(p.stopRequested());
}

// A stop asked for while a value still waits for its repaint is seen at once,
// by the run's next look, not with the repaint; the stop button is live then.
TEST(JinDuProgress, AStopWhileAValueWaitsIsSeenAtOnce)
{
    HandTicks ticks;
    {
        QWidget parent;
        auto *c = new MyJinDuCTL(&parent);
        JinDuProgress p(*c);
        p.start(330);
        ticks.now += Throttle::kIntervalMs;
        p.setValue(54);
        ASSERT_EQ(c->labelJindu()->text(), QStringLiteral("54"));
        p.setValue(80);
        ASSERT_EQ(c->labelJindu()->text(), QStringLiteral("54")) << "the value is to wait";
        EXPECT_FALSE(p.stopRequested());
        ASSERT_TRUE(c->stopButton()->isEnabled());
        c->stopButton()->click();
        EXPECT_TRUE(p.stopRequested());
        EXPECT_TRUE(c->Tingzhi());
        // The run stops there; the control still ends on its last value.
        p.finish();
        EXPECT_EQ(c->labelJindu()->text(), QStringLiteral("80"));
        EXPECT_TRUE(p.stopRequested());
    }
    {
        bool userStop = false;
        QProgressBar bar;
        BarProgress p(bar, {}, &userStop);
        p.start(330);
        ticks.now += Throttle::kIntervalMs;
        p.setValue(54);
        ASSERT_EQ(bar.value(), 54);
        p.setValue(80);
        ASSERT_EQ(bar.value(), 54) << "the value is to wait";
        EXPECT_FALSE(p.stopRequested());
        userStop = true;
        EXPECT_TRUE(p.stopRequested());
        p.finish();
        EXPECT_EQ(bar.value(), 80);
        EXPECT_TRUE(p.stopRequested());
    }
}

TEST(JinDuProgress, TheStopRequestIsTheFlagTheControlWasGiven)
{
    bool userStop = false;
    QWidget parent;
    auto *c = new MyJinDuCTL(&parent);
    c->setStopFlag(userStop);
    JinDuProgress p(*c);
    p.start(5);
    c->stopButton()->click();
    EXPECT_TRUE(userStop);
    EXPECT_TRUE(p.stopRequested());
    EXPECT_TRUE(c->Tingzhi());
    // A new run clears it; a stop set elsewhere (another button, the session
    // end) is seen by the control and the run alike.
    p.start(5);
    EXPECT_FALSE(userStop);
    userStop = true;
    EXPECT_TRUE(c->Tingzhi());
    EXPECT_TRUE(p.stopRequested());

    QProgressBar bar;
    EXPECT_FALSE(BarProgress(bar, {}).stopRequested());
    EXPECT_TRUE(BarProgress(bar, {}, &userStop).stopRequested());
}

// A display shown again at every step of a run is raised only when a visible
// sibling above it covers part of it; what one sees is the same.
TEST(Controls, RaiseIfCoveredRaisesOnlyOverWhatCoversIt)
{
    const struct {
        const char *what;
        QRect above;
        bool visible;
        bool raised;
    } cases[] = {
        {"an overlapping sibling above", {50, 0, 100, 20}, true, true},
        {"a sibling beside it", {120, 0, 100, 20}, true, false},
        {"a hidden sibling over it", {0, 0, 100, 20}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.resize(300, 100);
        auto *w = new QWidget(&parent);
        w->setGeometry(0, 0, 100, 20);
        auto *above = new QWidget(&parent);
        above->setGeometry(c.above);
        parent.show();
        above->setVisible(c.visible);
        Controls::raiseIfCovered(*w);
        EXPECT_EQ(parent.children().last() == w, c.raised);
    }
}

// ----- Single-bar chart -----

// A caption 100 twips wide per point of font size, 20 twips high per point.
BarChartLayout::Measure linear() { return [](int size) { return QSizeF(100.0 * size, 20.0 * size); }; }

TEST(BarChartLayout, DrawsTheBarAsTheShareOfValueInMax)
{
    const struct {
        const char *name;
        float W;
        qint32 max, value;
        int captionFont, valueFont;
        double barHeight;
        bool darkRed;
    } cases[] = {
        // W 1200: the caption first reaches it at 12 points, drawn at 9.
        // caption top 2000 - 180 - 100 = 1720, line top 1720 - 30 - 50 = 1640.
        {"half is dark red", 1200, 10, 5, 9, 8, 820, true},
        {"below half is light blue", 1200, 10, 4, 9, 8, 656, false},
        {"above max fills the height", 1200, 10, 15, 9, 8, 1640, true},
        {"max 0 gives 1 twip, 0 >= 0 is dark red", 1200, 0, 0, 9, 8, 1, true},
        {"value 0 gives 1 twip", 1200, 10, 0, 9, 8, 1, false},
        // Narrower than the caption at 8 points: font 5, value font at least 8.
        {"narrow control", 500, 10, 5, 5, 8, 0, true},
        // Wider than the caption at 20 points: 17.
        {"wide control", 2500, 10, 5, 17, 15, 0, true},
    };
    for (const auto &k : cases) {
        const BarChartLayout l = BarChartLayout::Draw(k.W, 2000, k.max, k.value, linear());
        EXPECT_EQ(l.captionFontSize, k.captionFont) << k.name;
        EXPECT_EQ(l.valueFontSize, k.valueFont) << k.name;
        EXPECT_EQ(l.barBack, k.darkRed ? BarChartLayout::darkRed() : BarChartLayout::lightBlue()) << k.name;
        EXPECT_EQ(l.barFore, k.darkRed ? QColor(Qt::white) : QColor(Qt::black)) << k.name;
        EXPECT_EQ(l.barCaption, QString::number(k.value) + QStringLiteral("次")) << k.name;
        // The bar stands on the line, centred, 65 per cent of the width.
        EXPECT_DOUBLE_EQ(l.bar.bottom(), l.line.top()) << k.name;
        EXPECT_DOUBLE_EQ(l.bar.width(), k.W * 0.65) << k.name;
        EXPECT_DOUBLE_EQ(l.line.top(), l.caption.top() - 30 - 50) << k.name;
        EXPECT_DOUBLE_EQ(l.caption.top(), 2000 - 20.0 * k.captionFont - 100) << k.name;
        if (k.barHeight > 0) {
            EXPECT_DOUBLE_EQ(l.bar.height(), k.barHeight) << k.name;
        }
    }
}

TEST(UserControlChart, SettingValueWritesTheBareNumberUntilDraw)
{
    QWidget parent;
    parent.resize(200, 300);
    auto *chart = new UserControlChart(&parent);
    chart->setGeometry(0, 0, 40, 150);
    EXPECT_EQ(chart->captionLabel()->text(), QStringLiteral("红球01"));
    chart->setMax(10);
    chart->setBcaption(QStringLiteral("03"));
    chart->Draw();
    const QRect drawn = chart->bar()->geometry();
    chart->setValue(8);
    EXPECT_EQ(chart->bar()->text(), QStringLiteral("8"));
    EXPECT_EQ(chart->bar()->geometry(), drawn);
    chart->Draw();
    EXPECT_EQ(chart->bar()->text(), QStringLiteral("8次"));
    EXPECT_GT(chart->bar()->height(), drawn.height());
    EXPECT_EQ(chart->captionLabel()->text(), QStringLiteral("03"));
}

}  // namespace
