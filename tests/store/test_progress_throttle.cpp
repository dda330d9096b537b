// The one pace of long runs: the throttle, the event pump that follows it and
// the progress display that repaints by it, on a clock the test moves by hand.
#include "store/Seams.h"
#include "store/ThrottledProgress.h"
#include "TestTicks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace {

TEST(Throttle, SaysYesOnceAnInterval)
{
    HandTicks t;
    Throttle th;
    EXPECT_TRUE(th.due());  // the first question
    EXPECT_FALSE(th.due());
    t.now += Throttle::kIntervalMs - 1;
    EXPECT_FALSE(th.due());
    t.now += 1;
    EXPECT_TRUE(th.due());
    EXPECT_FALSE(th.due());
    t.now += 100;
    th.restart();
    EXPECT_FALSE(th.due());
    // Another clock installed, behind the first: the interval is over.
    t.now = 5;
    EXPECT_TRUE(th.due());
}

TEST(Throttle, ReadsTheProgramsTicksWhenGivenNone)
{
    HandTicks t;
    Throttle th;
    EXPECT_TRUE(th.due());
    EXPECT_FALSE(th.due());
    t.now += Throttle::kIntervalMs;
    EXPECT_TRUE(th.due());
}

// Counts the events it is sent.
struct Counter : QObject {
    int events = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            ++events;
        return QObject::event(e);
    }
};

TEST(EventPumpPace, LetsEventsThroughOnceAnIntervalAfterTheLastTime)
{
    HandTicks t;
    EventPump pump;
    Counter c;
    const auto post = [&c] { QCoreApplication::postEvent(&c, new QEvent(QEvent::User)); };
    post();
    pump.pump();
    EXPECT_EQ(c.events, 1);
    post();
    t.now += Throttle::kIntervalMs - 1;
    pump.pump();
    EXPECT_EQ(c.events, 1);
    t.now += 1;
    pump.pump();
    EXPECT_EQ(c.events, 2);
    // pumpNow lets them through at once and starts the next interval.
    post();
    pump.pumpNow();
    EXPECT_EQ(c.events, 3);
    post();
    t.now += Throttle::kIntervalMs - 1;
    pump.pump();
    EXPECT_EQ(c.events, 3);
    QCoreApplication::processEvents();
}

TEST(EventPumpPace, WhatTheLoopLetThroughCountsToo)
{
    HandTicks t;
    EventPump pump;
    Counter c;
    pump.pump();
    t.now += 100;
    // The event loop lets events through (a click that starts a run, say):
    // the run's pump waits an interval from there.
    QCoreApplication::processEvents();
    QCoreApplication::postEvent(&c, new QEvent(QEvent::User));
    pump.pump();
    EXPECT_EQ(c.events, 0);
    t.now += Throttle::kIntervalMs;
    pump.pump();
    EXPECT_EQ(c.events, 1);
}

// A display that writes down what it shows.
struct ShownProgress : ThrottledProgress {
    QStringList shown;
    bool stopped = false;
    bool stopRequested() const override { return stopped; }

protected:
    void open() override { shown << QStringLiteral("open"); }
    void showRange(int maximum) override { shown << QStringLiteral("range %1").arg(maximum); }
    void showValue(int value) override { shown << QStringLiteral("value %1").arg(value); }
    void showText(const QString &text) override { shown << QStringLiteral("text '%1'").arg(text); }
    void close() override { shown << QStringLiteral("close"); }
};

TEST(ThrottledProgress, RepaintsOnceAnIntervalAndAlwaysShowsTheFinalValue)
{
    HandTicks t;
    ShownProgress p;
    p.start(1000);
    EXPECT_EQ(p.shown, (QStringList{"range 1000", "open"}));
    p.shown.clear();
    // A value a row, a millisecond a row: one repaint in thirty rows.
    for (int v = 1; v <= 100; ++v) {
        t.now += 1;
        p.setValue(v);
    }
    EXPECT_EQ(p.shown, (QStringList{"value 30", "value 60", "value 90"}));
    p.shown.clear();
    // The last value waits for no interval when the display goes (taken
    // once it is hidden, so it costs no repaint).
    p.finish();
    EXPECT_EQ(p.shown, (QStringList{"close", "value 100"}));
}

TEST(ThrottledProgress, AsksTheClockOnlyWhenTheValueMovedAThousandthOfTheRange)
{
    CountingTicks t;  // a millisecond a reading
    ShownProgress p;
    p.start(100000);
    const qint64 before = t.now;
    for (int v = 1; v <= 100000; ++v)
        p.setValue(v);
    EXPECT_EQ(t.now - before, 1000);
    // A repaint every thirty readings, the last value when the display goes.
    EXPECT_EQ(p.shown.size(), 2 + 1000 / Throttle::kIntervalMs);
    p.finish();
    EXPECT_EQ(p.shown.last(), QStringLiteral("value 100000"));
}

TEST(ThrottledProgress, TheStepsOfARunRepaintAtTheSamePace)
{
    HandTicks t;
    ShownProgress p;
    p.start(10);
    p.shown.clear();
    // A new range on the shown display opens it at once (stop button on) and
    // waits with its repaint; the value 0 of the new range is not repainted
    // over a later one.
    p.setValue(4);
    p.start(20);
    p.setValue(3);
    EXPECT_EQ(p.shown, (QStringList{"open"}));
    t.now += Throttle::kIntervalMs;
    p.setValue(5);
    EXPECT_EQ(p.shown, (QStringList{"open", "range 20", "value 5"}));
    p.shown.clear();
    t.now += Throttle::kIntervalMs;
    p.start(30);
    EXPECT_EQ(p.shown, (QStringList{"open", "range 30"}));
}

TEST(ThrottledProgress, TextsWaitLikeValuesAndAClearedTextDoesNot)
{
    HandTicks t;
    ShownProgress p;
    // While hidden: the first text and the values at once (nothing repaints).
    p.setText(QStringLiteral("a"));
    p.setValue(7);
    // A second text within the interval waits for the display to start.
    p.setText(QStringLiteral("b"));
    EXPECT_EQ(p.shown, (QStringList{"text 'a'", "value 7"}));
    p.start(5);
    EXPECT_EQ(p.shown, (QStringList{"text 'a'", "value 7", "text 'b'", "range 5", "open"}));
    p.shown.clear();
    p.setText(QStringLiteral("c"));
    p.setText(QStringLiteral("d"));
    EXPECT_TRUE(p.shown.isEmpty());
    // Cleared: at once, and the waiting text never comes.
    p.setText(QString());
    EXPECT_EQ(p.shown, (QStringList{"text ''"}));
    t.now += Throttle::kIntervalMs;
    p.finish();
    EXPECT_EQ(p.shown, (QStringList{"text ''", "close"}));
}

TEST(ThrottledProgress, TheStopRequestIsNeverHeldBack)
{
    HandTicks t;
    ShownProgress p;
    p.start(10);
    p.setValue(1);
    EXPECT_FALSE(p.stopRequested());
    p.stopped = true;
    EXPECT_TRUE(p.stopRequested());
}

}  // namespace
