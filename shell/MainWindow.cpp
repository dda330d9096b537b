#include "shell/MainWindow.h"

#include "bets/ui/BetsPage.h"
#include "charts/BallColors.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/StatisticsFrame.h"
#include "charts/ui/DistributionView.h"
#include "conditions/ConditionTabs.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ui/ZoneDivisionPanel.h"
#include "indicators/HistoryIndicatorPass.h"
#include "omission/ui/FormZhuheYLTJ.h"
#include "omission/ui/OmissionPanel.h"
#include "widgets/DialogRunner.h"
#include "conditions/ElseTips.h"
#include "shell/FirstRunDialog.h"
#include "shell/HelpTexts.h"
#include "shell/LotteryTypeDialog.h"
#include "shell/MainStatusBar.h"
#include "shell/MenuTable.h"
#include "widgets/MyJinDuCTL.h"
#include "shell/OtherPage.h"
#include "shell/ProgramPictures.h"
#include "shell/SiteLinks.h"
#include "shell/SplashWindow.h"
#include "shell/StartExitFiles.h"
#include "shell/StatusBarTexts.h"
#include "shell/UserModeSetting.h"
#include "widgets/Controls.h"
#include "store/Errors.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "store/IssueInput.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "widgets/TabStrip.h"
#include "store/TextHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTimer>

using Controls::name;
using Controls::named;
using TextHelpers::descrambleText;

namespace {
// Texts stored scrambled, and their key.
const QString kTextKey = QStringLiteral("Mainform");
const QString kTitle = QStringLiteral("仹轲滧迊氷缬亗逌七卄");                    // the window's title
const QString kFailedText = QStringLiteral("＝劬帱叙莺竜罔闱诂诺／质头匙姎删庒税");  // start-up failed: visit the site
const QString kFailedTitle = QStringLiteral("质头劫吲庒税");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");
}  // namespace

MainWindow::MainWindow(const AppPaths &paths, QWidget *parent) : QMainWindow(parent), m_db(paths)
{
    m_state.paths = paths;
    Form_Initialize();
    buildFrame();
}

MainWindow::~MainWindow() = default;

void MainWindow::Form_Initialize()
{
    m_db.restoreDataArchive();
}

// ---------------------------------------------------------------------------
// The frame

void MainWindow::buildFrame()
{
    setObjectName(QStringLiteral("Form_main"));
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    buildTopStrip(m_client);
    buildMainArea(m_client);
    m_status = new MainStatusBar(m_client);
    connect(m_status, &MainStatusBar::panelWidthsChanged, this, &MainWindow::fitStatusPanel2);
    buildMenus();

    // Every progress display reads the one stop request, AppState::UserStop.
    m_historyProgress = std::make_unique<BarProgress>(*m_history->ProgressBar_TuBiao(),
                                                      [this](const QString &t) { setStatusText(t); },
                                                      &m_state.UserStop);
    m_jinDuProgress = std::make_unique<JinDuProgress>(*m_jinDu);
    connect(&m_operations, &OperationLock::busyChanged, this, &MainWindow::operationsBusyChanged);

    m_geom = MainLayout::designed();
    applyAllGeometry();
    m_client->installEventFilter(this);
    resize(Controls::twipsToPxX(m_client, MainLayout::kDesignedClientWidth),
           Controls::twipsToPxY(m_client, MainLayout::kDesignedClientHeight) + menuBar()->sizeHint().height());
    // Narrower, the entry boxes and the page's buttons would not fit the
    // history strip once slid in.
    setMinimumSize(Controls::twipsToPxX(m_client, kMinimumClientWidth),
                   Controls::twipsToPxY(m_client, kMinimumClientHeight) + menuBar()->sizeHint().height());
}

