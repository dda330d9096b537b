#include "bets/ui/BetsPage.h"

#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/DrawnBallDelegate.h"
#include "bets/ui/JiXuanWindow.h"
#include "filter/BetGridModel.h"
#include "store/AppState.h"
#include "store/MemoryRelease.h"
#include "store/ui/TextWindow.h"
#include "widgets/Controls.h"
#include "widgets/DialogRunner.h"
#include "widgets/IssueWidth.h"
#include "widgets/MainServices.h"
#include "widgets/StopButtons.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <functional>

using Controls::name;
using Controls::named;

namespace {
// The row height of the grid once it shows balls.
constexpr double kBallRowTwips = 405;
}  // namespace

// A list of so many empty rows: what the grid's row header counts while it
// grows.
class BetsPage::RowCount : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    void setRows(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

private:
    int m_rows = 0;
};

namespace {
// The bet grid. While its row header grows a slice at a time, a scroll leaves
// the header where it stands: placing it looks over every row it has so far,
// and the thumb would pay for that look at each step. The grid places it
// where the bar stands as the grown header is bound (it paints nothing
// meanwhile).
class BetGridView : public QTableView {
public:
    using QTableView::QTableView;
    std::function<bool()> headerGrowing;

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        if (dy != 0 && headerGrowing && headerGrowing())
            dy = 0;
        QTableView::scrollContentsBy(dx, dy);
    }
};
}  // namespace

