/*
 * The main window restores the data archive and then builds the frame: a top strip with the main
 * tabs, buttons and banner; a main area holding the Frm_Sub pages, the chart panel and the
 * progress control; a status bar; and menus taken from MenuTable that dispatch by control name.
 * Geometry is kept in twips in m_geom. Each resize of the client runs layoutWindow, which reads
 * back controls moved elsewhere, runs MainLayout over m_geom and applies the result, calling page
 * resize handlers for nested regions. A main tab click shows one page and refreshes that page's
 * data. The remaining methods forward the pages' calls to the page that answers them.
 */
#include "shell/MainWindow.h"

#include "bets/ui/BetsPage.h"
#include "charts/ui/ChartPanel.h"
#include "charts/ui/DistributionView.h"
#include "charts/ui/StatisticsFrame.h"
#include "conditions/ui/ConditionsPage.h"
#include "indicators/IndicatorPasses.h"
#include "omission/OmissionAnalysis.h"
#include "omission/ui/FormZhuheYLTJ.h"
#include "omission/ui/OmissionPanel.h"
#include "shell/MainStatusBar.h"
#include "shell/MenuTable.h"
#include "shell/OtherPage.h"
#include "shell/ProgramPictures.h"
#include "store/DataChanges.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "widgets/Controls.h"
#include "widgets/DialogRunner.h"
#include "widgets/MyJinDuCTL.h"
#include "widgets/TabStrip.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using Controls::name;
using Controls::named;

MainWindow::MainWindow(const AppPaths &paths, QWidget *parent) : QMainWindow(parent), m_db(paths)
{
    m_state.paths = paths;
    // A new run's boxes wait for their answers again.
    DialogRunner::setSessionEnding(false);
    // The archive is restored before buildFrame makes any page.
    Form_Initialize();
    buildFrame();
}

MainWindow::~MainWindow()
{
    // Clearing the pointer before the members are destroyed leaves operations with no pointer to
    // m_jinDuProgress, which is destroyed with the other members.
    m_startPrompts.uninstall();
    DialogRunner::setSessionEnding(false);
    m_state.operations.setJinDuProgress(nullptr);
}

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
    // A new width for panel 1 or 3 sends the window to refit panel 2.
    connect(m_status, &MainStatusBar::panelWidthsChanged, this, &MainWindow::fitStatusPanel2);
    buildMenus();

    // Every progress display reads the one stop request, AppState::UserStop.
    m_jinDuProgress = std::make_unique<JinDuProgress>(*m_jinDu);
    // m_jinDu is made in buildMainArea, so buildMainArea must run before this line dereferences
    // it.
    m_state.operations.setJinDuProgress(m_jinDuProgress.get());
    connect(&m_state.operations.lock(), &OperationLock::busyChanged, this, &MainWindow::operationsBusyChanged);

    m_geom = MainLayout::designed();
    applyAllGeometry();
    // The filter is installed only after the designed geometry is applied, so every layout pass
    // starts from that geometry.
    m_client->installEventFilter(this);
    // The size is the designed client area plus the menu bar's height. At 96 dpi (15 twips a
    // pixel), 12720 x 8265 twips comes to 848 x 551 px.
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
    // Main tabs are numbered from 1. The click handler shows page Frm_Sub(index − 1).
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
    // Every button is made, but cmm_kjqk and cmm_Autochosenumber start hidden. Their handlers are
    // still connected below.
    for (const auto &b : buttons) {
        auto *button = named(new QPushButton(QString::fromUtf8(b.caption), m_buttonFrame), QString::fromLatin1(b.control));
        button->setVisible(b.visible);
    }
    auto button = [this](const char *n) { return m_buttonFrame->findChild<QPushButton *>(QString::fromLatin1(n)); };
    // The lambdas read m_conditions and m_bets only at click time. Both are still unset here,
    // because buildMainArea runs after this method.
    connect(button("cmm_kuaisusezi"), &QPushButton::clicked, this, [this] { m_conditions->cmm_kuaisusezi_Click(); });
    connect(button("cmm_jixuan"), &QPushButton::clicked, this, [this] { m_bets->cmm_jixuan_Click(); });
    connect(button("cmm_sybz"), &QPushButton::clicked, this, &MainWindow::cmm_sybz_Click);
    connect(button("cmm_kjqk"), &QPushButton::clicked, this, &MainWindow::cmm_kjqk_Click);
    connect(button("cmm_Autochosenumber"), &QPushButton::clicked, this, &MainWindow::cmm_Autochosenumber_Click);

    m_banner = named(new QLabel(strip), QStringLiteral("ImageVudaZAW"));
    m_banner->setToolTip(QStringLiteral("Brenlow彩票网"));
    m_banner->setCursor(Qt::PointingHandCursor);
    // The banner is 2670 x 900 twips, converted with the banner's own dpi.
    m_banner->setPixmap(ProgramPictures::bannerPicture(
        QSize(Controls::twipsToPxX(m_banner, 2670), Controls::twipsToPxY(m_banner, 900))));
    m_banner->installEventFilter(this);
}

