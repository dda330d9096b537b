// The bets page in the main window: the option windows (their boxes, their
// refusals and what they hand back), the buttons and the menu through the
// one busy guard, the check's balls in the grid, and pictures of all three.
#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "bets/ui/DrawnBallDelegate.h"
#include "filter/BetGridModel.h"
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/ui/TextWindow.h"
#include "widgets/DialogRunner.h"
#include "widgets/WidgetPrompter.h"
#include "tests/bets/ui/BetsPageFixture.h"
#include "TestEnv.h"
#include "WatchedPump.h"
#include "WidgetChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

constexpr qint32 kIssue = 26010111;

void addBet(qint32 issue, int seq, std::array<int, 5> n)
{
    Sql::exec(Sql::mainDb(),
              QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) VALUES "
                             "((SELECT coalesce(max(ID),0)+1 FROM 日志表),?,?,?,?,?,?,?)"),
              {seq, issue, n[0], n[1], n[2], n[3], n[4]});
    DataChanges::working().betListWritten();
}

int rows() { return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(); }

TEST_F(BetsPageTest, ExportWindow)
{
    TestEnv::insertDraw(kIssue - 1, 1, 2, 3, 4, 5);
    BetExportDialog d;
    d.show();
    EXPECT_EQ(d.Txt_ToFileQS()->text(), QString::number(kIssue));
    EXPECT_EQ(d.TextFG()->text(), QStringLiteral(","));
    EXPECT_EQ(d.TextFG()->toolTip(), QStringLiteral("输入各号码之间的分隔符号"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.Check_ToFile(i)->isChecked(), i == 2) << i;
    saveScreenshot(&d, QStringLiteral("bets-export-window.png"));
    EXPECT_EQ(cutCaptions(&d).join(QLatin1Char('\n')).toStdString(), std::string());

    // The issue box takes digits only, and all of them: nothing is cut.
    d.Txt_ToFileQS()->clear();
    d.Txt_ToFileQS()->setFocus();
    QTest::keyClicks(d.Txt_ToFileQS(), QStringLiteral("12a-34"));
    EXPECT_EQ(d.Txt_ToFileQS()->text(), QStringLiteral("1234"));
    QTest::keyClicks(d.Txt_ToFileQS(), QStringLiteral("5678901"));
    EXPECT_EQ(d.Txt_ToFileQS()->text(), QStringLiteral("12345678901"));

    // The separator box keeps the last key typed; Backspace empties it.
    QTest::keyClicks(d.TextFG(), QStringLiteral("ab-"));
    EXPECT_EQ(d.TextFG()->text(), QStringLiteral("-"));
    QTest::keyClick(d.TextFG(), Qt::Key_Backspace);
    EXPECT_EQ(d.TextFG()->text(), QString());

    // An issue beyond the store's range and an empty box are refused before
    // anything is handed back; closing then is Cancel.
    d.cmm_ToFileOK_Click();
    d.Txt_ToFileQS()->clear();
    d.cmm_ToFileOK_Click();
    EXPECT_EQ(ask.messages(), (QStringList{QStringLiteral("期号12345678901超出范围（1至2147483646）！"),
                                           QStringLiteral("请在文本框中输入期号。(如：11031510)")}));
    EXPECT_EQ(ask.records().last().title, QString());
    EXPECT_EQ(ask.records().last().icon, PromptIcon::None);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.options().has_value());
    d.close();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.options().has_value());
}

TEST_F(BetsPageTest, ExportWindowHandsBackItsValues)
{
    BetExportDialog d;
    d.Txt_ToFileQS()->setText(QStringLiteral("26010111"));
    d.Check_ToFile(0)->setChecked(true);
    d.Check_ToFile(3)->setChecked(true);
    d.TextFG()->setText(QStringLiteral("，+"));
    d.cmm_ToFileOK_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.options().has_value());
    EXPECT_EQ(d.options()->issue, kIssue);
    EXPECT_EQ(d.options()->separator, QStringLiteral("，+"));
    EXPECT_EQ(d.options()->fields, (std::array<bool, 4>{true, false, true, true}));

    BetExportDialog c;
    c.cmm_Cancel_Click();
    EXPECT_EQ(c.result(), QDialog::Rejected);
    EXPECT_FALSE(c.options().has_value());
}

