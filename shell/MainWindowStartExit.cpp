// The main window's start-up, its activation, the exit and the end of the
// session.

#include "shell/MainWindow.h"

#include "charts/BallColors.h"
#include "charts/ui/ChartPanel.h"
#include "conditions/ElseTips.h"
#include "conditions/ui/ConditionsPage.h"
#include "indicators/HistoryIndicatorPass.h"
#include "omission/ui/OmissionPanel.h"
#include "session/StartExitFiles.h"
#include "shell/FirstRunDialog.h"
#include "shell/HelpTexts.h"
#include "shell/SiteLinks.h"
#include "shell/LotteryTypeDialog.h"
#include "shell/SplashWindow.h"
#include "shell/UserModeSetting.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/ui/HistoryPage.h"
#include "widgets/Controls.h"
#include "widgets/DialogRunner.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

using TextHelpers::descrambleText;

namespace {
// Texts stored scrambled, and their key.
const QString kTextKey = QStringLiteral("Mainform");
const QString kTitle = QStringLiteral("仹轲滧迊氷缬亗逌七卄");                    // the window's title
const QString kFailedText = QStringLiteral("＝劬帱叙莺竜罔闱诂诺／质头匙姎删庒税");  // start-up failed: visit the site
const QString kFailedTitle = QStringLiteral("质头劫吲庒税");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");
}  // namespace

QString MainWindow::caption() { return descrambleText(kTitle, 0, kTextKey); }

