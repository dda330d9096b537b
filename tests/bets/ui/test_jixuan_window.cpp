// The random pick window "机选号码": the question, the tickets of one tick,
// the rows and balls shown, and the answers that open no window.
#include "bets/RandomPick.h"
#include "bets/ui/JiXuanWindow.h"
#include "widgets/DialogRunner.h"

#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs the window through its handlers instead of a modal loop.
struct WindowHook {
    // Called with the window each time the runner would show a JiXuanWindow; while it is unset,
    // shown windows are only counted.
    std::function<void(JiXuanWindow &)> onShow;
    // Counts every dialog handed to the runner, of any type, so a zero means no dialog was run at
    // all.
    int shown = 0;
    WindowHook()
    {
        // The lambda captures this, so a dialog run after this WindowHook is gone would call into
        // a destroyed object.
        DialogRunner::setHook([this](QDialog &d) {
            ++shown;
            if (auto *w = qobject_cast<JiXuanWindow *>(&d); w && onShow)
                onShow(*w);
        });
    }
    // Clearing the hook here keeps later tests from reaching this destroyed object through the
    // captured this.
    ~WindowHook() { DialogRunner::setHook({}); }
};

TEST(RandomPickWindow, AsksThenFillsTheTicketsAtTheTick)
{
    ScriptedPrompter prompter;
    WindowHook hook;
    prompter.answerInput(QStringLiteral("3"));
    // The test expects the window's tickets to equal three tickets drawn from a fresh std::mt19937
    // seeded 2026, so the pick has to seed its engine from this seed and draw nothing else before
    // the tickets.
    RandomPick::seed(2026);
    const auto expected = [] {
        std::mt19937 rng(2026);
        return RandomPick::drawTickets(3, rng);
    }();
    hook.onShow = [&](JiXuanWindow &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("机选号码"));
        // Before the tick, the window has a pending 300 ms single-shot timer, a grey picture and
        // no row labels shown.
        EXPECT_TRUE(w.Timer1().isActive());
        EXPECT_TRUE(w.Timer1().isSingleShot());
        EXPECT_EQ(w.Timer1().interval(), 300);
        EXPECT_EQ(w.Picture1()->palette().color(QPalette::Window), QColor(128, 128, 128));
        for (int t = 1; t <= 5; ++t)
            EXPECT_FALSE(w.Label1(t)->isVisibleTo(&w)) << t;

        // Calling the handler directly runs the tick without waiting for the timer.
        w.Timer1_Timer();
        EXPECT_FALSE(w.Timer1().isActive());
        EXPECT_EQ(w.Picture1()->palette().color(QPalette::Window), QColor(255, 255, 255));
        EXPECT_EQ(w.tickets(), expected);
        for (int t = 1; t <= 5; ++t) {
            EXPECT_EQ(w.Label1(t)->isVisibleTo(&w), t <= 3) << t;
            EXPECT_EQ(w.Label1(t)->text(), QStringLiteral("%1.").arg(t));
            for (int b = 1; b <= 5; ++b) {
                // Balls are numbered five per row, so row t, ball b is 5*(t-1)+b; for example, row
                // 3, ball 2 is ball 12.
                QLabel *ball = w.Img_jixuan_red(5 * (t - 1) + b);
                EXPECT_EQ(ball->isVisibleTo(&w), t <= 3) << t << " " << b;
                EXPECT_EQ(!ball->pixmap().isNull(), t <= 3);
            }
        }
        w.show();
        EXPECT_TRUE(w.grab().save(testOutputPath(QStringLiteral("random-pick.png"))));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    };
    JiXuanWindow::cmm_jixuan_Click();
    EXPECT_EQ(hook.shown, 1);
    ASSERT_EQ(prompter.records().size(), 1);
    const PromptRecord &q = prompter.records().front();
    EXPECT_EQ(q.kind, PromptRecord::Input);
    EXPECT_EQ(q.text, QStringLiteral("您需要生成几注号码？(最多5注)"));
    EXPECT_EQ(q.title, QStringLiteral("请输入您需要的注数"));
    EXPECT_EQ(q.arguments, QStringList{QStringLiteral("5")});
}

TEST(RandomPickWindow, AnswersThatOpenNoWindowAndTheLargest)
{
    ScriptedPrompter prompter;
    WindowHook hook;
    // The answers zero, empty, non-numeric, negative and a fraction below one each open no window.
    for (const char *answer : {"0", "", "abc", "-2", "0.4"}) {
        prompter.answerInput(QString::fromUtf8(answer));
        JiXuanWindow::cmm_jixuan_Click();
    }
    // A cancelled prompt opens no window either.
    prompter.cancelInput();
    JiXuanWindow::cmm_jixuan_Click();
    EXPECT_EQ(hook.shown, 0);

    int rows = 0;
    hook.onShow = [&](JiXuanWindow &w) {
        w.Timer1_Timer();
        rows = int(w.tickets().size());
        for (const RandomPick::Ticket &t : w.tickets()) {
            // The ticket is sorted on a copy, so equal numbers sit side by side and adjacent_find
            // catches any duplicate within the ticket.
            RandomPick::Ticket s = t;
            std::sort(s.begin(), s.end());
            EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end());
            EXPECT_GE(s.front(), 1);
            EXPECT_LE(s.back(), 11);
        }
    };
    // An answer of 9 is above the five the prompt allows, and the window shows only five rows.
    prompter.answerInput(QStringLiteral("9"));
    JiXuanWindow::cmm_jixuan_Click();
    EXPECT_EQ(hook.shown, 1);
    EXPECT_EQ(rows, 5);
}

}  // namespace
