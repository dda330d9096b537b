// The user's main road through the real main window, from the shipped
// archive to a restart: a draw history is imported and typed, numbers are
// picked on the pick page and in the distribution table, conditions are set
// on their tabs, the bet list of the coming issue is expanded, filtered with
// a tolerance, cut to the best bets, exported, deleted, imported back and
// checked against the draw; the omission page, the statistics chart, the
// combination statistics and the random pick follow; a user switch and an
// exit with a restart keep what was done. Every question the program asks
// on the way is checked, so a message that repeats or comes unasked fails.
// The road is walked with eight-digit issues and with ten-digit ones (year,
// month, day and the draw): every bet lands under the issue the user gave,
// and every grid and caption shows the issues whole.

#include "MainRoad.h"

#include "widgets/WidgetPrompter.h"

namespace road {
namespace {

struct IssueLength {
    const char *name;  // in the names of the pictures
    qint32 firstIssue;
};
void PrintTo(const IssueLength &length, std::ostream *os) { *os << length.name; }

class MainRoadOfIssues : public MainRoad, public ::testing::WithParamInterface<IssueLength> {
protected:
    MainRoadOfIssues() : MainRoad(GetParam().firstIssue) {}
    // The picture of a stage of the road with this length of issue.
    static QString shot(const char *stage)
    {
        return QStringLiteral("road-%1-%2.png").arg(QLatin1String(stage), QLatin1String(GetParam().name));
    }
};

TEST_P(MainRoadOfIssues, FromTheShippedArchiveToARestart)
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
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("file: 导入历史开奖数据"), QStringLiteral("message: 导入完成!共导入 %1 期开奖数据。").arg(kImported), pickTip}));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录")), kImported);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM 历史记录 WHERE 和值 IS NULL OR 和值=0")), 0);

    // The distribution view shows the imported draws and the coming issue's pick row.
    DistributionView *distribution = w->distributionView();
    EXPECT_TRUE(distribution->grid()->isVisible());
    ASSERT_EQ(distribution->model()->rowCount(), kImported + 1);
    EXPECT_EQ(distribution->model()->issueAt(kImported - 1), firstIssue + kImported - 1);
    // Its 期号 column shows every issue whole, the pick row's coming issue too.
    EXPECT_EQ(distribution->model()->issueAt(kImported), typedIssue);
    EXPECT_EQ(cutCells(distribution->grid(), 0), QStringList());

    // The table view.
    trigger(QStringLiteral("mnu_HistoryData"));
    EXPECT_TRUE(history->TDBGridHistory()->isVisible());
    EXPECT_FALSE(history->TDBGrid_FenBu()->isVisible());
    EXPECT_EQ(history->historyModel().rowCount(), kImported);
    EXPECT_TRUE(asked().isEmpty());

    // A draw typed by hand (the user names its issue).
    history->TextHistory(0)->setText(QString::number(typedIssue));
    const char *typed[] = {"9", "2", "11", "5", "7"};
    for (int k = 1; k <= 5; ++k)
        history->TextHistory(k)->setText(QString::fromLatin1(typed[k - 1]));
    history->cmmUpdateHistory(0)->click();
    EXPECT_EQ(lines(asked()), "");
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 号码1*10000+号码2*1000+号码3*100+号码4*10+号码5 FROM 历史记录 WHERE 期号=?"),
                        {typedIssue}),
              2 * 10000 + 5 * 1000 + 7 * 100 + 9 * 10 + 11);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 和值 FROM 历史记录 WHERE 期号=?"), {typedIssue}), 34);
    // The entry box offers the coming issue, whole.
    EXPECT_EQ(history->TextHistory(0)->text(), QString::number(betIssue));
    EXPECT_TRUE(showsWhole(history->TextHistory(0)));
    EXPECT_EQ(history->historyModel().rowCount(), kImported + 1);
    EXPECT_TRUE(w->StatusBar()->text(3).contains(QString::number(betIssue))) << w->StatusBar()->text(3).toStdString();
    // The grid's 期号 column and the status bar's panel of the coming issue show it whole.
    EXPECT_EQ(cutCells(history->TDBGridHistory()->leftView(), 0), QStringList());
    const QLabel *coming = w->StatusBar()->panel(3);
    EXPECT_LE(coming->geometry().right(), w->StatusBar()->width()) << "the panel of the coming issue runs out of the window";
    EXPECT_LE(coming->fontMetrics().horizontalAdvance(coming->text()), coming->contentsRect().width());
    shoot(shot("history-table"));

    // Back to the distribution view: the typed draw is its last drawn row.
    trigger(QStringLiteral("mnu_HistoryTubiao"));
    EXPECT_TRUE(asked().isEmpty()) << "the pick tip comes once a run";
    ASSERT_EQ(distribution->model()->rowCount(), kImported + 2);
    EXPECT_EQ(distribution->model()->issueAt(kImported), typedIssue);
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
    shoot(shot("history-distribution"));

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
    shoot(shot("conditions-ratio"));
    // The summary tab lists the switched-on conditions with their values.
    clickConditionTab(25);
    const QString summary = w->conditionsPage()->Text_TiaoJianList()->toPlainText();
    EXPECT_TRUE(summary.contains(QStringLiteral("奇数和值"))) << summary.toStdString();
    shoot(shot("conditions-summary"));
    // Coming back to a tab shows what was stored.
    clickConditionTab(2);
    int ticked = 0;
    for (int i = 0; i < lists->List_TiaoJian()->count(); ++i)
        ticked += lists->List_TiaoJian()->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, int(allowed[2].size()));
    shoot(shot("conditions-sum"));
    EXPECT_TRUE(asked().isEmpty());

    // ---- The bets page: the picks expanded for the coming issue.
    clickTopTab(3);
    BetsPage *bets = w->betsPage();
    ask.answerInput(QString::number(betIssue));
    bets->cmmTouZhu(0)->click();
    // The coming issue is offered whole.
    ASSERT_FALSE(ask.records().isEmpty());
    EXPECT_EQ(ask.records().first().arguments, QStringList{QString::number(betIssue)});
    const QStringList expandAsked = asked();
    ASSERT_EQ(expandAsked.size(), 2) << lines(expandAsked);
    EXPECT_EQ(expandAsked[0], QStringLiteral("input: 请输入你要过滤或者要核对的期号：\r\n\r\n[注意,期号只能是1至2147483646之间的数字"
                                             "(如,11041510或2026121241)！]"));
    EXPECT_EQ(expandAsked[1], QStringLiteral("message: 初始化选号完成!共 １２６ 注！"));
    std::vector<Combo> expanded = betsOf(betIssue);
    ASSERT_EQ(expanded.size(), 126u);
    for (const Combo &c : expanded)
        EXPECT_TRUE(std::find(c.begin(), c.end(), 3) != c.end() && std::find(c.begin(), c.end(), 9) == c.end());
    EXPECT_EQ(bets->gridModel().rowCount(), 126);
    // Every bet lands under the issue the user gave, and the grid shows it whole.
    const auto allUnderTheIssue = [&] {
        return scalarInt(QStringLiteral("SELECT count(*) FROM 日志表 WHERE 期号<>?"), {betIssue}) == 0;
    };
    EXPECT_TRUE(allUnderTheIssue());
    EXPECT_EQ(cutCells(bets->TDBGrid_RZ(), BetGridModel::QiHao), QStringList());
    EXPECT_TRUE(bets->TextChaoZuoTip()->toPlainText().contains(QStringLiteral("初始化选号完成!共 １２６ 注！")));

    // ---- Filtered with a tolerance of 1; the window stays usable meanwhile.
    WatchedPump watch;
    int busyLooks = 0;
    watch.onPump = [&] {
        if (!w->state().operations.lock().busy() || busyLooks++ > 0)
            return;
        EXPECT_TRUE(bets->cmm_stop()->isVisible());
        EXPECT_TRUE(bets->cmm_stop()->isEnabled());
        EXPECT_FALSE(bets->Pic_subTouZhu()->isEnabled());
        EXPECT_FALSE(w->TabStrip_Top()->isEnabled());
        EXPECT_FALSE(w->menuBar()->isEnabled());
        EXPECT_TRUE(bets->TDBGrid_RZ()->isEnabled());
    };
    ask.answerInput(QString::number(betIssue));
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
    const std::vector<Combo> filtered = betsOf(betIssue);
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
    EXPECT_TRUE(allUnderTheIssue());
    if (HasFatalFailure())
        return;
    shoot(shot("bets-filtered"));

    // A second run asks only its two questions: the notes came once.
    ask.answerInput(QString::number(betIssue));
    ask.answerInput(QStringLiteral("1"));
    bets->cmmTouZhu(1)->click();
    EXPECT_EQ(asked().size(), 2);
    // The same survivors, numbered anew.
    const auto sorted = [](std::vector<Combo> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(betsOf(betIssue)), sorted(filtered));

    // ---- The best five kept.
    ask.answerInput(QString::number(betIssue));
    ask.answerInput(QStringLiteral("5"));
    trigger(QStringLiteral("mnu_ShengCeng(2)"));
    EXPECT_EQ(lines(asked()), lines({QStringLiteral("input: 要精选哪期的号码 ？"), QStringLiteral("input: 要精选出多少注 ？"),
                                     QStringLiteral("message: 精选号码完成！")}));
    const std::vector<Combo> best = betsOf(betIssue);
    ASSERT_EQ(best.size(), 5u);
    for (const Combo &c : best)
        EXPECT_NE(std::find(filtered.begin(), filtered.end(), c), filtered.end());
    EXPECT_EQ(bets->gridModel().rowCount(), 5);
    EXPECT_TRUE(allUnderTheIssue());

    // ---- Exported with the issue: the scratch file and its text window.
    onDialog = [&](QDialog &d) {
        auto *e = qobject_cast<BetExportDialog *>(&d);
        ASSERT_NE(e, nullptr) << d.objectName().toStdString();
        EXPECT_EQ(e->Txt_ToFileQS()->text(), QString::number(betIssue));
        e->Check_ToFile(1)->setChecked(true);
        e->cmm_ToFileOK_Click();
    };
    bets->cmmTouZhu(3)->click();
    EXPECT_TRUE(asked().isEmpty());
    QByteArray expectedExport;
    for (const Combo &c : best) {
        expectedExport += QByteArray::number(betIssue) + ' ';
        for (size_t k = 0; k < 5; ++k)
            expectedExport += (k ? "," : "") + two(c[k]).toLatin1();
        expectedExport += "\r\n";
    }
    const QString exportFile = env.paths().inDataDir(QStringLiteral("daocuTemp.txt"));
    EXPECT_EQ(readFileBytes(exportFile), expectedExport);
    QList<TextWindow *> shown;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *tw = qobject_cast<TextWindow *>(t); tw && tw->isVisible())
            shown << tw;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QString::fromLatin1(expectedExport).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    saveScreenshot(shown[0], shot("bets-export-text"));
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
    EXPECT_EQ(betsOf(betIssue), best);
    EXPECT_EQ(bets->gridModel().rowCount(), 5);
    EXPECT_TRUE(allUnderTheIssue());
    // Imported again beside the list, then in its place: the grid has the
    // rows the table holds.
    for (const PromptAnswer keep : {PromptAnswer::Yes, PromptAnswer::No}) {
        ask.answerFile(exportFile);
        ask.answerMessage(keep);
        bets->cmmTouZhu(4)->click();
        EXPECT_EQ(asked().size(), 3);
        EXPECT_EQ(bets->gridModel().rowCount(), scalarInt(QStringLiteral("SELECT count(*) FROM 日志表")));
        EXPECT_EQ(bets->gridModel().rowCount(), keep == PromptAnswer::Yes ? 10 : 5);
    }
    EXPECT_EQ(betsOf(betIssue), best);
    onDialog = nullptr;

    // ---- The coming draw typed in: it is the first bet.
    trigger(QStringLiteral("mnu_InputKaiJian"));
    EXPECT_EQ(lines(asked()), "message: 请输入开奖号码,然后点击“添加记录”");
    EXPECT_EQ(w->TabStrip_Top()->selectedIndex(), 1);
    const Combo drawn = best.front();
    history->TextHistory(0)->setText(QString::number(betIssue));
    for (int k = 1; k <= 5; ++k)
        history->TextHistory(k)->setText(QString::number(drawn[size_t(6 - k - 1)]));
    history->cmmUpdateHistory(0)->click();
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT 号码1 FROM 历史记录 WHERE 期号=?"), {betIssue}), drawn[0]);
    EXPECT_EQ(distribution->model()->issueAt(distribution->model()->rowCount() - 1), betIssue + 1);

    // The omission page follows the new draw once it is in view (out of view
    // it waits, so a typed draw does not read the whole history): its drawn
    // numbers stand at 0.
    clickTopTab(2);
    clickConditionTab(1);
    OmissionPanel *omission = w->omissionPanel();
    ASSERT_TRUE(omission->isVisible());
    EXPECT_EQ(omission->Combo_QSofYLFX()->currentText(), QString::number(betIssue));
    for (int n = 1; n <= 11; ++n) {
        const bool hit = std::find(drawn.begin(), drawn.end(), n) != drawn.end();
        EXPECT_EQ(omission->figures()[n].current == 0, hit) << n;
    }
    // So does the statistics chart over it: the latest ten draws.
    StatisticsFrame *stats = w->statisticsFrame();
    EXPECT_EQ(stats->Combo_pic_TiaoJian(1)->currentText(), QString::number(betIssue));
    EXPECT_EQ(stats->Combo_pic_TiaoJian(0)->currentText(), QString::number(betIssue - 9));
    EXPECT_TRUE(showsWhole(omission->Combo_QSofYLFX()));
    stats->cmm_Qiehuan(1)->click();
    EXPECT_TRUE(stats->isVisible());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(showsWhole(stats->Combo_pic_TiaoJian(i))) << i;
    ASSERT_EQ(stats->ChartBarCount(), 11);
    std::array<int, 12> latestTen{};
    QSqlQuery ten = Sql::exec(Sql::mainDb(),
                              QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号>=? AND 期号<=?"),
                              {betIssue - 9, betIssue});
    while (ten.next())
        for (int k = 0; k < 5; ++k)
            ++latestTen[size_t(ten.value(k).toInt())];
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(stats->UserControlChart1(n)->Value(), latestTen[size_t(n)]) << n;
    shoot(shot("statistics-chart"));
    stats->cmm_Qiehuan(0)->click();
    EXPECT_FALSE(stats->isVisible());
    EXPECT_TRUE(asked().isEmpty());

    // ---- Checked against the draw.
    clickTopTab(3);
    ask.answerInput(QString::number(betIssue));
    bets->cmmTouZhu(6)->click();
    // The grid's list is offered, not the coming issue that moved on.
    ASSERT_FALSE(ask.records().isEmpty());
    EXPECT_EQ(ask.records().first().arguments.value(0), QString::number(betIssue));
    const QStringList checkAsked = asked();
    ASSERT_EQ(checkAsked.size(), 2) << lines(checkAsked);
    EXPECT_EQ(checkAsked[0], QStringLiteral("input: 您要核对哪期的数据?"));
    EXPECT_EQ(checkAsked[1], QStringLiteral("message: 开奖核对完成,结果请查看右边的操作提示！"));
    int fours = 0;
    QSqlQuery hits = Sql::exec(Sql::mainDb(),
                               QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5,买中个数 FROM 日志表 WHERE 期号=? ORDER BY 序号"),
                               {betIssue});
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
    shoot(shot("bets-checked"));

    // ---- The statistics of the pairs open their window.
    clickTopTab(1);
    distribution->Frame_outPut()->cmmHaomayltj(1)->click();
    EXPECT_EQ(lines(asked()), "message: 由于计算的数据量比较大，点击'确定'按钮后请耐心等待一会！");
    FormZhuheYLTJ *pairs = w->comboStatistics()->window();
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->isVisible());
    EXPECT_EQ(pairs->model()->rowCount(), 55);
    // The caption names the range of issues whole.
    EXPECT_TRUE(pairs->windowTitle().contains(QString::number(betIssue))) << pairs->windowTitle().toStdString();
    EXPECT_GE(pairs->width(), WidgetPrompter::titleFitWidth(pairs->windowTitle(), pairs));
    EXPECT_TRUE(w->isEnabled());
    saveScreenshot(pairs, shot("pair-statistics"));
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
        saveScreenshot(j, shot("random-pick"));
        j->cmdOK_Click();
    };
    ask.answerInput(QStringLiteral("3"));
    w->findChild<QPushButton *>(QStringLiteral("cmm_jixuan"))->click();
    EXPECT_EQ(lines(asked()), "input: 您需要生成几注号码？(最多5注)");
    EXPECT_EQ(tickets, 3);
    onDialog = nullptr;

    // ---- Each main tab as the road left it.
    clickTopTab(1);
    shoot(shot("tab-history"));
    clickTopTab(2);
    clickConditionTab(1);
    shoot(shot("tab-conditions"));
    clickTopTab(3);
    shoot(shot("tab-bets"));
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
    EXPECT_EQ(w->historyPage()->TextHistory(0)->text(), QString::number(betIssue + 1));
    EXPECT_EQ(w->distributionView()->model()->rowCount(), kImported + 3);
    // The omission page reads the history when it is first seen.
    EXPECT_TRUE(w->omissionPanel()->Combo_QSofYLFX()->currentText().isEmpty());
    clickTopTab(2);
    EXPECT_EQ(w->omissionPanel()->Combo_QSofYLFX()->currentText(), QString::number(betIssue));
}

// 26010101..26010131 and 2026121211..2026121241: the coming issue of the
// ten-digit history is 2026121242.
INSTANTIATE_TEST_SUITE_P(IssueLengths, MainRoadOfIssues,
                         ::testing::Values(IssueLength{"eight-digit", 26010101}, IssueLength{"ten-digit", 2026121211}),
                         [](const ::testing::TestParamInfo<IssueLength> &info) {
                             return info.param.firstIssue > 999999999 ? std::string("TenDigit") : std::string("EightDigit");
                         });

}  // namespace
}  // namespace road