bool MainWindow::Form_Load()
{
    m_startPrompts.install(nullptr);
    // A session end meanwhile only asks the start to stop (sessionEnding):
    // it stops at its next step and leaves through the exit path from here.
    m_starting = true;
    const auto putBack = qScopeGuard([this] {
        m_starting = false;
        m_startPrompts.uninstall();
    });
    Prompter &ask = Seams::prompter();
    try {
        // The temporary folder was taken and a second instance refused in
        // runPravik, before any file was touched.
        hide();
        m_splash = std::make_unique<SplashWindow>();
        m_splash->showNow();
        m_startPrompts.install(m_splash.get());
        if (m_state.SessionEnding)
            return endStartForSession();

        // No help file is looked for: nothing here opens one (the help texts
        // are built in, HelpTexts). A missing or damaged working database is
        // replaced, a sound one refreshes the copy; then it is compacted.
        if (!StartExitFiles::prepare(m_db, ask)) {
            closeSplash();
            return false;
        }
        m_filesPrepared = true;
        if (m_state.SessionEnding)
            return endStartForSession();

        try {
            m_db.openDatabase();
        } catch (const AppError &e) {
            ask.message(e.text() + QStringLiteral("(文件丢失,需要重新安装!)"), PromptIcon::Information);
            closeSplash();
            return false;
        }
        try {
            BallColors::loadBallColor(m_state);
        } catch (const BallColors::ShortTable &e) {
            ask.message(e.text());
            closeSplash();
            return false;
        }
        if (m_state.SessionEnding)
            return endStartForSession();
        m_omission->loadYLFXQiuImg();
        try {
            m_history->setupHistoryGrid();
        } catch (const AppError &) {
            // The draw table shows what it can; start-up goes on.
        }
        if (m_state.SessionEnding)
            return endStartForSession();
        if (!initMainForm())
            return m_state.SessionEnding ? endStartForSession() : false;
        if (m_state.SessionEnding)
            return endStartForSession();

        m_splash->hide();
        // Placed by the program, so the small windows that follow can stand
        // in its middle at once.
        if (!testAttribute(Qt::WA_Moved))
            DialogRunner::centre(*this);
        show();
        closeSplash();

        m_state.BaseCaption = windowTitle();

        m_state.UserMode = UserModeSetting::read();
        if (m_state.UserMode == 0) {
            FirstRunDialog firstRun(m_state, this);
            const int chosen = DialogRunner::exec(firstRun);
            if (m_state.SessionEnding)
                return endStartForSession();
            // Only "下一步" keeps a mode: the window left by Escape or its
            // close box decides nothing and ends the program like "退出系统".
            if (chosen != QDialog::Accepted)
                return false;
            UserModeSetting::store(m_state.UserMode);
        }

        if (m_state.UserMode > 1) {
            m_menus.value(QStringLiteral("mnu_User"))->menuAction()->setVisible(true);
            // Closing the window without a login ends the program like "退出系统".
            const LoginWindow::Outcome login = showLoginWindow();
            if (m_state.SessionEnding)
                return endStartForSession();
            if (login != LoginWindow::Outcome::LoggedIn)
                return false;
            setWindowTitle(m_state.BaseCaption + QStringLiteral("  —— ") + m_state.CurrentUserName);
        } else {
            m_menus.value(QStringLiteral("mnu_User"))->menuAction()->setVisible(false);
        }

        m_history->Option_TorD(1)->setChecked(true);

        if (IssueQueries().getUpcomingQiHao() <= 1) {
            ask.message(QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！"));
            if (m_state.SessionEnding)
                return endStartForSession();
            LotteryTypeDialog lotteryType(this);
            DialogRunner::exec(lotteryType);
            if (lotteryType.actionLeft() > 0)
                m_dialogActionCode = lotteryType.actionLeft();
            if (m_state.SessionEnding)
                return endStartForSession();
            if (lotteryType.error())
                throw AppError(*lotteryType.error());
        }

        loadCombo_QSofYLFX();
        showYLFX();
        loadComboZDYcyfz();
        if (m_state.SessionEnding)
            return endStartForSession();
        // The window's activation after the small windows closed may already
        // have passed; the code waiting for it is performed once the events run.
        if (m_dialogActionCode > 0)
            QTimer::singleShot(0, this, &MainWindow::performPendingAction);
        return true;
    } catch (const AppError &e) {
        if (m_state.SessionEnding)
            return endStartForSession();
        startupFailed(e.text());
        return false;
    } catch (const std::exception &e) {
        if (m_state.SessionEnding)
            return endStartForSession();
        startupFailed(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool MainWindow::endStartForSession()
{
    closeSplash();
    // Before the files were put in place nothing of this run is there to
    // keep: the archive stays as the last exit left it.
    if (!m_filesPrepared) {
        m_unloaded = true;
        return false;
    }
    Form_Unload(false);
    return false;
}

bool MainWindow::initMainForm()
{
    try {
        // The trend chart's frame and head strip are set up by the chart panel;
        // the pages here are drawn without caption or border.
        m_state.ElseTiaoJianTips = ElseTips::split(ElseTips::designText());
        showOnlyPage(0);
        refreshPickButtons();
        setWindowTitle(caption());

        // This game has the numbers 01 to 11; the buttons for 12 to 40 stay away.
        for (const char *array : {"cmm_C7", "cmm_ZDY", "cmm_QujianHuafen"}) {
            for (int n = 1; n <= 40; ++n) {
                QWidget *b = Controls::element(this, QString::fromLatin1(array), n);
                b->setVisible(n <= 11);
                b->setEnabled(n <= 11);
            }
        }

        const IssueQueries issues;
        if (issues.getUpcomingQiHao() > 0)
            m_history->TextHistory(0)->setText(QString::number(issues.getUpcomingQiHao()));
        showStatusBar();
        return true;
    } catch (const AppError &e) {
        initMainFormFailed(e.text());
    } catch (const std::exception &e) {
        initMainFormFailed(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void MainWindow::initMainFormFailed(const QString &error)
{
    closeSplash();
    // The session ends: the start stops here and nobody is there to read it.
    if (m_state.SessionEnding)
        return;
    if (isVistaOrLater()) {
        Seams::prompter().message(
            QStringLiteral("vista系统下必须禁用“UAC”功能程序才可以正常使用,请手工关闭“UAC”功能，然后重新启动计算机。。。") + kCrLf2 +
            QStringLiteral("[关闭“UAC”： 控制面板-> 用户帐户-> 打开或关闭帐户控制-> 界面中的钩去掉-> 确定  重启计算机]"));
        return;
    }
    // Only a site that is set is named and opened.
    const QString site = sites().siteAddress();
    if (site.isEmpty()) {
        Seams::prompter().message(error);
        return;
    }
    Seams::prompter().message(error + kCrLf2 + QStringLiteral("可以尝试到Brenlow彩票网重新下载来安装试试。"));
    SiteLinks::openAddress(site);
}

void MainWindow::startupFailed(const QString &error)
{
    closeSplash();
    // The session ended while a start-up window was open: the run is packed
    // and over, and nothing is left to report.
    if (m_unloaded || m_state.SessionEnding)
        return;
    if (isVistaOrLater()) {
        Seams::prompter().message(
            QStringLiteral("vista或者windows7系统下必须禁用“UAC”功能程序才可以正常使用,请手工关闭“UAC”功能，然后重新启动计算机。。。") +
            kCrLf2 + HelpTexts::Text_closeUAC());
        return;
    }
    const QString site = sites().siteAddress();
    if (site.isEmpty()) {
        Seams::prompter().message(QStringLiteral("程序初始化失败：") + error, PromptIcon::None, PromptButtons::Ok,
                                  descrambleText(kFailedTitle, 0, kTextKey));
        return;
    }
    Seams::prompter().message(descrambleText(kFailedText, 0, kTextKey) + error + kCrLf2 +
                                  ResultsSites::shownAddress(site),
                              PromptIcon::None, PromptButtons::Ok, descrambleText(kFailedTitle, 0, kTextKey));
    SiteLinks::openAddress(site);
}

void MainWindow::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        m_splash.reset();
    }
}

LoginWindow::Outcome MainWindow::showLoginWindow()
{
    bool fileLoaded = true;
    const LoginWindow::Outcome outcome = LoginWindow::run(m_state, this, &fileLoaded);
    // Without a login the current user stays, and so does what his file may take.
    if (outcome == LoginWindow::Outcome::LoggedIn)
        m_userFileLoaded = fileLoaded;
    return outcome;
}

void MainWindow::saveUserConditions()
{
    // A file that did not load at the login may hold what the user still
    // needs: it is never written over by this session.
    if (m_userFileLoaded)
        m_conditions->saveUserTiaoJian(m_state.CurrentUserName);
}

bool MainWindow::calc_QuJianGeShu(qint32 fromIssue, qint32 toIssue)
{
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("calc_QuJianGeShu"));
    if (!guard)
        return false;
    Seams::prompter().message(HistoryIndicatorPass::zoneRecountMessage(), PromptIcon::None, PromptButtons::Ok);
    HistoryIndicatorPass pass(historyProgress());
    // The grid is away while the counts change under it, and the chosen view
    // comes back with them.
    bool tableView = false;
    try {
        if (pass.drawCount(fromIssue, toIssue) == 0)
            return true;
        tableView = historyTableViewChosen();
        setHistoryGridVisible(false);
        pass.calc_QuJianGeShu(fromIssue, toIssue);
    } catch (const AppError &e) {
        // Nothing was written; the counts stay stale until the next visit,
        // and the page keeps its grid.
        if (tableView)
            setHistoryGridVisible(true);
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
        return false;
    }
    if (tableView) {
        setFenBuGridVisible(false);
        setHistoryGridVisible(true);
        setupHistoryGrid();
    } else {
        buildHaoMaFenBu(IssueQueries().getMaxQiHao(), true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Activation, exit and the session's end

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // At once, before the click that may have brought the activation opens
        // a new quick window; the action after the activation itself, as it
        // may open windows of its own.
        m_conditions->hideQuickSetupWindow();
        QTimer::singleShot(0, this, &MainWindow::performPendingAction);
    }
    return QMainWindow::event(event);
}

void MainWindow::performPendingAction()
{
    if (m_inActivate || m_unloaded || m_state.SessionEnding)
        return;
    if (m_dialogActionCode <= 0)
        return;
    // A running operation keeps the action waiting until it ends.
    if (m_state.operations.lock().busy())
        return;
    // Taken before the action runs: the windows the action opens activate this
    // window again when they close, and must not repeat it.
    const int code = std::exchange(m_dialogActionCode, 0);
    m_inActivate = true;
    const auto done = qScopeGuard([this] { m_inActivate = false; });
    runDialogAction(code);
}

bool MainWindow::runDialogAction(int code)
{
    struct Action {
        int code;
        std::function<void()> run;
    };
    const Action actions[] = {
        {1, [this] { m_conditions->daocu_Click(); }},
        {2, [this] { m_conditions->daoru_Click(); }},
        {3, [this] { m_conditions->huanyuan_Click(); }},
        {4, [this] { mnu_Tiaojian_Click(7); }},
        {5, [this] { mnu_Tiaojian_Click(17); }},
        {6, [this] { mnu_Tiaojian_Click(16); }},
        {7, [this] { mnu_Tiaojian_Click(18); }},
        {8, [this] { mnu_Tiaojian_Click(17); }},
        {9, [this] { mnu_Tiaojian_Click(19); }},
        {10, [this] { mnu_Tiaojian_Click(20); }},
        {11, [this] { mnu_Tiaojian_Click(23); }},
        {12, [this] { mnu_Tiaojian_Click(22); }},
        {13, [this] { m_conditions->paicu_Click(); }},
        {14, [this] { mnu_TiaojianShuosui_Click(); }},
        {15, [this] { mnu_Tiaojian_Click(15); }},
        {LotteryTypeDialog::kDownloadRecentDraws, [this] { cmmUpdateHistory_Click(2); }},
    };
    for (const Action &a : actions) {
        if (a.code == code) {
            a.run();
            return true;
        }
    }
    return false;
}

bool MainWindow::Form_Unload(bool ask)
{
    if (m_unloaded)
        return true;
    if (ask &&
        Seams::prompter().message(QStringLiteral("确认要退出吗？"), PromptIcon::Information, PromptButtons::YesNo) !=
            PromptAnswer::Yes)
        return false;
    // The session may have ended while the question was open.
    if (m_unloaded)
        return true;
    m_unloaded = true;
    // Every step goes on whatever the one before met.
    if (m_state.UserMode > 1) {
        try {
            saveUserConditions();
        } catch (const std::exception &) {
        }
    }
    closeSplash();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<QMenu *>(w))
            w->close();
    // The trend chart's wheel scrolling ends with the window.
    m_chartPanel->endWheelScrolling();
    WorkingDatabase::closeDatabase();
    // Only this path keeps the changes of a run.
    StartExitFiles::save(m_db, Seams::prompter());
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded && m_state.operations.lock().busy()) {
        // The window closes once the running operation has ended. A download
        // is not waited for: its wait for the page ends at the stop request.
        if (m_history->downloading())
            m_history->stopDownloadQuietly();
        m_closePending = true;
        event->ignore();
        return;
    }
    if (Form_Unload(true))
        event->accept();
    else
        event->ignore();
}

void MainWindow::sessionEnding()
{
    m_state.SessionEnding = true;
    if (m_unloaded) {
        QCoreApplication::quit();
        return;
    }
    // Whatever box or small window is open goes as if cancelled, and none
    // opens from now on: nothing waits for a person who has left.
    DialogRunner::setSessionEnding(true);
    // The start, a running operation or a window's own wait (a box just
    // closed, a menu) is still on the stack: the exit would pull the
    // database from under it. It is asked to stop; the exit follows when it
    // has (the start takes it itself, an operation's end calls this again).
    // A wait of no operation that outlasts the closing of its windows (a
    // page being fetched) is not waited for longer than a moment.
    const bool nested = QThread::currentThread()->loopLevel() > 1 && m_sessionEndRechecks < kSessionEndRechecks;
    if (nested)
        ++m_sessionEndRechecks;
    if (m_starting || m_state.operations.lock().busy() || nested) {
        m_sessionEndPending = true;
        m_state.UserStop = true;
        if (!m_starting && !m_state.operations.lock().busy())
            QTimer::singleShot(kSessionEndRecheckMs, this, &MainWindow::sessionEnding);
        return;
    }
    m_sessionEndPending = false;
    Form_Unload(false);
    QCoreApplication::quit();
}

void MainWindow::operationsBusyChanged(bool busy)
{
    // Nothing may start a second operation meanwhile; the stop buttons stay live.
    menuBar()->setEnabled(!busy);
    m_topTabs->setEnabled(!busy);
    m_buttonFrame->setEnabled(!busy);
    if (busy)
        return;
    if (m_sessionEndPending)
        QTimer::singleShot(0, this, &MainWindow::sessionEnding);
    else if (m_closePending) {
        m_closePending = false;
        QTimer::singleShot(0, this, &QWidget::close);
    } else if (m_dialogActionCode > 0 && isActiveWindow())
        QTimer::singleShot(0, this, &MainWindow::performPendingAction);
}

void MainWindow::setMainWindowEnabled(bool enabled) { m_inputBlock.setBlocked(!enabled); }

void MainWindow::setUserSwitchEnabled(bool enabled)
{
    if (QAction *a = m_menuItems.value(QStringLiteral("mnu_UserQiehuan")))
        a->setEnabled(enabled);
}