void MainWindow::buildTopStrip(QWidget *client)
{
    auto *strip = named(new QWidget(client), QStringLiteral("Pic_mainTop"));
    m_topStrip = strip;
    // A mouse move over the strip ends wheel scrolling of the trend chart.
    strip->setMouseTracking(true);
    strip->installEventFilter(this);
    m_topTabs = named(new TabStrip(strip), QStringLiteral("TabStrip_Top"));
    m_topTabs->setCaptions({QStringLiteral(" 历史开奖数据 "), QStringLiteral(" 设置过滤条件 "), QStringLiteral(" 生成投注号码 ")});
    m_topTabs->setSelectedQuietly(1);
    QFont tabFont = m_topTabs->font();
    tabFont.setPointSize(11);
    m_topTabs->setFont(tabFont);
    connect(m_topTabs, &TabStrip::Click, this, &MainWindow::TabStrip_Top_Click);

    m_buttonFrame = named(new QWidget(strip), QStringLiteral("Frame_MainCmm"));
    const struct {
        const char *control;
        const char *caption;
        bool visible;
    } buttons[] = {
        {"cmm_kuaisusezi", "过滤条件快速设置", true}, {"cmm_jixuan", "机 选", true},
        {"cmm_sybz", "使用步骤？", true},            {"cmm_kjqk", "详细开奖情况查询", false},
        {"cmm_Autochosenumber", "访问Brenlow彩票网", false},
    };
    for (const auto &b : buttons) {
        auto *button = named(new QPushButton(QString::fromUtf8(b.caption), m_buttonFrame), QString::fromLatin1(b.control));
        button->setVisible(b.visible);
    }
    auto button = [this](const char *n) { return m_buttonFrame->findChild<QPushButton *>(QString::fromLatin1(n)); };
    connect(button("cmm_kuaisusezi"), &QPushButton::clicked, this, [this] { m_conditions->cmm_kuaisusezi_Click(); });
    connect(button("cmm_jixuan"), &QPushButton::clicked, this, [this] { m_bets->cmm_jixuan_Click(); });
    connect(button("cmm_sybz"), &QPushButton::clicked, this, &MainWindow::cmm_sybz_Click);
    connect(button("cmm_kjqk"), &QPushButton::clicked, this, &MainWindow::cmm_kjqk_Click);
    connect(button("cmm_Autochosenumber"), &QPushButton::clicked, this, &MainWindow::cmm_Autochosenumber_Click);

    m_banner = named(new QLabel(strip), QStringLiteral("ImageVudaZAW"));
    m_banner->setToolTip(QStringLiteral("Brenlow彩票网"));
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setPixmap(ProgramPictures::bannerPicture(
        QSize(Controls::twipsToPxX(m_banner, 2670), Controls::twipsToPxY(m_banner, 900))));
    m_banner->installEventFilter(this);
}

void MainWindow::buildMainArea(QWidget *client)
{
    m_mainArea = named(new QWidget(client), QStringLiteral("Pic_Main"));
    m_history = new HistoryPage(m_state, *this, m_mainArea);
    m_history->setLaidOutByWindow(true);
    m_distribution = new DistributionView(m_state, *this, m_history->TDBGrid_FenBu());
    m_comboStatistics = std::make_unique<ComboStatisticsLauncher>(m_state, *this, this);
    m_conditions = new ConditionsPage(m_state, *this, m_mainArea);
    m_bets = new BetsPage(m_state, *this, m_mainArea);
    // Element 3 has no page of its own; element 4 holds a browser that nothing shows.
    named(new QWidget(m_mainArea), name(QStringLiteral("Frm_Sub"), 3));
    auto *browserPage = named(new QWidget(m_mainArea), name(QStringLiteral("Frm_Sub"), 4));
    named(new QWidget(browserPage), QStringLiteral("WebBrowser1"));
    m_other = new OtherPage(m_state, *this, m_mainArea);

    m_chartPanel = new ChartPanel(m_state, *this);
    m_conditions->setChartPanel(m_chartPanel);
    m_omission = new OmissionPanel(m_state, *this, m_chartPanel);
    m_chartPanel->addPage(m_omission, ChartPanel::PageLayer::UnderChart);
    m_statistics = new StatisticsFrame(m_omission->issueLists().all(), m_chartPanel);
    m_chartPanel->addPage(m_statistics, ChartPanel::PageLayer::OverChart);

    m_jinDu = named(new MyJinDuCTL(m_mainArea), QStringLiteral("myJinDuCTL1"));
    m_jinDu->setStopFlag(m_state.UserStop);
    m_jinDu->setVisible(false);
    for (int i = 1; i <= 5; ++i)
        control(name(QStringLiteral("Frm_Sub"), i))->setVisible(false);
}