BetsPage::BetsPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services),
      // The bar comes before the busy displays that drive it.
      m_bar(named(new QProgressBar(this), QStringLiteral("ProgressBar_TouZu_Busy"))),
      m_run(state, m_log, m_stopBusy),
      m_flow(state, *this, m_log, m_run)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 2));
    // The run and the workflow tell what they did to the list: the grid
    // follows, and the window hears when a rewrite begins and ends.
    connect(&m_run, &FilterRun::betListChanged, this, &BetsPage::refreshGrid_RZ);
    connect(&m_flow, &BetWorkflow::betListChanged, this, &BetsPage::refreshGrid_RZ);
    connect(&m_run, &FilterRun::betListWriting, this, &BetsPage::betListWriting);
    connect(&m_flow, &BetWorkflow::betListWriting, this, &BetsPage::betListWriting);
    // The expansion counts the picks: the pick tip follows, and the
    // number-pick page comes into view when there is nothing to expand.
    connect(&m_run, &FilterRun::pickTipChanged, this,
            [this](const QString &tip) { m_services.setChoseNumberTipText(tip); });
    connect(&m_run, &FilterRun::picksWanted, this, [this] {
        m_services.selectTopTab(2);
        m_services.selectConditionTab(1);
    });
    m_model = new BetGridModel(this);
    // A jump of the scroll thumb into millions of rows shows the rows once
    // they can be sought, instead of holding the window for them.
    m_model->setDeferFarWindows(true);
    auto *grid = new BetGridView(this);
    grid->headerGrowing = [this] { return rowHeaderGrowing(); };
    m_grid = named(grid, QStringLiteral("TDBGrid_RZ"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The eight visible columns share the grid's width; the issue column
    // keeps the room of the widest issue.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(BetGridModel::QiHao, QHeaderView::Fixed);
    m_grid->setColumnWidth(BetGridModel::QiHao, IssueWidth::cellPx(m_grid));
    for (int c = 0; c < BetGridModel::kColumns; ++c)
        m_grid->setColumnHidden(c, BetGridModel::isHiddenColumn(c));
    m_balls = new DrawnBallDelegate(BetGridModel::QiHao, this);
    m_balls->setState(&m_state);  // each number in its chosen colour
    for (int k = 0; k < 5; ++k)
        m_grid->setItemDelegateForColumn(BetGridModel::HaoMa1 + k, m_balls);
    m_headerRows = new RowCount(this);
    m_headerGrowth.setSingleShot(true);
    connect(&m_headerGrowth, &QTimer::timeout, this, &BetsPage::growRowHeader);
    connect(m_model, &BetGridModel::rowCountChanging, this, &BetsPage::startRowHeaderGrowth);

    m_logBox = named(new QPlainTextEdit(this), QStringLiteral("TextChaoZuoTip"));
    m_logBox->setReadOnly(true);
    m_logBox->setUndoRedoEnabled(false);
    // Every change of the log leaves its newest entry in view: a run's last
    // line ("全部过滤缩水完成" and the like) is what the user waits for. While
    // the busy display is up the box follows the log at the displays' pace (a
    // run writes two entries a step); it shows the last text when the display goes.
    connect(&m_log, &OperationLog::changed, this, [this] {
        m_logWaiting = true;
        if (!m_busyShown || m_logPace.due())
            showLog();
    });
    connect(&m_log, &OperationLog::showNowRequested, this, [this] {
        if (m_logWaiting)
            showLog();
    });
    connect(&m_log, &OperationLog::caretToEndRequested, this, [this] {
        if (!m_logWaiting)
            showLatestEntry();
    });

    m_strip = named(new QWidget(this), QStringLiteral("Pic_subTouZhu"));
    const struct {
        const char *caption;
        const char *tip;
    } buttons[] = {
        {"第一步：初始化", "第一步：展开所选号码的全部组合"},
        {"第二步：过滤缩水", "第二步：按照设定的条件过滤"},
        {"精选号码", nullptr},
        {"导出", nullptr},
        {"导入", nullptr},
        {"删除", nullptr},
        {"开奖核对", nullptr},
    };
    for (int i = 0; i < 7; ++i) {
        auto *b = named(new QPushButton(QString::fromUtf8(buttons[i].caption), m_strip),
                        name(QStringLiteral("cmmTouZhu"), i));
        if (buttons[i].tip)
            b->setToolTip(QString::fromUtf8(buttons[i].tip));
        connect(b, &QPushButton::clicked, this, [this, i] { cmmTouZhu_Click(i); });
        m_buttons << b;
    }

    m_bar->setTextVisible(false);
    m_bar->setVisible(false);
    m_stop = named(new QPushButton(QStringLiteral("停 止"), this), QStringLiteral("cmm_stop"));
    m_stop->setVisible(false);
    // The stop button only raises the one stop flag, AppState::UserStop, that
    // the running operation reads.
    connect(m_stop, &QPushButton::pressed, this, [this] { m_run.cmm_stop_setUserStop(); });
    StopButtons::mark(m_stop);
}

BetsPage::~BetsPage() = default;

void BetsPage::cmmTouZhu_Click(int index) { m_flow.cmmTouZhu_Click(index); }

void BetsPage::refreshGrid_RZ(std::optional<int> knownRows)
{
    const int before = m_model->rowCount();
    m_model->refresh(knownRows);
    if (rowHeaderGrowing()) {
        // A list back within the rows the growing header has binds it at
        // once; else the header has the first row now, the one the grid
        // stands on below.
        if (m_grid->verticalHeader()->count() >= m_model->rowCount())
            growRowHeader();
        else if (m_grid->verticalHeader()->count() == 0)
            m_headerRows->setRows(1);
    }
    m_headerHeld = std::max(m_headerHeld, m_grid->verticalHeader()->count());
    // Rows came or went (an import, a list deleted, a run, keeping the
    // best): what reading, writing and deleting them took is given back to
    // the system, at the next turn of the events (the box of the operation
    // goes first). A visit of the page, which changed nothing, leaves it.
    if (m_model->rowCount() != before)
        MemoryRelease::giveBackSoon();
    // A grid bound anew stands on its first row; the workflow offers that
    // row's issue (the reset of the model left no current row).
    if (m_model->rowCount() > 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(0, BetGridModel::QiHao), QItemSelectionModel::NoUpdate);
}

bool BetsPage::rowHeaderGrowing() const { return m_grid->verticalHeader()->model() == m_headerRows; }

void BetsPage::startRowHeaderGrowth(int rows)
{
    // Already growing: it goes on towards the new count.
    if (rowHeaderGrowing())
        return;
    QHeaderView *header = m_grid->verticalHeader();
    if (rows - std::max(header->count(), m_headerHeld) <= m_rowHeaderSlice)
        return;
    // The stand-in starts with the rows the header has, so that binding the
    // header to it changes none.
    m_headerRows->setRows(header->count());
    m_grid->setUpdatesEnabled(false);
    header->setModel(m_headerRows);
    m_headerGrowth.start(0);
}

void BetsPage::growRowHeader()
{
    if (!rowHeaderGrowing())
        return;
    QHeaderView *header = m_grid->verticalHeader();
    const int target = m_model->rowCount();
    const int has = header->count();
    int next = target;
    if (has < target) {
        // Rows up to the most it held cost no new memory: they come with the
        // next slice. Each turn makes a slice of new items at most; a turn
        // whose items outgrow their block also copies them into one twice as
        // large (a few megabytes), never the whole list's items at once.
        const int held = std::max(has, m_headerHeld);
        next = std::min(held + m_rowHeaderSlice, target);
    }
    if (next != has)
        m_headerRows->setRows(next);
    m_headerHeld = std::max(m_headerHeld, next);
    // A header that grew may have had its items moved into a larger block
    // on the way, and the system hands such pages over anew at their first
    // look, which can cost far more than the look: the first paint, which
    // reads every item, would pay for all of them at once. So they are
    // looked at a page at a time, a few thousand pages a turn, before the
    // header is bound; a header cut back is bound at once.
    if (next > has)
        m_headerWarm = 0;
    else if (next < has)
        m_headerWarm = -1;
    if (next < target) {
        m_headerGrowth.start(0);
        return;
    }
    if (m_headerWarm >= 0 && m_headerWarm < next) {
        // An item is 8 bytes: a look at every 256th touches every page.
        const int to = std::min(next, m_headerWarm + kRowHeaderWarmRows);
        for (int row = m_headerWarm; row < to; row += 256)
            header->sectionSize(row);
        m_headerWarm = to;
        if (to < next) {
            m_headerGrowth.start(0);
            return;
        }
    }
    m_headerWarm = -1;
    m_headerGrowth.stop();
    // As many rows as the list: binding it changes none. The header follows
    // the grid's selection again, as the grid set it up.
    QItemSelectionModel *stillIn = header->selectionModel();
    header->setModel(m_model);
    QItemSelectionModel *ownOne = header->selectionModel();
    header->setSelectionModel(m_grid->selectionModel());
    for (QItemSelectionModel *left : {stillIn, ownOne})
        if (left && left != m_grid->selectionModel() && left->parent() == header)
            left->deleteLater();
    m_grid->setUpdatesEnabled(true);
    // The header's items moved to a larger block on the way: the one they
    // left is given back too.
    MemoryRelease::giveBackSoon();
}

void BetsPage::finishRowHeaderGrowth()
{
    while (rowHeaderGrowing())
        growRowHeader();
}

// Owned by the main window: it stands over it and goes with it.
void BetsPage::cmm_jixuan_Click() { JiXuanWindow::cmm_jixuan_Click(window()); }

QString BetsPage::currentGridIssueText()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return QString();
    const QVariant issue = m_model->value(current.row(), BetGridModel::QiHao);
    return issue.isValid() ? issue.toString() : QString();
}

