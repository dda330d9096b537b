/*
 * Builds the history page and runs its layout and most handlers. The constructor creates every
 * control once: the history grid, with the distribution container over the same area, a tool strip
 * below them holding the entry boxes and buttons, and hidden overlays (search button, tip,
 * progress bar, counter frame, lottery-type chooser). When the main window does not place the
 * controls, each resize slides the tool frame out to the left, sizes the strip by HistoryStrip's
 * row count and centres the overlays on the grid. The event filter re-places the right-hand group
 * on strip resizes, keeps the bar below the counter frame while both show, and slides the entry
 * boxes in when keyboard focus reaches them. The handlers switch between the table and the
 * distribution view, filter the model by the grid's filter row, delete a grid row under an
 * operation guard, and fill the lottery-type chooser.
 */
#include "store/ui/HistoryPage.h"

#include "store/AppState.h"
#include "store/DrawEntry.h"
#include "store/Errors.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryEditor.h"
#include "store/HistoryPasses.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/HistoryTextFiles.h"
#include "store/IssueQueries.h"
#include "store/LotteryTypes.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/ThrottledProgress.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryStrip.h"
#include "widgets/BallDelegate.h"
#include "widgets/BarProgress.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"
#include "widgets/StopButtons.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QValidator>

#include <cmath>
#include <limits>
#include <utility>


// The progress frame of the export and import: lines done of all lines.
class HistoryPage::JinduProgress : public ThrottledProgress {
public:
    // The page owns this object through m_jindu, and every method reads or changes the page's own
    // controls through this reference.
    explicit JinduProgress(HistoryPage &page) : m_page(page) {}
    // The frame's stop button, like every other, sets the one stop request.
    bool stopRequested() const override { return m_page.m_state.UserStop; }
    // Off at once, painted at once: the step that follows (a commit) lets no
    // event through, and a button that looked live through it would lie.
    void setStopEnabled(bool enabled) override
    {
        m_page.m_jinduStop->setEnabled(enabled);
        // The repaint is forced only while the frame is on screen, because a hidden frame has
        // nothing to paint.
        if (m_page.FrameJindu()->isVisible())
            m_page.FrameJindu()->repaint();
    }

protected:
    // The stop button is turned back on first, because an earlier run may have left it off through
    // setStopEnabled(false). raiseIfCovered is then asked to bring the frame above whatever covers
    // it.
    void open() override
    {
        m_page.m_jinduStop->setEnabled(true);
        m_page.FrameJindu()->show();
        Controls::raiseIfCovered(*m_page.FrameJindu());
    }
    // Label_jindu(1) holds the total and Label_jindu(0) the lines done. The done count is reset to
    // 0, so a new run never opens showing the previous run's figure.
    void showRange(int maximum) override
    {
        m_page.Label_jindu(1)->setText(QString::number(maximum));
        m_page.Label_jindu(0)->setText(QStringLiteral("0"));
    }
    // Only the done figure changes here; the total set by showRange stays as it is.
    void showValue(int value) override { m_page.Label_jindu(0)->setText(QString::number(value)); }
    // Only the frame is hidden. The stop button's enabled state is left as the run left it, and
    // open() resets it.
    void close() override { m_page.FrameJindu()->hide(); }

private:
    HistoryPage &m_page;
};

namespace {

using Controls::name;
using Controls::named;
using Controls::place;

// The entry boxes hold digits only, however the text comes in (keys, a paste,
// an input method); every other key works as in any form.
class DigitsOnly : public QValidator {
public:
    using QValidator::QValidator;
    // DrawEntry::acceptsText judges the whole text that an edit would produce. Returning Invalid
    // makes the box reject that edit, and Intermediate is never returned.
    State validate(QString &text, int &) const override
    {
        return DrawEntry::acceptsText(text) ? Acceptable : Invalid;
    }
};

}  // namespace

// Order matters. The model must exist before buildControls hands it to the grid. m_barProgress
// wraps m_progress, which buildControls creates, so it comes after. The downloader takes both the
// fetcher and m_barProgress, so both are made before it.
HistoryPage::HistoryPage(AppState &state, MainServices &services, HistoryPasses &passes, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 0));
    m_model = new HistoryTableModel(this);
    m_jindu = std::make_unique<JinduProgress>(*this);
    buildControls();
    // The ball delegate gets the application state only here, after buildControls has created the
    // grid that owns it.
    m_grid->ballDelegate()->setState(&state);
    // Every progress display reads the one stop request, AppState::UserStop.
    m_barProgress = std::make_unique<BarProgress>(
        *m_progress, [this](const QString &t) { m_services.setStatusText(t); }, &m_state.UserStop);
    m_fetcher = new NetworkPageFetcher(this);
    m_downloader = new HistoryDownloader(*m_fetcher, ResultsSites(state.paths.settingsFile()), state, passes,
                                         *m_barProgress, *this, this);
    connect(m_downloader, &HistoryDownloader::statusText, this,
            [this](const QString &t) { m_services.setStatusText(t); });
    // Text export and import report through the counter frame (m_jindu), not through the page's
    // progress bar.
    m_textFiles = std::make_unique<HistoryTextFiles>(state, passes, *this, *m_jindu);
    m_editor = std::make_unique<HistoryEditor>(passes, *this);
}

