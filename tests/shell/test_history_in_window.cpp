// The history page in the main window: the window places its controls, the
// menus switch its views, and a typed draw, a deletion and an import reach the
// real indicator pass through the window.
#include "omission/OmissionAnalysis.h"
#include "shell/AppFonts.h"
#include "shell/MainStatusBar.h"
#include "shell/MainWindow.h"
#include "shell/StatusBarTexts.h"
#include "store/Gbk.h"
#include "store/HistoryStore.h"
#include "store/IssueQueries.h"
#include "store/HistoryTableModel.h"
#include "store/Sql.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "widgets/Controls.h"
#include "FixtureServer.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

class HistoryInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        page = w->historyPage();
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }
    void trigger(const QString &key)
    {
        QAction *a = w->menuItem(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    // A results page of 广东11选5 with two draws, 17080701 and 17080702.
    static void serveTwoGuangdongDraws(FixtureServer &server)
    {
        server.serve({200, "text/html; charset=utf-8",
                      QStringLiteral("<html><body><h1>广东11选5 开奖结果</h1><table>"
                                     "<tr><td>期号</td><td>开奖号码</td><td>开奖时间</td></tr>"
                                     "<tr><td>17080701</td><td>01 03 05 07 09</td><td>2017-08-07 09:10:00</td></tr>"
                                     "<tr><td>17080702</td><td>11 10 02 04 06</td><td>2017-08-07 09:20:00</td></tr>"
                                     "</table></body></html>")
                          .toUtf8()});
    }
    // 广东11选5 made the type in use through the page's type box.
    void chooseGuangdong()
    {
        page->newBtnHistory_Click(7);
        page->OptionSSC(1)->click();  // 广东11选5
        page->cmmCaizongOK()->click();
    }
    // The server's page set as 广东11选5's results page in the settings file, as a user writes it.
    void setGuangdongResultsPage(const FixtureServer &server)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(env.paths().settingsFile()).path()));
        writeFileBytes(env.paths().settingsFile(),
                       "[Results]\nguangdong=" + server.base().toUtf8() + "/kaijiang/gd11x5.html?num=100\n");
    }
    static QVariant cell(qint32 issue, const char *column)
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号=?").arg(Sql::ident(QString::fromUtf8(column))),
                           {issue});
    }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    HistoryPage *page = nullptr;
};

TEST_F(HistoryInWindow, MenusSwitchTheViewsAndTheWindowPlacesThePage)
{
    for (int i = 0; i < 12; ++i)
        TestEnv::insertDraw(17080601 + i, 1 + i % 3, 4, 6 + i % 2, 9, 11);
    trigger(QStringLiteral("mnu_HistoryData"));
    EXPECT_TRUE(page->TDBGridHistory()->isVisible());
    EXPECT_FALSE(page->TDBGrid_FenBu()->isVisible());
    EXPECT_EQ(page->historyModel().rowCount(), 12);
    trigger(QStringLiteral("mnu_HistoryShowAll"));
    EXPECT_TRUE(page->OptionHistoryMode(1)->isChecked());
    // The entry boxes stand out of sight until a typed draw needs them.
    EXPECT_LT(page->FrameHkaijian()->x(), 0);
    EXPECT_EQ(page->FrameHkaijian()->x() + page->TextHistory(5)->x() + page->TextHistory(5)->width(), 0);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("main-history-table.png"))));
}