void BetsPage::showDrawnBalls(qint32 issue, const std::array<bool, 12> &drawn)
{
    m_balls->setDrawn(issue, drawn);
    // The header sizes every row anew when its default changes, one at a
    // time: with millions of rows a long pause. So only a height that
    // differs is set, and while the grid shows no rows (the header then
    // has none); the rows come back with the new height, the current one
    // with them.
    finishRowHeaderGrowth();
    QHeaderView *rows = m_grid->verticalHeader();
    if (const int height = Controls::twipsToPxY(m_grid, kBallRowTwips); rows->defaultSectionSize() != height) {
        const int current = m_grid->currentIndex().row();
        m_model->withoutRows([rows, height] {
            const QSignalBlocker quiet(rows);
            rows->setDefaultSectionSize(height);
        });
        if (current >= 0 && current < m_model->rowCount())
            m_grid->selectionModel()->setCurrentIndex(m_model->index(current, BetGridModel::QiHao),
                                                      QItemSelectionModel::NoUpdate);
        rows->viewport()->update();
    }
    m_grid->viewport()->update();
}

std::optional<BetExportOptions> BetsPage::askExportOptions(qint32 offered)
{
    BetExportDialog dialog(window());
    dialog.offerIssue(offered);
    return DialogRunner::exec(dialog) == QDialog::Accepted ? dialog.options() : std::nullopt;
}

std::optional<BetImportOptions> BetsPage::askImportOptions()
{
    BetImportDialog dialog(window());
    return DialogRunner::exec(dialog) == QDialog::Accepted ? dialog.options() : std::nullopt;
}

void BetsPage::showExportedFile(const QString &path) { TextWindow::showFileInNotepad(path, window()); }

void BetsPage::setButtonsEnabled(bool enabled)
{
    m_actionRunning = !enabled;
    updateStrip();
}

void BetsPage::updateStrip() { m_strip->setEnabled(!m_actionRunning && !m_busyShown); }

void BetsPage::showLog()
{
    m_logWaiting = false;
    // Only what changed is replaced: the log grows with every step, and
    // setting the whole text would lay every line out again each time.
    const QString text = QString(m_log.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const auto differ = std::mismatch(m_logShown.cbegin(), m_logShown.cend(), text.cbegin(), text.cend());
    int same = int(differ.first - m_logShown.cbegin());
    if (same > 0 && text.at(same - 1).isHighSurrogate())
        --same;
    QTextCursor edit(m_logBox->document());
    edit.setPosition(same);
    edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    edit.insertText(text.mid(same));
    m_logShown = text;
    showLatestEntry();
}

void BetsPage::showLatestEntry()
{
    QTextCursor c = m_logBox->textCursor();
    c.movePosition(QTextCursor::End);
    m_logBox->setTextCursor(c);
    m_logBox->ensureCursorVisible();
    m_logBox->verticalScrollBar()->setValue(m_logBox->verticalScrollBar()->maximum());
}

BetsPage::Bar::Bar(BetsPage &page, bool withStop)
    : m_page(page), m_withStop(withStop), m_bar(*page.m_bar, {}, &page.m_state.UserStop)
{
}

void BetsPage::Bar::start(int maximum)
{
    m_bar.start(maximum);
    // The log box, like the bar, shows the run's first change an interval
    // after the display came up.
    if (!m_page.m_busyShown)
        m_page.m_logPace.restart();
    m_page.m_busyShown = true;
    if (m_withStop) {
        m_page.m_stop->show();
        Controls::raiseIfCovered(*m_page.m_stop);
    }
    m_page.updateStrip();
}

void BetsPage::Bar::finish()
{
    m_bar.finish();
    if (m_withStop)
        m_page.m_stop->hide();
    m_page.m_busyShown = false;
    if (m_page.m_logWaiting)
        m_page.showLog();
    m_page.updateStrip();
}