Progress &HistoryPage::historyProgress() { return *m_barProgress; }

HistoryPage::~HistoryPage() = default;

// Both conversions use the horizontal factor, and the page also uses them for heights and y
// positions.
int HistoryPage::twips(double value) const { return Controls::twipsToPxX(this, value); }

double HistoryPage::twipsOf(int px) const { return Controls::pxToTwipsX(this, px); }

// Maps the sparse indices 2, 3, 7 and 99 to their buttons. Any other index gives nullptr, so a
// caller has to stay within those four, as the connect loop in buildControls does.
QPushButton *HistoryPage::newBtnHistory(int index) const
{
    switch (index) {
    case 2:
        return m_newBtn2;
    case 3:
        return m_newBtn3;
    case 7:
        return m_newBtn7;
    case 99:
        return m_newBtn99;
    default:
        return nullptr;
    }
}

// Runs once, from the constructor. Every control gets its program name and its starting geometry
// through Controls::place, and the handlers are wired here. layoutPage or the main window later
// moves most of these controls.
void HistoryPage::buildControls()
{
    m_grid = named(new HistoryGrid(m_model, this), QStringLiteral("TDBGridHistory"));
    m_fenBu = named(new QWidget(this), QStringLiteral("TDBGrid_FenBu"));
    auto *fenBuLayout = new QVBoxLayout(m_fenBu);
    fenBuLayout->setContentsMargins(0, 0, 0, 0);
    // The distribution container starts hidden because the table option (数据) is the checked one at
    // start.
    m_fenBu->setVisible(false);
    // Each user edit of a filter cell brings up the search button; the tip comes at most once per
    // run.
    connect(m_grid, &HistoryGrid::filterEdited, this, &HistoryPage::TDBGridHistory_showSearchTipOnce);
    connect(m_grid, &HistoryGrid::deleteRequested, this, &HistoryPage::deleteGridRow);

    // The tool strip under the grids, and the tool frame whose left part holds
    // the entry boxes (slid out of sight until a typed draw needs them).
    m_strip = named(new QWidget(this), QStringLiteral("Pic_addHistory"));
    // Watched so that each resize of the strip re-places the right-hand group through
    // Pic_addHistory_Resize.
    m_strip->installEventFilter(this);
    m_tools = named(new QFrame(m_strip), QStringLiteral("FrameHkaijian"));
    // This is only a starting position; layoutPage then shifts the frame left until every entry
    // box lies outside the strip.
    place(m_tools, -15, -30, 10680, 780);
    // Slid in, the frame lies over the search buttons and must hide them.
    m_tools->setAutoFillBackground(true);

    place(named(new QLabel(QStringLiteral("期号:"), m_tools), name(QStringLiteral("LabelQi"), 0)), 1500, 45, 1200, 240);
    place(named(new QLabel(QStringLiteral("开奖号："), m_tools), name(QStringLiteral("LabelQi"), 1)), 3025, 45, 2375, 240);
    // Six boxes: index 0 is the issue and indices 1 to 5 are the balls. Each box gets the digit
    // validator and the page as its event filter, so focus can slide the frame in. Tab runs from
    // the issue box through ball 5.
    for (int k = 0; k <= 5; ++k) {
        auto *box = named(new QLineEdit(m_tools), name(QStringLiteral("TextHistory"), k));
        box->setAlignment(Qt::AlignCenter);
        box->setValidator(new DigitsOnly(box));
        box->installEventFilter(this);
        if (k > 0)
            setTabOrder(m_textHistory.last(), box);
        m_textHistory << box;
    }
    place(m_textHistory[0], 1500, 293, 1200, 315);
    // The balls stand 500 apart from 3025, each 375 wide. Ball 3, for example, goes to 3025 + 500
    // × 2 = 4025.
    for (int k = 1; k <= 5; ++k)
        place(m_textHistory[k], 3025 + 500 * (k - 1), 293, 375, 315);

    // An empty tip leaves the button with no tooltip at all.
    auto button = [](QWidget *parent, const QString &caption, const QString &tip, const QString &controlName) {
        auto *b = named(new QPushButton(caption, parent), controlName);
        b->setToolTip(tip);
        return b;
    };
    m_update << button(m_tools, QStringLiteral("<-添加记录"), QString(), name(QStringLiteral("cmmUpdateHistory"), 0))
             << button(m_tools, QStringLiteral("今日开奖"), QStringLiteral("下载当天开奖数据并导入。"),
                       name(QStringLiteral("cmmUpdateHistory"), 1))
             << button(m_tools, QStringLiteral("历史数据"), QStringLiteral("下载最近一周开奖数据并导入。"),
                       name(QStringLiteral("cmmUpdateHistory"), 2));
    m_scls = button(m_tools, QStringLiteral("删除"), QString(), QStringLiteral("cmm_scls"));
    m_newBtn3 = button(m_tools, QStringLiteral("清 空"), QStringLiteral("清空历史开奖数据表格"), name(QStringLiteral("newBtnHistory"), 3));
    m_newBtn99 = button(m_tools, QStringLiteral("导入数据"), QStringLiteral("从文件导入历史开奖数据。"),
                        name(QStringLiteral("newBtnHistory"), 99));
    m_newBtn7 = button(m_tools, QStringLiteral("下载设置"), QStringLiteral("选择彩票种类"), name(QStringLiteral("newBtnHistory"), 7));
    m_daocu = button(m_tools, QStringLiteral("导出"), QString(), QStringLiteral("cmm_Daocu"));
    // Two rows of three: column c goes to x = 5520 + 1360c and row r to y = 90 + 330r. So m_scls
    // (r 1, c 0) goes to (5520, 420), and m_update[2] (r 0, c 2) goes to (8240, 90).
    const QList<QList<QPushButton *>> rows = {{m_update[0], m_update[1], m_update[2]}, {m_scls, m_newBtn3, m_newBtn99}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            place(rows[r][c], 5520 + 1360 * c, 90 + 330 * r, 1300, 330);
    // 下载设置 and 导出 make a fourth column, level with the two rows.
    place(m_newBtn7, 9675, 90, 980, 330);
    place(m_daocu, 9675, 420, 980, 330);
    // From the last number box on to "<-添加记录", then along the buttons.
    QWidget *previous = m_textHistory.last();
    // Tab runs along the top row, then to 下载设置 in the fourth column, then along the bottom row,
    // and ends at 导出.
    for (QWidget *b : {m_update[0], m_update[1], m_update[2], m_newBtn7, m_scls, m_newBtn3, m_newBtn99, m_daocu}) {
        setTabOrder(previous, b);
        previous = b;
    }

    // The search buttons, at the right of the strip beside the view options.
    m_searchTools = named(new QWidget(m_strip), QStringLiteral("FrameSousuo"));
    m_sousuo = button(m_searchTools, QStringLiteral("搜索记录"), QStringLiteral("按条件搜索上面表格中的历史开奖记录"),
                      QStringLiteral("CmmSousuo"));
    m_clearFilter = button(m_searchTools, QStringLiteral("清空查找"), QString(), QStringLiteral("cmdClearFilter"));
    m_newBtn2 = button(m_searchTools, QStringLiteral("关于历史开奖数据的说明"), QString(), name(QStringLiteral("newBtnHistory"), 2));
    place(m_sousuo, 0, 90, 1300, 330);
    place(m_clearFilter, 1360, 90, 1300, 330);
    place(m_newBtn2, 0, 420, 2660, 330);
    // The group is placed at the strip's origin; Pic_addHistory_Resize moves it to the right end.
    place(m_searchTools, 0, 0, 2660, 780);

    // Each lambda captures its own k, so a single handler serves all of the indexed buttons.
    for (int k = 0; k < 3; ++k)
        connect(m_update[k], &QPushButton::clicked, this, [this, k] { cmmUpdateHistory_Click(k); });
    // Only these four indices have buttons; newBtnHistory gives nullptr for any other index.
    for (int k : {2, 3, 7, 99})
        connect(newBtnHistory(k), &QPushButton::clicked, this, [this, k] { newBtnHistory_Click(k); });
    connect(m_scls, &QPushButton::clicked, this, &HistoryPage::cmm_scls_Click);
    connect(m_daocu, &QPushButton::clicked, this, &HistoryPage::cmm_Daocu_Click);
    connect(m_sousuo, &QPushButton::clicked, this, &HistoryPage::CmmSousuo_Click);
    connect(m_clearFilter, &QPushButton::clicked, this, &HistoryPage::cmdClearFilter_Click);

    // The view options at the right of the strip.
    m_frameTorD = named(new QGroupBox(QStringLiteral("数据模式"), m_strip), QStringLiteral("Frame_TorD"));
    place(m_frameTorD, 0, 0, 1560, 780);
    m_torD << named(new QRadioButton(QStringLiteral("数据"), m_frameTorD), name(QStringLiteral("Option_TorD"), 0))
           << named(new QRadioButton(QStringLiteral("图表"), m_frameTorD), name(QStringLiteral("Option_TorD"), 1));
    place(m_torD[0], 105, 345, 690, 300);
    place(m_torD[1], 810, 345, 690, 300);
    m_frameMode = named(new QGroupBox(QStringLiteral("数据显示"), m_strip), QStringLiteral("FrameHistoryMode"));
    place(m_frameMode, 0, 0, 1800, 840);
    m_mode << named(new QRadioButton(QStringLiteral("最近100期"), m_frameMode), name(QStringLiteral("OptionHistoryMode"), 0))
           << named(new QRadioButton(QStringLiteral("显示全部"), m_frameMode), name(QStringLiteral("OptionHistoryMode"), 1));
    place(m_mode[0], 105, 255, 1620, 270);
    place(m_mode[1], 105, 540, 1620, 270);
    // Both options are checked before the toggled connections below are made, so start-up runs no
    // handler.
    m_torD[0]->setChecked(true);
    m_mode[0]->setChecked(true);
    for (int k = 0; k < 2; ++k) {
        // The option that turns off also emits toggled(false). Only the one turning on reacts, so
        // one click runs one handler.
        connect(m_torD[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                Option_TorD_Click(k);
        });
        connect(m_mode[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                OptionHistoryMode_Click(k);
        });
    }

    // Overlays, hidden until their runs show them.
    m_filterBegin = button(this, QStringLiteral("搜 索"), QStringLiteral("先输入相应项目的条件再点击此按钮！"),
                           QStringLiteral("filterBegin"));
    place(m_filterBegin, 0, 0, 1275, 810);
    // Stays hidden until a filter cell is edited (TDBGridHistory_showSearchTipOnce).
    m_filterBegin->hide();
    connect(m_filterBegin, &QPushButton::clicked, this, &HistoryPage::filterBegin_Click);

    m_tisi = button(this, QStringLiteral("要下载的数据比较多，可能需要几分钟时间，请耐心等待！"), QString(),
                    QStringLiteral("cmmTisi"));
    place(m_tisi, 0, 0, 5445, 1155);
    m_tisi->hide();

    m_progress = named(new QProgressBar(this), QStringLiteral("ProgressBar_TuBiao"));
    m_progress->setTextVisible(false);
    place(m_progress, 0, 0, 4440, 270);
    m_progress->hide();
    // Watched for show, hide and move, so the bar can step aside below the counter frame and come
    // back.
    m_progress->installEventFilter(this);

    m_jinduFrame = named(new QFrame(this), QStringLiteral("FrameJindu"));
    m_jinduFrame->setFrameShape(QFrame::Panel);
    m_jinduFrame->setAutoFillBackground(true);
    place(m_jinduFrame, 0, 0, 3735, 600);
    auto *frame5 = named(new QWidget(m_jinduFrame), QStringLiteral("Frame5"));
    place(frame5, 0, 0, 3735, 600);
    auto *row = new QHBoxLayout(frame5);
    m_jinduLabels << named(new QLabel(QStringLiteral("0"), frame5), name(QStringLiteral("Label_jindu"), 0))
                  << named(new QLabel(QStringLiteral("0"), frame5), name(QStringLiteral("Label_jindu"), 1));
    m_jinduStop = named(new QPushButton(QStringLiteral("停止"), frame5), QStringLiteral("CmmDaoruStop"));
    row->addWidget(new QLabel(QStringLiteral("已处理："), frame5));
    row->addWidget(m_jinduLabels[0]);
    row->addWidget(new QLabel(QStringLiteral("/"), frame5));
    row->addWidget(m_jinduLabels[1]);
    row->addStretch();
    row->addWidget(m_jinduStop);
    // On press, as the other stop buttons: a box that opens right after it
    // cannot take the click.
    connect(m_jinduStop, &QPushButton::pressed, this, [this] { m_state.UserStop = true; });
    StopButtons::mark(m_jinduStop);
    m_jinduRow = frame5;
    // Sized before its first show, and sized again on every font change through the event filter.
    fitCounterFrame();
    m_jinduFrame->hide();
    // Watched for font changes, and for show, hide, move and resize, each of which re-places the
    // progress bar.
    m_jinduFrame->installEventFilter(this);

    m_chooser = named(new QFrame(this), QStringLiteral("fraCaizongTip"));
    m_chooser->setFrameShape(QFrame::Panel);
    m_chooser->setFrameShadow(QFrame::Raised);
    m_chooser->setAutoFillBackground(true);
    auto *grid = new QGridLayout(m_chooser);
    grid->setVerticalSpacing(0);
    // Thirty hidden options in two columns of 15, with row i % 15 and column i / 15. Option 17,
    // for example, lands in row 2 of column 1. loadCaiPiaoLeiXing names and shows the ones that
    // exist.
    for (int i = 0; i < 30; ++i) {
        auto *o = named(new QRadioButton(QStringLiteral("11选5"), m_chooser), name(QStringLiteral("OptionSSC"), i));
        o->hide();
        grid->addWidget(o, i % 15, i / 15);
        m_optionSSC << o;
        // An AppError from storing the type in use is shown as a critical message and goes no
        // further than this slot.
        connect(o, &QRadioButton::clicked, this, [this, i] {
            try {
                OptionSSC_Click(i);
            } catch (const AppError &e) {
                Seams::prompter().message(e.text(), PromptIcon::Critical);
            }
        });
    }
    m_checkTip = named(new QCheckBox(QStringLiteral("不再提示,以后按同样选择"), m_chooser), QStringLiteral("CheckTip"));
    // Rows 15 and 16 lie below the fifteen option rows, and both widgets span the two columns.
    grid->addWidget(m_checkTip, 15, 0, 1, 2);
    m_chooserOk = button(m_chooser, QStringLiteral("确 定"), QString(), QStringLiteral("cmmCaizongOK"));
    grid->addWidget(m_chooserOk, 16, 0, 1, 2, Qt::AlignCenter);
    connect(m_chooserOk, &QPushButton::clicked, this, &HistoryPage::cmmCaizongOK_Click);
    // This is only a size and starting place; placeChooser sets its place over 下载设置 on each strip
    // layout.
    place(m_chooser, 0, 0, 4440, 5145);
    m_chooser->hide();

    // The timer ticks every 10 ms into TimerHuadong_Timer, and startSlidingIn starts it.
    m_timerHuadong.setInterval(10);
    connect(&m_timerHuadong, &QTimer::timeout, this, &HistoryPage::TimerHuadong_Timer);
}

void HistoryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // While the main window places the controls, the page's own layout stays out of the way, so
    // the two never both move the same controls.
    if (!m_laidOutByWindow)
        layoutPage();
}

