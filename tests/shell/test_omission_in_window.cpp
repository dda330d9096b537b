// The omission page in the main window: under the number-pick page on the
// first condition tab (the other tabs' charts lie over it), built at start with the history there, and left alone
// by the mouse and the picks.
#include "conditions/ui/ConditionsPage.h"
#include "omission/ui/OmissionPanel.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "widgets/TabStrip.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(OmissionInWindow, BuiltAtStartAndSeenOnThePickTab)
{
    AppFonts::apply();
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w(env.paths());
    // The first run finds a history already there.
    dialogs.onFirstRun = [](FirstRunDialog &d) {
        for (int i = 0; i < 120; ++i)
            TestEnv::insertDraw(26010101 + i, 1 + i % 3, 4 + i % 2, 6 + i % 5 / 2, 9, 10 + i % 2);
        d.cmdOK_Click();
    };
    ASSERT_TRUE(w.Form_Load());
    w.show();
    OmissionPanel *page = w.omissionPanel();
    EXPECT_EQ(page->analyses(), 1);
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010220"));
    EXPECT_EQ(page->figures().windowSize, 120);

    w.selectTopTab(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(w.control(QStringLiteral("pic_subTiaojian(0)"))->isEnabled());
    EXPECT_TRUE(w.grab().save(testOutputPath(QStringLiteral("main-omission.png"))));

    // The mouse over the number buttons' frame chooses the item once; no new build.
    QWidget *front = w.control(QStringLiteral("Frame_QianQu"));
    ASSERT_NE(front, nullptr);
    for (int x : {5, 40, 80}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), front->mapToGlobal(QPointF(x, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(front, &move);
    }
    EXPECT_EQ(page->Combo_ItemOfYLFX()->currentIndex(), 0);
    w.selectFirstItemOfYLFX();
    EXPECT_EQ(page->analyses(), 1);

    // Another condition tab shows its chart over the page.
    QWidget *chart = w.control(QStringLiteral("Frame_PICshow"));
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->isVisible());
    w.selectConditionTab(2);
    w.drawTiaoJianChart();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_TRUE(chart->geometry().contains(page->frm_YLFXmain()->geometry()));
    EXPECT_TRUE(w.grab().save(testOutputPath(QStringLiteral("main-omission-tab2.png"))));
    w.selectConditionTab(1);
    w.drawTiaoJianChart();
    EXPECT_FALSE(chart->isVisible());
    w.Form_Unload(false);
}

}  // namespace
