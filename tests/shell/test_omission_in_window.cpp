// The omission page in the main window: under the number-pick page on the
// first condition tab (the other tabs' charts lie over it), read and built when
// it is first seen (not at the start), and left alone by the mouse and the picks.
#include "charts/ui/StatisticsFrame.h"
#include "conditions/ui/ConditionsPage.h"
#include "omission/HistoryMirror.h"
#include "omission/ui/OmissionPanel.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "store/DataChanges.h"
#include "store/HistoryStore.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"
#include "store/HistoryTableModel.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "widgets/TabStrip.h"
#include "widgets/UserControlChart.h"
#include "HistoryReads.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TracedStatements.h"
#include "WaitFor.h"
#include "WatchedPump.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A main window started on a history of `draws` draws from 26010101 on, in
// which 9 comes up every time.
class OmissionInWindow : public ::testing::Test {
protected:
    void start(int draws)
    {
        AppFonts::apply();
        // The first run finds the history already there.
        dialogs.onFirstRun = [draws](FirstRunDialog &d) {
            for (int i = 0; i < draws; ++i)
                TestEnv::insertDraw(26010101 + i, 1 + i % 3, 4 + i % 2, 6 + i % 5 / 2, 9, 10 + i % 2);
            d.cmdOK_Click();
        };
        ASSERT_TRUE(w.Form_Load());
        w.show();
    }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    MainWindow w{env.paths()};
};