// Order matters here. The tool frame is moved first, because the row count depends on where its
// right edge ends. setStripRows then fixes the strip's top, which bounds the grid's height. Last,
// the overlays are centred on the final grid.
void HistoryPage::layoutPage()
{
    // Every layout pass slides the entry boxes out of sight.
    QLineEdit *last = m_textHistory[5];
    // Shifting left by the last box's right edge puts every box left of the frame's origin. If
    // ball 5 ends at x = 200 inside the frame, for example, the frame moves to x = -200.
    m_tools->move(-(last->x() + last->width()), m_tools->y());
    // The row count is computed in twips from the page's width and the frame's right edge.
    const int rows = HistoryStrip::rows(float(twipsOf(width())), float(twipsOf(m_tools->x() + m_tools->width())));
    setStripRows(rows, height());
    // setStripRows has just set the strip's y, so the grid takes all the height above it.
    m_grid->setGeometry(0, 0, width(), m_strip->y());
    // Both views take the same area; showView keeps only one of them visible.
    m_fenBu->setGeometry(m_grid->geometry());
    m_strip->setGeometry(0, m_strip->y(), width(), m_strip->height());
    centreOverlays();
}

void HistoryPage::setStripRows(int rows, int bottom)
{
    // The strip's height is rows × kRowHeight, converted to pixels. Its bottom edge stays at
    // bottom, so each extra row grows the strip upward.
    const int strip = twips(double(rows) * HistoryStrip::kRowHeight);
    m_strip->setGeometry(m_strip->x(), bottom - strip, m_strip->width(), strip);
    m_tools->move(m_tools->x(), twips(HistoryStrip::toolsTop(rows)));
    // The chooser hangs from the tool frame, so it has to follow every change of the strip.
    placeChooser();
}