TEST_F(BetsPageTest, ImportWindow)
{
    BetImportDialog d;
    d.show();
    EXPECT_TRUE(d.Option_GeShi(0)->isChecked());
    EXPECT_EQ(d.Txt_FromFileQS()->text(), QStringLiteral("0"));  // an empty history
    saveScreenshot(&d, QStringLiteral("bets-import-window.png"));
    EXPECT_EQ(cutCaptions(&d).join(QLatin1Char('\n')).toStdString(), std::string());

    // Layout 0 needs an issue the store takes: not the 0 of an empty history.
    d.cmm_ToFileOK_Click();
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("期号0超出范围（1至2147483646）！")});
    EXPECT_FALSE(d.options().has_value());

    // Issue first: the box is off and nothing is asked of it.
    d.Option_GeShi_Click(1);
    EXPECT_FALSE(d.Txt_FromFileQS()->isEnabled());
    EXPECT_FALSE(d.issueLabel()->isEnabled());
    d.cmm_ToFileOK_Click();
    ASSERT_TRUE(d.options().has_value());
    EXPECT_EQ(d.options()->layout, BetLayout::IssueFirst);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    BetImportDialog e;
    e.Option_GeShi_Click(1);
    e.Option_GeShi_Click(2);
    EXPECT_TRUE(e.Txt_FromFileQS()->isEnabled());
    // Layout 2 stores the box's issue too: an empty box is asked for, a
    // ten-digit issue taken whole.
    e.Txt_FromFileQS()->clear();
    ask.clear();
    e.cmm_ToFileOK_Click();
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("请在文本框中输入期号。(如：11031510)")});
    EXPECT_FALSE(e.options().has_value());
    QTest::keyClicks(e.Txt_FromFileQS(), QStringLiteral("2026121242"));
    e.cmm_ToFileOK_Click();
    ASSERT_TRUE(e.options().has_value());
    EXPECT_EQ(e.options()->layout, BetLayout::RunningNumberFirst);
    EXPECT_EQ(e.options()->issue, 2026121242);

    BetImportDialog f;
    f.show();
    f.close();
    EXPECT_FALSE(f.options().has_value());
}

TEST_F(BetsPageTest, ExportThroughTheButton)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {7, 8, 9, 10, 11});
    onDialog = [](QDialog &d) {
        auto &e = dynamic_cast<BetExportDialog &>(d);
        e.Txt_ToFileQS()->setText(QString::number(kIssue));
        e.Check_ToFile(1)->setChecked(true);
        e.cmm_ToFileOK_Click();
    };
    QTest::mouseClick(page().cmmTouZhu(3), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmToFile")});
    const auto shown = textWindows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->text(), QStringLiteral("26010111 01,02,03,04,05\n26010111 07,08,09,10,11\n"));
    EXPECT_TRUE(page().TextChaoZuoTip()->toPlainText().endsWith(QStringLiteral("号码导出完成．")));
    EXPECT_TRUE(page().Pic_subTouZhu()->isEnabled());
    EXPECT_FALSE(page().ProgressBar_TouZu_Busy()->isVisible());
}

TEST_F(BetsPageTest, TheGridsCurrentRowOffersItsIssue)
{
    // The draw of the list's issue is in: the coming issue has moved on.
    TestEnv::insertDraw(kIssue, 1, 2, 3, 4, 5);
    addBet(kIssue - 1, 1, {1, 2, 3, 4, 6});
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    addBet(kIssue, 2, {7, 8, 9, 10, 11});
    const auto offered = [&](int button) {
        ask.clear();
        ask.cancelInput();
        QTest::mouseClick(page().cmmTouZhu(button), Qt::LeftButton);
        return ask.records().isEmpty() ? QString() : ask.records().first().arguments.value(0);
    };
    // The export offers it in its window.
    const auto offeredForExport = [&] {
        QString shown;
        onDialog = [&shown](QDialog &d) {
            shown = dynamic_cast<BetExportDialog &>(d).Txt_ToFileQS()->text();
            d.reject();
        };
        QTest::mouseClick(page().cmmTouZhu(3), Qt::LeftButton);
        onDialog = nullptr;
        return shown;
    };
    // Shown anew, the grid stands on its first row, as a bound grid does.
    window.selectTopTab(1);
    window.selectTopTab(3);
    for (int button : {2, 6})
        EXPECT_EQ(offered(button), QString::number(kIssue - 1)) << button;
    EXPECT_EQ(offeredForExport(), QString::number(kIssue - 1));
    // The row the user clicks.
    QTableView *grid = page().TDBGrid_RZ();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(page().gridModel().index(2, 2)).center());
    EXPECT_EQ(offered(6), QString::number(kIssue));
    EXPECT_EQ(offeredForExport(), QString::number(kIssue));
    // An empty grid offers the coming issue.
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    DataChanges::working().betListWritten();
    page().refreshGrid_RZ();
    EXPECT_EQ(offered(6), QString::number(kIssue + 1));
    EXPECT_EQ(offeredForExport(), QString::number(kIssue + 1));
}

