// The user's main road through the real main window, from the shipped
// archive to a restart: a draw history is imported and typed, numbers are
// picked on the pick page and in the distribution table, conditions are set
// on their tabs, the bet list of the coming issue is expanded, filtered with
// a tolerance, cut to the best bets, exported, deleted, imported back and
// checked against the draw; the omission page, the statistics chart, the
// combination statistics and the random pick follow; a user switch and an
// exit with a restart keep what was done. Every question the program asks
// on the way is checked, so a message that repeats or comes unasked fails.

#include "bets/ui/BetOptionDialogs.h"
#include "bets/BetWorkflow.h"
#include "bets/ui/BetsPage.h"
#include "bets/ui/JiXuanWindow.h"
#include "charts/TrendChartDispatcher.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/DistributionOutputPanel.h"
#include "charts/ui/DistributionView.h"
#include "charts/ui/StatisticsFrame.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/PickPanel.h"
#include "conditions/ui/ValueListPanels.h"
#include "filter/BetGridModel.h"
#include "omission/ui/FormZhuheYLTJ.h"
#include "omission/ui/OmissionPanel.h"
#include "shell/AppFonts.h"
#include "shell/FirstRunDialog.h"
#include "shell/LoginWindow.h"
#include "shell/LotteryTypeDialog.h"
#include "shell/MainStatusBar.h"
#include "shell/MainWindow.h"
#include "store/Gbk.h"
#include "store/HistoryTableModel.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"
#include "store/Seams.h"
#include "store/WorkingDatabase.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "store/ui/TextWindow.h"
#include "widgets/DialogRunner.h"
#include "widgets/MyJinDuCTL.h"
#include "widgets/TabStrip.h"
#include "widgets/UserControlChart.h"

#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "WatchedPump.h"
#include "WidgetChecks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <set>

