// The actions a closed small window leaves for the main window, the quick
// condition setup window that leaves most of them, and the three commands on
// the whole condition set as the menus run them.

#include "ConditionRows.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"
#include "TypeText.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/QuickSetupWindow.h"
#include "shell/AppFonts.h"
#include "store/Sql.h"
#include "widgets/TabStrip.h"
#include "WaitFor.h"
#include "Activation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class DeferredActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<SpyWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        // The start-up's activation is over before a quick window opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kWaitGuardMs));
        QCoreApplication::processEvents();
        w->calls.clear();
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }

    int topTab() const { return w->TabStrip_Top()->selectedIndex(); }
    int conditionTab() const { return w->conditionsPage()->TabStrip_TiaoJian()->selectedIndex(); }
    // Opens the quick window as the top button does.
    QuickSetupWindow *openQuick()
    {
        w->conditionsPage()->cmm_kuaisusezi_Click();
        QuickSetupWindow *q = w->conditionsPage()->quickSetupWindow();
        EXPECT_NE(q, nullptr);
        return q;
    }
    static int value(int id)
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=?"), {id}).toInt();
    }
    static int use(int condition)
    {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=?"), {condition})
            .toInt();
    }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<SpyWindow> w;
};

TEST_F(DeferredActions, EachPageCodeOpensItsConditionTabOnceAndIsClearedFirst)
{
    const std::vector<std::pair<int, int>> cases = {
        {4, 7}, {5, 17}, {6, 16}, {7, 18}, {8, 17}, {9, 19}, {10, 20}, {11, 23}, {12, 22}, {14, 24}, {15, 15},
    };
    for (const auto &[code, tab] : cases) {
        SCOPED_TRACE(code);
        w->selectTopTab(1);
        w->setDialogActionCode(code);
        activate(*w);
        EXPECT_EQ(w->dialogActionCode(), 0);
        EXPECT_EQ(topTab(), 2);
        EXPECT_EQ(conditionTab(), tab);
        // A second activation has nothing left to do.
        w->selectTopTab(1);
        activate(*w);
        EXPECT_EQ(topTab(), 1);
    }
}

TEST_F(DeferredActions, TheExclusionCodeOpensTheOddEvenPanel)
{
    TestEnv::insertDraw(26031202, 1, 2, 5, 8, 11);
    w->selectTopTab(1);
    w->setDialogActionCode(13);
    activate(*w);
    EXPECT_EQ(w->dialogActionCode(), 0);
    EXPECT_EQ(topTab(), 2);
    EXPECT_FALSE(w->conditionsPage()->pic_subTiaojian(10)->isHidden());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(w->conditionsPage()->pic_subTiaojian(i)->isHidden()) << i;
    EXPECT_TRUE(w->isEnabled());
    // Row 0 follows the latest draw.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(VALUE, '') FROM (SELECT VALUE FROM 过滤条件 "
                                                        "WHERE ID BETWEEN 5001 AND 5005 ORDER BY ID)"))
                  .toString(),
              QStringLiteral("10101"));
}

TEST_F(DeferredActions, TheDownloadCodeAndUnknownCodes)
{
    w->setDialogActionCode(16);
    activate(*w);
    EXPECT_EQ(downloadsBegun(prompter), 1);
    EXPECT_EQ(w->dialogActionCode(), 0);

    for (int code : {17, 99, 2000000}) {
        w->calls.clear();
        prompter.clear();
        w->setDialogActionCode(code);
        activate(*w);
        EXPECT_EQ(w->dialogActionCode(), 0) << code;
        EXPECT_TRUE(w->calls.isEmpty()) << code;
        EXPECT_TRUE(prompter.records().isEmpty()) << code;
        EXPECT_FALSE(w->runDialogAction(code));
    }
    // Nothing pending, or a negative code: nothing happens and nothing is cleared.
    for (int code : {0, -3}) {
        w->setDialogActionCode(code);
        activate(*w);
        EXPECT_EQ(w->dialogActionCode(), code);
        EXPECT_TRUE(w->calls.isEmpty());
    }
}