void MainWindow::buildMenus()
{
    m_menuHandlers = {
        {QStringLiteral("mnu_Exit"), [this](int) { mnu_Exit_Click(); }},
        {QStringLiteral("mnu_AutoUpdate"), [this](int) { mnu_AutoUpdate_Click(); }},
        {QStringLiteral("mnu_InputKaiJian"), [this](int) { mnu_InputKaiJian_Click(); }},
        {QStringLiteral("mnu_HistoryTubiao"), [this](int) { mnu_HistoryTubiao_Click(); }},
        {QStringLiteral("mnu_HistoryData"), [this](int) { mnu_HistoryData_Click(); }},
        {QStringLiteral("mnu_HistoryShowAll"), [this](int) { mnu_HistoryShowAll_Click(); }},
        {QStringLiteral("mnu_HistoryShow100"), [this](int) { mnu_HistoryShow100_Click(); }},
        {QStringLiteral("mnu_TiaojianChoseNumber"), [this](int) { mnu_TiaojianChoseNumber_Click(); }},
        {QStringLiteral("mnu_Tiaojian"), [this](int i) { mnu_Tiaojian_Click(i); }},
        {QStringLiteral("paicu"), [this](int) { m_conditions->paicu_Click(); }},
        {QStringLiteral("mnu_TiaojianShuosui"), [this](int) { mnu_TiaojianShuosui_Click(); }},
        {QStringLiteral("huanyuan"), [this](int) { m_conditions->huanyuan_Click(); }},
        {QStringLiteral("daocu"), [this](int) { m_conditions->daocu_Click(); }},
        {QStringLiteral("daoru"), [this](int) { m_conditions->daoru_Click(); }},
        {QStringLiteral("mnu_TiaojianView"), [this](int) { mnu_TiaojianView_Click(); }},
        {QStringLiteral("mnu_ShengCeng"), [this](int i) { mnu_ShengCeng_Click(i); }},
        {QStringLiteral("mnu_setBallColor"), [this](int) { mnu_setBallColor_Click(); }},
        {QStringLiteral("mnu_newQuJian"), [this](int) { mnu_newQuJian_Click(); }},
        {QStringLiteral("mnu_youxiguizhe"), [this](int) { mnu_youxiguizhe_Click(); }},
        {QStringLiteral("mnu_TiaojianDingYi"), [this](int) { mnu_TiaojianDingYi_Click(); }},
        {QStringLiteral("mnu_UserQiehuan"), [this](int) { mnu_UserQiehuan_Click(); }},
    };
    for (const MenuDef &def : MenuTable::mainMenus()) {
        QMenu *m = menuBar()->addMenu(def.caption);
        m->setObjectName(def.control);
        m->menuAction()->setObjectName(def.control);
        m->menuAction()->setVisible(!def.hidden);
        m_menus.insert(def.control, m);
        for (const MenuItemDef &item : def.items) {
            QAction *a = item.isSeparator() ? m->addSeparator() : m->addAction(item.caption);
            a->setObjectName(item.key());
            a->setVisible(!item.hidden);
            m_menuItems.insert(item.key(), a);
            if (!item.isSeparator())
                connect(a, &QAction::triggered, this,
                        [this, control = item.control, index = item.index] { runMenuItem(control, index); });
        }
    }
}

void MainWindow::runMenuItem(const QString &control, int index)
{
    if (const auto handler = m_menuHandlers.value(control))
        handler(index);
}

QWidget *MainWindow::control(const QString &n) const
{
    if (objectName() == n)
        return const_cast<MainWindow *>(this);
    QPointer<QWidget> &cached = m_controlCache[n];
    if (!cached || cached->objectName() != n) {
        // The progress control's inner widgets share names with controls of
        // the pages ("cmm_stop", "ProgressBar_TouZu_Busy"); the window's own
        // control is meant.
        cached = nullptr;
        for (QWidget *w : findChildren<QWidget *>(n)) {
            if (!m_jinDu || w == m_jinDu || !m_jinDu->isAncestorOf(w)) {
                cached = w;
                break;
            }
        }
    }
    return cached;
}