TEST_F(HistoryInWindow, ATypedDrawAndADeletionGetTheirIndicators)
{
    TestEnv::insertDraw(17080601, 3, 4, 5, 6, 7);
    TestEnv::insertDraw(17080603, 1, 2, 3, 10, 11);
    trigger(QStringLiteral("mnu_HistoryData"));
    // The history tab shown with draws builds the distribution view once, with its tip.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("提示：在此图表模式下")));
    prompter.clear();

    // A draw between the two: it is computed, and so is the one after it.
    page->TextHistory(0)->setText(QStringLiteral("17080602"));
    const char *typed[] = {"11", "10", "3", "2", "1"};
    for (int k = 1; k <= 5; ++k)
        page->TextHistory(k)->setText(QString::fromUtf8(typed[k - 1]));
    page->cmmUpdateHistory_Click(0);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
    EXPECT_EQ(cell(17080602, "号码1").toInt(), 1);
    EXPECT_EQ(cell(17080602, "和值").toInt(), 27);
    EXPECT_EQ(cell(17080602, "重叠号").toInt(), 1);
    EXPECT_EQ(cell(17080603, "重叠号").toInt(), 5) << "the draw after it looks back at the new one";
    EXPECT_EQ(cell(17080603, "温度值5").toInt(), 6);
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("17080604"));

    // Deleting it: the draw after it looks back at the first draw again.
    prompter.answerInput(QStringLiteral("17080602"));
    page->cmm_scls_Click();
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("删除完成！"));
    EXPECT_EQ(cell(17080603, "重叠号").toInt(), 1);
    EXPECT_EQ(cell(17080603, "温度值5").toInt(), 1);
}

// The status bar follows every change of the draws: an import of a GBK file
// with mixed separators, a typed draw (whose progress text goes when its pass
// ends), a deletion and clearing all.
TEST_F(HistoryInWindow, TheStatusBarFollowsTheHistory)
{
    MainStatusBar *bar = w->StatusBar();
    EXPECT_TRUE(bar->text(3).contains(QStringLiteral("※※※  0 期 于 "))) << bar->text(3).toStdString();
    EXPECT_EQ(bar->text(1), StatusBarTexts::incompleteText());

    QByteArray file;
    const char *separators[] = {" ", "，", "-", "+", "　"};
    for (int i = 0; i < 30; ++i) {
        const QString sep = QString::fromUtf8(separators[i % 5]);
        file += Gbk::encode(QString::number(17080601 + i) + sep + QStringLiteral("01") + sep + QStringLiteral("03") + sep +
                            QString::number(5 + i % 3) + sep + QStringLiteral("09") + sep + QStringLiteral("11\r\n"));
    }
    const QString path = env.root() + QStringLiteral("/draws.txt");
    writeFileBytes(path, file);
    prompter.answerFile(path);
    page->newBtnHistory_Click(99);
    ASSERT_EQ(HistoryStore().getHistoryCount(), 30) << prompter.lastMessage().toStdString();
    const qint32 coming = IssueQueries().getUpcomingQiHao();
    EXPECT_GT(coming, 17080630);
    EXPECT_TRUE(bar->text(3).contains(QStringLiteral("※※※  %1 期 于 ").arg(coming))) << bar->text(3).toStdString();
    EXPECT_EQ(bar->text(1), StatusBarTexts::upToDateText());
    EXPECT_EQ(bar->text(2), QString());

    page->TextHistory(0)->setText(QString::number(coming));
    const char *typed[] = {"2", "4", "6", "8", "10"};
    for (int k = 1; k <= 5; ++k)
        page->TextHistory(k)->setText(QString::fromUtf8(typed[k - 1]));
    page->cmmUpdateHistory_Click(0);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 31);
    EXPECT_EQ(bar->text(2), QString()) << "no progress text stays behind";
    EXPECT_TRUE(bar->text(3).contains(QStringLiteral("※※※  %1 期 于 ").arg(IssueQueries().getUpcomingQiHao())));

    prompter.answerInput(QString::number(coming));
    page->cmm_scls_Click();
    EXPECT_TRUE(bar->text(3).contains(QStringLiteral("※※※  %1 期 于 ").arg(coming)));

    prompter.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(3);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 0);
    EXPECT_TRUE(bar->text(3).contains(QStringLiteral("※※※  0 期 于 "))) << bar->text(3).toStdString();
    EXPECT_EQ(bar->text(1), StatusBarTexts::incompleteText());
}