int HistoryPage::stripRows() const
{
    // Rounds the strip's height back to a row count. The result is at least 1, so a strip that has
    // no height yet still counts as one row.
    return std::max(1, int(std::lround(twipsOf(m_strip->height()) / double(HistoryStrip::kRowHeight))));
}

void HistoryPage::fitStripToTools(int toolsLeft)
{
    // Unlike layoutPage, this measures against the strip's own width and the given frame position.
    const int rows = HistoryStrip::rows(float(twipsOf(m_strip->width())),
                                        float(twipsOf(toolsLeft + m_tools->width())));
    // An unchanged row count returns at once, so repeated calls with the same outcome resize
    // nothing.
    if (rows == stripRows())
        return;
    // The grids above give the strip its new row (or take it back). A grid
    // that showed its last rows (the newest draws, the pick row) still shows
    // them: it keeps its end in view, not its top.
    const int bottom = m_strip->y() + m_strip->height();
    setStripRows(rows, bottom);
    for (QWidget *view : {static_cast<QWidget *>(m_grid), m_fenBu}) {
        // Only visible scroll areas whose bar stands at its maximum are recorded. After the
        // resize, their maximum can change, so they are set to the new maximum. A bar at 0 of 0
        // (all rows fit) counts as at its end.
        QList<QScrollBar *> atEnd;
        for (QAbstractScrollArea *area : view->findChildren<QAbstractScrollArea *>())
            if (area->isVisibleTo(view) && area->verticalScrollBar()->value() == area->verticalScrollBar()->maximum())
                atEnd << area->verticalScrollBar();
        // std::max(0, …) keeps the height from going negative when the strip reaches above the
        // view's top.
        view->resize(view->width(), std::max(0, m_strip->y() - view->y()));
        for (QScrollBar *bar : atEnd)
            bar->setValue(bar->maximum());
    }
    centreOverlays();
}