int MainWindow::shownPage() const
{
    for (int i = 0; i <= 5; ++i)
        if (QWidget *p = control(name(QStringLiteral("Frm_Sub"), i)); p && !p->isHidden())
            return i;
    return -1;
}

void MainWindow::showOnlyPage(int shown) { Controls::showOnlyFrame(m_mainArea, QStringLiteral("Frm_Sub"), shown, 5); }

// ---------------------------------------------------------------------------
// Layout

WindowSize MainWindow::windowSizeTwips() const
{
    WindowSize s;
    s.outerWidth = float(Controls::pxToTwipsX(m_client, frameGeometry().width()));
    s.clientWidth = float(Controls::pxToTwipsX(m_client, m_client->width()));
    s.clientHeight = float(Controls::pxToTwipsY(m_client, m_client->height()));
    return s;
}

void MainWindow::applyGeometry(const QString &n)
{
    QWidget *w = control(n);
    if (!w)
        return;
    const QRect px = m_geom.rect(n).toPixels(w->logicalDpiX(), w->logicalDpiY());
    if (w->geometry() != px)
        w->setGeometry(px);
}

void MainWindow::applyAllGeometry()
{
    for (auto it = m_geom.rects.cbegin(); it != m_geom.rects.cend(); ++it)
        applyGeometry(it.key());
    m_status->setPanelWidth(2, m_geom.panelWidth[1]);
}

void MainWindow::readBackMovedControls()
{
    // Another part of the program may have moved a control since the last
    // pass (the tool frame slid in, the chart panel placed by a tab switch):
    // the pass starts from where the control is now.
    for (auto it = m_geom.rects.begin(); it != m_geom.rects.end(); ++it) {
        QWidget *w = control(it.key());
        if (!w || w->geometry() == it.value().toPixels(w->logicalDpiX(), w->logicalDpiY()))
            continue;
        const QRect g = w->geometry();
        it.value() = {float(Controls::pxToTwipsX(w, g.x())), float(Controls::pxToTwipsY(w, g.y())),
                      float(Controls::pxToTwipsX(w, g.width())), float(Controls::pxToTwipsY(w, g.height()))};
    }
    m_geom.panelWidth = {m_status->panelWidth(1), m_status->panelWidth(2), m_status->panelWidth(3)};
}

void MainWindow::nestedResize(const QString &n)
{
    // The control's own resize handler runs now, with its new size in place.
    applyGeometry(n);
    if (n == QLatin1String("Pic_addHistory"))
        m_history->Pic_addHistory_Resize();
    else if (n == QLatin1String("pic_Tuobiao"))
        m_chartPanel->pic_Tuobiao_Resize();
}

void MainWindow::layoutWindow()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    readBackMovedControls();
    const bool chartShown = !m_chartPanel->isHidden();
    m_geom.tuobiaoVisible = chartShown;
    MainLayout layout(
        m_geom, [this] { return m_conditions->TabStrip_TiaoJian()->selectedIndex(); },
        [this](const QString &n) { nestedResize(n); });
    layout.windowResized(windowSizeTwips());
    if (!m_laidOut) {
        // The first time the window is shown every region gets its resize
        // event, whether or not its size changed.
        layout.Pic_mainTop_Resize();
        layout.Pic_Main_Resize();
        m_laidOut = true;
    }
    applyAllGeometry();
    if (m_geom.tuobiaoVisible != chartShown)
        m_chartPanel->setVisible(m_geom.tuobiaoVisible);
    m_inLayout = false;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        layoutWindow();
    else if (watched == m_banner && event->type() == QEvent::MouseButtonRelease)
        ImageVudaZAW_Click();
    else if (watched == m_topStrip && event->type() == QEvent::MouseMove)
        m_chartPanel->Pic_mainTop_MouseMove();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Start-up