namespace {

using Combo = std::array<int, 5>;

constexpr qint32 kFirstIssue = 26010101;
constexpr int kImported = 30;
// Typed by hand after the import.
constexpr qint32 kTypedIssue = kFirstIssue + kImported;
// The coming issue the bets are made for.
constexpr qint32 kBetIssue = kTypedIssue + 1;

// A fixed history: draw i of the import.
Combo importedDraw(int i)
{
    std::array<int, 11> n{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    unsigned seed = 2654435761u * unsigned(i + 7);
    for (int k = 10; k > 0; --k) {
        seed = seed * 1103515245u + 12345u;
        std::swap(n[size_t(k)], n[size_t((seed >> 8) % unsigned(k + 1))]);
    }
    Combo c{n[0], n[1], n[2], n[3], n[4]};
    std::sort(c.begin(), c.end());
    return c;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

int scalarInt(const QString &sql, std::initializer_list<QVariant> args = {}) { return Sql::scalar(Sql::mainDb(), sql, args).toInt(); }

std::vector<Combo> betsOf(qint32 issue)
{
    std::vector<Combo> out;
    QSqlQuery q = Sql::exec(Sql::mainDb(),
                            QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 日志表 WHERE 期号=? ORDER BY 序号, ID"),
                            {issue});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    return out;
}

// The pick state of number n in the store: 0 none, 1 drag, 2 bank.
int pickOf(int n) { return scalarInt(QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=?"), {n}); }

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        DialogRunner::setHook([this](QDialog &d) {
            opened << d.objectName();
            if (auto *f = qobject_cast<FirstRunDialog *>(&d)) {
                f->Option_userMode_Click(userMode);
                f->cmdOK_Click();
            } else if (auto *l = qobject_cast<LoginWindow *>(&d)) {
                l->findChild<QComboBox *>(QStringLiteral("Combo_userName"))->setEditText(loginName);
                l->findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(QStringLiteral("pw"));
                l->cmdOK_Click();
            } else if (onDialog) {
                onDialog(d);
            }
        });
    }
    void TearDown() override
    {
        DialogRunner::setHook({});
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<TextWindow *>(t) || qobject_cast<FormZhuheYLTJ *>(t))
                delete t;
        if (w)
            w->Form_Unload(false);
    }

    // The questions asked since the last look, as "kind: text" lines.
    QStringList asked()
    {
        QStringList out;
        for (const PromptRecord &r : ask.records()) {
            switch (r.kind) {
            case PromptRecord::Message: out << QStringLiteral("message: ") + r.text; break;
            case PromptRecord::Input: out << QStringLiteral("input: ") + r.text; break;
            case PromptRecord::FileDialog: out << QStringLiteral("file: ") + r.text; break;
            case PromptRecord::StartProgram: out << QStringLiteral("start: ") + r.text; break;
            case PromptRecord::OpenUrl: out << QStringLiteral("url: ") + r.text; break;
            }
        }
        ask.clear();
        return out;
    }
    static std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

    void start()
    {
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        w->show();
        QApplication::processEvents();
    }
    // Imports the fixed history through the history page's import button.
    void importDraws()
    {
        QByteArray text;
        for (int i = 0; i < kImported; ++i) {
            text += QByteArray::number(kFirstIssue + i);
            for (int n : importedDraw(i))
                text += ' ' + two(n).toLatin1();
            text += "\r\n";
        }
        const QString drawFile = env.root() + QStringLiteral("/draws.txt");
        writeFileBytes(drawFile, text);
        ask.answerFile(drawFile);
        w->historyPage()->newBtnHistory(99)->click();
    }
    void trigger(const QString &key)
    {
        QAction *a = w->menuItem(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    void clickTopTab(int index) { w->TabStrip_Top()->selectTab(index); }
    void clickConditionTab(int index) { w->conditionsPage()->TabStrip_TiaoJian()->selectTab(index); }
    void shoot(const QString &file)
    {
        QApplication::processEvents();
        saveScreenshot(w.get(), file);
    }

    TestEnv env{false};
    ScriptedPrompter ask;
    QStringList opened;
    int userMode = 2;
    QString loginName = QStringLiteral("alice");
    std::function<void(QDialog &)> onDialog;
    std::unique_ptr<MainWindow> w;
};

TEST_F(MainRoad, FromTheShippedArchiveToARestart)
{
    // ---- The first start on the shipped archive: the mode, a new user, no history.
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmFirstrun"), QStringLiteral("frmODBCLogon"), QStringLiteral("frmDB")}));
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("message: 用户不存在，要以当前的用户名及密码来建立新用户吗？"),
                                     QStringLiteral("message: 历史开奖数据库中无记录，请选择相应的开奖数据添加！")}));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("  —— alice")));
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1);
    opened.clear();

    // ---- A draw history from a text file, then one draw typed by hand.
    HistoryPage *history = w->historyPage();
    importDraws();
    const QString pickTip = QStringLiteral(
        "message: 提示：在此图表模式下你可以方便的选取号码,只要在最下边一行的号码对应的位置上点一下鼠标。\r\n\r\n"
        "[点击鼠标左键可以把号码设为“拖码”，点击右键可以把号码设为“胆码”，再次点击可取消选取]\r\n\r\n");
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("file: 导入历史开奖数据"), QStringLiteral("message: 导入完成!"), pickTip}));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录")), kImported);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 和值 IS NULL OR 和值=0")), 0);

    // The distribution view shows the imported draws and the coming issue's pick row.
    DistributionView *distribution = w->distributionView();
    EXPECT_TRUE(distribution->grid()->isVisible());
    ASSERT_EQ(distribution->model()->rowCount(), kImported + 1);
    EXPECT_EQ(distribution->model()->issueAt(kImported - 1), kFirstIssue + kImported - 1);

    // The table view.
    trigger(QStringLiteral("mnu_HistoryData"));
    EXPECT_TRUE(history->TDBGridHistory()->isVisible());
    EXPECT_FALSE(history->TDBGrid_FenBu()->isVisible());
    EXPECT_EQ(history->historyModel().rowCount(), kImported);
    EXPECT_TRUE(asked().isEmpty());

    // A draw typed by hand (the user names its issue).
    history->TextHistory(0)->setText(QString::number(kTypedIssue));
    const char *typed[] = {"9", "2", "11", "5", "7"};
    for (int k = 1; k <= 5; ++k)
        history->TextHistory(k)->setText(QString::fromLatin1(typed[k - 1]));
    history->cmmUpdateHistory(0)->click();
    EXPECT_EQ(lines(asked()), "");
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 号码1*10000+号码2*1000+号码3*100+号码4*10+号码5 FROM 历史记录 WHERE 期号=?"),
                        {kTypedIssue}),
              2 * 10000 + 5 * 1000 + 7 * 100 + 9 * 10 + 11);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 和值 FROM 历史记录 WHERE 期号=?"), {kTypedIssue}), 34);
    EXPECT_EQ(history->TextHistory(0)->text(), QString::number(kBetIssue));
    EXPECT_EQ(history->historyModel().rowCount(), kImported + 1);
    EXPECT_TRUE(w->StatusBar()->text(3).contains(QString::number(kBetIssue))) << w->StatusBar()->text(3).toStdString();
    shoot(QStringLiteral("road-history-table.png"));

    // Back to the distribution view: the typed draw is its last drawn row.
    trigger(QStringLiteral("mnu_HistoryTubiao"));
    EXPECT_TRUE(asked().isEmpty()) << "the pick tip comes once a run";
    ASSERT_EQ(distribution->model()->rowCount(), kImported + 2);
    EXPECT_EQ(distribution->model()->issueAt(kImported), kTypedIssue);
    if (HasFatalFailure())
        return;

    // ---- Picks on the number-pick page: drag numbers, then a bank number.
    clickTopTab(2);
    EXPECT_EQ(w->conditionsPage()->TabStrip_TiaoJian()->selectedIndex(), 1);
    PickPanel *pick = w->conditionsPage()->pickPanel();
    // A new user starts with every number a drag number: clear them first.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pickOf(n), 1) << n;
    qobject_cast<QPushButton *>(w->control(QStringLiteral("cmm_clsQ")))->click();
    for (int n : {1, 2, 3, 4, 5, 6, 7})
        pick->cmm_C7(n)->click();
    pick->TabStrip_Qiaqu()->selectTab(2);
    // A drag number clicked in bank mode asks first; Yes makes it a bank
    // number, No keeps it a drag number.
    ask.answerMessage(PromptAnswer::Yes);
    pick->cmm_C7(3)->click();
    ask.answerMessage(PromptAnswer::No);
    pick->cmm_C7(7)->click();
    const QStringList pickQuestions = asked();
    EXPECT_EQ(lines(pickQuestions), lines({QStringLiteral("message: 现在点击数字按钮可以把相应的数设为“胆码”。"),
                                           QStringLiteral("message: 号码：０３之前已经被设为拖码，现在要把它改为胆码吗？"),
                                           QStringLiteral("message: 号码：０７之前已经被设为拖码，现在要把它改为胆码吗？")}));
    pick->TabStrip_Qiaqu()->selectTab(1);
    asked();
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pickOf(n), n == 3 ? 2 : (n <= 7 ? 1 : 0)) << n;
    // Six drag numbers and one bank number: C(6,4) combinations.
    EXPECT_TRUE(pick->Text_ChoseNumberTip()->toPlainText().contains(QStringLiteral("过滤缩水前全部号码组合： １５  注")))
        << pick->Text_ChoseNumberTip()->toPlainText().toStdString();

    // ---- More picks in the distribution table's pick row.
    clickTopTab(1);
    const int pickRow = distribution->model()->rowCount() - 1;
    // The output panel stands over the column of 11: the user closes it first.
    distribution->Frame_outPut()->Command_closeOutput()->click();
    EXPECT_FALSE(distribution->Frame_outPut()->isVisible());
    const auto clickPickRow = [&](int number, Qt::MouseButton button) {
        DistributionGrid *grid = distribution->grid();
        const QModelIndex cell = distribution->model()->index(pickRow, number);
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        EXPECT_TRUE(grid->viewport()->rect().contains(at)) << number;
        QTest::mousePress(grid->viewport(), button, {}, at);
        QTest::mouseRelease(grid->viewport(), button, {}, at);
    };
    clickPickRow(8, Qt::LeftButton);
    clickPickRow(10, Qt::LeftButton);
    clickPickRow(11, Qt::LeftButton);
    clickPickRow(9, Qt::RightButton);
    clickPickRow(9, Qt::RightButton);
    EXPECT_TRUE(asked().isEmpty());
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pickOf(n), n == 3 ? 2 : (n == 9 ? 0 : 1)) << n;
    EXPECT_EQ(distribution->model()->data(distribution->model()->index(pickRow, 3)).toString(), QStringLiteral("+"));
    EXPECT_EQ(distribution->model()->data(distribution->model()->index(pickRow, 8)).toString(), QStringLiteral("*"));
    shoot(QStringLiteral("road-history-distribution.png"));

    // The pick page shows the picks of the pick row.
    clickTopTab(2);
    const auto face = [&](int n) { return pick->cmm_C7(n)->palette().color(QPalette::Button).rgb() & 0xFFFFFF; };
    EXPECT_EQ(face(8), PickPanel::kTuoMaColour);
    EXPECT_EQ(face(3), PickPanel::kDanMaColour);
    EXPECT_NE(face(9), PickPanel::kTuoMaColour);
    EXPECT_TRUE(asked().isEmpty());

    // ---- Conditions: the sum and the span narrowed, the odd sum switched on.
    ValueListPanels *lists = w->conditionsPage()->valueLists();
    ChartPanel *chart = w->chartPanel();
    const int draws = kImported + 1;
    // Allowed values as the lists show them, by tab.
    std::map<int, std::set<int>> allowed;
    const auto narrow = [&](int tab, int low, int high) {
        clickConditionTab(tab);
        EXPECT_TRUE(chart->Frame_PICshow()->isVisible()) << tab;
        EXPECT_EQ(chart->dispatcher().lastBody().rows, draws) << tab;
        EXPECT_FALSE(chart->Command_reDraw()->isEnabled()) << tab;
        QListWidget *list = lists->List_TiaoJian();
        for (int i = 0; i < list->count(); ++i) {
            const int value = list->item(i)->text().section(QLatin1Char('='), 1).toInt();
            list->item(i)->setCheckState(value >= low && value <= high ? Qt::Checked : Qt::Unchecked);
            if (value >= low && value <= high)
                allowed[tab].insert(value);
        }
        // The chart offers its redraw and draws the same draws again.
        EXPECT_TRUE(chart->Command_reDraw()->isEnabled()) << tab;
        chart->Command_reDraw()->click();
        EXPECT_FALSE(chart->Command_reDraw()->isEnabled()) << tab;
        EXPECT_EQ(chart->dispatcher().lastBody().rows, draws) << tab;
        EXPECT_EQ(chart->dispatcher().lastBody().marks, draws) << tab;
    };
    narrow(2, 22, 30);
    narrow(5, 5, 8);
    // 奇数和值 is off as delivered: switched on with its values as they are.
    clickConditionTab(3);
    QCheckBox *inUse = lists->Check_useTiaojiao(1);
    EXPECT_FALSE(inUse->isChecked());
    inUse->click();
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=2")), 1);
    for (int i = 0; i < lists->List_TiaoJian()->count(); ++i)
        if (lists->List_TiaoJian()->item(i)->checkState() == Qt::Checked)
            allowed[3].insert(lists->List_TiaoJian()->item(i)->text().section(QLatin1Char('='), 1).toInt());
    EXPECT_FALSE(allowed[3].empty());
    // A ratio tab shows every draw's counts in its grid.
    clickConditionTab(11);
    EXPECT_TRUE(chart->TDBGrid_jioubi()->isVisible());
    EXPECT_EQ(chart->TDBGrid_jioubi()->model()->rowCount(), draws);
    shoot(QStringLiteral("road-conditions-ratio.png"));
    // The summary tab lists the switched-on conditions with their values.
    clickConditionTab(25);
    const QString summary = w->conditionsPage()->Text_TiaoJianList()->toPlainText();
    EXPECT_TRUE(summary.contains(QStringLiteral("奇数和值"))) << summary.toStdString();
    shoot(QStringLiteral("road-conditions-summary.png"));
    // Coming back to a tab shows what was stored.
    clickConditionTab(2);
    int ticked = 0;
    for (int i = 0; i < lists->List_TiaoJian()->count(); ++i)
        ticked += lists->List_TiaoJian()->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, int(allowed[2].size()));
    shoot(QStringLiteral("road-conditions-sum.png"));
    EXPECT_TRUE(asked().isEmpty());

    // ---- The bets page: the picks expanded for the coming issue.
    clickTopTab(3);
    BetsPage *bets = w->betsPage();
    ask.answerInput(QString::number(kBetIssue));
    bets->cmmTouZhu(0)->click();
    const QStringList expandAsked = asked();
    ASSERT_EQ(expandAsked.size(), 2) << lines(expandAsked);
    EXPECT_EQ(expandAsked[0], QStringLiteral("input: 请输入你要过滤或者要核对的期号：\r\n\r\n[注意,只需要输入8位数字(如,11041510)的期号！]"));
    EXPECT_EQ(expandAsked[1], QStringLiteral("message: 初始化选号完成!共 １２６ 注！"));
    std::vector<Combo> expanded = betsOf(kBetIssue);
    ASSERT_EQ(expanded.size(), 126u);
    for (const Combo &c : expanded)
        EXPECT_TRUE(std::find(c.begin(), c.end(), 3) != c.end() && std::find(c.begin(), c.end(), 9) == c.end());
    EXPECT_EQ(bets->gridModel().rowCount(), 126);
    EXPECT_TRUE(bets->TextChaoZuoTip()->toPlainText().contains(QStringLiteral("初始化选号完成!共 １２６ 注！")));

    // ---- Filtered with a tolerance of 1; the window stays usable meanwhile.
    WatchedPump watch;
    int busyLooks = 0;
    watch.onPump = [&] {
        if (!w->operations().busy() || busyLooks++ > 0)
            return;
        EXPECT_TRUE(bets->cmm_stop()->isVisible());
        EXPECT_TRUE(bets->cmm_stop()->isEnabled());
        EXPECT_FALSE(bets->Pic_subTouZhu()->isEnabled());
        EXPECT_FALSE(w->TabStrip_Top()->isEnabled());
        EXPECT_FALSE(w->menuBar()->isEnabled());
        EXPECT_TRUE(bets->TDBGrid_RZ()->isEnabled());
    };
    ask.answerInput(QString::number(kBetIssue));
    ask.answerInput(QStringLiteral("1"));
    bets->cmmTouZhu(1)->click();
    watch.onPump = nullptr;
    EXPECT_GT(busyLooks, 0);
    EXPECT_FALSE(bets->cmm_stop()->isVisible());
    EXPECT_TRUE(w->TabStrip_Top()->isEnabled());
    const QStringList filterAsked = asked();
    ASSERT_EQ(filterAsked.size(), 6) << lines(filterAsked);
    EXPECT_EQ(filterAsked[0], QStringLiteral("input: 要过滤哪期的号码 ？"));
    EXPECT_TRUE(filterAsked[1].startsWith(QStringLiteral("input: ") + BetWorkflow::LabelRongcuoTip() + QStringLiteral("\r\n\r\n（范围在 0-")))
        << filterAsked[1].toStdString();
    const QString note = QStringLiteral("message: 注意，本次过滤使用了[%1]这个过滤条件,[%1]的设置与历史开奖记录相关！\r\n\r\n"
                                        "在不同的期号中由于对应的历史记录不同,有可能得出不同的结果。这是正常情况。\r\n\r\n[下次不再提示！]");
    EXPECT_EQ(lines(filterAsked.mid(2)), lines({note.arg(QStringLiteral("温度值5")), note.arg(QStringLiteral("温度值10")),
                                                note.arg(QStringLiteral("重叠号")), note.arg(QStringLiteral("斜位码"))}));
    const std::vector<Combo> filtered = betsOf(kBetIssue);
    const auto fails = [&](const Combo &c) {
        int sum = 0, odd = 0;
        for (int n : c) {
            sum += n;
            odd += n % 2 ? n : 0;
        }
        const int span = c[4] - c[0];
        return int(!allowed[2].count(sum)) + int(!allowed[5].count(span)) + int(!allowed[3].count(odd));
    };
    int failingTwice = 0;
    for (const Combo &c : expanded)
        failingTwice += fails(c) >= 2;
    EXPECT_GT(failingTwice, 0) << "the settings must remove something";
    for (const Combo &c : filtered)
        EXPECT_LE(fails(c), 1);
    EXPECT_EQ(bets->gridModel().rowCount(), int(filtered.size()));
    EXPECT_TRUE(bets->TextChaoZuoTip()->toPlainText().endsWith(
        QStringLiteral("全部过滤缩水完成,余：") + TextHelpers::toFullWidthDigits(QString::number(filtered.size())) + QStringLiteral(" 注")));
    ASSERT_GE(filtered.size(), 5u);
    if (HasFatalFailure())
        return;
    shoot(QStringLiteral("road-bets-filtered.png"));

    // A second run asks only its two questions: the notes came once.
    ask.answerInput(QString::number(kBetIssue));
    ask.answerInput(QStringLiteral("1"));
    bets->cmmTouZhu(1)->click();
    EXPECT_EQ(asked().size(), 2);
    // The same survivors, numbered anew.
    const auto sorted = [](std::vector<Combo> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(betsOf(kBetIssue)), sorted(filtered));

    // ---- The best five kept.
    ask.answerInput(QString::number(kBetIssue));
    ask.answerInput(QStringLiteral("5"));
    trigger(QStringLiteral("mnu_ShengCeng(2)"));
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("input: 要精选哪期的号码 ？"), QStringLiteral("input: 要精选出多少注 ？"),
                                     QStringLiteral("message: 精选号码完成！")}));
    const std::vector<Combo> best = betsOf(kBetIssue);
    ASSERT_EQ(best.size(), 5u);
    for (const Combo &c : best)
        EXPECT_NE(std::find(filtered.begin(), filtered.end(), c), filtered.end());
    EXPECT_EQ(bets->gridModel().rowCount(), 5);

    // ---- Exported with the issue: the scratch file and its text window.
    onDialog = [&](QDialog &d) {
        auto *e = qobject_cast<BetExportDialog *>(&d);
        ASSERT_NE(e, nullptr) << d.objectName().toStdString();
        EXPECT_EQ(e->Txt_ToFileQS()->text(), QString::number(kBetIssue));
        e->Check_ToFile(1)->setChecked(true);
        e->cmm_ToFileOK_Click();
    };
    bets->cmmTouZhu(3)->click();
    EXPECT_TRUE(asked().isEmpty());
    QByteArray expectedExport;
    for (const Combo &c : best) {
        expectedExport += QByteArray::number(kBetIssue) + ' ';
        for (size_t k = 0; k < 5; ++k)
            expectedExport += (k ? "," : "") + two(c[k]).toLatin1();
        expectedExport += "\r\n";
    }
    const QString exportFile = env.paths().inProgramDir(QStringLiteral("daocuTemp.txt"));
    EXPECT_EQ(readFileBytes(exportFile), expectedExport);
    QList<TextWindow *> shown;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *tw = qobject_cast<TextWindow *>(t); tw && tw->isVisible())
            shown << tw;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QString::fromLatin1(expectedExport).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    saveScreenshot(shown[0], QStringLiteral("road-bets-export-text.png"));
    shown[0]->close();

    // ---- Deleted, then imported back from the export.
    bets->cmmTouZhu(5)->click();
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("message: 确认要删除全部记录吗？"), QStringLiteral("message: 删除记录完成！")}));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 日志表")), 0);
    EXPECT_EQ(bets->gridModel().rowCount(), 0);
    onDialog = [&](QDialog &d) {
        auto *i = qobject_cast<BetImportDialog *>(&d);
        ASSERT_NE(i, nullptr) << d.objectName().toStdString();
        i->Option_GeShi(1)->click();
        i->cmm_ToFileOK_Click();
    };
    ask.answerFile(exportFile);
    bets->cmmTouZhu(4)->click();
    const QStringList importAsked = asked();
    ASSERT_EQ(importAsked.size(), 2) << lines(importAsked);
    EXPECT_TRUE(importAsked[0].startsWith(QStringLiteral("file: ")));
    EXPECT_EQ(importAsked[1], QStringLiteral("message: 数据导入完成，共导入：５ 注！"));
    EXPECT_EQ(betsOf(kBetIssue), best);
    EXPECT_EQ(bets->gridModel().rowCount(), 5);
    onDialog = nullptr;

    // ---- The coming draw typed in: it is the first bet.
    trigger(QStringLiteral("mnu_InputKaiJian"));
    EXPECT_EQ(lines(asked()), "message: 请输入开奖号码,然后点击“添加记录”");
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1);
    const Combo drawn = best.front();
    history->TextHistory(0)->setText(QString::number(kBetIssue));
    for (int k = 1; k <= 5; ++k)
        history->TextHistory(k)->setText(QString::number(drawn[size_t(6 - k - 1)]));
    history->cmmUpdateHistory(0)->click();
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 号码1 FROM 历史记录 WHERE 期号=?"), {kBetIssue}), drawn[0]);
    EXPECT_EQ(distribution->model()->issueAt(distribution->model()->rowCount() - 1), kBetIssue + 1);

    // The omission page follows the new draw once it is in view (out of view
    // it waits, so a typed draw does not read the whole history): its drawn
    // numbers stand at 0.
    clickTopTab(2);
    clickConditionTab(1);
    OmissionPanel *omission = w->omissionPanel();
    ASSERT_TRUE(omission->isVisible());
    EXPECT_EQ(omission->Combo_QSofYLFX()->currentText(), QString::number(kBetIssue));
    for (int n = 1; n <= 11; ++n) {
        const bool hit = std::find(drawn.begin(), drawn.end(), n) != drawn.end();
        EXPECT_EQ(omission->figures()[n].current == 0, hit) << n;
    }
    // So does the statistics chart over it: the latest ten draws.
    StatisticsFrame *stats = w->statisticsFrame();
    EXPECT_EQ(stats->Combo_pic_TiaoJian(1)->currentText(), QString::number(kBetIssue));
    EXPECT_EQ(stats->Combo_pic_TiaoJian(0)->currentText(), QString::number(kBetIssue - 9));
    stats->cmm_Qiehuan(1)->click();
    EXPECT_TRUE(stats->isVisible());
    ASSERT_EQ(stats->ChartBarCount(), 11);
    std::array<int, 12> latestTen{};
    QSqlQuery ten = Sql::exec(Sql::mainDb(),
                              QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号>=? AND 期号<=?"),
                              {kBetIssue - 9, kBetIssue});
    while (ten.next())
        for (int k = 0; k < 5; ++k)
            ++latestTen[size_t(ten.value(k).toInt())];
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(stats->UserControlChart1(n)->Value(), latestTen[size_t(n)]) << n;
    shoot(QStringLiteral("road-statistics-chart.png"));
    stats->cmm_Qiehuan(0)->click();
    EXPECT_FALSE(stats->isVisible());
    EXPECT_TRUE(asked().isEmpty());

    // ---- Checked against the draw.
    clickTopTab(3);
    ask.answerInput(QString::number(kBetIssue));
    bets->cmmTouZhu(6)->click();
    // The grid's list is offered, not the coming issue that moved on.
    ASSERT_FALSE(ask.records().isEmpty());
    EXPECT_EQ(ask.records().first().arguments.value(0), QString::number(kBetIssue));
    const QStringList checkAsked = asked();
    ASSERT_EQ(checkAsked.size(), 2) << lines(checkAsked);
    EXPECT_EQ(checkAsked[0], QStringLiteral("input: 您要核对哪期的数据?"));
    EXPECT_EQ(checkAsked[1], QStringLiteral("message: 开奖核对完成,结果请查看右边的操作提示！"));
    int fours = 0;
    QSqlQuery hits = Sql::exec(Sql::mainDb(),
                               QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5,买中个数 FROM 日志表 WHERE 期号=? ORDER BY 序号"),
                               {kBetIssue});
    while (hits.next()) {
        int same = 0;
        for (int k = 0; k < 5; ++k)
            same += std::find(drawn.begin(), drawn.end(), hits.value(k).toInt()) != drawn.end();
        EXPECT_EQ(hits.value(5).toInt(), same);
        fours += same == 4;
    }
    EXPECT_TRUE(bets->TextChaoZuoTip()->toPlainText().endsWith(
        QStringLiteral("开奖核对结果如下——\n\n中五个号： １ 注\n\n中四个号： ") +
        TextHelpers::toFullWidthDigits(QString::number(fours)) + QStringLiteral(" 注\n\n")))
        << bets->TextChaoZuoTip()->toPlainText().toStdString();
    shoot(QStringLiteral("road-bets-checked.png"));

    // ---- The statistics of the pairs open their window.
    clickTopTab(1);
    distribution->Frame_outPut()->cmmHaomayltj(1)->click();
    EXPECT_EQ(lines(asked()), "message: 由于计算的数据量比较大，点击'确定'按钮后请耐心等待一会！");
    FormZhuheYLTJ *pairs = w->comboStatistics()->window();
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->isVisible());
    EXPECT_EQ(pairs->model()->rowCount(), 55);
    EXPECT_TRUE(w->isEnabled());
    saveScreenshot(pairs, QStringLiteral("road-pair-statistics.png"));
    pairs->close();

    // ---- A random pick of three tickets.
    int tickets = 0;
    onDialog = [&](QDialog &d) {
        auto *j = qobject_cast<JiXuanWindow *>(&d);
        ASSERT_NE(j, nullptr) << d.objectName().toStdString();
        EXPECT_EQ(j->parentWidget(), w.get());
        j->show();
        j->Timer1_Timer();
        tickets = int(j->tickets().size());
        for (const auto &t : j->tickets())
            EXPECT_EQ(std::set<int>(t.begin(), t.end()).size(), 5u);
        saveScreenshot(j, QStringLiteral("road-random-pick.png"));
        j->cmdOK_Click();
    };
    ask.answerInput(QStringLiteral("3"));
    w->findChild<QPushButton *>(QStringLiteral("cmm_jixuan"))->click();
    EXPECT_EQ(lines(asked()), "input: 您需要生成几注号码？(最多5注)");
    EXPECT_EQ(tickets, 3);
    onDialog = nullptr;

    // ---- Each main tab as the road left it.
    clickTopTab(1);
    shoot(QStringLiteral("road-tab-history.png"));
    clickTopTab(2);
    clickConditionTab(1);
    shoot(QStringLiteral("road-tab-conditions.png"));
    clickTopTab(3);
    shoot(QStringLiteral("road-tab-bets.png"));
    EXPECT_TRUE(asked().isEmpty());

    // ---- Another user: a new one starts from the factory set and no bets.
    loginName = QStringLiteral("bob");
    trigger(QStringLiteral("mnu_UserQiehuan"));
    EXPECT_EQ(lines(asked()), "message: 用户不存在，要以当前的用户名及密码来建立新用户吗？");
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("  —— bob")));
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 日志表")), 0);
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pickOf(n), 1) << n;
    EXPECT_EQ(distribution->model()->data(distribution->model()->index(distribution->model()->rowCount() - 1, 3)).toString(),
              QStringLiteral("*"));
    clickTopTab(2);
    EXPECT_EQ(pick->cmm_C7(3)->palette().color(QPalette::Button).rgb() & 0xFFFFFF, PickPanel::kTuoMaColour);
    EXPECT_TRUE(pick->Text_ChoseNumberTip()->toPlainText().contains(QStringLiteral("４６２")));
    clickTopTab(3);
    EXPECT_EQ(bets->gridModel().rowCount(), 0);
    EXPECT_TRUE(asked().isEmpty());
    // The switch back starts on the history tab itself: the pick row follows.
    clickTopTab(1);

    // Back to alice: her picks and conditions come back.
    loginName = QStringLiteral("alice");
    trigger(QStringLiteral("mnu_UserQiehuan"));
    EXPECT_TRUE(asked().isEmpty());
    const auto alicePicks = [&] {
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(pickOf(n), n == 3 ? 2 : (n == 9 ? 0 : 1)) << n;
        EXPECT_EQ(scalarInt(QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=2")), 1);
    };
    alicePicks();
    EXPECT_EQ(distribution->model()->data(distribution->model()->index(distribution->model()->rowCount() - 1, 3)).toString(),
              QStringLiteral("+"));
    clickTopTab(2);
    clickConditionTab(2);
    int aliceTicked = 0;
    for (int i = 0; i < lists->List_TiaoJian()->count(); ++i)
        aliceTicked += lists->List_TiaoJian()->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(aliceTicked, int(allowed[2].size()));
    EXPECT_TRUE(asked().isEmpty());

    // ---- Exit and start again: the archive kept the run.
    ask.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(lines(asked()), "message: 确认要退出吗？");
    w.reset();
    EXPECT_EQ(readFileBytes(env.paths().dataArchiveFile()), readFileBytes(env.paths().exitArchiveFile()));
    opened.clear();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmODBCLogon")});
    // A known user with a history starts with the distribution view and its tip only.
    EXPECT_EQ(lines(asked()), lines({pickTip}));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录")), kImported + 2);
    alicePicks();
    EXPECT_EQ(w->historyPage()->TextHistory(0)->text(), QString::number(kBetIssue + 1));
    EXPECT_EQ(w->distributionView()->model()->rowCount(), kImported + 3);
    // The omission page reads the history when it is first seen.
    EXPECT_TRUE(w->omissionPanel()->Combo_QSofYLFX()->currentText().isEmpty());
    clickTopTab(2);
    EXPECT_EQ(w->omissionPanel()->Combo_QSofYLFX()->currentText(), QString::number(kBetIssue));
}

TEST_F(MainRoad, SideRoadsOfASingleUser)
{
    userMode = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmFirstrun"), QStringLiteral("frmDB")}));
    // While the import runs nothing else may start.
    int looks = 0;
    {
        WatchedPump watch;
        watch.onPump = [&] {
            if (!w->operations().busy())
                return;
            ++looks;
            EXPECT_FALSE(w->TabStrip_Top()->isEnabled());
            EXPECT_FALSE(w->menuBar()->isEnabled());
            EXPECT_FALSE(w->historyPage()->newBtnHistory(99)->isEnabled());
        };
        importDraws();
    }
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(w->TabStrip_Top()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());
    EXPECT_TRUE(w->historyPage()->newBtnHistory(99)->isEnabled());
    asked();
    HistoryPage *history = w->historyPage();
    DistributionView *distribution = w->distributionView();
    const int pickRow = kImported;

    // "全 选" on the output panel: every number a drag number, on every view.
    distribution->Frame_outPut()->cmmtb_quanxuan()->click();
    EXPECT_EQ(lines(asked()), "message: 完成，所有号码都已选取为拖码！");
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(pickOf(n), 1) << n;
        EXPECT_EQ(distribution->model()->data(distribution->model()->index(pickRow, n)).toString(), QStringLiteral("*")) << n;
    }
    clickTopTab(2);
    PickPanel *pick = w->conditionsPage()->pickPanel();
    EXPECT_TRUE(pick->Text_ChoseNumberTip()->toPlainText().contains(QStringLiteral("４６２")));
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(pick->cmm_C7(n)->palette().color(QPalette::Button).rgb() & 0xFFFFFF, PickPanel::kTuoMaColour) << n;
    EXPECT_TRUE(asked().isEmpty());

    // The bet list of all 462 combinations; a stop in the middle of the
    // scoring deletes nothing and leaves the window as it was.
    clickTopTab(3);
    BetsPage *bets = w->betsPage();
    ask.answerInput(QString::number(kTypedIssue));
    bets->cmmTouZhu(0)->click();
    EXPECT_EQ(lines(asked()).find("初始化选号完成!共 ４６２ 注！") != std::string::npos, true);
    ASSERT_EQ(betsOf(kTypedIssue).size(), 462u);
    WatchedPump watch;
    watch.onPump = [&] {
        if (w->operations().busy() && bets->cmm_stop()->isVisible()) {
            QTest::mousePress(bets->cmm_stop(), Qt::LeftButton);
            QTest::mouseRelease(bets->cmm_stop(), Qt::LeftButton);
        }
    };
    ask.answerInput(QString::number(kTypedIssue));
    ask.answerInput(QStringLiteral("5"));
    bets->cmmTouZhu(2)->click();
    watch.onPump = nullptr;
    const QStringList stopped = asked();
    ASSERT_FALSE(stopped.isEmpty());
    EXPECT_EQ(stopped.last(), QStringLiteral("message: 精选号码已中止，没有删除任何号码！"));
    EXPECT_EQ(betsOf(kTypedIssue).size(), 462u);
    EXPECT_FALSE(w->state().UserStop);
    EXPECT_FALSE(bets->cmm_stop()->isVisible());
    EXPECT_TRUE(bets->Pic_subTouZhu()->isEnabled());
    EXPECT_TRUE(w->TabStrip_Top()->isEnabled());
    EXPECT_TRUE(w->menuBar()->isEnabled());

    // A draw deleted in the history table: the conditions tab says so once,
    // and the omission page and the charts follow.
    trigger(QStringLiteral("mnu_HistoryData"));
    HistoryGrid *grid = history->TDBGridHistory();
    const int last = history->historyModel().rowCount() - 1;
    ASSERT_EQ(last, kImported - 1);
    grid->leftView()->selectRow(last);
    QTest::keyClick(grid->leftView(), Qt::Key_Delete);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录")), kImported - 1);
    EXPECT_EQ(history->historyModel().rowCount(), kImported - 1);
    EXPECT_TRUE(asked().isEmpty());
    clickTopTab(2);
    EXPECT_EQ(lines(asked()), "message: 之前有删除记录的操作,需要刷新数据...");
    EXPECT_EQ(w->omissionPanel()->Combo_QSofYLFX()->currentText(), QString::number(kTypedIssue - 2));
    clickConditionTab(2);
    EXPECT_EQ(w->chartPanel()->dispatcher().lastBody().rows, kImported - 1);
    clickTopTab(1);
    clickTopTab(2);
    EXPECT_TRUE(asked().isEmpty());

    // The exit keeps the bet list of a single user for the next start.
    ask.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(w->close());
    w.reset();
    opened.clear();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(betsOf(kTypedIssue).size(), 462u);
    clickTopTab(3);
    EXPECT_EQ(w->betsPage()->gridModel().rowCount(), 462);
}

}  // namespace