void HistoryPage::centreOverlays()
{
    // Each overlay is centred on the grid. A 400 px wide button on an 800 px grid at x = 0, for
    // example, goes to x = 200. Moving the bar or the counter frame sends Move events, which reach
    // keepBarClearOfCounter.
    const QRect grid = m_grid->geometry();
    for (QWidget *overlay : {static_cast<QWidget *>(m_filterBegin), static_cast<QWidget *>(m_tisi),
                             static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_jinduFrame)})
        overlay->move(grid.left() + (grid.width() - overlay->width()) / 2,
                      grid.top() + (grid.height() - overlay->height()) / 2);
}

void HistoryPage::fitCounterFrame()
{
    // The counter's figures run up to the largest an int holds: each label
    // has the room of ten of the widest digit, and the frame holds them, its
    // words and its stop button, so no figure is ever cut.
    const QFontMetrics metrics(m_jinduLabels[0]->font());
    // Takes the widest of the ten digits in the label's font, so proportional fonts are covered
    // too.
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
    // The label width is the digit count of int's maximum times that widest digit, plus each
    // label's own margins.
    const int figure = digit * int(QString::number(std::numeric_limits<int>::max()).size());
    for (QLabel *label : std::as_const(m_jinduLabels))
        label->setMinimumWidth(figure + label->contentsMargins().left() + label->contentsMargins().right());
    // Read after the labels have grown, so the layout's minimum already holds the wider figures,
    // the words and the stop button.
    const int need = m_jinduRow->layout()->minimumSize().width();
    const int grow = need - m_jinduFrame->width();
    m_jinduRow->setMinimumWidth(need);
    m_jinduFrame->setMinimumWidth(need);
    // Grown about its centre: it stays where it was placed.
    if (grow > 0)
        m_jinduFrame->move(m_jinduFrame->x() - grow / 2, m_jinduFrame->y());
}

