// The bets page of the main window: its grid and log box show what the
// expansion and the filter run write, its busy display and stop button work
// while they run, and the window takes no other command meanwhile.
#include "bets/ui/BetsPage.h"
#include "filter/BetGridModel.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "store/DataChanges.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/Sql.h"
#include "widgets/WidgetPrompter.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "TestTicks.h"
#include "WatchedPump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class BetsPageRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        w->show();
        w->selectTopTab(3);
        page = w->betsPage();
        TestEnv::clearHistory();
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=0"));
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 IN (1, 4)"));
        QCoreApplication::processEvents();
    }
    void TearDown() override { w.reset(); }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    BetsPage *page = nullptr;
    WatchedPump pump;
};

TEST_F(BetsPageRun, TheGridAndTheLogShowTheExpansionAndTheRun)
{
    const qint32 issue = 26030101;
    EXPECT_EQ(page->filterRun().initChoseNumber(issue).rows, 462);
    EXPECT_EQ(page->TDBGrid_RZ()->model()->rowCount(), 462);
    EXPECT_EQ(page->TextChaoZuoTip()->toPlainText(), QStringLiteral("\n初始化选号完成!共 ４６２ 注！\n\n"));

    page->TextChaoZuoTip()->resize(page->TextChaoZuoTip()->width(), 80);  // too short for the whole log
    page->filterRun().runGuoLuShuoSui(issue);
    QCoreApplication::processEvents();
    const int left = page->gridModel().rowCount();
    EXPECT_LT(left, 462);
    EXPECT_EQ(page->TDBGrid_RZ()->model()->rowCount(), left);
    EXPECT_TRUE(page->operationLog().text().endsWith(QStringLiteral("全部过滤缩水完成,余：") +
                                                     TextHelpers::toFullWidthDigits(QString::number(left)) +
                                                     QStringLiteral(" 注")));
    QString shown = page->operationLog().text();
    EXPECT_EQ(page->TextChaoZuoTip()->toPlainText(), shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The box ends on the run's last entry, not on its first.
    EXPECT_TRUE(page->TextChaoZuoTip()->textCursor().atEnd());
    const QScrollBar *bar = page->TextChaoZuoTip()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Only the running number, the issue, the five numbers and the hit count show.
    QStringList visible;
    for (int c = 0; c < BetGridModel::kColumns; ++c)
        if (!page->TDBGrid_RZ()->isColumnHidden(c))
            visible << BetGridModel::columnName(c);
    EXPECT_EQ(visible.size(), 8);
    EXPECT_EQ(visible.first(), QStringLiteral("序号"));
    EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("bets-after-run.png"))));
}

TEST_F(BetsPageRun, TheBusyDisplayHoldsThePageAndTheWindowUntilTheRunEnds)
{
    const qint32 issue = 26030101;
    ASSERT_EQ(page->filterRun().initChoseNumber(issue).rows, 462);
    int checks = 0;
    bool pressed = false;
    pump.onPump = [&] {
        ++checks;
        EXPECT_TRUE(page->ProgressBar_TouZu_Busy()->isVisible());
        EXPECT_TRUE(page->cmm_stop()->isVisible());
        EXPECT_FALSE(page->Pic_subTouZhu()->isEnabled());
        EXPECT_FALSE(w->menuBar()->isEnabled());
        if (checks == 1) {
            EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("bets-during-run.png"))));
        }
        if (checks == 300 && !pressed) {
            pressed = true;
            QTest::mousePress(page->cmm_stop(), Qt::LeftButton);
            QTest::mouseRelease(page->cmm_stop(), Qt::LeftButton);
        }
    };
    page->filterRun().runGuoLuShuoSui(issue);
    pump.onPump = nullptr;
    QCoreApplication::processEvents();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(page->ProgressBar_TouZu_Busy()->isVisible());
    EXPECT_FALSE(page->cmm_stop()->isVisible());
    EXPECT_TRUE(page->Pic_subTouZhu()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());
    EXPECT_TRUE(page->operationLog().text().contains(QStringLiteral("用户中止,当前记录余：")));
    EXPECT_FALSE(w->state().UserStop);
}

