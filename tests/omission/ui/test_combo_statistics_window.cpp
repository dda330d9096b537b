// The window of the combination statistics: its caption, its rows in their
// order, its columns, a read-only grid, and the launcher that closes the old
// window and opens the new one; a picture of it goes into the test output.

#include "omission/ui/FormZhuheYLTJ.h"
#include "store/AppState.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "QuietWindow.h"

#include "RandomHistory.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QAbstractItemModel>
#include <QTableView>

namespace {

class LauncherServices : public QuietServices {
public:
    QStringList enabled;
    void setMainWindowEnabled(bool e) override { enabled << QString::number(e); }
};

class ComboWindowTest : public ::testing::Test {
protected:
    TestEnv env;
    ScriptedPrompter prompter;
    AppState state;
    LauncherServices services;
    QWidget owner;

    static void putResult(const char *haoma, int qs, int avg, int pre, int longest, int total)
    {
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO TBLyilouZhuhe (Haoma,YilouQS,YilouAvg,YilouPre,YilouLongest,YilouTotal) "
                                 "VALUES (?,?,?,?,?,?)"),
                  {QString::fromLatin1(haoma), qs, avg, pre, longest, total});
    }
    static QStringList rows(const QAbstractItemModel *m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_F(ComboWindowTest, CaptionRowsAndColumns)
{
    TestEnv::insertDraw(26010101, 1, 2, 3, 4, 5);
    TestEnv::insertDraw(26010177, 1, 2, 3, 4, 5);
    state.TongJiStartQiHao = 26010101;
    putResult("01", 5, 3, 1, 9, 2);
    putResult("02", 7, 3, 1, 9, 2);
    putResult("03", 5, 4, 2, 9, 2);
    putResult("04", 5, 2, 2, 9, 2);
    putResult("05", 0, 1, 0, 0, 3);
    putResult("06", 5, 3, 1, 8, 2);

    FormZhuheYLTJ w(state, &owner);
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("第 26010101——26010177 期号码组合遗漏统计表"));
    // Longest current omission first; then the longer previous one; then the smaller average.
    EXPECT_EQ(rows(w.model()), (QStringList{"02 7 3 1 9 2", "04 5 2 2 9 2", "03 5 4 2 9 2", "01 5 3 1 9 2",
                                            "06 5 3 1 8 2", "05 0 1 0 0 3"}));
    const QStringList captions = {"号码组合",         "当前遗漏期数",     "平均多少期开出一次",
                                  "上一次的遗漏期数", "最久间隔多少期才出", "总共开出了多少次"};
    QTableView *g = w.TDBGridZhuheYL();
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(w.model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(g->columnWidth(c), Controls::twipsToPxX(g, c == 0 ? 2800 : 1800)) << c;
        EXPECT_EQ(w.model()->data(w.model()->index(0, c), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_FALSE(w.model()->flags(w.model()->index(0, c)) & Qt::ItemIsEditable);
    }
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(g->font().families().startsWith(QStringLiteral("宋体")));

    // The grid fills the window, and a resize puts the widths back.
    w.show();
    g->setColumnWidth(2, 30);
    w.resize(w.width() - 40, w.height() - 40);
    QApplication::processEvents();
    EXPECT_EQ(g->columnWidth(2), Controls::twipsToPxX(g, 1800));
    EXPECT_EQ(g->geometry(), w.rect());

    // The rows were read at opening: a later change of the table does not show.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM TBLyilouZhuhe"));
    QApplication::processEvents();
    EXPECT_EQ(w.model()->rowCount(), 6);
}

TEST_F(ComboWindowTest, TheLauncherReplacesTheWindowOfTheLastStatistic)
{
    ComboStatisticsLauncher launcher(state, services, &owner);
    // An empty history: one row per number, all of them away for the whole (one-draw) window.
    prompter.answerMessage(PromptAnswer::Ok);
    launcher.cmmHaomayltj_Click(0);
    QPointer<FormZhuheYLTJ> first = launcher.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("第 2003001——0 期号码组合遗漏统计表"));
    EXPECT_EQ(first->model()->rowCount(), 11);
    EXPECT_EQ(first->model()->data(first->model()->index(0, 1)).toInt(), 1);
    EXPECT_EQ(services.enabled, (QStringList{"0", "1"}));

    // Going back to the main window while its grid has the focus leaves it open.
    QEvent deactivate(QEvent::ActivationChange);
    QApplication::sendEvent(first, &deactivate);
    EXPECT_TRUE(first);

    // The next statistic puts it out of sight before it asks; Cancel shows none.
    prompter.answerMessage(PromptAnswer::Cancel);
    launcher.cmmHaomayltj_Click(4);
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_FALSE(launcher.window());

    insertRandomDraws(200, 6);
    prompter.answerMessage(PromptAnswer::Ok);
    launcher.cmmHaomayltj_Click(1);
    ASSERT_TRUE(launcher.window());
    EXPECT_EQ(launcher.window()->model()->rowCount(), 55);
    FormZhuheYLTJ *w = launcher.window();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("combo-statistics-window.png"))));
    // Every caption fits its column.
    QHeaderView *header = w->TDBGridZhuheYL()->horizontalHeader();
    for (int c = 0; c < 6; ++c) {
        const QString caption = w->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 8, header->sectionSize(c)) << c;
    }
    // The whole table in view without scrolling sideways.
    EXPECT_FALSE(w->TDBGridZhuheYL()->horizontalScrollBar()->isVisible());

    // Moved, shrunk, scrolled and a row chosen: the next result still opens as
    // a new window does, at its designed size and place, from its first row.
    // Under a window manager a shown window takes its place a moment later.
    settleWindows();
    const QRect designed = w->geometry();
    w->setGeometry(designed.translated(-200, -150).adjusted(0, 0, -60, -80));
    settleWindows();
    ASSERT_GT((w->geometry().center() - designed.center()).manhattanLength(), 200);
    QTableView *grid = w->TDBGridZhuheYL();
    grid->scrollToBottom();
    grid->selectRow(40);
    QApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    launcher.cmmHaomayltj_Click(2);
    ASSERT_EQ(launcher.window(), w);
    QApplication::processEvents();
    settleWindows();
    // (a window manager may place it by its frame, a title bar away)
    EXPECT_EQ(w->size(), designed.size());
    EXPECT_LE((w->geometry().center() - designed.center()).manhattanLength(), kTitleBarSlackPx);
    EXPECT_EQ(w->model()->rowCount(), 165);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    EXPECT_EQ(w->focusWidget(), grid);

    // Closed by the user, it is gone; the next statistic opens a new one.
    QPointer<FormZhuheYLTJ> closed = w;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(launcher.window());
    launcher.cmmHaomayltj_Click(0);
    ASSERT_TRUE(launcher.window());
    EXPECT_TRUE(launcher.window()->isVisible());
    EXPECT_EQ(launcher.window()->model()->rowCount(), 11);
}

}  // namespace