void MainWindow::buildMainArea(QWidget *client)
{
    m_mainArea = named(new QWidget(client), QStringLiteral("Pic_Main"));
    // The indicator passes report on the history page's bar, made with the page.
    m_passes = std::make_unique<IndicatorPasses>([this]() -> Progress & { return m_history->historyProgress(); },
                                                 [] { OmissionAnalysis().markScratchColumns(); });
    m_history = new HistoryPage(m_state, *this, *m_passes, m_mainArea);
    m_history->setLaidOutByWindow(true);
    m_distribution = new DistributionView(m_state, *this, m_history->historyProgress(), m_history->TDBGrid_FenBu());
    m_comboStatistics = std::make_unique<ComboStatisticsLauncher>(m_state, *this, this);
    m_conditions = new ConditionsPage(m_state, *this, m_mainArea);
    connect(m_conditions, &ConditionsPage::quickSetupActionLeft, this, &MainWindow::setDialogActionCode);
    m_bets = new BetsPage(m_state, *this, m_mainArea);
    // User switching is turned off for as long as the bets page writes its bet list.
    connect(m_bets, &BetsPage::betListWriting, this, [this](bool writing) { setUserSwitchEnabled(!writing); });
    // Element 3 has no page of its own; element 4 holds a browser that nothing shows.
    named(new QWidget(m_mainArea), name(QStringLiteral("Frm_Sub"), 3));
    auto *browserPage = named(new QWidget(m_mainArea), name(QStringLiteral("Frm_Sub"), 4));
    named(new QWidget(browserPage), QStringLiteral("WebBrowser1"));
    m_other = new OtherPage(m_state, *this, m_mainArea);

    m_chartPanel = new ChartPanel(m_state, *this);
    m_conditions->setChartPanel(m_chartPanel);
    m_omission = new OmissionPanel(*this, m_chartPanel);
    // A deletion of draws that nothing brought the omission page up to date
    // after (the history grid's Delete key): the conditions tab says so at
    // its next visit and does it.
    connect(&DataChanges::working(), &DataChanges::historyChanged, this, [this](const HistoryChange &change) {
        // Only deletions set the flag. Other history changes leave it as it is.
        if (change.deleted)
            m_deletionUnfollowed = true;
    });
    m_chartPanel->addPage(m_omission, ChartPanel::PageLayer::UnderChart);
    // The statistics frame reads the omission panel's issue lists, so m_omission must be made
    // first.
    m_statistics = new StatisticsFrame(m_omission->issueLists().all(), m_chartPanel);
    m_chartPanel->addPage(m_statistics, ChartPanel::PageLayer::OverChart);

    m_jinDu = named(new MyJinDuCTL(m_mainArea), QStringLiteral("myJinDuCTL1"));
    m_jinDu->setStopFlag(m_state.UserStop);
    m_jinDu->setVisible(false);
    // Pages 1 to 5 start hidden. control() can find them because m_jinDu is already set for its
    // exclusion check.
    for (int i = 1; i <= 5; ++i)
        control(name(QStringLiteral("Frm_Sub"), i))->setVisible(false);
}