// The results page of the type in use, set in the data folder's settings file
// as a user writes it and served from this machine, downloaded through the
// page's button; before it is set, the button says where to set it at once.
TEST_F(HistoryInWindow, AResultsPageSetInTheSettingsFileIsDownloaded)
{
    FixtureServer server;
    serveTwoGuangdongDraws(server);
    chooseGuangdong();
    prompter.clear();

    page->cmmUpdateHistory(1)->click();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("没有设置“广东11选5”的开奖结果网页地址，无法下载。")));
    EXPECT_TRUE(prompter.lastMessage().contains(env.paths().settingsFile()));
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("guangdong=")));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(HistoryStore().getHistoryCount(), 0);
    // The status bar says it too, whole, at the window's designed size.
    QLabel *status = w->StatusBar()->panel(2);
    EXPECT_TRUE(status->text() == QStringLiteral("未设置开奖网页地址")) << status->text().toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width());

    setGuangdongResultsPage(server);
    prompter.clear();
    page->cmmUpdateHistory(1)->click();
    EXPECT_EQ(server.requests(), QList<QByteArray>{"/kaijiang/gd11x5.html?num=100"});
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().first(), QStringLiteral("下载完成！(如果没有取得最新的数据请过几分钟后重试，多试几次即可。)"));
    EXPECT_EQ(HistoryStore().getHistoryCount(), 2);
    EXPECT_EQ(cell(170807002, "号码1").toInt(), 2);
    EXPECT_EQ(cell(170807002, "号码5").toInt(), 11);
    EXPECT_EQ(cell(170807002, "和值").toInt(), 33) << "the indicators are computed";
    EXPECT_EQ(page->TextHistory(0)->text(), QString::number(IssueQueries().getUpcomingQiHao()));
}

// Draws whose scratch columns of the omission statistics are not what the
// omission page's analysis of the whole history leaves.
int drawsWithoutOmissionScratch()
{
    return Sql::scalar(Sql::mainDb(),
                       QStringLiteral("SELECT count(*) FROM (SELECT 总期号,遗漏数据,号码5,"
                                      "row_number() OVER (ORDER BY 期号)-1 AS p FROM 历史记录) "
                                      "WHERE 总期号 IS NOT p OR 遗漏数据 IS NOT 号码5"))
        .toInt();
}

// The import and the download leave the omission figures complete in their
// own batch: the first visit of the omission page after them writes nothing.
TEST_F(HistoryInWindow, AnImportAndADownloadLeaveTheOmissionScratchComplete)
{
    const QString file = env.root() + QStringLiteral("/draws.txt");
    writeFileBytes(file, drawLines(500, 17070000, "01 03 05 07", 8, 4));
    // One draw of an earlier run, the omission page never visited since.
    TestEnv::insertDraw(17060001, 2, 4, 6, 8, 10);
    prompter.answerFile(file);
    prompter.answerMessage(PromptAnswer::No);
    page->newBtnHistory_Click(99);
    ASSERT_TRUE(prompter.messages().contains(QStringLiteral("导入完成!共导入 500 期开奖数据。")))
        << prompter.messages().join(u'/').toStdString();
    EXPECT_EQ(drawsWithoutOmissionScratch(), 0);
    OmissionAnalysis analysis;
    const auto firstVisitWrites = [&] {
        return TestEnv::rowsWrittenBy([&] { analysis.calc_YiLouFenXi(IssueQueries().getMaxQiHao()); });
    };
    EXPECT_EQ(firstVisitWrites(), 0) << "the first visit after the import writes nothing";

    FixtureServer server;
    serveTwoGuangdongDraws(server);
    chooseGuangdong();
    setGuangdongResultsPage(server);
    prompter.clear();
    page->cmmUpdateHistory(1)->click();
    ASSERT_EQ(HistoryStore().getHistoryCount(), 503) << prompter.messages().join(u'/').toStdString();
    EXPECT_EQ(drawsWithoutOmissionScratch(), 0);
    EXPECT_EQ(firstVisitWrites(), 0) << "the first visit after the download writes nothing";
}

// Where a control of the page stands, in the page's coordinates.
QRect inPage(QWidget *c, QWidget *page) { return QRect(c->mapTo(page, QPoint(0, 0)), c->size()); }

