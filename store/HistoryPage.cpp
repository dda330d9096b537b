/*
 * The history page: a stacked pair of views (the draw grid over HistoryTableModel, and a panel the
 * distribution view fills), a bottom strip whose sliding frame holds the typed-draw boxes and two
 * button rows, and overlays centred on the views. Button handlers hand the work to HistoryEditor
 * for single draws, HistoryDownloader for downloads, HistoryTextFiles for import and export, and
 * MainServices for the distribution, omission view and status bar. JinduProgress and
 * TuBiaoProgress let those helpers report progress on the page's controls. The operations'
 * handlers turn the page's buttons off while they run and catch AppError themselves, showing it or
 * dropping it.
 */
#include "store/HistoryPage.h"

#include "store/AppState.h"
#include "store/DrawEntry.h"
#include "store/DrawLineRule.h"
#include "store/Errors.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryEditor.h"
#include "store/HistoryGrid.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/HistoryTextFiles.h"
#include "store/IssueQueries.h"
#include "store/LotteryTypes.h"
#include "store/MainServices.h"
#include "store/NetworkPageFetcher.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/TextWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

#include <cmath>
#include <limits>

// The progress frame of the export and import: lines done of all lines.
class HistoryPage::JinduProgress : public Progress {
public:
    explicit JinduProgress(HistoryPage &page) : m_page(page) {}
    // Writes the total before resetting the count to 0, and raises the frame so it lies over the
    // grid that layoutPage centres it on.
    void start(int maximum) override
    {
        m_page.Label_jindu[1]->setText(QString::number(maximum));
        m_page.Label_jindu[0]->setText(QStringLiteral("0"));
        m_page.FrameJindu->show();
        m_page.FrameJindu->raise();
    }
    void setValue(int value) override { m_page.Label_jindu[0]->setText(QString::number(value)); }
    void finish() override { m_page.FrameJindu->hide(); }

private:
    HistoryPage &m_page;
};

// The progress bar of the page, which the indicator passes and the distribution view use.
class HistoryPage::TuBiaoProgress : public Progress {
public:
    TuBiaoProgress(HistoryPage &page, MainServices &services) : m_page(page), m_services(services) {}
    // A maximum of 0 or less gives the range 0..0, which QProgressBar draws as a busy indicator
    // instead of a filling bar.
    void start(int maximum) override
    {
        m_page.ProgressBar_TuBiao->setRange(0, std::max(0, maximum));
        m_page.ProgressBar_TuBiao->setValue(0);
        m_page.ProgressBar_TuBiao->show();
        m_page.ProgressBar_TuBiao->raise();
    }
    void setValue(int value) override
    {
        // QProgressBar ignores a value outside its range, so the value is clamped instead: with
        // range 0..50, a value of 60 shows a full bar rather than leaving the bar where it was.
        m_page.ProgressBar_TuBiao->setValue(std::clamp(value, m_page.ProgressBar_TuBiao->minimum(),
                                                       m_page.ProgressBar_TuBiao->maximum()));
    }
    void finish() override { m_page.ProgressBar_TuBiao->hide(); }
    // Text goes to the status bar through the services, not onto the bar itself.
    void setText(const QString &text) override { m_services.setStatusText(text); }

private:
    HistoryPage &m_page;
    MainServices &m_services;
};

namespace {

// The page's buttons are off while one of its operations runs, on every way out.
class ButtonsOff {
public:
    // The destructor turns the nine buttons on unconditionally, not back to whatever state they
    // had before.
    explicit ButtonsOff(HistoryPage &page) : m_page(page) { m_page.setHistoryButtonsEnabled(false); }
    ~ButtonsOff() { m_page.setHistoryButtonsEnabled(true); }

private:
    HistoryPage &m_page;
};

// Title of the file dialog opened by the import button (key 99).
const QString kImportTitle = QStringLiteral("导入历史开奖数据");

}  // namespace

// m_model exists before buildControls because the history grid is built on it, and both progress
// adapters exist before the helpers that take them; the adapters touch controls only when called.
// The editor gets the services as its indicator passes and the page as the view it refreshes.
HistoryPage::HistoryPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("Frm_Sub0"));
    m_model = new HistoryTableModel(this);
    m_jindu = std::make_unique<JinduProgress>(*this);
    m_tuBiao = std::make_unique<TuBiaoProgress>(*this, services);
    buildControls();
    m_fetcher = new NetworkPageFetcher(this);
    m_downloader = new HistoryDownloader(*m_fetcher, services, *this, this);
    m_textFiles = std::make_unique<HistoryTextFiles>(state.paths, services, *this, *m_jindu);
    m_editor = std::make_unique<HistoryEditor>(services, *this);
}