void HistoryPage::keepBarClearOfCounter()
{
    // Re-entry guard. Moving the bar sends a Move event that the event filter routes back here,
    // and the guard also keeps the filter from taking the bar's spot beside the frame as its new
    // home.
    if (m_placingBar)
        return;
    m_placingBar = true;
    // isHidden tests each widget's own hidden flag, so this also works while the page itself is
    // not on screen.
    if (!m_progress->isHidden() && !m_jinduFrame->isHidden()) {
        // The home is recorded only on the first step aside, so later calls while both stay shown
        // keep the original place.
        if (!m_barHome)
            m_barHome = m_progress->pos();
        const QRect frame = m_jinduFrame->geometry();
        // The bar goes centred under the frame, twips(60) below its bottom edge.
        m_progress->move(frame.center().x() - m_progress->width() / 2, frame.bottom() + 1 + twips(60));
    } else if (m_barHome) {
        // std::exchange hands back the stored home and clears it in one step, so the bar returns
        // once and later calls leave it alone.
        m_progress->move(*std::exchange(m_barHome, std::nullopt));
    }
    m_placingBar = false;
}

// x is the centre of 下载设置 in page terms (frame x + button x) minus half the chooser's width. In y,
// the chooser's bottom edge lies twips(kToolsTop) above the button's top.
void HistoryPage::placeChooser()
{
    // Centred on the "下载设置" button and opening upward from it, wherever the
    // tool frame stands.
    m_chooser->move(m_tools->x() + m_newBtn7->x() + m_newBtn7->width() / 2 - m_chooser->width() / 2,
                    m_strip->y() + m_tools->y() - twips(HistoryStrip::kToolsTop) - m_chooser->height() + m_newBtn7->y());
}