TEST_F(BetsPageRun, TheStopButtonStopsAThrottledRunAtItsNextRow)
{
    const qint32 issue = 26030101;
    ASSERT_EQ(page->filterRun().initChoseNumber(issue).rows, 462);
    // The run's pace is counted, not waited for.
    CountingTicks ticks;
    // The program's own pump, not the fixture's: events go through only at its pace.
    EventPump programPump;
    Seams::setEvents(&programPump);

    QProgressBar *bar = page->ProgressBar_TouZu_Busy();
    QPushButton *stop = page->cmm_stop();
    int repaints = 0;
    qint64 postedAt = -1, answeredAt = -1;
    int rowsAtStop = -1;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        ++repaints;
        if (value < 200 || postedAt >= 0)
            return;
        // The bar is well under way: the user clicks stop. The click is queued and
        // reaches the button only through the event loop.
        postedAt = ticks.now;
        const QPointF at = QRectF(stop->rect()).center();
        QCoreApplication::postEvent(stop, new QMouseEvent(QEvent::MouseButtonPress, at, stop->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(stop, new QMouseEvent(QEvent::MouseButtonRelease, at, stop->mapToGlobal(at),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    QObject::connect(stop, &QPushButton::pressed, stop, [&] {
        answeredAt = ticks.now;
        rowsAtStop = page->filterRun().busy().value();
    });
    page->filterRun().runGuoLuShuoSui(issue);
    Seams::setEvents(&pump);

    ASSERT_GE(postedAt, 0);
    ASSERT_GE(rowsAtStop, 0);
    // The click came through within the stop button's 100 ms (of counted time).
    EXPECT_LE(answeredAt - postedAt, 100);
    // The row under way when the click came (in the first step) was the
    // last one judged: the rows it judged are the ones it removed and the
    // ones it marked.
    const int left = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"), {issue}).toInt();
    const int marked =
        Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=? AND 过滤标记>=1"), {issue})
            .toInt();
    EXPECT_EQ(462 - left + marked, rowsAtStop + 1);
    EXPECT_EQ(page->filterRun().busy().value(), rowsAtStop + 1);
    // ... and the bar ends on it, though it repainted only now and then.
    EXPECT_EQ(bar->value(), rowsAtStop + 1);
    EXPECT_LT(repaints * 5, rowsAtStop + 1);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(page->operationLog().text().contains(QStringLiteral("用户中止,当前记录余：")));
    EXPECT_FALSE(w->state().UserStop);
}

// A stop pressed just as the one-time note of a history-dependent step opens
// (the run waits until it is closed): the press is not lost to the note, and
// the run stops.
TEST_F(BetsPageRun, AStopPressedJustBeforeANoteOpensStopsTheRun)
{
    const qint32 issue = 26030101;
    ASSERT_EQ(page->filterRun().initChoseNumber(issue).rows, 462);
    // 温度值5: its note opens before it walks, right after the sum step.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件=46"));
    // The program's own boxes, each one closed as soon as it is up.
    WidgetPrompter boxes;
    Seams::setPrompter(&boxes);
    int notes = 0;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++notes;
            box->done(0);
        }
    });
    closer.start();
    // The user presses stop as the sum step ends: the press waits in the queue
    // (no event goes through before the note opens).
    QPushButton *stop = page->cmm_stop();
    bool queued = false;
    QObject::connect(&page->operationLog(), &OperationLog::changed, stop, [&](const QString &text) {
        if (queued || !text.contains(QStringLiteral("[ 和 值 ]过滤后余：")))
            return;
        queued = true;
        const QPointF local = stop->mapTo(w.get(), QRectF(stop->rect()).center());
        const QPointF global = w->mapToGlobal(local);
        QCoreApplication::postEvent(w->windowHandle(), new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w->windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    page->filterRun().runGuoLuShuoSui(issue);
    Seams::setPrompter(&prompter);

    EXPECT_TRUE(queued);
    EXPECT_EQ(notes, 1);
    const QString log = page->operationLog().text();
    EXPECT_TRUE(log.contains(QStringLiteral("用户中止,当前记录余："))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[ 跨 度 ]")));
    EXPECT_FALSE(w->state().UserStop);
}

// The grid's row header as the grid set it up, with `count` rows.
void expectRowHeaderAsSetUp(BetsPage &page, int count)
{
    QTableView *grid = page.TDBGrid_RZ();
    QHeaderView *rows = grid->verticalHeader();
    EXPECT_EQ(rows->model(), grid->model());
    EXPECT_EQ(rows->selectionModel(), grid->selectionModel());
    EXPECT_TRUE(grid->updatesEnabled());
    EXPECT_EQ(rows->count(), count);
    EXPECT_EQ(rows->length(), count * rows->defaultSectionSize());
    for (const int r : {0, count / 2, count - 1})
        EXPECT_EQ(grid->rowViewportPosition(r) + rows->offset(), r * rows->defaultSectionSize()) << r;
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Turns of the events until the row header is bound to the list again; the
// rows it gains in each.
std::vector<int> turnsUntilTheRowHeaderIsBound(BetsPage &page)
{
    QHeaderView *rows = page.TDBGrid_RZ()->verticalHeader();
    std::vector<int> gains;
    for (int had = rows->count(); rows->model() != page.TDBGrid_RZ()->model() && gains.size() < 100;
         had = rows->count()) {
        QCoreApplication::processEvents();
        gains.push_back(rows->count() - had);
    }
    return gains;
}

// n more bets of one issue, written straight into the list.
void addBets(int n)
{
    Sql::exec(Sql::mainDb(),
              QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                             "INSERT INTO 日志表 (序号,期号,号码1,号码2,号码3,号码4,号码5) "
                             "SELECT i, 26030101, 1 + i % 7, 2 + i % 7, 3 + i % 7, 4 + i % 7, 5 + i % 7 FROM k"),
              {n});
    DataChanges::working().betListWritten();
}

constexpr int kSlice = BetsPage::kRowHeaderSlice;

// A list that grows far past every count the grid showed before reaches the
// grid's row header a slice per turn of the events, the grid painting
// nothing meanwhile; then the header is the grid's as it was set up. A
// refresh to fewer rows meanwhile ends the growth at once.
TEST_F(BetsPageRun, ALongListReachesTheRowHeaderASliceAtATurn)
{
    ASSERT_EQ(page->filterRun().initChoseNumber(26030101).rows, 462);
    QCoreApplication::processEvents();
    QTableView *grid = page->TDBGrid_RZ();
    QHeaderView *rows = grid->verticalHeader();
    ASSERT_EQ(rows->count(), 462);

    const int grown = 462 + 4 * kSlice;
    addBets(4 * kSlice);
    page->refreshGrid_RZ();
    // The list has its rows at once; the header still the ones it had.
    EXPECT_EQ(page->gridModel().rowCount(), grown);
    EXPECT_EQ(rows->count(), 462);
    EXPECT_FALSE(grid->updatesEnabled());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    const std::vector<int> gains = turnsUntilTheRowHeaderIsBound(*page);
    EXPECT_GE(gains.size(), 4u);
    EXPECT_LE(*std::max_element(gains.begin(), gains.end()), kSlice);
    expectRowHeaderAsSetUp(*page, grown);

    // Down to 500 rows while the header grows towards two slices more.
    addBets(2 * kSlice);
    page->refreshGrid_RZ();
    ASSERT_NE(rows->model(), grid->model()) << "the header grows";
    ASSERT_EQ(rows->count(), grown);
    Sql::exec(Sql::mainDb(),
              QStringLiteral("DELETE FROM 日志表 WHERE ID NOT IN (SELECT ID FROM 日志表 ORDER BY ID LIMIT 500)"));
    DataChanges::working().betListWritten();
    page->refreshGrid_RZ();
    expectRowHeaderAsSetUp(*page, 500);
    // Within the rows it held and a slice, the header takes the list at once.
    addBets(grown + kSlice - 500);
    page->refreshGrid_RZ();
    expectRowHeaderAsSetUp(*page, grown + kSlice);
}

// The thumb moved while the row header grows: the header is placed once it
// is bound (placing it looks over every row it has, which each step of the
// thumb would pay for), and the grid then shows the rows the bar stands at.
TEST_F(BetsPageRun, AScrollWhileTheRowHeaderGrowsIsFollowedOnceTheHeaderIsBound)
{
    ASSERT_EQ(page->filterRun().initChoseNumber(26030101).rows, 462);
    QCoreApplication::processEvents();
    QTableView *grid = page->TDBGrid_RZ();
    QHeaderView *rows = grid->verticalHeader();
    addBets(4 * kSlice);
    page->refreshGrid_RZ();
    ASSERT_NE(rows->model(), grid->model()) << "the header grows";
    QScrollBar *bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    const int offsetBefore = rows->offset();
    bar->setValue(300);
    EXPECT_EQ(rows->offset(), offsetBefore) << "the header was placed while it grew";
    const std::vector<int> gains = turnsUntilTheRowHeaderIsBound(*page);
    EXPECT_GE(gains.size(), 4u);
    EXPECT_EQ(bar->value(), 300);
    EXPECT_EQ(rows->offset(), rows->sectionPosition(300));
    EXPECT_EQ(grid->rowAt(0), 300);
    EXPECT_EQ(grid->rowViewportPosition(300), 0);
}

// Into an empty grid: the header has the first row at once, the one the grid
// stands on.
TEST_F(BetsPageRun, AListIntoAnEmptyGridStandsOnItsFirstRowWhileTheRowHeaderGrows)
{
    ASSERT_EQ(page->TDBGrid_RZ()->verticalHeader()->count(), 0);
    addBets(2 * kSlice + 1);
    page->refreshGrid_RZ();
    EXPECT_EQ(page->TDBGrid_RZ()->currentIndex().row(), 0);
    const std::vector<int> gains = turnsUntilTheRowHeaderIsBound(*page);
    ASSERT_FALSE(gains.empty());
    // A slice a turn from the first row on, however far the list is from it.
    EXPECT_LE(*std::max_element(gains.begin(), gains.end()), kSlice);
    expectRowHeaderAsSetUp(*page, 2 * kSlice + 1);
}

}  // namespace