TEST_F(DeferredActions, AnActionRunsOnceThoughItsBoxActivatesTheWindowAgain)
{
    // The restore shows a message; the window is activated again when it closes.
    int codeDuringAction = -1, activations = 0;
    prompter.onMessage = [&](const PromptRecord &) {
        codeDuringAction = w->dialogActionCode();
        ++activations;
        activate(*w);
    };
    w->setDialogActionCode(3);
    activate(*w);
    EXPECT_EQ(codeDuringAction, 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_EQ(activations, 1);
}

TEST_F(DeferredActions, ExportImportAndRestoreThroughTheirCodes)
{
    const QString file = env.root() + QStringLiteral("/q.Orvane");
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1041 AND 1050"));
    const QStringList exported = conditionRows(Sql::mainDb());
    prompter.answerFile(file);
    w->setDialogActionCode(1);
    activate(*w);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导出完成！")});
    ASSERT_TRUE(QFile::exists(file));

    // The restore asks nothing, ends on the conditions tab showing the
    // number-pick page (as after an import), and leaves no number picked.
    w->selectTopTab(1);
    w->conditionsPage()->TabStrip_TiaoJian()->selectTab(5);
    prompter.clear();
    w->calls.clear();
    w->setDialogActionCode(3);
    activate(*w);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 1);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ID<40 AND VALUE<>0")).toInt(), 0);
    // The pick tip is counted after the picks were cleared.
    ASSERT_FALSE(w->calls.isEmpty());
    EXPECT_EQ(w->calls.last(), QStringLiteral("showChoseNumberTip"));
    EXPECT_EQ(w->calls.mid(w->calls.size() - 2),
              (QStringList{QStringLiteral("refreshPickButtons"), QStringLiteral("showChoseNumberTip")}));

    // The import brings the exported set back and shows the number-pick page.
    prompter.clear();
    prompter.answerFile(file);
    w->setDialogActionCode(2);
    activate(*w);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导入完成！")});
    EXPECT_EQ(conditionRows(Sql::mainDb()), exported);
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 1);
}

TEST_F(DeferredActions, MenuCommandsOnTheWholeSet)
{
    // Cancelled dialogs: nothing changes, nothing is said; the import still shows the pick page.
    const QStringList before = conditionRows(Sql::mainDb());
    w->menuItem(QStringLiteral("daocu"))->trigger();
    w->menuItem(QStringLiteral("daoru"))->trigger();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 1);
    ASSERT_EQ(prompter.records().size(), 2);
    EXPECT_EQ(prompter.records()[0].dialog.title, QStringLiteral("保存文件"));
    EXPECT_EQ(prompter.records()[1].dialog.title, QStringLiteral("选择文件"));

    w->menuItem(QStringLiteral("huanyuan"))->trigger();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_EQ(value(1), 0);
    EXPECT_EQ(value(40), 1);  // the defaults hold it; no pick count reads it
}

// "全部还原为默认值" with the page "查看全部" open: the conditions tab shows the
// number-pick page, and every page shows the restored set, not the old one.
TEST_F(DeferredActions, RestoreFromTheWholeSetPageShowsTheRestoredSetOnEveryPage)
{
    TabStrip *tabs = w->conditionsPage()->TabStrip_TiaoJian();
    const int wholeSet = tabs->count();
    w->selectTopTab(2);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID IN (3, 7)"));
    tabs->selectTab(wholeSet);
    QPlainTextEdit *summary = w->conditionsPage()->Text_TiaoJianList();
    ASSERT_TRUE(summary->isVisible());
    ASSERT_TRUE(summary->toPlainText().contains(QStringLiteral("已选“胆码”： ０３  ０７")));

    w->menuItem(QStringLiteral("huanyuan"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 1);
    EXPECT_TRUE(w->conditionsPage()->pic_subTiaojian(0)->isVisible());
    EXPECT_FALSE(summary->isVisible());
    // The buttons and the tip are redone once the picks are cleared (the spy
    // records those calls; the window itself makes them as here).
    ASSERT_GE(w->calls.size(), 2);
    EXPECT_EQ(w->calls.mid(w->calls.size() - 2),
              (QStringList{QStringLiteral("refreshPickButtons"), QStringLiteral("showChoseNumberTip")}));
    w->MainWindow::refreshPickButtons();
    w->MainWindow::showChoseNumberTip();
    // The number-pick page: no button picked, the tip counts nothing.
    for (int n = 1; n <= 11; ++n) {
        auto *b = w->findChild<QPushButton *>(QStringLiteral("cmm_C7(%1)").arg(n));
        ASSERT_NE(b, nullptr) << n;
        EXPECT_FALSE(b->property("faceColour").isValid()) << n << " shows a pick";
    }
    auto *tip = w->findChild<QPlainTextEdit *>(QStringLiteral("Text_ChoseNumberTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->toPlainText().contains(QStringLiteral("已选“胆码”个数： ０"))) << tip->toPlainText().toStdString();
    EXPECT_TRUE(tip->toPlainText().contains(QStringLiteral("已选“拖码”个数： ０")));
    // Back on "查看全部": the restored set, no bank number left.
    tabs->selectTab(wholeSet);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_FALSE(summary->toPlainText().contains(QStringLiteral("已选“胆码”： ０３  ０７")));
    EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("restore-from-whole-set.png"))));
}

// ---------------------------------------------------------------------------
// The quick setup window