TEST_F(OmissionInWindow, BuiltWhenFirstSeenOnThePickTab)
{
    start(120);
    OmissionPanel *page = w.omissionPanel();
    // The start reads nothing for the page, not even its issue lists.
    EXPECT_EQ(page->analyses(), 0);
    EXPECT_TRUE(page->Combo_QSofYLFX()->currentText().isEmpty());
    EXPECT_EQ(page->issueLists().all().size(), 0);
    // While the window waits for input, the history's copy is read in slices;
    // the first sight of the page then reads nothing more.
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    ASSERT_TRUE(waitFor([&] { return mirror.draws().size() == 120; }));
    const HistoryReads reads;

    w.selectTopTab(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(reads.rows(), 0);
    EXPECT_EQ(page->analyses(), 1);
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010220"));
    EXPECT_EQ(page->figures().windowSize, 120);
    EXPECT_EQ(page->issueLists().all().size(), 120);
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

// A draw typed on the history page leaves the page out of view alone; the
// page is brought up to date once it comes into view, with the new draw.
TEST_F(OmissionInWindow, AHistoryChangeOutOfViewIsAnalysedWhenThePageIsSeen)
{
    start(120);
    OmissionPanel *page = w.omissionPanel();
    w.selectTopTab(2);
    w.selectTopTab(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->analyses(), 1);
    ASSERT_FALSE(page->isVisible());
    const HistoryReads reads;
    HistoryPage *history = w.historyPage();
    history->TextHistory(0)->setText(QStringLiteral("26010221"));
    const char *numbers[] = {"9", "1", "4", "6", "10"};
    for (int k = 1; k <= 5; ++k)
        history->TextHistory(k)->setText(QString::fromLatin1(numbers[k - 1]));
    history->cmmUpdateHistory_Click(0);
    EXPECT_EQ(IssueQueries().getMaxQiHao(), 26010221);
    EXPECT_EQ(page->analyses(), 1);
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010220"));

    w.selectTopTab(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->analyses(), 2);
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010221"));
    EXPECT_EQ(page->figures().windowSize, 121);
    EXPECT_EQ(page->issueLists().all().issueAt(0), 26010221);
    // Only the new draw was read.
    EXPECT_EQ(reads.wholeReads(), 0);
    EXPECT_EQ(reads.rows(), 1);
    w.Form_Unload(false);
}

// An import of a draw file from the history page: the history's copy is read
// while the done box is up, so the first sight of the page after the box
// reads nothing more; the analysis is the one of the imported draws.
TEST_F(OmissionInWindow, AnImportIsReadAheadWhileItsDoneBoxIsUp)
{
    start(120);
    OmissionPanel *page = w.omissionPanel();
    HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
    ASSERT_TRUE(waitFor([&] { return mirror.draws().size() == 120; }));
    ASSERT_FALSE(page->isVisible());

    // 150 other draws in which 7 comes up every time; the stored ones go first.
    constexpr int kImported = 150;
    QByteArray text;
    for (int i = 0; i < kImported; ++i)
        text += QStringLiteral("%1 %2 %3 07 %4 %5\r\n")
                    .arg(26020101 + i)
                    .arg(1 + i % 3, 2, 10, QLatin1Char('0'))
                    .arg(4 + i % 2, 2, 10, QLatin1Char('0'))
                    .arg(8 + i % 2, 2, 10, QLatin1Char('0'))
                    .arg(10 + i % 2, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    const QString file = env.root() + QStringLiteral("/draws.txt");
    writeFileBytes(file, text);
    prompter.answerFile(file);
    prompter.answerMessage(PromptAnswer::Yes);  // the stored draws cleared first
    bool readDuringTheBox = false;
    bool doneBoxSeen = false;
    prompter.onMessage = [&](const PromptRecord &r) {
        if (!r.text.startsWith(QStringLiteral("导入完成")))
            return;
        doneBoxSeen = true;
        // The player reads the box while the window goes on.
        readDuringTheBox = waitFor([&] {
            return mirror.draws().size() == size_t(kImported) && mirror.draws().front().issue == 26020101;
        });
    };
    w.historyPage()->newBtnHistory_Click(99);
    ASSERT_TRUE(doneBoxSeen) << prompter.lastMessage().toStdString();
    EXPECT_TRUE(readDuringTheBox);
    EXPECT_EQ(IssueQueries().getMaxQiHao(), 26020101 + kImported - 1);

    // The click right after the box.
    const HistoryReads reads;
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(reads.rows(), 0);
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QString::number(26020101 + kImported - 1));
    EXPECT_EQ(page->figures().windowSize, kImported);
    EXPECT_EQ(page->figures()[7].current, 0);
    EXPECT_EQ(page->figures()[7].hits, kImported);
    EXPECT_EQ(page->issueLists().all().size(), kImported);
    w.Form_Unload(false);
}

// A draw deleted with "删除" brings the page up to date; one deleted with the
// history grid's Delete key does not: the conditions tab hears of it from
// what the deletion said, says so and brings the page up to date.
TEST_F(OmissionInWindow, TheConditionsTabCatchesUpWithADeletionInTheGrid)
{
    start(120);
    OmissionPanel *page = w.omissionPanel();
    HistoryPage *history = w.historyPage();
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->figures().windowSize, 120);

    w.selectTopTab(1);
    prompter.answerInput(QStringLiteral("26010220"));
    history->cmm_scls_Click();
    ASSERT_EQ(IssueQueries().getMaxQiHao(), 26010219);
    prompter.clear();
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010219"));
    EXPECT_EQ(page->figures().windowSize, 119);

    w.selectTopTab(1);
    history->selectTorD(0);
    history->setupHistoryGrid();
    int row = 0;
    while (row < history->historyModel().rowCount() && history->historyModel().issueAt(row) != 26010219)
        ++row;
    QTableView *left = history->TDBGridHistory()->leftView();
    left->setFocus();
    left->selectRow(row);
    QTest::keyClick(left, Qt::Key_Delete);
    ASSERT_EQ(IssueQueries().getMaxQiHao(), 26010218);
    EXPECT_TRUE(prompter.messages().isEmpty());
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("之前有删除记录的操作,需要刷新数据...")});
    EXPECT_EQ(page->Combo_QSofYLFX()->currentText(), QStringLiteral("26010218"));
    EXPECT_EQ(page->figures().windowSize, 118);
    // Said once.
    w.selectTopTab(1);
    w.selectTopTab(2);
    EXPECT_EQ(prompter.messages().size(), 1);
    w.Form_Unload(false);
}