HistoryPage::~HistoryPage() = default;

// Twips are 1/1440 inch, scaled by the horizontal logical DPI for both axes and truncated: at 96
// dpi twips(1440) is 96 px, twips(300) is 20 px and twips(14) is 0 px.
int HistoryPage::twips(int value) const { return value * logicalDpiX() / 1440; }

void HistoryPage::buildControls()
{
    // The stack holds the history grid and the distribution panel; setHistoryGridVisible and
    // setFenBuGridVisible choose which one is current.
    m_views = new QStackedWidget(this);
    TDBGridHistory = new HistoryGrid(m_model, m_views);
    TDBGrid_FenBu = new QWidget(m_views);
    TDBGrid_FenBu->setObjectName(QStringLiteral("TDBGrid_FenBu"));
    auto *fenBuLayout = new QVBoxLayout(TDBGrid_FenBu);
    fenBuLayout->setContentsMargins(0, 0, 0, 0);
    m_views->addWidget(TDBGridHistory);
    m_views->addWidget(TDBGrid_FenBu);
    // Typing in the grid's filter row offers the search button, and the grid's delete request
    // removes that row's draw from the store.
    connect(TDBGridHistory, &HistoryGrid::filterEdited, this, &HistoryPage::TDBGridHistory_showSearchTipOnce);
    connect(TDBGridHistory, &HistoryGrid::deleteRequested, this, &HistoryPage::deleteGridRow);

    // The tool strip under the grids.
    Pic_addHistory = new QWidget(this);
    Pic_addHistory->setObjectName(QStringLiteral("Pic_addHistory"));
    // Pic_addHistory is a plain QWidget, so this page's eventFilter catches its resizes in order
    // to place the view choices.
    Pic_addHistory->installEventFilter(this);
    FrameHkaijian = new QFrame(Pic_addHistory);
    FrameHkaijian->setObjectName(QStringLiteral("FrameHkaijian"));

    auto *labelIssue = new QLabel(QStringLiteral("期号:"), FrameHkaijian);
    labelIssue->setGeometry(twips(60), twips(300), twips(520), twips(300));
    auto *labelNumbers = new QLabel(QStringLiteral("开奖号："), FrameHkaijian);
    labelNumbers->setGeometry(twips(2040), twips(300), twips(840), twips(300));
    // Box 0 takes the issue and boxes 1 to 5 take the numbers; the filter sees their focus and key
    // events.
    for (int k = 0; k < 6; ++k) {
        auto *box = new QLineEdit(FrameHkaijian);
        box->setObjectName(QStringLiteral("TextHistory%1").arg(k));
        box->setAlignment(Qt::AlignCenter);
        box->installEventFilter(this);
        TextHistory[size_t(k)] = box;
    }
    TextHistory[0]->setGeometry(twips(585), twips(293), twips(1395), twips(315));
    // The number boxes sit 420 twips apart with a 45-twip gap between them: box 5 is at 5025 and
    // box 1 at 5025 - 4*420 = 3345, right of the issue box, which ends at 1980.
    for (int k = 1; k <= 5; ++k)
        TextHistory[size_t(k)]->setGeometry(twips(5025 - (5 - k) * 420), twips(293), twips(375), twips(315));

    // Two rows of buttons right of the entry boxes.
    auto makeButton = [this](const QString &caption, const QString &tip, const QString &name) {
        auto *b = new QPushButton(caption, FrameHkaijian);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    // newBtnHistory is keyed, not positional: only keys 2, 3, 7 and 99 are made, and
    // newBtnHistory_Click acts on the key.
    cmmUpdateHistory[0] = makeButton(QStringLiteral("<-添加记录"), QString(), QStringLiteral("cmmUpdateHistory0"));
    cmmUpdateHistory[1] = makeButton(QStringLiteral("今日开奖"), QStringLiteral("下载当天开奖数据并导入。"),
                                     QStringLiteral("cmmUpdateHistory1"));
    cmmUpdateHistory[2] = makeButton(QStringLiteral("历史数据"), QStringLiteral("下载最近一周开奖数据并导入。"),
                                     QStringLiteral("cmmUpdateHistory2"));
    newBtnHistory[2] = makeButton(QStringLiteral("关于历史开奖数据的说明"), QString(), QStringLiteral("newBtnHistory2"));
    newBtnHistory[3] = makeButton(QStringLiteral("清 空"), QStringLiteral("清空历史开奖数据表格"), QStringLiteral("newBtnHistory3"));
    newBtnHistory[7] = makeButton(QStringLiteral("下载设置"), QStringLiteral("选择彩票种类"), QStringLiteral("newBtnHistory7"));
    newBtnHistory[99] = makeButton(QStringLiteral("导入数据"), QStringLiteral("从文件导入历史开奖数据。"),
                                   QStringLiteral("newBtnHistory99"));
    cmm_scls = makeButton(QStringLiteral("删除"), QString(), QStringLiteral("cmm_scls"));
    cmm_Daocu = makeButton(QStringLiteral("导出"), QString(), QStringLiteral("cmm_Daocu"));
    CmmSousuo = makeButton(QStringLiteral("搜索记录"), QStringLiteral("按条件搜索上面表格中的历史开奖记录"),
                           QStringLiteral("CmmSousuo"));
    cmdClearFilter = makeButton(QStringLiteral("清空查找"), QString(), QStringLiteral("cmdClearFilter"));
    const QList<QList<QPushButton *>> rows = {
        {cmmUpdateHistory[0], cmmUpdateHistory[1], cmmUpdateHistory[2], newBtnHistory[99], cmm_Daocu, newBtnHistory[7]},
        {cmm_scls, newBtnHistory[3], CmmSousuo, cmdClearFilter, newBtnHistory[2]},
    };
    // Each row starts at 5520 twips, right of box 5's end at 5400, and its buttons are laid out by
    // their size-hint widths with 45 twips between them; the rows sit at y 45 and 390 twips. right
    // keeps the further x of the two rows, trailing gap included, and sizes the frame.
    int right = 0;
    for (int r = 0; r < rows.size(); ++r) {
        int x = twips(5520);
        for (QPushButton *b : rows[r]) {
            const int w = b->sizeHint().width();
            b->setGeometry(x, twips(45 + 345 * r), w, twips(330));
            x += w + twips(45);
        }
        right = std::max(right, x);
    }
    FrameHkaijian->setGeometry(-1, -2, right + twips(60), twips(780));

    for (int k = 0; k < 3; ++k)
        connect(cmmUpdateHistory[size_t(k)], &QPushButton::clicked, this, [this, k] { cmmUpdateHistory_Click(k); });
    for (int k : newBtnHistory.keys())
        connect(newBtnHistory[k], &QPushButton::clicked, this, [this, k] { newBtnHistory_Click(k); });
    connect(cmm_scls, &QPushButton::clicked, this, &HistoryPage::cmm_scls_Click);
    connect(cmm_Daocu, &QPushButton::clicked, this, &HistoryPage::cmm_Daocu_Click);
    connect(CmmSousuo, &QPushButton::clicked, this, &HistoryPage::CmmSousuo_Click);
    connect(cmdClearFilter, &QPushButton::clicked, this, &HistoryPage::cmdClearFilter_Click);

    // The view choices at the right of the strip.
    auto optionPair = [this](const QString &title, const QString &a, const QString &b,
                             std::array<QRadioButton *, 2> &options) {
        auto *box = new QGroupBox(title, Pic_addHistory);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(6, 2, 6, 2);
        options[0] = new QRadioButton(a, box);
        options[1] = new QRadioButton(b, box);
        options[0]->setChecked(true);
        l->addWidget(options[0]);
        l->addWidget(options[1]);
        box->resize(box->sizeHint().width(), twips(780));
        return box;
    };
    // The first choice of each pair starts checked: the data view, showing the latest 100 draws.
    Frame_TorD = optionPair(QStringLiteral("数据模式"), QStringLiteral("数据"), QStringLiteral("图表"), Option_TorD);
    FrameHistoryMode = optionPair(QStringLiteral("数据显示"), QStringLiteral("最近100期"), QStringLiteral("显示全部"),
                                  OptionHistoryMode);
    // clicked fires only on user clicks, not on setChecked, so selectTorD and selectHistoryMode
    // call the handlers themselves.
    for (int k = 0; k < 2; ++k) {
        connect(Option_TorD[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option_TorD_Click(k); });
        connect(OptionHistoryMode[size_t(k)], &QRadioButton::clicked, this, [this, k] { OptionHistoryMode_Click(k); });
    }

    // Overlays, hidden at start.
    filterBegin = new QPushButton(QStringLiteral("搜 索"), this);
    // The overlays are children of the page, not of the views, so layoutPage centres them over the
    // views' area and raises them above it.
    filterBegin->setObjectName(QStringLiteral("filterBegin"));
    filterBegin->setToolTip(QStringLiteral("先输入相应项目的条件再点击此按钮！"));
    filterBegin->resize(twips(1275), twips(810));
    filterBegin->hide();
    connect(filterBegin, &QPushButton::clicked, this, &HistoryPage::filterBegin_Click);

    cmmTisi = new QPushButton(QStringLiteral("要下载的数据比较多，可能需要几分钟时间，请耐心等待！"), this);
    cmmTisi->setObjectName(QStringLiteral("cmmTisi"));
    cmmTisi->resize(twips(5445), twips(1155));
    cmmTisi->hide();

    ProgressBar_TuBiao = new QProgressBar(this);
    ProgressBar_TuBiao->setObjectName(QStringLiteral("ProgressBar_TuBiao"));
    ProgressBar_TuBiao->resize(twips(4440), twips(270));
    ProgressBar_TuBiao->hide();

    FrameJindu = new QFrame(this);
    FrameJindu->setObjectName(QStringLiteral("FrameJindu"));
    FrameJindu->setFrameShape(QFrame::Panel);
    FrameJindu->setAutoFillBackground(true);
    auto *frame5 = new QHBoxLayout(FrameJindu);
    Label_jindu[0] = new QLabel(QStringLiteral("0"), FrameJindu);
    Label_jindu[1] = new QLabel(QStringLiteral("0"), FrameJindu);
    CmmDaoruStop = new QPushButton(QStringLiteral("停止"), FrameJindu);
    frame5->addWidget(new QLabel(QStringLiteral("已处理："), FrameJindu));
    frame5->addWidget(Label_jindu[0]);
    frame5->addWidget(new QLabel(QStringLiteral("/"), FrameJindu));
    frame5->addWidget(Label_jindu[1]);
    frame5->addStretch();
    frame5->addWidget(CmmDaoruStop);
    // The frame is at least 3735 by 600 twips, and larger when its labels and stop button need
    // more room.
    FrameJindu->resize(std::max(twips(3735), FrameJindu->sizeHint().width()), std::max(twips(600), FrameJindu->sizeHint().height()));
    FrameJindu->hide();

    fraCaizongTip = new QFrame(this);
    fraCaizongTip->setObjectName(QStringLiteral("fraCaizongTip"));
    fraCaizongTip->setFrameShape(QFrame::Panel);
    fraCaizongTip->setFrameShadow(QFrame::Raised);
    fraCaizongTip->setAutoFillBackground(true);
    auto *grid = new QGridLayout(fraCaizongTip);
    grid->setVerticalSpacing(0);
    // Thirty hidden type choices fill two columns of 15 (row i % 15, column i / 15: choice 17 goes
    // in row 2 of column 1); loadCaiPiaoLeiXing names and shows the listed ones. A failing choice
    // is shown here, because the click comes from Qt's event loop.
    for (int i = 0; i < 30; ++i) {
        auto *o = new QRadioButton(QStringLiteral("11选5"), fraCaizongTip);
        o->setObjectName(QStringLiteral("OptionSSC%1").arg(i));
        o->hide();
        grid->addWidget(o, i % 15, i / 15);
        OptionSSC[size_t(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] {
            try {
                OptionSSC_Click(i);
            } catch (const AppError &e) {
                Seams::prompter().message(e.text(), PromptIcon::Critical);
            }
        });
    }
    CheckTip = new QCheckBox(QStringLiteral("不再提示,以后按同样选择"), fraCaizongTip);
    // The check box and the OK button span both columns, under the 15 rows of choices.
    grid->addWidget(CheckTip, 15, 0, 1, 2);
    cmmCaizongOK = new QPushButton(QStringLiteral("确 定"), fraCaizongTip);
    grid->addWidget(cmmCaizongOK, 16, 0, 1, 2, Qt::AlignCenter);
    connect(cmmCaizongOK, &QPushButton::clicked, this, &HistoryPage::cmmCaizongOK_Click);
    fraCaizongTip->resize(std::max(twips(4440), fraCaizongTip->sizeHint().width()), twips(5145));
    fraCaizongTip->hide();

    // Every 10 ms while it runs, TimerHuadong_Timer slides the entry frame back into view.
    TimerHuadong.setInterval(10);
    connect(&TimerHuadong, &QTimer::timeout, this, &HistoryPage::TimerHuadong_Timer);
}

void HistoryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
}