// "1.历史数据 → 手工录入开奖数据" as a window manager delivers it: the message
// box takes the activation while it is open; when it closes, the window is
// activated again and the focus comes back with that activation
// (ActiveWindowFocusReason), not with the menu's own focus call. The caret
// stands in the first number box, the issue box keeps the coming issue, and
// the grid of either view keeps its newest rows (and the pick row) in view as
// the entry boxes slide in and the grid grows shorter.
struct EntryMenuView {
    const char *name;
    const char *menu;  // the view chosen before
    const char *shot;
};

class EntryMenu : public HistoryInWindow, public ::testing::WithParamInterface<EntryMenuView> {};

TEST_P(EntryMenu, TheCaretGoesToTheFirstNumberAndTheNewestRowsStayInView)
{
    for (int i = 1; i <= 60; ++i)
        TestEnv::insertDraw(17080600 + i, 1 + i % 3, 4, 6 + i % 2, 9, 11);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kWaitGuardMs));
    trigger(QString::fromLatin1(GetParam().menu));
    QApplication::processEvents();
    prompter.clear();
    ASSERT_LT(page->FrameHkaijian()->x(), 0);
    const QString coming = QString::number(IssueQueries().getUpcomingQiHao());
    page->TextHistory(0)->setText(coming);

    // The grid in view, scrolled to its end: the newest draws at its bottom.
    QTableView *grid = page->TDBGridHistory()->isVisible() ? page->TDBGridHistory()->rightView()
                                                           : page->TDBGrid_FenBu()->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    grid->scrollToBottom();
    QApplication::processEvents();
    const int rows = grid->model()->rowCount();
    ASSERT_GT(rows, 40);
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    const auto inView = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        return !cell.isEmpty() && grid->viewport()->rect().contains(cell);
    };
    ASSERT_TRUE(inView(rows - 1));
    ASSERT_FALSE(inView(0)) << "the rows overflow the grid";
    const int heightBefore = grid->height();

    QWidget messageBox;
    messageBox.resize(300, 120);
    prompter.onMessage = [&](const PromptRecord &) {
        messageBox.show();
        messageBox.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&messageBox, kWaitGuardMs));
    };
    trigger(QStringLiteral("mnu_InputKaiJian"));
    prompter.onMessage = nullptr;
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请输入开奖号码,然后点击“添加记录”")});
    EXPECT_FALSE(w->isActiveWindow()) << "the message box still holds the activation";

    // The box closes; the window manager activates the main window.
    messageBox.hide();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), kWaitGuardMs));
    for (int tick = 0; tick < 100 && page->TimerHuadong().isActive(); ++tick)
        page->TimerHuadong_Timer();
    QApplication::processEvents();
    EXPECT_EQ(page->FrameHkaijian()->x(), 0) << "the entry boxes are in sight";
    EXPECT_EQ(QApplication::focusWidget(), page->TextHistory(1)) << "the caret is in the first number box";
    for (int k = 0; k <= 5; ++k)
        EXPECT_TRUE(page->rect().contains(inPage(page->TextHistory(k), page))) << k;
    EXPECT_EQ(page->TextHistory(0)->text(), coming) << "the issue box keeps the coming issue";

    ASSERT_LT(grid->height(), heightBefore) << "the strip took a row from the grid";
    EXPECT_TRUE(inView(rows - 1)) << "the last row (the newest draw or the pick row) stays in view";
    EXPECT_TRUE(inView(rows - 2));
    EXPECT_TRUE(w->grab().save(testOutputPath(QString::fromLatin1(GetParam().shot))));
}

INSTANTIATE_TEST_SUITE_P(BothViews, EntryMenu,
                         ::testing::Values(EntryMenuView{"Table", "mnu_HistoryData", "history-entry-menu.png"},
                                           EntryMenuView{"Distribution", "mnu_HistoryTubiao",
                                                         "history-entry-menu-distribution.png"}),
                         [](const ::testing::TestParamInfo<EntryMenuView> &info) { return std::string(info.param.name); });