TEST_F(DeferredActions, QuickWindowShowsTheShippedRows)
{
    QuickSetupWindow *q = openQuick();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("过滤条件快速设置"));
    const QStringList texts = {"[19-40]", "[1-45]", "[0-44]", "[0-4]", "[8-33]", "[1-6]", "[5-14]", "[2-10]",
                               "[3-16]",  "[9-25]", "[0-4]",  "[1-5]", "[0-5]", "[0-4]", "[0-5]", "[0-5]",
                               "[0-5]",   "[0-4]",  "[0-4]",  "[0-4]", "[0-4]", "[0]"};
    const QList<int> ticked = {0, 5, 6, 7, 8, 9, 10, 11};
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q->Text_quzifanwei(i)->text(), texts[i]);
        EXPECT_EQ(q->Check_sfsy(i)->isChecked(), ticked.contains(i));
        EXPECT_TRUE(q->Check_sfsy(i)->text().startsWith(QStringLiteral("    ")));
    }
    EXPECT_EQ(q->Check_sfsy(0)->text(), QStringLiteral("    和值"));
    EXPECT_EQ(q->Text_quzifanwei(3)->toolTip(), QStringLiteral("头数和值，直接在文本框里修改然后提交就可以了。"));
    EXPECT_FALSE(q->cmm_submit()->isEnabled());
    EXPECT_EQ(q->Label_page()->text(), QStringLiteral("下一页>"));
    // Filling the window stored nothing and selected no tab of the main window.
    EXPECT_TRUE(w->calls.isEmpty());
}

TEST_F(DeferredActions, QuickWindowTicksOnlyWhatTheRunWillUse)
{
    // A set from elsewhere with switches of 2: the filter run skips them, so
    // no box shows them ticked; a tick then stores the 1 the run takes.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=2"));
    QuickSetupWindow *q = openQuick();
    ASSERT_NE(q, nullptr);
    q->show();
    for (int i = 0; i < 22; ++i)
        EXPECT_FALSE(q->Check_sfsy(i)->isChecked()) << i;
    q->Check_sfsy(1)->setFocus();
    QTest::keyClick(q->Check_sfsy(1), Qt::Key_Space);
    EXPECT_TRUE(q->Check_sfsy(1)->isChecked());
    EXPECT_EQ(use(2), 1);
}

TEST_F(DeferredActions, QuickWindowRemembersItsPageAndIsReplacedWhenOpenedAgain)
{
    QPointer<QuickSetupWindow> first = openQuick();
    first->Label_page_togglePage();
    EXPECT_TRUE(w->conditionsPage()->quickSetupPage().KuaiSuPage2Visible);
    EXPECT_EQ(w->conditionsPage()->quickSetupPage().KuaiSuPageCaption, QStringLiteral("<上一页"));
    QPointer<QuickSetupWindow> second = openQuick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(second->Frame1_tj(1)->isHidden());
    EXPECT_TRUE(second->Frame1_tj(0)->isHidden());
    EXPECT_EQ(second->Label_page()->text(), QStringLiteral("<上一页"));
    second->Label_page_togglePage();
    EXPECT_FALSE(w->conditionsPage()->quickSetupPage().KuaiSuPage2Visible);
    EXPECT_EQ(w->conditionsPage()->quickSetupPage().KuaiSuPageCaption, QStringLiteral("下一页>"));
}