void HistoryPage::layoutPage()
{
    // The views take everything but the bottom strip of 885 twips (59 px at 96 dpi).
    const int w = width();
    const int h = height();
    const int strip = twips(885);
    m_views->setGeometry(0, 0, w, h - strip);
    Pic_addHistory->setGeometry(0, h - strip, w, strip);
    const QRect grid = m_views->geometry();
    auto centre = [&](QWidget *overlay) {
        overlay->move(grid.left() + (grid.width() - overlay->width()) / 2,
                      grid.top() + (grid.height() - overlay->height()) / 2);
    };
    centre(filterBegin);
    centre(cmmTisi);
    centre(ProgressBar_TuBiao);
    centre(FrameJindu);
    // Every layout pass slides the entry boxes out of sight.
    FrameHkaijian->move(-(TextHistory[5]->x() + TextHistory[5]->width()), FrameHkaijian->y());
    // After the move the frame ends where box 5 ends, which leaves the buttons in view: at 96 dpi
    // box 5 ends at 335 + 25 = 360 px, the frame moves to -360, and the buttons at 368 px show
    // from 8 px. The chooser is centred on the 下载设置 button, with its bottom at the strip's top
    // plus that button's y in the frame.
    QPushButton *chooser = newBtnHistory[7];
    fraCaizongTip->move(FrameHkaijian->x() + chooser->x() + chooser->width() / 2 - fraCaizongTip->width() / 2,
                        Pic_addHistory->y() - fraCaizongTip->height() + chooser->y());
    // Raised last, the overlays and the chooser stay above the views and the strip.
    for (QWidget *overlay : {static_cast<QWidget *>(filterBegin), static_cast<QWidget *>(cmmTisi),
                             static_cast<QWidget *>(ProgressBar_TuBiao), static_cast<QWidget *>(FrameJindu),
                             static_cast<QWidget *>(fraCaizongTip)})
        overlay->raise();
}