void MainWindow::buildMenus()
{
    // Handlers are keyed by the menu item's control name. The int is the item's index, which only
    // mnu_Tiaojian and mnu_ShengCeng use.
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
        // The menu and its bar action both take the control name, so either can be found by that
        // name. A hidden menu hides only its action.
        m->menuAction()->setObjectName(def.control);
        m->menuAction()->setVisible(!def.hidden);
        m_menus.insert(def.control, m);
        for (const MenuItemDef &item : def.items) {
            // Separators are named and recorded in m_menuItems like other items, but get no
            // handler.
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
    // A control with no entry gets an empty function, which tests false, so nothing runs.
    if (const auto handler = m_menuHandlers.value(control))
        handler(index);
}

QWidget *MainWindow::control(const QString &n) const
{
    // Asking for the window's own name returns the window itself.
    if (objectName() == n)
        return const_cast<MainWindow *>(this);
    QPointer<QWidget> &cached = m_controlCache[n];
    // The QPointer clears itself when its widget is deleted, and a renamed widget no longer
    // matches. Either case, or an earlier miss, searches again. A name that is never found leaves
    // a null entry and searches on every call.
    if (!cached || cached->objectName() != n) {
        // The progress control's inner widgets share names with controls of
        // the pages ("cmm_stop", "ProgressBar_TouZu_Busy"); the window's own
        // control is meant.
        cached = nullptr;
        for (QWidget *w : findChildren<QWidget *>(n)) {
            // This takes the first match in findChildren order that is m_jinDu itself or lies
            // outside it.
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
    // isHidden checks only the page's own hide flag, so this works before the window is shown. The
    // lowest visible index wins, and −1 means none is visible.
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
    // The outer width includes the window frame. The client sizes are those of the central widget.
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
    // Each widget converts with its own logical dpi.
    const QRect px = m_geom.rect(n).toPixels(w->logicalDpiX(), w->logicalDpiY());
    // The geometry is set only when the pixel rectangle differs.
    if (w->geometry() != px)
        w->setGeometry(px);
}

void MainWindow::applyAllGeometry()
{
    for (auto it = m_geom.rects.cbegin(); it != m_geom.rects.cend(); ++it)
        applyGeometry(it.key());
    // Only panel 2 takes its width from the layout. Panels 1 and 3 size themselves to their text.
    m_status->setPanelWidth(2, m_geom.panelWidth[1]);
}

void MainWindow::readBackMovedControls()
{
    // Another part of the program may have moved a control since the last
    // pass (the tool frame slid in, the chart panel placed by a tab switch):
    // the pass starts from where the control is now.
    for (auto it = m_geom.rects.begin(); it != m_geom.rects.end(); ++it) {
        QWidget *w = control(it.key());
        // The comparison is made in pixels. A control still where its twip rectangle puts it keeps
        // its exact twips, so unmoved controls do not pick up pixel rounding. Only moved ones are
        // replaced by converted pixel values.
        if (!w || w->geometry() == it.value().toPixels(w->logicalDpiX(), w->logicalDpiY()))
            continue;
        const QRect g = w->geometry();
        it.value() = {float(Controls::pxToTwipsX(w, g.x())), float(Controls::pxToTwipsY(w, g.y())),
                      float(Controls::pxToTwipsX(w, g.width())), float(Controls::pxToTwipsY(w, g.height()))};
    }
    // The status bar's current widths, including refits of panels 1 and 3, become the layout's
    // input.
    m_geom.panelWidth = {m_status->panelWidth(1), m_status->panelWidth(2), m_status->panelWidth(3)};
}

void MainWindow::nestedResize(const QString &n)
{
    // The control's own resize handler runs now, with its new size in place.
    applyGeometry(n);
    // Only these two regions have handlers of their own. Any other name only has its geometry
    // applied.
    if (n == QLatin1String("Pic_addHistory"))
        m_history->Pic_addHistory_Resize();
    else if (n == QLatin1String("pic_Tuobiao"))
        m_chartPanel->pic_Tuobiao_Resize();
}

void MainWindow::layoutWindow()
{
    // A layout request made while a pass is running returns at once, so passes never nest.
    if (m_inLayout)
        return;
    m_inLayout = true;
    readBackMovedControls();
    const bool chartShown = !m_chartPanel->isHidden();
    m_geom.tuobiaoVisible = chartShown;
    // The caption width the main tabs need, in twips.
    m_geom.topTabsNeed = float(Controls::pxToTwipsX(m_topTabs, m_topTabs->sizeHint().width()));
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
    // Events are not consumed, so the watched widgets still handle them as usual.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Main tabs

void MainWindow::selectTopTab(int index) { m_topTabs->selectTab(index); }

int MainWindow::selectedTopTab() const { return m_topTabs->selectedIndex(); }

void MainWindow::selectConditionTab(int index) { m_conditions->TabStrip_TiaoJian()->selectTab(index); }

void MainWindow::TabStrip_Top_Click()
{
    // Tab 1 shows Frm_Sub(0), tab 2 shows Frm_Sub(1) and tab 3 shows Frm_Sub(2).
    showOnlyPage(m_topTabs->selectedIndex() - 1);
    switch (m_topTabs->selectedIndex()) {
    case 1:
        if (m_state.HistoryReloadPending) {
            const IssueQueries issues;
            // The pending reload is cleared only when the range count succeeds. Otherwise it is
            // tried again at the next visit.
            if (calc_QuJianGeShu(issues.getFirstQiHao(), issues.getMaxQiHao()))
                m_state.HistoryReloadPending = false;
        }
        // With distribution view chosen, the history grid is hidden and the distribution is
        // rebuilt up to the latest issue.
        if (m_history->Option_TorD(1)->isChecked()) {
            setHistoryGridVisible(false);
            buildHaoMaFenBu(IssueQueries().getMaxQiHao(), true);
        }
        break;
    case 2:
        // An empty first filter combo means the history filters have not been loaded yet.
        if (m_conditions->Combo_HistoryGuoLu(0)->currentText().isEmpty())
            loadHistoryGuoLu();
        if (m_deletionUnfollowed) {
            // Pending events run before the message appears. The omission list is then reloaded
            // and shown, and the flag is cleared.
            Seams::events().pumpNow();
            Seams::prompter().message(QStringLiteral("之前有删除记录的操作,需要刷新数据..."));
            loadCombo_QSofYLFX();
            showYLFX();
            m_deletionUnfollowed = false;
        }
        refreshPickButtons();
        // The condition page in view shows the store as it is now (a user
        // switch or another window may have changed it since), and its chart
        // the history as it is now.
        m_conditions->TabStrip_TiaoJian_Click();
        break;
    case 3:
        // The bets tab refreshes its grid on every visit.
        refreshGrid_RZ();
        break;
    default:
        break;
    }
    // This runs for every tab, including an index outside 1 to 3.
    showChoseNumberTip();
}

// ---------------------------------------------------------------------------
// Calls that the pages answer

void MainWindow::setupHistoryGrid() { m_history->setupHistoryGrid(); }
// Option 0 is the table view and option 1 is the distribution view.
bool MainWindow::historyTableViewChosen() { return m_history->Option_TorD(0)->isChecked(); }
bool MainWindow::historyLatest100Chosen() { return m_history->latest100Selected(); }
void MainWindow::setHistoryGridVisible(bool visible) { m_history->TDBGridHistory()->setVisible(visible); }
void MainWindow::setFenBuGridVisible(bool visible) { m_history->TDBGrid_FenBu()->setVisible(visible); }

void MainWindow::setChoseNumberTipText(const QString &text) { m_conditions->setChoseNumberTipText(text); }
void MainWindow::cmmUpdateHistory_Click(int index) { m_history->cmmUpdateHistory_Click(index); }

Progress &MainWindow::historyProgress() { return m_history->historyProgress(); }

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
    // A reload covers any earlier deletion, so the tab-2 notice is dropped.
    m_deletionUnfollowed = false;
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
    // The chart is drawn for the caption of the condition tab currently selected.
    m_chartPanel->drawTiaoJianChart(tabs->caption(tabs->selectedIndex()));
}

void MainWindow::chartSettingChanged() { m_chartPanel->chartSettingChanged(); }