// The import's option window cancelled: nothing is said, the grid still
// shows the list, and so does the next visit of the page.
TEST_F(BetsPageTest, ACancelledImportLeavesTheGridShowingTheList)
{
    for (int i = 1; i <= 3; ++i)
        addBet(kIssue, i, {1, 2, 3, 4, 4 + i});
    page().refreshGrid_RZ();
    ASSERT_EQ(page().gridModel().rowCount(), 3);
    const QString file = env.paths().inDataDir(QStringLiteral("bets.txt"));
    QFile bets(file);
    ASSERT_TRUE(bets.open(QIODevice::WriteOnly));
    bets.write("01 02 03 04 05\r\n");
    bets.close();
    onDialog = [](QDialog &d) { d.reject(); };
    const QString logBefore = page().TextChaoZuoTip()->toPlainText();
    for (int attempt = 0; attempt < 2; ++attempt) {
        ask.clear();
        ask.answerFile(file);
        QTest::mouseClick(page().cmmTouZhu(4), Qt::LeftButton);
        EXPECT_EQ(opened.value(attempt), QStringLiteral("frmFromFile"));
        // A cancel imports nothing and says nothing.
        EXPECT_EQ(ask.messages(), QStringList()) << ask.messages().join(u'|').toStdString();
        EXPECT_EQ(page().TextChaoZuoTip()->toPlainText(), logBefore);
        EXPECT_EQ(page().gridModel().rowCount(), 3) << attempt;
        window.selectTopTab(1);
        window.selectTopTab(3);
        EXPECT_EQ(page().gridModel().rowCount(), 3) << attempt;
        EXPECT_EQ(page().TDBGrid_RZ()->model()->data(page().gridModel().index(2, BetGridModel::HaoMa1 + 4)).toInt(), 7);
    }
    EXPECT_EQ(rows(), 3);
}

// The program's questions in real message boxes; every other box, dialog
// and program goes to the test's script.
class RealQuestions : public Prompter {
public:
    explicit RealQuestions(ScriptedPrompter &script) : m_script(script) { Seams::setPrompter(this); }
    ~RealQuestions() override { Seams::setPrompter(&m_script); }

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override
    {
        if (buttons == PromptButtons::Ok)
            return m_script.message(text, icon, buttons, title);
        asked << text;
        return m_real.message(text, icon, buttons, title);
    }
    void notice(const QString &text, PromptIcon icon) override { m_script.notice(text, icon); }
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled) override
    {
        return m_script.input(prompt, title, defaultText, cancelled);
    }
    QString fileDialog(const FileDialogRequest &request) override { return m_script.fileDialog(request); }
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override
    {
        return m_script.startProgram(program, arguments, workingDir);
    }
    bool openUrl(const QString &url) override { return m_script.openUrl(url); }

    QStringList asked;

private:
    ScriptedPrompter &m_script;
    WidgetPrompter m_real;
};

// 300 bets of kIssue, shown in the grid, and a file of two bets whose import
// window takes them for kIssue + 1.
class BetsPageImport : public BetsPageTest {
protected:
    // The file's path.
    QString threeHundredBetsAndAFileOfTwo()
    {
        for (int i = 1; i <= 300; ++i)
            addBet(kIssue, i, {1, 2, 3, 4, 5 + i % 7});
        page().refreshGrid_RZ();
        const QString file = env.paths().inDataDir(QStringLiteral("second.txt"));
        writeFileBytes(file, "01 02 03 04 05\r\n06 07 08 09 10\r\n");
        onDialog = [](QDialog &d) {
            auto &import = dynamic_cast<BetImportDialog &>(d);
            import.Txt_FromFileQS()->setText(QString::number(kIssue + 1));
            import.cmm_ToFileOK_Click();
        };
        return file;
    }
};