// If the three groups and their two gaps need more than the strip's width less the margin, left
// clamps at 0 and the group runs past the right edge instead of the left.
void HistoryPage::Pic_addHistory_Resize()
{
    // Right-aligned in the top row, never past the strip's left edge; the
    // strip's rows keep the group clear of the tool frame.
    const int right = m_strip->width() - twips(HistoryStrip::kMargin);
    const int groupWidth = m_searchTools->width() + m_frameTorD->width() + m_frameMode->width() + 2 * twips(HistoryStrip::kGap);
    const int left = std::max(0, right - groupWidth);
    m_searchTools->move(left, 0);
    m_frameTorD->move(m_searchTools->x() + m_searchTools->width() + twips(HistoryStrip::kGap), 0);
    m_frameMode->move(m_frameTorD->x() + m_frameTorD->width() + twips(HistoryStrip::kGap), 0);
}

// Every branch returns false or the base result, so no watched event is consumed; the filter only
// reacts.
bool HistoryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip && event->type() == QEvent::Resize) {
        Pic_addHistory_Resize();
        return false;
    }
    if (watched == m_progress || watched == m_jinduFrame) {
        const QEvent::Type type = event->type();
        // The layout placed the bar anew while it stood aside: that is its place now.
        if (watched == m_progress && type == QEvent::Move && m_barHome && !m_placingBar)
            m_barHome = m_progress->pos();
        // Another font takes another room for the counter's figures.
        if (watched == m_jinduFrame && type == QEvent::FontChange)
            fitCounterFrame();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize)
            keepBarClearOfCounter();
        return false;
    }
    for (int k = 0; k < m_textHistory.size(); ++k) {
        if (watched != m_textHistory[k])
            continue;
        // Focus from a mouse click is not among the reasons listed here. Only keyboard and
        // programmatic focus slide the frame, and only while it still stands left of its origin.
        if (event->type() == QEvent::FocusIn) {
            TextHistory_GotFocus(k);
            // Tab or a shortcut into a box out of sight: the boxes slide in,
            // so nothing is typed blind.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (m_tools->x() < 0 && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                     reason == Qt::OtherFocusReason || reason == Qt::ShortcutFocusReason))
                startSlidingIn();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The first option of each pair decides: 数据 selects the table, and 最近100期 selects the latest 100.
bool HistoryPage::tableViewSelected() const { return m_torD[0]->isChecked(); }
bool HistoryPage::latest100Selected() const { return m_mode[0]->isChecked(); }

void HistoryPage::setHistoryGridVisible(bool visible) { m_grid->setVisible(visible); }

void HistoryPage::setFenBuGridVisible(bool visible) { m_fenBu->setVisible(visible); }

// ---- The grid and its views ----

void HistoryPage::openHistoryRecordset(bool allDraws)
{
    // A failure to read the store is treated as a broken installation: the message gets a
    // reinstall note, and then endProgram is called.
    try {
        if (allDraws) {
            m_model->showAll();
        } else {
            // latestRange(100) gives the oldest and newest issue of the latest 100 draws, and the
            // model shows that issue range.
            const HistoryStore::IssueRange r = HistoryStore().latestRange(100);
            m_model->showIssueRange(r.oldest, r.newest);
        }
    } catch (const AppError &e) {
        Seams::prompter().message(e.text() + QStringLiteral("(文件丢失,需要重新安装!)"), PromptIcon::Information);
        m_services.endProgram();
    }
}

void HistoryPage::setupHistoryGrid()
{
    // The 显示全部 option decides between all draws and the latest range. The grid's layout is applied
    // only after the model is filled.
    openHistoryRecordset(!latest100Selected());
    m_grid->applyHistoryLayout();
    // The output panel of the distribution view is put there by that view.
    if (QWidget *output = m_fenBu->findChild<QWidget *>(QStringLiteral("Frame_outPut")))
        output->hide();
}

void HistoryPage::reopenHistoryGrid() { setupHistoryGrid(); }

int HistoryPage::getHistoryCount() { return HistoryStore().getHistoryCount(); }

void HistoryPage::deleteAllHistory() { HistoryStore().deleteAllHistory(); }

void HistoryPage::refreshHistoryView(bool showTip) { showView(tableViewSelected(), showTip); }

// The other view is hidden before this one is shown and filled. The distribution view is built
// from the highest stored issue.
void HistoryPage::showView(bool table, bool showTip)
{
    if (table) {
        setFenBuGridVisible(false);
        setHistoryGridVisible(true);
        setupHistoryGrid();
    } else {
        setHistoryGridVisible(false);
        setFenBuGridVisible(true);
        m_services.buildHaoMaFenBu(IssueQueries().getMaxQiHao(), showTip);
    }
}

void HistoryPage::setHistoryButtonsEnabled(bool enabled)
{
    // m_clearFilter and the overlays are not in this list, so enabling or disabling the page's
    // buttons leaves them as they are.
    for (QPushButton *b : {m_update[0], m_update[1], m_update[2], m_newBtn3, m_newBtn7, m_newBtn99, m_daocu, m_scls,
                           m_sousuo})
        b->setEnabled(enabled);
}

void HistoryPage::Option_TorD_Click(int index) { showView(index == 0, true); }

void HistoryPage::OptionHistoryMode_Click(int) { refreshHistoryView(true); }

void HistoryPage::selectTorD(int index)
{
    // Checking an unchecked option runs its handler through the toggle.
    if (m_torD[index]->isChecked())
        Option_TorD_Click(index);
    else
        m_torD[index]->setChecked(true);
}

void HistoryPage::selectHistoryMode(int index)
{
    if (m_mode[index]->isChecked())
        OptionHistoryMode_Click(index);
    else
        m_mode[index]->setChecked(true);
}

// ---- Search by the filter row ----

void HistoryPage::CmmSousuo_Click()
{
    // Switches to the table view first, because the filter row exists only in the history grid.
    selectTorD(0);
    Seams::prompter().message(QStringLiteral("请在表格中最顶一行空白处相应项目栏输入条件值，然后点击“搜索”按钮！"),
                              PromptIcon::Information);
}

void HistoryPage::TDBGridHistory_showSearchTipOnce()
{
    // The search button comes back on every edit, but the tip appears only while the grid's tag is
    // empty; the tag is then set and stays set for the rest of the run.
    m_filterBegin->setEnabled(true);
    m_filterBegin->show();
    m_filterBegin->raise();
    if (m_grid->tag.isEmpty()) {
        // It comes while the user types: it must not take the next keys.
        Seams::prompter().notice(QStringLiteral("通过输入相应项目的值(允许只输入一个或者多个条件)来搜索符合条件的记录!"));
        m_grid->tag = QStringLiteral("已提示过");
    }
}

HistoryFilterWhere HistoryPage::getHistoryFilterWhere() const
{
    return HistoryFilter::getHistoryFilterWhere(m_grid->filterColumns());
}

void HistoryPage::filterBegin_Click()
{
    m_filterBegin->setEnabled(false);
    m_filterBegin->hide();
    // The current column is read before the model changes and set again after the layout, so the
    // caret stays in the column it was in.
    const int column = m_grid->currentColumn();
    const HistoryFilterWhere where = getHistoryFilterWhere();
    try {
        // The filter's SQL text and its values are passed separately to showWhere.
        m_model->showWhere(where.sql, where.values);
        m_grid->applyHistoryLayout();
        m_grid->setCurrentColumn(column);
    } catch (const AppError &e) {
        // On a query error, the store's text follows an SQLite header line, and the filter cells
        // are emptied.
        Seams::prompter().message(QStringLiteral("SQLite:\r\n") + e.text());
        cmdClearFilter_Click();
        return;
    }
    // An empty result empties the filters and selects 最近100期. selectHistoryMode runs the handler
    // even when that option was checked already, so the latest 100 reload either way.
    if (m_model->rowCount() == 0) {
        // Nothing matched: back to the normal view, without a message.
        cmdClearFilter_Click();
        selectHistoryMode(0);
    }
}

// Only the filter cells are emptied; no query runs here.
void HistoryPage::cmdClearFilter_Click() { m_grid->clearFilters(); }

void HistoryPage::TDBGridHistory_markRecordsDeleted()
{
    offerComingIssue();
    m_services.showStatusBar();
}

void HistoryPage::deleteGridRow(int row)
{
    // If the guard cannot take the operations lock, the delete is dropped without a message.
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("TDBGridHistory_Delete"));
    if (!guard)
        return;
    // The issue is read before removeRows, because the row no longer exists afterwards and the
    // editor needs the issue number.
    const qint32 issue = m_model->issueAt(row);
    try {
        m_model->removeRows(row, 1);
        m_editor->afterDrawDeleted(issue);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return;
    }
    // The entry row and the status bar follow only after a delete that succeeded; a failed one has
    // already returned.
    TDBGridHistory_markRecordsDeleted();
}

// ---- Lottery-type chooser ----

void HistoryPage::loadCaiPiaoLeiXing()
{
    // Each stored type names and shows its option, and options missing from the list stay hidden.
    // setChecked emits no clicked signal, so the handler of the type in use is called directly.
    for (const LotteryTypes::Type &t : LotteryTypes::readTypes()) {
        // t.index must lie within 0..29, the thirty options built in buildControls; operator[]
        // does no bounds check.
        QRadioButton *o = m_optionSSC[t.index];
        o->setText(t.name);
        o->show();
        if (t.inUse) {
            o->setChecked(true);
            OptionSSC_Click(t.index);
        }
    }
}

void HistoryPage::OptionSSC_Click(int index) { LotteryTypes::setTypeInUse(index); }

// Only hides the chooser; each option's click has already stored the choice.
void HistoryPage::cmmCaizongOK_Click() { m_chooser->hide(); }