void HistoryPage::Pic_addHistory_Resize()
{
    // The display choice sits 50 twips from the strip's right end, but never over the entry
    // frame's full width plus 50 twips, even while that frame is slid left; the data choice goes
    // 60 twips left of it.
    int left = Pic_addHistory->width() - FrameHistoryMode->width() - twips(50);
    if (left < FrameHkaijian->width() + twips(50))
        left = FrameHkaijian->width() + twips(50);
    FrameHistoryMode->move(left, 0);
    Frame_TorD->move(left - Frame_TorD->width() - twips(60), 0);
}

bool HistoryPage::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the strip's resize go on as usual.
    if (watched == Pic_addHistory && event->type() == QEvent::Resize) {
        Pic_addHistory_Resize();
        return false;
    }
    for (int k = 0; k < 6; ++k) {
        if (watched != TextHistory[size_t(k)])
            continue;
        if (event->type() == QEvent::FocusIn) {
            TextHistory_GotFocus(k);
        } else if (event->type() == QEvent::KeyPress) {
            // TextHistory_KeyPress: only digits, Enter and Backspace are typed.
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Only the first character is checked, and keys with no text, such as arrows or Tab,
            // pass; a refused key is swallowed by returning true.
            if (!text.isEmpty() && !DrawEntry::acceptsKey(text.at(0)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Index 0 of each option pair is the data view and the latest-100 mode.
bool HistoryPage::tableViewSelected() const { return Option_TorD[0]->isChecked(); }
bool HistoryPage::latest100Selected() const { return OptionHistoryMode[0]->isChecked(); }

Progress &HistoryPage::historyProgress() { return *m_tuBiao; }

void HistoryPage::setHistoryGridVisible(bool visible)
{
    // Showing makes the widget the stack's current one; hiding only hides it, so callers hide one
    // view before showing the other.
    if (visible)
        m_views->setCurrentWidget(TDBGridHistory);
    TDBGridHistory->setVisible(visible);
}

void HistoryPage::setFenBuGridVisible(bool visible)
{
    if (visible)
        m_views->setCurrentWidget(TDBGrid_FenBu);
    TDBGrid_FenBu->setVisible(visible);
}

// ---- The grid and its views ----

void HistoryPage::openHistoryRecordset(bool allDraws)
{
    // Either the whole history or the issue range of the latest 100 draws is shown. An AppError
    // here is taken as the data file being lost: its text is shown with a reinstall note and the
    // program is ended through the services.
    try {
        if (allDraws) {
            m_model->showAll();
        } else {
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
    // Reopens by the current mode, reapplies the grid's layout, and hides the distribution view's
    // Frame_outPut when that view has added one.
    openHistoryRecordset(!latest100Selected());
    TDBGridHistory->applyHistoryLayout();
    // The output panel of the distribution view is put there by that view.
    if (QWidget *output = TDBGrid_FenBu->findChild<QWidget *>(QStringLiteral("Frame_outPut")))
        output->hide();
}

void HistoryPage::reopenHistoryGrid()
{
    // The rows end as the mode selects, because setupHistoryGrid opens them again.
    openHistoryRecordset(true);
    setupHistoryGrid();
}

int HistoryPage::getHistoryCount() { return HistoryStore().getHistoryCount(); }

void HistoryPage::deleteAllHistory() { HistoryStore().deleteAllHistory(); }

void HistoryPage::refreshHistoryView(bool showTip)
{
    // The data view reloads the grid; the chart view rebuilds the distribution up to the latest
    // stored issue, with showTip passed on.
    if (tableViewSelected()) {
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
    // Nine buttons are switched; the explanation button (key 2) and 清空查找 stay usable.
    for (QPushButton *b : {cmmUpdateHistory[0], cmmUpdateHistory[1], cmmUpdateHistory[2], newBtnHistory[3],
                           newBtnHistory[7], newBtnHistory[99], cmm_Daocu, cmm_scls, CmmSousuo})
        b->setEnabled(enabled);
}

void HistoryPage::Option_TorD_Click(int index)
{
    // The same switch as refreshHistoryView, except that a chosen chart view always shows its tip.
    if (index == 0) {
        setFenBuGridVisible(false);
        setHistoryGridVisible(true);
        setupHistoryGrid();
    } else {
        setHistoryGridVisible(false);
        setFenBuGridVisible(true);
        m_services.buildHaoMaFenBu(IssueQueries().getMaxQiHao(), true);
    }
}

void HistoryPage::OptionHistoryMode_Click(int) { refreshHistoryView(true); }

void HistoryPage::selectTorD(int index)
{
    Option_TorD[size_t(index)]->setChecked(true);
    Option_TorD_Click(index);
}

void HistoryPage::selectHistoryMode(int index)
{
    OptionHistoryMode[size_t(index)]->setChecked(true);
    OptionHistoryMode_Click(index);
}

// ---- Search by the filter row ----

void HistoryPage::CmmSousuo_Click()
{
    // Searching needs the grid, so the data view is chosen before the instructions are shown.
    selectTorD(0);
    Seams::prompter().message(QStringLiteral("请在表格中最顶一行空白处相应项目栏输入条件值，然后点击“搜索”按钮！"),
                              PromptIcon::Information);
}

void HistoryPage::TDBGridHistory_showSearchTipOnce()
{
    // The search button comes back on every filter edit; the hint shows only once per grid,
    // remembered by a non-empty tag.
    filterBegin->setEnabled(true);
    filterBegin->show();
    filterBegin->raise();
    if (TDBGridHistory->tag.isEmpty()) {
        Seams::prompter().message(QStringLiteral("通过输入相应项目的值(允许只输入一个或者多个条件)来搜索符合条件的记录!"));
        TDBGridHistory->tag = QStringLiteral("已提示过");
    }
}

HistoryFilterWhere HistoryPage::getHistoryFilterWhere() const
{
    return HistoryFilter::getHistoryFilterWhere(TDBGridHistory->filterColumns());
}

void HistoryPage::filterBegin_Click()
{
    filterBegin->setEnabled(false);
    filterBegin->hide();
    // The current column is read first so the cursor stays in it after the reload.
    const int column = TDBGridHistory->currentColumn();
    const HistoryFilterWhere where = getHistoryFilterWhere();
    try {
        m_model->showWhere(where.sql, where.values);
        TDBGridHistory->applyHistoryLayout();
        TDBGridHistory->setCurrentColumn(column);
    } catch (const AppError &e) {
        Seams::prompter().message(QStringLiteral("SQLite:\r\n") + e.text());
        cmdClearFilter_Click();
        return;
    }
    // No matching row clears the filter texts and selects the latest-100 mode, whose handler
    // reloads the view; a failing statement shows the SQLite text and clears the filter texts too.
    if (m_model->rowCount() == 0) {
        // Nothing matched: back to the normal view, without a message.
        cmdClearFilter_Click();
        selectHistoryMode(0);
    }
}

void HistoryPage::cmdClearFilter_Click() { TDBGridHistory->clearFilters(); }

void HistoryPage::TDBGridHistory_markRecordsDeleted()
{
    m_services.showStatusBar();
    m_state.HistoryRowsDeleted = true;
}

void HistoryPage::deleteGridRow(int row)
{
    // The issue is read before the row is removed, because afterwards that row holds another draw
    // or none.
    const qint32 issue = m_model->issueAt(row);
    try {
        // On a failure the error is shown and the deletion flag is left unset.
        m_model->removeRows(row, 1);
        m_editor->afterDrawDeleted(issue);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return;
    }
    TDBGridHistory_markRecordsDeleted();
}

// ---- Lottery-type chooser ----

void HistoryPage::loadCaiPiaoLeiXing()
{
    for (const LotteryType &t : LotteryTypes::loadCaiPiaoLeiXing()) {
        // Types with an index outside the 30 choices are skipped. The type in use is checked and
        // its click run, which may throw AppError to the caller.
        if (t.index < 0 || t.index >= int(OptionSSC.size()))
            continue;
        QRadioButton *o = OptionSSC[size_t(t.index)];
        o->setText(t.name);
        o->show();
        if (t.inUse) {
            o->setChecked(true);
            OptionSSC_Click(t.index);
        }
    }
}

void HistoryPage::OptionSSC_Click(int index) { LotteryTypes::OptionSSC_Click(index); }

void HistoryPage::cmmCaizongOK_Click() { fraCaizongTip->hide(); }

// ---- Typed draw, deletion, the page's buttons ----

void HistoryPage::TextHistory_GotFocus(int index)
{
    // The box is the call's context, so the selection is dropped if the box is gone first.
    QLineEdit *box = TextHistory[size_t(index)];
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

bool HistoryPage::checkInputHistory()
{
    // The check may rewrite boxes 1 to 5, whether the entry is valid or not, and those texts are
    // written back; box 0 is left as typed.
    DrawEntry::Boxes boxes;
    for (int k = 0; k < 6; ++k)
        boxes[size_t(k)] = TextHistory[size_t(k)]->text();
    const bool ok = DrawEntry::checkInputHistory(boxes);
    for (int k = 1; k <= 5; ++k)
        TextHistory[size_t(k)]->setText(boxes[size_t(k)]);
    return ok;
}

void HistoryPage::cmmUpdateHistory_Click(int index)
{
    // Index 0 stores the typed draw; indexes 1 and 2 download by the same path, with today's date.
    Prompter &ask = Seams::prompter();
    setHistoryButtonsEnabled(false);
    try {
        if (index == 0) {
            if (!checkInputHistory()) {
                ask.message(QStringLiteral("输入有误或不完整,请核对后重新输入!"), PromptIcon::Critical);
                // A bad entry slides the entry frame back into view so it can be corrected.
                TimerHuadong.start();
            } else {
                std::array<int, 5> numbers{};
                // Box values are rounded to the nearest integer, and so is the issue.
                for (int k = 1; k <= 5; ++k)
                    numbers[size_t(k - 1)] = int(std::nearbyint(DrawEntry::boxValue(TextHistory[size_t(k)]->text())));
                const qint32 issue = qint32(std::nearbyint(DrawEntry::boxValue(TextHistory[0]->text())));
                // A draw that is not stored keeps its boxes and says why.
                m_editor->saveHistoryRecord(issue, IssueQueries::getToday(), numbers, true);
                // A stored draw moves box 0 on to the next issue and clears the numbers for the
                // next entry.
                TextHistory[0]->setText(QString::number(IssueQueries().getUpcomingQiHao()));
                for (int k = 1; k <= 5; ++k)
                    TextHistory[size_t(k)]->clear();
            }
        } else {
            selectTorD(0);
            IssueQueries q;
            // The indicator range must end no lower than the issue two places before the latest
            // stored one.
            const qint32 from = q.getPrevQiHao(q.getMaxQiHao(), 2);
            if (m_downloader->downloadHistory(IssueQueries::getToday(), true, from))
                TextHistory[0]->setText(QString::number(q.getUpcomingQiHao()));
            // After the download the chart view is chosen and the distribution is rebuilt up to
            // the latest issue stored by then.
            selectTorD(1);
            m_services.buildHaoMaFenBu(q.getMaxQiHao(), false);
        }
    } catch (const AppError &e) {
        ask.message(e.text());
        setHistoryButtonsEnabled(true);
        m_services.showStatusBar();
        return;
    }
    // Only a run without AppError refreshes the omission choices and view and hides the page's
    // progress bar; the error path only turns the buttons on and updates the status bar.
    m_services.loadCombo_QSofYLFX();
    m_services.showYLFX();
    setHistoryButtonsEnabled(true);
    ProgressBar_TuBiao->hide();
    m_services.showStatusBar();
}

void HistoryPage::cmm_scls_Click()
{
    ButtonsOff off(*this);
    Prompter &ask = Seams::prompter();
    try {
        IssueQueries q;
        const qint32 latest = q.getMaxQiHao();
        const QString answer =
            ask.input(QStringLiteral("您要删除哪期的记录？"), QStringLiteral("请输入期号"), QString::number(latest));
        const qint64 issue = DrawLineRule::leadingNumber(QStringLiteral("0") + answer);
        // A number of 0 or less leaves without a message.
        if (issue <= 0)
            return;
        // An issue beyond the qint32 range is treated like one that is not stored: the failure is
        // said and nothing is deleted.
        if (issue > std::numeric_limits<qint32>::max() || !HistoryStore().hasIssue(qint32(issue))) {
            ask.message(QStringLiteral("无法完成，历史记录表格中没有该期记录！"), PromptIcon::None, PromptButtons::Ok,
                        QStringLiteral("删除失败"));
            return;
        }
        m_editor->deleteDraw(qint32(issue));
        // The data view reloads and says the deletion is done; the chart view is rebuilt without a
        // message.
        if (tableViewSelected()) {
            setupHistoryGrid();
            ask.message(QStringLiteral("删除完成！"), PromptIcon::Information);
        } else {
            m_services.buildHaoMaFenBu(q.getMaxQiHao(), false);
        }
        m_services.loadCombo_QSofYLFX();
        m_services.showYLFX();
        m_services.showStatusBar();
    } catch (const AppError &e) {
        ask.message(e.text(), PromptIcon::Critical);
    }
}

void HistoryPage::newBtnHistory_Click(int index)
{
    ButtonsOff off(*this);
    Prompter &ask = Seams::prompter();
    // Key 7 opens the chooser: a failure to load the types is shown, and layoutPage places the
    // chooser over its button before it appears.
    if (index == 7) {
        try {
            loadCaiPiaoLeiXing();
        } catch (const AppError &e) {
            ask.message(e.text(), PromptIcon::Critical);
        }
        layoutPage();
        fraCaizongTip->show();
        fraCaizongTip->raise();
        return;
    }
    try {
        if (index == 3) {
            // Clearing asks first, and pending events are handled after the delete, before the
            // grid reopens.
            if (ask.message(QStringLiteral("确定要清空所有的历史记录吗？"), PromptIcon::Question, PromptButtons::YesNo) ==
                PromptAnswer::Yes) {
                deleteAllHistory();
                Seams::events().pumpNow();
                reopenHistoryGrid();
            }
        } else if (index == 99) {
            // An empty history is not asked about; otherwise a yes clears it before the import.
            if (getHistoryCount() > 0 &&
                ask.message(QStringLiteral("原有的历史数据是否要清空？"), PromptIcon::Question, PromptButtons::YesNo) ==
                    PromptAnswer::Yes) {
                deleteAllHistory();
                Seams::events().pumpNow();
                reopenHistoryGrid();
            }
            // A cancelled dialog (empty path) imports nothing, but the grid still reopens.
            const QString path = showFileDialog(QStringLiteral("open"), kImportTitle, QStringLiteral("txt"),
                                                QStringLiteral("文本文件"), QString());
            if (!path.isEmpty())
                m_textFiles->importHistoryText(path, true);
            reopenHistoryGrid();
        }
        // Keys 3 and 99 end with the view refreshed, tip included.
        refreshHistoryView(true);
    } catch (const AppError &) {
        // The Part's handler leaves quietly; the buttons come back on.
    }
}

void HistoryPage::TimerHuadong_Timer()
{
    // Each 10-ms tick moves the frame 500 twips right, clamped at 0, and the tick after that stops
    // the timer: at 96 dpi, starting from -360 px, 11 steps of 33 px reach 0. The chooser follows
    // sideways and keeps its height.
    int x = FrameHkaijian->x();
    if (x < 0) {
        x += twips(500);
        if (x > 0)
            x = 0;
        FrameHkaijian->move(x, FrameHkaijian->y());
    } else {
        TimerHuadong.stop();
    }
    QPushButton *chooser = newBtnHistory[7];
    fraCaizongTip->move(FrameHkaijian->x() + chooser->x() + chooser->width() / 2 - fraCaizongTip->width() / 2,
                        fraCaizongTip->y());
}

void HistoryPage::cmm_Daocu_Click()
{
    // The entry frame is disabled along with the buttons for the export.
    setHistoryButtonsEnabled(false);
    FrameHkaijian->setEnabled(false);
    try {
        const QString name = HistoryTextFiles::exportFileName();
        // Only a positive result from the export has the written file's text shown in a window.
        if (m_textFiles->exportHistoryText(name) > 0)
            TextWindow::showTextInNotepad(TextHelpers::readFileText(m_textFiles->exportPath(name)), window());
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
    FrameHkaijian->setEnabled(true);
    setHistoryButtonsEnabled(true);
}