// 300 bets, a second file imported, and the question "表格中原有的数据要保留吗？"
// left in its real box by Escape or by its window's close box. 否 would
// delete the list: nothing is imported, the list stays, and nothing says
// that anything was deleted or imported.
TEST_F(BetsPageImport, TheImportsQuestionLeftByEscapeOrItsCloseBoxKeepsTheList)
{
    const QString file = threeHundredBetsAndAFileOfTwo();
    const auto listed = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号=?"), {kIssue}).toInt();
    };
    const struct {
        const char *how;
        std::function<void(QMessageBox &)> leave;
    } ways[] = {
        {"Escape", [](QMessageBox &box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); }},
        {"the close box", [](QMessageBox &box) { box.windowHandle()->close(); }},
    };
    RealQuestions questions(ask);
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        ask.clear();
        questions.asked.clear();
        const QString logBefore = page().TextChaoZuoTip()->toPlainText();
        // Once the box is up, it is left; a box the way did not close is
        // closed here, and said, so a fault cannot hang the test.
        bool seen = false, stuck = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            seen = true;
            way.leave(*box);
            if (box->isVisible()) {
                stuck = true;
                box->done(-1);
            }
        });
        poll.start(0);
        ask.answerFile(file);
        QTest::mouseClick(page().cmmTouZhu(4), Qt::LeftButton);
        EXPECT_TRUE(seen);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(questions.asked, QStringList{QStringLiteral("表格中原有的数据要保留吗？")});
        EXPECT_EQ(rows(), 300);
        EXPECT_EQ(listed(), 300);
        EXPECT_EQ(page().gridModel().rowCount(), 300);
        EXPECT_EQ(ask.messages(), QStringList()) << ask.messages().join(u'|').toStdString();
        EXPECT_EQ(page().TextChaoZuoTip()->toPlainText(), logBefore);
        EXPECT_TRUE(page().Pic_subTouZhu()->isEnabled());
    }
}

// An import kept beside the list (是 to "表格中原有的数据要保留吗？"): the
// grid counts the list anew and shows the imported rows after the old ones.
TEST_F(BetsPageImport, AnImportBesideTheListShowsEveryRow)
{
    const QString file = threeHundredBetsAndAFileOfTwo();
    ASSERT_EQ(page().gridModel().rowCount(), 300);
    ask.answerFile(file);
    ask.answerMessage(PromptAnswer::Yes);
    QTest::mouseClick(page().cmmTouZhu(4), Qt::LeftButton);
    EXPECT_EQ(rows(), 302);
    ASSERT_EQ(page().gridModel().rowCount(), 302);
    EXPECT_EQ(page().gridModel().issueAt(301), kIssue + 1);
    EXPECT_EQ(page().gridModel().value(301, BetGridModel::HaoMa1).toInt(), 6);
}