// A draw deleted or typed early in a long history moves every draw after it
// a place: their omission scratch is written then, a slice at a time with
// the window's events going through, so the page's next sight writes none
// (it would write them all in one statement, holding the window).
TEST_F(OmissionInWindow, ADrawDeletedOrTypedEarlyInALongHistoryMovesTheScratchAsItIsStored)
{
    constexpr int kDraws = 20000;
    AppFonts::apply();
    dialogs.onFirstRun = [](FirstRunDialog &d) {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                                 "INSERT INTO 历史记录 (期号,开奖日期,号码1,号码2,号码3,号码4,号码5) "
                                 "SELECT 26010101+i,'2026-01-01',1+i%3,4+i%2,6+i%5/2,9,10+i%2 FROM n")
                      .arg(kDraws - 1));
        DataChanges::working().wholeHistoryWritten();
        d.cmdOK_Click();
    };
    ASSERT_TRUE(w.Form_Load());
    w.show();
    OmissionPanel *page = w.omissionPanel();
    HistoryPage *history = w.historyPage();
    // The first sight marks the history the start found.
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->figures().windowSize, kDraws);
    const auto unmarked = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM (SELECT 总期号,遗漏数据,号码5,"
                                                         "row_number() OVER (ORDER BY 期号)-1 AS p FROM 历史记录) "
                                                         "WHERE 总期号 IS NOT p OR 遗漏数据 IS NOT 号码5"))
            .toInt();
    };
    ASSERT_EQ(unmarked(), 0);

    WatchedPump pump;
    const struct {
        const char *what;
        std::function<void()> change;
        int draws;
    } cases[] = {
        {"a deletion with 删除",
         [&] {
             prompter.answerInput(QStringLiteral("26010106"));
             history->cmm_scls_Click();
         },
         kDraws - 1},
        {"a typed draw",
         [&] {
             history->TextHistory(0)->setText(QStringLiteral("26010106"));
             for (int k = 1; k <= 5; ++k)
                 history->TextHistory(k)->setText(QString::number(2 * k - 1));
             history->cmmUpdateHistory_Click(0);
         },
         kDraws},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w.selectTopTab(1);
        QCoreApplication::processEvents();
        TracedStatements writes("SET 总期号=w.p");
        int handledAfter = -1;  // statements begun when the event was handled
        writes.onFirst = [&] {
            QMetaObject::invokeMethod(qApp, [&] { handledAfter = writes.count(); }, Qt::QueuedConnection);
        };
        c.change();
        ASSERT_EQ(HistoryStore().getHistoryCount(), c.draws) << prompter.lastMessage().toStdString();
        EXPECT_EQ(unmarked(), 0);
        EXPECT_GT(handledAfter, 0) << "the event waited for the whole write";
        EXPECT_LT(handledAfter, writes.count());
        const int stored = writes.count();
        w.selectTopTab(2);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->figures().windowSize, c.draws);
        EXPECT_EQ(writes.count(), stored) << "the page's sight wrote what the change left";
    }
    w.Form_Unload(false);
}

TEST_F(OmissionInWindow, TheStatisticsFrameOverThePage)
{
    start(30);
    w.selectTopTab(2);
    QCoreApplication::processEvents();
    StatisticsFrame *frame = w.statisticsFrame();
    QPushButton *outer = frame->cmm_Qiehuan(1);
    // The switch beside the omission page's strip, clear of its legend.
    EXPECT_TRUE(outer->isVisible());
    for (QWidget *c : w.omissionPanel()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (c->isVisible() && c->objectName() != QLatin1String("frm_YLFXmain")) {
            EXPECT_FALSE(c->geometry().intersects(outer->geometry())) << c->objectName().toStdString();
        }
    }
    outer->click();
    EXPECT_TRUE(w.Frame_TongjiVisible());
    EXPECT_EQ(frame->drawings(), 1);
    EXPECT_EQ(frame->UserControlChart1(9)->Value(), 10);  // 9 is in every draw of the ten
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(testOutputPath(QStringLiteral("main-statistics.png"))));
    // With the frame shown the number buttons' frame chooses its item (chosen already: no drawing).
    QWidget *front = w.control(QStringLiteral("Frame_QianQu"));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), front->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(front, &move);
    EXPECT_EQ(frame->drawings(), 1);
    EXPECT_EQ(w.omissionPanel()->Combo_ItemOfYLFX()->currentIndex(), -1);
    w.Form_Unload(false);
}

}  // namespace
