/*
 * Runs the real MainWindow in a TestEnv for end-to-end tests, recording prompts in a
 * ScriptedPrompter. A DialogRunner hook answers the first-run and login dialogs and passes any
 * other dialog to onDialog. A test calls start, then importDraws to feed a 30-draw file through
 * the history page, and drives the window with trigger, clickTopTab and clickConditionTab.
 * firstIssue, typedIssue and betIssue follow on from the constructor's argument, and betsOf and
 * pickOf read results straight from the main database.
 */
#pragma once
// The main road's fixture: the real main window on the shipped archive, a
// prompter that records every question, a hook that answers the small
// windows, and the helpers that import the road's history and read the bets.
// The history starts at a given issue, so the road runs with issues of any
// length.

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

#include "tests/shell/QtPrint.h"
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
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <set>

namespace road {

using Combo = std::array<int, 5>;

// Draws of the imported history.
inline constexpr int kImported = 30;

// A fixed history: draw i of the import.
inline Combo importedDraw(int i)
{
    // A seed derived from i drives a linear congruential step inside a Fisher–Yates shuffle of 1
    // to 11. The first five numbers, sorted, form the draw, so the same i always gives the same
    // draw. Unsigned arithmetic wraps instead of overflowing.
    std::array<int, 11> n{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    unsigned seed = 2654435761u * unsigned(i + 7);
    for (int k = 10; k > 0; --k) {
        seed = seed * 1103515245u + 12345u;
        // Swaps slot k with one of slots 0 to k, chosen from the seed's bits above the lowest 8.
        std::swap(n[size_t(k)], n[size_t((seed >> 8) % unsigned(k + 1))]);
    }
    Combo c{n[0], n[1], n[2], n[3], n[4]};
    std::sort(c.begin(), c.end());
    return c;
}

// Zero-pads to two digits, so 5 gives "05".
inline QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

inline int scalarInt(const QString &sql, std::initializer_list<QVariant> args = {}) { return Sql::scalar(Sql::mainDb(), sql, args).toInt(); }

// Rows are ordered by 序号 and then ID, so bets come back in a repeatable order; each row becomes
// one Combo.
inline std::vector<Combo> betsOf(qint32 issue)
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
inline int pickOf(int n) { return scalarInt(QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=?"), {n}); }

// Fixture for the main-road tests; the constructor argument sets where the issue numbers start.
class MainRoad : public ::testing::Test {
protected:
    // The road's history starts at firstIssue; the draw typed by hand follows
    // it, and the bets are made for the issue after that.
    explicit MainRoad(qint32 firstIssue = 26010101)
        : firstIssue(firstIssue), typedIssue(firstIssue + kImported), betIssue(typedIssue + 1)
    {
    }

    // The hook is installed here, before start, so dialogs opened while the window loads are
    // answered.
    void SetUp() override
    {
        AppFonts::apply();
        DialogRunner::setHook([this](QDialog &d) {
            // Every dialog's object name is recorded in opened, whether or not the hook answers
            // it.
            opened << d.objectName();
            if (auto *f = qobject_cast<FirstRunDialog *>(&d)) {
                // The first-run dialog gets userMode and is confirmed. The login window gets
                // loginName and a fixed password in widgets found by object name.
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
        // The hook is cleared first, so no dialog raised while closing reaches this fixture's
        // lambda.
        DialogRunner::setHook({});
        // Text windows and FormZhuheYLTJ windows are found among the top-level widgets and deleted
        // before the main window unloads.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<TextWindow *>(t) || qobject_cast<FormZhuheYLTJ *>(t))
                delete t;
        // w is null when start was never called.
        if (w)
            w->Form_Unload(false);
    }

    // The questions asked since the last look, as "kind: text" lines.
    QStringList asked()
    {
        // Each record becomes a line prefixed by its kind. The prompter is then cleared, so the
        // next call returns only later questions.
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
    // Joins the lines with newlines so a failure message shows one question per line.
    static std::string lines(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

    void start()
    {
        w = std::make_unique<MainWindow>(env.paths());
        // An ASSERT inside a void helper returns only from start, so a caller that goes on after a
        // failed load still runs.
        ASSERT_TRUE(w->Form_Load());
        w->show();
        // Processing pending events lets the shown window settle before the test acts on it.
        QApplication::processEvents();
    }
    // Imports the fixed history through the history page's import button.
    void importDraws()
    {
        QByteArray text;
        // One line per draw: the issue number, then five zero-padded numbers separated by spaces,
        // ending in CRLF. With the default start, draw 0 begins with 26010101.
        for (int i = 0; i < kImported; ++i) {
            text += QByteArray::number(firstIssue + i);
            for (int n : importedDraw(i))
                text += ' ' + two(n).toLatin1();
            text += "\r\n";
        }
        const QString drawFile = env.root() + QStringLiteral("/draws.txt");
        writeFileBytes(drawFile, text);
        // The file dialog that the import raises is answered with this path before the button is
        // clicked.
        ask.answerFile(drawFile);
        w->historyPage()->newBtnHistory(99)->click();
    }
    void trigger(const QString &key)
    {
        QAction *a = w->menuItem(key);
        // A missing menu key fails with the key in the message.
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    void clickTopTab(int index) { w->TabStrip_Top()->selectTab(index); }
    void clickConditionTab(int index) { w->conditionsPage()->TabStrip_TiaoJian()->selectTab(index); }
    void shoot(const QString &file)
    {
        // Pending events are processed first, so the screenshot shows the latest state.
        QApplication::processEvents();
        saveScreenshot(w.get(), file);
    }

    // These three are set in the constructor's initializer list, in declaration order. typedIssue
    // uses firstIssue and betIssue uses typedIssue, so this order must stay.
    const qint32 firstIssue;
    const qint32 typedIssue;
    const qint32 betIssue;
    TestEnv env{false};
    ScriptedPrompter ask;
    QStringList opened;
    // userMode and loginName feed the first-run and login answers; change them before start to
    // take effect.
    int userMode = 2;
    QString loginName = QStringLiteral("alice");
    // onDialog is empty by default, so dialogs other than first-run and login go unanswered.
    std::function<void(QDialog &)> onDialog;
    // w stays null until start; TearDown calls Form_Unload(false) only when it exists.
    std::unique_ptr<MainWindow> w;
};

}  // namespace road