bool MainWindow::Form_Load()
{
    Prompter &ask = Seams::prompter();
    try {
        // The temporary folder was taken and a second instance refused in
        // runPravik, before any file was touched.
        m_state.KuaiSuPage2Visible = false;
        m_state.KuaiSuPageCaption = QStringLiteral("下一页>");

        hide();
        m_splash = std::make_unique<SplashWindow>();
        m_splash->showNow();

        // No help file is looked for: nothing here opens one (the help texts
        // are built in, HelpTexts). A missing or damaged working database is
        // replaced, a sound one refreshes the copy; then it is compacted.
        if (!StartExitFiles::prepare(m_db, ask)) {
            closeSplash();
            return false;
        }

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
        m_omission->loadYLFXQiuImg();
        try {
            m_history->setupHistoryGrid();
        } catch (const AppError &) {
            // The draw table shows what it can; start-up goes on.
        }
        if (!initMainForm())
            return false;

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
            if (DialogRunner::exec(firstRun) == FirstRunDialog::EndProgram || m_unloaded)
                return false;
            UserModeSetting::store(m_state.UserMode);
        }

        if (m_state.UserMode > 1) {
            m_menus.value(QStringLiteral("mnu_User"))->menuAction()->setVisible(true);
            // Closing the window without a login ends the program like "退出系统".
            if (showLoginWindow() != LoginWindow::Outcome::LoggedIn || m_unloaded)
                return false;
            setWindowTitle(m_state.BaseCaption + QStringLiteral("  —— ") + m_state.CurrentUserName);
        } else {
            m_menus.value(QStringLiteral("mnu_User"))->menuAction()->setVisible(false);
        }

        m_history->Option_TorD(1)->setChecked(true);

        if (IssueQueries().getUpcomingQiHao() <= 1) {
            ask.message(QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！"));
            if (m_unloaded)
                return false;
            LotteryTypeDialog lotteryType(m_state, this);
            DialogRunner::exec(lotteryType);
            if (lotteryType.error())
                throw AppError(*lotteryType.error());
            if (m_unloaded)
                return false;
        }

        loadCombo_QSofYLFX();
        showYLFX();
        loadComboZDYcyfz();
        // The window's activation after the small windows closed may already
        // have passed; the code waiting for it is performed once the events run.
        if (m_state.DialogActionCode > 0)
            QTimer::singleShot(0, this, &MainWindow::performPendingAction);
        return true;
    } catch (const AppError &e) {
        startupFailed(e.text());
        return false;
    } catch (const std::exception &e) {
        startupFailed(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool MainWindow::initMainForm()
{
    try {
        // The trend chart's frame and head strip are set up by the chart panel;
        // the pages here are drawn without caption or border.
        m_state.ElseTiaoJianTips = ElseTips::split(ElseTips::designText());
        showOnlyPage(0);
        refreshPickButtons();
        setWindowTitle(descrambleText(kTitle, 0, kTextKey));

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
    Seams::prompter().openUrl(site);
}

void MainWindow::startupFailed(const QString &error)
{
    closeSplash();
    // The session ended while a start-up window was open: the run is packed
    // and over, and nothing is left to report.
    if (m_unloaded)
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
    Seams::prompter().message(descrambleText(kFailedText, 0, kTextKey) + error + kCrLf2 + site, PromptIcon::None,
                              PromptButtons::Ok, descrambleText(kFailedTitle, 0, kTextKey));
    Seams::prompter().openUrl(site);
}

void MainWindow::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        m_splash.reset();
    }
}

LoginWindow::Outcome MainWindow::showLoginWindow() { return LoginWindow::run(m_state, this); }

bool MainWindow::calc_QuJianGeShu(qint32 fromIssue, qint32 toIssue)
{
    OperationGuard guard(m_operations, QStringLiteral("calc_QuJianGeShu"));
    if (!guard)
        return false;
    try {
        HistoryIndicatorPass(*this).calc_QuJianGeShu(fromIssue, toIssue);
        return true;
    } catch (const AppError &e) {
        // Nothing was written; the counts stay stale until the next visit.
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
        return false;
    }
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

void MainWindow::Form_Activate()
{
    if (m_inActivate || m_unloaded)
        return;
    m_conditions->hideQuickSetupWindow();
    performPendingAction();
}

void MainWindow::performPendingAction()
{
    if (m_inActivate || m_unloaded)
        return;
    if (m_state.DialogActionCode <= 0)
        return;
    // A running operation keeps the action waiting until it ends.
    if (m_operations.busy())
        return;
    // Taken before the action runs: the windows the action opens activate this
    // window again when they close, and must not repeat it.
    const int code = std::exchange(m_state.DialogActionCode, 0);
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
            m_conditions->saveUserTiaoJian(m_state.CurrentUserName);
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
    if (!m_unloaded && m_operations.busy()) {
        // The window closes once the running operation has ended.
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
    if (!m_unloaded && m_operations.busy()) {
        // Ask the running operation to stop; the exit follows when it has.
        m_sessionEndPending = true;
        m_state.UserStop = true;
        return;
    }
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
    } else if (m_state.DialogActionCode > 0 && isActiveWindow())
        QTimer::singleShot(0, this, &MainWindow::performPendingAction);
}

void MainWindow::setMainWindowEnabled(bool enabled) { setEnabled(enabled); }

void MainWindow::setUserSwitchEnabled(bool enabled)
{
    if (QAction *a = m_menuItems.value(QStringLiteral("mnu_UserQiehuan")))
        a->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Main tabs

void MainWindow::selectTopTab(int index) { m_topTabs->selectTab(index); }

int MainWindow::selectedTopTab() const { return m_topTabs->selectedIndex(); }

void MainWindow::selectConditionTab(int index) { m_conditions->TabStrip_TiaoJian()->selectTab(index); }

void MainWindow::TabStrip_Top_Click()
{
    showOnlyPage(m_topTabs->selectedIndex() - 1);
    switch (m_topTabs->selectedIndex()) {
    case 1:
        if (m_state.HistoryReloadPending) {
            const IssueQueries issues;
            if (calc_QuJianGeShu(issues.getFirstQiHao(), issues.getMaxQiHao()))
                m_state.HistoryReloadPending = false;
        }
        if (m_history->Option_TorD(1)->isChecked()) {
            setHistoryGridVisible(false);
            buildHaoMaFenBu(IssueQueries().getMaxQiHao(), true);
        }
        break;
    case 2:
        if (m_conditions->Combo_HistoryGuoLu(0)->currentText().isEmpty())
            loadHistoryGuoLu();
        if (m_state.HistoryRowsDeleted) {
            Seams::events().pumpNow();
            Seams::prompter().message(QStringLiteral("之前有删除记录的操作,需要刷新数据..."));
            loadCombo_QSofYLFX();
            showYLFX();
            m_state.HistoryRowsDeleted = false;
        }
        refreshPickButtons();
        // The condition page in view shows the store as it is now (a user
        // switch or another window may have changed it since), and its chart
        // the history as it is now.
        m_conditions->TabStrip_TiaoJian_Click();
        break;
    case 3:
        refreshGrid_RZ();
        break;
    default:
        break;
    }
    showChoseNumberTip();
}

// ---------------------------------------------------------------------------
// Menus

void MainWindow::mnu_Exit_Click() { close(); }

void MainWindow::mnu_AutoUpdate_Click()
{
    selectTopTab(1);
    cmmUpdateHistory_Click(1);
}

void MainWindow::mnu_InputKaiJian_Click()
{
    selectTopTab(1);
    Seams::prompter().message(QStringLiteral("请输入开奖号码,然后点击“添加记录”"));
    m_history->showEntryBoxes();
}

void MainWindow::mnu_HistoryTubiao_Click()
{
    selectTopTab(1);
    m_history->Option_TorD(1)->setChecked(true);
}

void MainWindow::mnu_HistoryData_Click()
{
    selectTopTab(1);
    m_history->Option_TorD(0)->setChecked(true);
}

void MainWindow::mnu_HistoryShowAll_Click()
{
    selectTopTab(1);
    m_history->OptionHistoryMode(1)->setChecked(true);
}

void MainWindow::mnu_HistoryShow100_Click()
{
    selectTopTab(1);
    m_history->OptionHistoryMode(0)->setChecked(true);
}

void MainWindow::mnu_TiaojianChoseNumber_Click()
{
    selectTopTab(2);
    selectConditionTab(1);
}

void MainWindow::mnu_Tiaojian_Click(int index)
{
    selectTopTab(2);
    selectConditionTab(MenuTable::conditionTabOf(index));
}

void MainWindow::mnu_TiaojianShuosui_Click()
{
    selectTopTab(2);
    selectConditionTab(m_conditions->TabStrip_TiaoJian()->count() - 1);
}

void MainWindow::mnu_TiaojianView_Click()
{
    selectTopTab(2);
    selectConditionTab(m_conditions->TabStrip_TiaoJian()->count());
}

void MainWindow::mnu_ShengCeng_Click(int index)
{
    selectTopTab(3);
    m_bets->cmmTouZhu_Click(index);
}

void MainWindow::showOtherPanel(int panel)
{
    showOnlyPage(5);
    m_other->showPanel(static_cast<OtherPage::Panel>(panel));
}

void MainWindow::mnu_setBallColor_Click() { showOtherPanel(int(OtherPage::Panel::BallColours)); }

void MainWindow::mnu_newQuJian_Click()
{
    showOtherPanel(int(OtherPage::Panel::Zones));
    m_other->zones()->refreshQuJianText();
}

void MainWindow::mnu_youxiguizhe_Click()
{
    showOtherPanel(int(OtherPage::Panel::Text));
    m_other->Text_TiaojianDY()->setPlainText(HelpTexts::Text_yxgz());
}

void MainWindow::mnu_TiaojianDingYi_Click()
{
    showOtherPanel(int(OtherPage::Panel::Text));
    m_other->Text_TiaojianDY()->setPlainText(HelpTexts::Text_dingyi());
}

void MainWindow::mnu_UserQiehuan_Click()
{
    m_conditions->saveUserTiaoJian(m_state.CurrentUserName);
    // Closed without a login, the current user stays; "退出系统" ends the
    // program without the exit path.
    if (showLoginWindow() == LoginWindow::Outcome::EndProgram) {
        endProgram(0);
        return;
    }
    setWindowTitle(m_state.BaseCaption + QStringLiteral("  —— ") + m_state.CurrentUserName);
    selectTopTab(1);
    refreshPickButtons();
}

// ---------------------------------------------------------------------------
// Top strip and links

void MainWindow::cmm_sybz_Click() { Seams::prompter().message(HelpTexts::Text_sybz()); }

ResultsSites MainWindow::sites() const { return ResultsSites(m_state.paths.settingsFile()); }

void MainWindow::ImageVudaZAW_Click() { SiteLinks::openSite(sites()); }

void MainWindow::cmm_Autochosenumber_Click() { SiteLinks::openSite(sites()); }

void MainWindow::cmm_kjqk_Click()
{
    const ResultsSites links = sites();
    if (links.drawPageBase().isEmpty()) {
        Seams::prompter().message(SiteLinks::notSetText(links, ResultsSites::drawPagesKey()), PromptIcon::Information);
        return;
    }
    // A cancelled question answers "": nothing is looked up.
    const QString answer =
        Seams::prompter().input(QStringLiteral("请输入您要查询的期号（如:2008118）："), QStringLiteral("输入要查询的期号"),
                                QString::number(IssueQueries().getMaxQiHao()));
    // The issue is read whole like every typed issue: text that is no issue
    // is refused, not looked up.
    const IssueReading issue = IssueInput::read(answer);
    if (issue.kind == IssueReading::Kind::Refused) {
        Seams::prompter().message(issue.message, PromptIcon::Exclamation);
        return;
    }
    const QString lastFive = answer.right(5);
    if (lastFive.isEmpty())
        return;
    const QString address = SiteLinks::drawPageAddress(links, lastFive);
    if (!SiteLinks::getWebHTML(address).contains(QStringLiteral("奖"))) {
        Seams::prompter().message(QStringLiteral("很抱歉，没有找到该期的开奖数据。请稍后再试。。。"));
        return;
    }
    Seams::prompter().openUrl(address);
}

// ---------------------------------------------------------------------------
// Status bar

void MainWindow::showStatusBar()
{
    const IssueQueries issues;
    const QDate today = IssueQueries::getToday();
    m_status->setText(3, StatusBarTexts::panel3(issues.getUpcomingQiHao(), today, today));
    m_status->setText(1, StatusBarTexts::panel1(issues.getLastKaiJiangDate(), today));
    fitStatusPanel2();
    loadComboZDYcyfz();
}

void MainWindow::fitStatusPanel2()
{
    // Panels 1 and 3 fit their texts; panel 2 takes what is left.
    m_status->setPanelWidth(2, StatusBarTexts::panel2Width(float(Controls::pxToTwipsX(m_status, m_status->width())),
                                                            m_status->panelWidth(1), m_status->panelWidth(3),
                                                            m_status->panelWidth(2)));
}

void MainWindow::setStatusText(const QString &text) { m_status->setText(2, text); }

// ---------------------------------------------------------------------------
// Calls that the pages answer

void MainWindow::setupHistoryGrid() { m_history->setupHistoryGrid(); }
bool MainWindow::historyTableViewChosen() { return m_history->Option_TorD(0)->isChecked(); }
bool MainWindow::historyLatest100Chosen() { return m_history->latest100Selected(); }
void MainWindow::setHistoryGridVisible(bool visible) { m_history->TDBGridHistory()->setVisible(visible); }
void MainWindow::setFenBuGridVisible(bool visible) { m_history->TDBGrid_FenBu()->setVisible(visible); }

void MainWindow::setChoseNumberTipText(const QString &text) { m_conditions->setChoseNumberTipText(text); }
QString MainWindow::conditionTipText(bool elsePage) const { return m_conditions->conditionTipText(elsePage); }
QStringList MainWindow::conditionTickedItems(bool elsePage) const { return m_conditions->conditionTickedItems(elsePage); }
void MainWindow::cmmUpdateHistory_Click(int index) { m_history->cmmUpdateHistory_Click(index); }

void MainWindow::calc_HistoryZhiBiao(qint32 fromIssue, qint32 toIssue, bool showProgress)
{
    HistoryIndicatorPass(*this).calc_HistoryZhiBiao(fromIssue, toIssue, showProgress);
}

void MainWindow::recomputeAfterChange(qint32 issue) { HistoryIndicatorPass(*this).recomputeAfterChange(issue); }

void MainWindow::endProgram(int exitCode)
{
    // At once and without the exit path: the archive keeps its last saved state.
    m_unloaded = true;
    QCoreApplication::exit(exitCode);
}
void MainWindow::buildHaoMaFenBu(qint32 lastIssue, bool showTip)
{
    m_distribution->buildHaoMaFenBu(lastIssue, showTip);
}
void MainWindow::cmmHaomayltj_Click(int index) { m_comboStatistics->cmmHaomayltj_Click(index); }
void MainWindow::ballColoursChanged()
{
    // Every ball is drawn in its number's colour when it is painted.
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all)
        w->update();
}
void MainWindow::loadCombo_QSofYLFX()
{
    // The page out of view (so at the start too) reads when it is next seen.
    m_omission->loadCombo_QSofYLFXWhenInView();
}
void MainWindow::showYLFX() { m_omission->showYLFXWhenInView(); }
void MainWindow::selectFirstItemOfYLFX() { m_omission->selectFirstItemOfYLFX(); }
void MainWindow::loadCombo_pic_TiaoJian() { m_statistics->loadCombo_pic_TiaoJian(); }
bool MainWindow::Frame_TongjiVisible() const { return !m_statistics->isHidden(); }
void MainWindow::selectFirstMSChartItem() { m_statistics->selectFirstMSChartItem(); }

void MainWindow::setPickPageEnabled(bool enabled) { m_conditions->pic_subTiaojian(0)->setEnabled(enabled); }
void MainWindow::refreshPickButtons() { m_conditions->refreshPickButtons(); }
void MainWindow::showChoseNumberTip() { m_conditions->showChoseNumberTip(); }
void MainWindow::loadComboZDYcyfz() { m_conditions->loadComboZDYcyfz(); }
void MainWindow::loadHistoryGuoLu() { m_conditions->loadHistoryGuoLu(); }
void MainWindow::refreshGrid_RZ() { m_bets->refreshGrid_RZ(); }

void MainWindow::drawTiaoJianChart()
{
    const TabStrip *tabs = m_conditions->TabStrip_TiaoJian();
    m_chartPanel->drawTiaoJianChart(tabs->caption(tabs->selectedIndex()));
}

void MainWindow::chartSettingChanged() { m_chartPanel->chartSettingChanged(); }