// The tool strip at three window sizes, with the entry boxes out of sight and
// slid in: every control stands whole inside the strip, and the search
// buttons and the view options never lie under the tool frame.
TEST_F(HistoryInWindow, EveryControlOfTheStripStaysReachableAtThreeSizes)
{
    for (int i = 0; i < 12; ++i)
        TestEnv::insertDraw(17080601 + i, 1 + i % 3, 4, 6 + i % 2, 9, 11);
    w->show();
    w->selectTopTab(1);
    trigger(QStringLiteral("mnu_HistoryData"));
    const struct {
        const char *name;
        QSize size;
    } sizes[] = {{"smallest", w->minimumSize()}, {"designed", w->size()}, {"wide", QSize(1600, 900)}};
    auto check = [&](const std::string &where) {
        QApplication::processEvents();
        const QRect strip = inPage(page->Pic_addHistory(), page);
        EXPECT_TRUE(page->rect().contains(strip)) << where;
        EXPECT_EQ(inPage(page->TDBGridHistory(), page).bottom() + 1, strip.top()) << where;
        const QRect tools = inPage(page->FrameHkaijian(), page).intersected(strip);
        QList<QWidget *> frame = {page->cmmUpdateHistory(0), page->cmmUpdateHistory(1), page->cmmUpdateHistory(2),
                                  page->cmm_scls(),          page->newBtnHistory(3),    page->newBtnHistory(99),
                                  page->newBtnHistory(7),    page->cmm_Daocu()};
        if (page->FrameHkaijian()->x() >= 0)
            for (int k = 0; k <= 5; ++k)
                frame << page->TextHistory(k);
        for (QWidget *c : frame)
            EXPECT_TRUE(strip.contains(inPage(c, page))) << where << " " << c->objectName().toStdString();
        const QList<QWidget *> group = {page->Frame_TorD(), page->FrameHistoryMode(), page->CmmSousuo()->parentWidget()};
        const QList<QWidget *> groupControls = {page->CmmSousuo(),      page->cmdClearFilter(),      page->newBtnHistory(2),
                                                page->Option_TorD(0),   page->Option_TorD(1),        page->OptionHistoryMode(0),
                                                page->OptionHistoryMode(1)};
        for (QWidget *c : group + groupControls) {
            const QRect r = inPage(c, page);
            EXPECT_TRUE(c->isVisibleTo(page)) << where << " " << c->objectName().toStdString();
            EXPECT_TRUE(strip.contains(r)) << where << " " << c->objectName().toStdString();
            EXPECT_FALSE(r.intersects(tools)) << where << " " << c->objectName().toStdString() << " under the tool frame";
        }
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                EXPECT_FALSE(inPage(group[i], page).intersects(inPage(group[j], page)))
                    << where << " " << group[i]->objectName().toStdString() << " / " << group[j]->objectName().toStdString();
        // The search button still answers: it is not covered.
        const QPoint centre = inPage(page->CmmSousuo(), page).center();
        EXPECT_EQ(page->childAt(centre), page->CmmSousuo()) << where;
    };
    for (const auto &size : sizes) {
        w->resize(size.size);
        QApplication::processEvents();
        ASSERT_LT(page->FrameHkaijian()->x(), 0) << size.name << ": a new size slides the boxes out";
        check(std::string(size.name) + " out");

        // A rejected typed draw slides the entry boxes in.
        for (int k = 0; k <= 5; ++k)
            page->TextHistory(k)->clear();
        page->cmmUpdateHistory_Click(0);
        for (int tick = 0; tick < 100 && page->TimerHuadong().isActive(); ++tick)
            page->TimerHuadong_Timer();
        ASSERT_EQ(page->FrameHkaijian()->x(), 0) << size.name;
        check(std::string(size.name) + " in");
        EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("history-entry-in-%1.png").arg(QString::fromLatin1(size.name)))));
    }
    // Wide enough, the strip keeps one row with the boxes slid in.
    EXPECT_EQ(page->Pic_addHistory()->height(), Controls::twipsToPxY(page, 885));
}

}  // namespace