TEST_F(DeferredActions, QuickWindowButtonsLeaveTheirCodesAndClose)
{
    // The eight page buttons, then export, import and restore.
    const QStringList captions = QuickSetupWindow::pageButtonCaptions();
    EXPECT_EQ(captions, (QStringList{"连号设置...", "头数形式...", "尾数形式...", "历史数据过滤...", "自定义过滤条件...",
                                     "排除特定单双组合", "缩水设置...", "定位过滤..."}));
    const QList<int> codes = {4, 5, 6, 11, 12, 13, 14, 15};
    for (int i = 0; i < 8; ++i) {
        QPointer<QuickSetupWindow> q = openQuick();
        EXPECT_EQ(q->cmmQitatj(i)->text(), captions[i]);
        q->cmmQitatj_Click(i);
        EXPECT_EQ(w->dialogActionCode(), codes[i]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(q.isNull());
        w->setDialogActionCode(0);
    }
    const QStringList files = {"导出...", "导入...", "所有条件全部还原为默认值"};
    for (int i = 0; i < 3; ++i) {
        QPointer<QuickSetupWindow> q = openQuick();
        EXPECT_EQ(q->cmmDaocutj(i)->text(), files[i]);
        q->cmmDaocutj_Click(i);
        EXPECT_EQ(w->dialogActionCode(), i + 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(q.isNull());
    }
    // The last one is performed at the next activation: the restore.
    activate(*w);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    EXPECT_EQ(w->dialogActionCode(), 0);
}

TEST_F(DeferredActions, QuickWindowSubmitsWhatTheUserTyped)
{
    QuickSetupWindow *q = openQuick();
    QLineEdit *sum = q->Text_quzifanwei(0);
    // A range box that gets the focus shows its page on the main window.
    q->Text_quzifanwei_GotFocus(0);
    sum->selectAll();
    typeText(sum, QStringLiteral("【20－39】，[41-44]"));
    EXPECT_TRUE(q->cmm_submit()->isEnabled());
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 2);
    q->cmm_submit_Click();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("条件设置完成！")});
    EXPECT_EQ(sum->text(), QStringLiteral("[20-39],[41-44]"));
    EXPECT_FALSE(q->cmm_submit()->isEnabled());
    for (int v = 0; v <= 65; ++v)
        EXPECT_EQ(value(1000 + v), (v >= 20 && v <= 39) || (v >= 41 && v <= 44) ? 1 : 0) << v;
    // The row's page is shown afterwards.
    EXPECT_EQ(conditionTab(), 2);

    // A faulty text: its message, nothing stored.
    prompter.clear();
    QLineEdit *span = q->Text_quzifanwei(6);
    span->selectAll();
    typeText(span, QStringLiteral("[5-x]"));
    const QStringList before = conditionRows(Sql::mainDb());
    q->cmm_submit_Click();
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("出错！你设置的[跨度]")));
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
}

TEST_F(DeferredActions, QuickWindowTicksAreStoredAtOnce)
{
    QuickSetupWindow *q = openQuick();
    q->show();
    QCheckBox *odd = q->Check_sfsy(1);
    ASSERT_FALSE(odd->isChecked());
    // With the keyboard, before the mouse passed over a box: stored, no tab chosen.
    odd->setFocus();
    QTest::keyClick(odd, Qt::Key_Space);
    EXPECT_EQ(use(2), 1);
    EXPECT_FALSE(q->checkTouched());
    EXPECT_EQ(topTab(), 1);
    // With the mouse: the main window shows the condition's tab.
    QTest::mouseMove(q->Check_sfsy(14));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(q->Check_sfsy(14), &enter);
    EXPECT_TRUE(q->checkTouched());
    QTest::mouseClick(q->Check_sfsy(14), Qt::LeftButton, {}, QPoint(8, q->Check_sfsy(14)->height() / 2));
    EXPECT_EQ(use(10), 1);
    EXPECT_EQ(topTab(), 2);
    EXPECT_EQ(conditionTab(), 11);
}

TEST_F(DeferredActions, QuickWindowClosesWhenLeftButNotForItsOwnBoxes)
{
    w->show();
    QPointer<QuickSetupWindow> q = openQuick();
    ASSERT_TRUE(QTest::qWaitForWindowActive(q, kWaitGuardMs));
    // Its own message box takes the activation: the window stays.
    prompter.onMessage = [&](const PromptRecord &) {
        QDialog box(q);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box, kWaitGuardMs));
        QCoreApplication::processEvents();
    };
    q->cmmHow_Click();
    EXPECT_EQ(prompter.lastMessage(), QuickSetupWindow::helpText());
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("举例说明：\r\n\r\n1.我想把和值范围")));
    EXPECT_TRUE(prompter.lastMessage().endsWith(QStringLiteral("  [20-60]\r\n")));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(q.isNull());

    // The user clicks into the main window: the quick window goes, and its
    // unsubmitted edit with it; the code one of its buttons left is performed.
    prompter.onMessage = nullptr;
    q->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(q, kWaitGuardMs));
    q->Text_quzifanwei(0)->setText(QStringLiteral("[1]"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kWaitGuardMs));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(q.isNull());
    EXPECT_EQ(value(1001), 0);
    EXPECT_EQ(openQuick()->Text_quzifanwei(0)->text(), QStringLiteral("[19-40]"));
}

TEST_F(DeferredActions, TheTopButtonClickedFromTheQuickWindowOpensAFreshOneThatStays)
{
    w->show();
    QPointer<QuickSetupWindow> old = openQuick();
    ASSERT_TRUE(QTest::qWaitForWindowActive(old, kWaitGuardMs));
    // The click on "过滤条件快速设置" first activates the main window, then runs the button.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w.get(), &activate);
    auto *button = w->findChild<QPushButton *>(QStringLiteral("cmm_kuaisusezi"));
    ASSERT_NE(button, nullptr);
    button->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    QPointer<QuickSetupWindow> fresh = w->conditionsPage()->quickSetupWindow();
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(fresh->isVisible());
}

}  // namespace