TEST_F(BetsPageTest, TheMenuWaitsForARunningOperation)
{
    addBet(kIssue, 1, {1, 2, 3, 4, 5});
    {
        OperationGuard other(window.state().operations.lock(), QStringLiteral("download"));
        window.mnu_ShengCeng_Click(5);
        EXPECT_TRUE(ask.records().isEmpty());
        EXPECT_EQ(rows(), 1);
    }
    // During an action the buttons are off and so is the menu bar.
    bool stripOff = false, menuOff = false;
    ask.onMessage = [&](const PromptRecord &) {
        stripOff = !page().Pic_subTouZhu()->isEnabled();
        menuOff = !window.menuBar()->isEnabled();
    };
    ask.answerMessage(PromptAnswer::Ok);
    window.mnu_ShengCeng_Click(5);
    EXPECT_TRUE(stripOff);
    EXPECT_TRUE(menuOff);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(page().Pic_subTouZhu()->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
}

TEST_F(BetsPageTest, CheckShowsTheDrawnNumbersAsBalls)
{
    TestEnv::insertDraw(kIssue, 2, 4, 6, 8, 10);
    const std::array<int, 5> list[] = {{2, 4, 6, 8, 10}, {1, 4, 6, 8, 10}, {1, 3, 5, 7, 9}, {2, 3, 6, 9, 11},
                                       {4, 5, 6, 7, 8},  {1, 2, 3, 4, 5},  {6, 7, 8, 9, 10}, {2, 5, 8, 10, 11}};
    int seq = 0;
    for (const auto &n : list)
        addBet(kIssue, ++seq, n);
    addBet(kIssue - 1, 1, {2, 4, 6, 8, 10});  // an older list kept beside it
    page().refreshGrid_RZ();
    page().operationLog().setText(QStringLiteral("\r\n初始化选号完成!共 ８ 注！\r\n\r\n"));
    QTableView *grid = page().TDBGrid_RZ();
    const int plainHeight = grid->verticalHeader()->defaultSectionSize();

    ask.answerInput(QString::number(kIssue));
    QTest::mouseClick(page().cmmTouZhu(6), Qt::LeftButton);
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("开奖核对完成,结果请查看右边的操作提示！")});
    // Every row takes the balls' height, and the rows lie where that height
    // puts them.
    const int ballHeight = grid->verticalHeader()->defaultSectionSize();
    EXPECT_GT(ballHeight, plainHeight);
    const int gridRows = page().gridModel().rowCount();
    for (int r = 0; r < gridRows; ++r) {
        EXPECT_EQ(grid->rowHeight(r), ballHeight) << r;
        EXPECT_EQ(grid->rowViewportPosition(r) + grid->verticalHeader()->offset(), r * ballHeight) << r;
    }
    EXPECT_EQ(grid->verticalHeader()->length(), gridRows * ballHeight);
    EXPECT_TRUE(page().TextChaoZuoTip()->toPlainText().contains(
        QStringLiteral("开奖核对结果如下——\n\n中五个号： １ 注\n\n中四个号： １ 注")));

    // Balls in the checked issue's rows only, for the drawn numbers only.
    const BetGridModel &m = page().gridModel();
    int balls = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = BetGridModel::HaoMa1; c < BetGridModel::HaoMa1 + 5; ++c) {
            const QModelIndex i = m.index(r, c);
            const bool drawn = i.data().toInt() % 2 == 0 && i.data().toInt() <= 10;
            EXPECT_EQ(page().ballDelegate().showsBall(i), drawn && m.issueAt(r) == kIssue) << r << " " << c;
            balls += page().ballDelegate().showsBall(i);
        }
    EXPECT_EQ(balls, 5 + 4 + 0 + 2 + 3 + 2 + 3 + 3);
    EXPECT_EQ(m.value(0, BetGridModel::QiHao).toInt(), kIssue - 1);
    EXPECT_EQ(m.value(1, BetGridModel::MaiZhong).toInt(), 5);

    QCoreApplication::processEvents();
    saveScreenshot(&window, QStringLiteral("bets-page.png"));
    EXPECT_EQ(cutCaptions(&page()).join(QLatin1Char('\n')).toStdString(), std::string());
}

TEST_F(BetsPageTest, TheCheckShowsItsBarAndItsStopWorks)
{
    TestEnv::insertDraw(kIssue, 2, 4, 6, 8, 10);
    for (int i = 1; i <= 10; ++i)
        addBet(kIssue, i, i % 2 ? std::array<int, 5>{2, 4, 6, 8, 10} : std::array<int, 5>{1, 2, 4, 6, 8});
    page().refreshGrid_RZ();
    const auto hitsWritten = [] {
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表 WHERE 买中个数<>0")).toInt();
    };

    // The stop pressed while the check runs: its bar and stop button show,
    // and nothing of it is written.
    WatchedPump pump;
    int pumps = 0;
    pump.onPump = [&] {
        if (++pumps > 1)
            return;
        EXPECT_TRUE(page().ProgressBar_TouZu_Busy()->isVisible());
        EXPECT_TRUE(page().cmm_stop()->isVisible());
        EXPECT_FALSE(page().Pic_subTouZhu()->isEnabled());
        saveScreenshot(&window, QStringLiteral("bets-check-running.png"));
        QTest::mousePress(page().cmm_stop(), Qt::LeftButton);
        QTest::mouseRelease(page().cmm_stop(), Qt::LeftButton);
    };
    ask.answerInput(QString::number(kIssue));
    QTest::mouseClick(page().cmmTouZhu(6), Qt::LeftButton);
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("开奖核对已中止，没有写入任何核对结果！")});
    EXPECT_EQ(hitsWritten(), 0);
    EXPECT_FALSE(page().ProgressBar_TouZu_Busy()->isVisible());
    EXPECT_FALSE(page().cmm_stop()->isVisible());
    EXPECT_TRUE(page().Pic_subTouZhu()->isEnabled());

    // Run to its end, the bar went from 0 to the number of bets.
    pump.onPump = nullptr;
    ask.clear();
    ask.answerInput(QString::number(kIssue));
    QTest::mouseClick(page().cmmTouZhu(6), Qt::LeftButton);
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("开奖核对完成,结果请查看右边的操作提示！")});
    EXPECT_EQ(hitsWritten(), 10);
    EXPECT_EQ(page().ProgressBar_TouZu_Busy()->maximum(), 10);
    EXPECT_EQ(page().ProgressBar_TouZu_Busy()->value(), 10);
}

}  // namespace
