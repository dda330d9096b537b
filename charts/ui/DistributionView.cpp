/*
 * Builds and shows the number-distribution grid and keeps the floating output panel clear of its
 * pick row. A rebuild request goes through m_fold to build, which fills DistributionModel from
 * NumberDistribution, formats the columns, scrolls to the last row and places the panel.
 * DistributionDelegate paints cells of columns 1 to kNumbers as balls or pick marks. A left or
 * right press on a cell reaches TDBGrid_FenBu_pickNumberByMouse through the grid's cellPressed
 * signal; it stores the pick and updates one cell in place. While the panel is shown, resizes of
 * the view or the grid's viewport and changes of the scroll range call fitOutputPanel again.
 */
#include "charts/ui/DistributionView.h"

#include "charts/ui/DistributionOutputPanel.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "widgets/BallDelegate.h"
#include "widgets/BallPictures.h"
#include "widgets/Controls.h"
#include "widgets/IssueWidth.h"
#include "widgets/MainServices.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Number columns run from 1 to kNumbers; setCell rejects other columns, data gives no text past
// them, and formatGrid hides them.
constexpr int kNumbers = 11;
const QColor kIssueBackground(255, 255, 192);
const QColor kCountText(128, 128, 128);

// Designed sizes, in twips.
constexpr double kIssueWidth = 1000;
constexpr double kNumberWidth = 900;
constexpr double kBallHeight = 330;
constexpr double kPanelTopOffset = 350;

// Shown by build at most once per view, and only after a table was built.
const QString kTip = QStringLiteral("提示：在此图表模式下你可以方便的选取号码,只要在最下边一行的号码对应的位置上点一下鼠标。") +
                     QStringLiteral("\r\n\r\n") +
                     QStringLiteral("[点击鼠标左键可以把号码设为“拖码”，点击右键可以把号码设为“胆码”，再次点击可取消选取]") +
                     QStringLiteral("\r\n\r\n");

// Each number column shows the letter of its own number as the number's
// ball, "*" and "+" as the pick marks, anything else as grey text.
class DistributionDelegate : public BallDelegate {
public:
    DistributionDelegate(const AppState &state, QObject *parent) : BallDelegate(parent) { setState(&state); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int column = index.column();
        const QString text = index.data().toString();
        // Only the number columns can show a ball or a mark; the issue column and any other text
        // keep the standard painting.
        enum { Text, Ball, Drag, Bank } shown = Text;
        if (column >= 1 && column <= kNumbers) {
            if (text == NumberDistribution::hitLetter(column))
                shown = Ball;
            else if (text == QLatin1String("*"))
                shown = Drag;
            else if (text == QLatin1String("+"))
                shown = Bank;
        }
        if (shown == Text) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The picture goes one pixel inside the cell's edges, over the cell painted without its
        // text.
        paintEmptyCell(painter, option, index);
        const QRectF cell = QRectF(option.rect).adjusted(1, 1, -1, -1);
        if (shown == Ball) {
            BallPictures::paintChosenBall(*painter, cell, colours(), column);
        } else {
            // The mark at its designed size, smaller only when the cell is.
            const QSizeF size = QSizeF(BallPictures::kMarkSize).scaled(cell.size(), Qt::KeepAspectRatio);
            // For example, a mark designed 20 by 20 in a 30 by 16 cell scales to 16 by 16; in a 40
            // by 40 cell, scaled would give 40 by 40 and the min keeps it at 20 by 20.
            const QSizeF shownSize(std::min(size.width(), qreal(BallPictures::kMarkSize.width())),
                                   std::min(size.height(), qreal(BallPictures::kMarkSize.height())));
            // Centres the mark in the inset cell.
            const QRectF box(cell.center().x() - shownSize.width() / 2, cell.center().y() - shownSize.height() / 2,
                             shownSize.width(), shownSize.height());
            BallPictures::paintMark(*painter, box, shown == Drag ? BallPictures::Mark::Drag : BallPictures::Mark::Bank);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Model

void DistributionModel::setRows(std::vector<DistributionRow> rows)
{
    // A reset lets attached views drop every cached row, index and selection at once.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void DistributionModel::setCell(int row, int column, const QString &text)
{
    // Out-of-range rows and columns outside 1..kNumbers are ignored, so the issue column never
    // changes here.
    if (row < 0 || row >= rowCount() || column < 1 || column > kNumbers)
        return;
    // cells is indexed by the column number itself; column 0 shows row.issue instead.
    m_rows[size_t(row)].cells[size_t(column)] = text;
    const QModelIndex i = index(row, column);
    // Signals only the one cell, so only it repaints.
    emit dataChanged(i, i);
}

qint32 DistributionModel::issueAt(int row) const
{
    // An out-of-range row gives issue 0.
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].issue : 0;
}

// A flat table: valid parents have no children.
int DistributionModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DistributionModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant DistributionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const DistributionRow &row = m_rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The issue column shows the issue number as a number, not from cells.
        if (column == 0)
            return row.issue;
        if (column <= kNumbers)
            return row.cells[size_t(column)];
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // Every column from 1 gets grey text; cells showing a ball or mark are painted by the
        // delegate instead.
        if (column >= 1)
            return kCountText;
        return QVariant();
    case Qt::BackgroundRole:
        if (column == 0)
            return kIssueBackground;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DistributionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other orientations and roles keep the default; the vertical header is hidden anyway.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The table's own column names.
    return section == 0 ? QStringLiteral("期号") : NumberDistribution::column(section);
}

Qt::ItemFlags DistributionModel::flags(const QModelIndex &index) const
{
    // Read-only: the pick row changes only through its clicks.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------
// Grid

DistributionGrid::DistributionGrid(QWidget *parent) : QTableView(parent)
{
    // No editing, one cell at a time.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The issue column tells the rows apart.
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

// A left or right press on a cell makes it current and emits cellPressed without the table's own
// press handling; other buttons, and presses outside cells, get the standard behaviour.
void DistributionGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        setCurrentIndex(index);
        emit cellPressed(index, event->button());
        return;
    }
    QTableView::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// View

DistributionView::DistributionView(AppState &state, MainServices &services, Progress &progress, QWidget *placeholder)
    : QWidget(placeholder), m_state(state), m_services(services), m_progress(progress), m_placeholder(placeholder)
{
    setObjectName(QStringLiteral("DistributionView"));
    // A layout is made only when the placeholder has none, with no margins so the view fills it.
    if (!placeholder->layout()) {
        auto *outer = new QVBoxLayout(placeholder);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    placeholder->layout()->addWidget(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new DistributionModel(this);
    m_grid = new DistributionGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid_FenBu_Grid"));
    m_grid->setModel(m_model);
    m_delegate = new DistributionDelegate(state, this);
    m_grid->setItemDelegate(m_delegate);
    layout->addWidget(m_grid);
    // Hidden until build has a table to show.
    m_grid->hide();
    connect(m_grid, &DistributionGrid::cellPressed, this, [this](const QModelIndex &index, Qt::MouseButton button) {
        TDBGrid_FenBu_pickNumberByMouse(index.row(), index.column(), button);
    });

    // The panel is a child outside the layout, so it floats wherever fitOutputPanel moves it.
    m_panel = new DistributionOutputPanel(state, services, this);
    m_panel->hide();
    // Resizes of the view itself also reach eventFilter.
    installEventFilter(this);
    // The pick row moves with the grid's viewport and its scroll range.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_panel->isVisible())
            fitOutputPanel();
    });
}

// Horizontal twips; heights use twipsToPxY.
int DistributionView::twips(double value) const { return Controls::twipsToPxX(this, value); }

bool DistributionView::eventFilter(QObject *watched, QEvent *event)
{
    // A panel on show keeps its place over the grid's corner as the grid resizes.
    if ((watched == this || watched == m_grid->viewport()) && event->type() == QEvent::Resize && m_panel->isVisible())
        fitOutputPanel();
    return QWidget::eventFilter(watched, event);
}

void DistributionView::buildHaoMaFenBu(qint32 lastIssue, bool showTip)
{
    // build runs with the request as m_fold hands it over.
    m_fold.request({lastIssue, showTip}, [this](const RebuildFold::Request &r) { build(r); });
}

void DistributionView::build(const RebuildFold::Request &request)
{
    // Hidden first, so a rejected, empty or failed rebuild leaves it hidden; an issue below 1
    // returns without touching the model or showing the tip.
    m_grid->hide();
    if (request.lastIssue < 1)
        return;
    try {
        NumberDistribution table(m_state);
        const int window = NumberDistribution::windowSize(m_services.historyLatest100Chosen());
        NumberDistribution::Result result = table.rebuild(request.lastIssue, window, m_progress);
        // Any outcome but Built empties the model and returns before the tip.
        if (result.outcome != NumberDistribution::Outcome::Built) {
            m_model->clear();
            return;
        }
        m_model->setRows(std::move(result.rows));
        formatGrid();
        m_grid->show();
        // The latest draws and the pick row in view, the pick row current.
        const QModelIndex pickRow = m_model->index(m_model->rowCount() - 1, 0);
        m_grid->setCurrentIndex(pickRow);
        m_grid->scrollToBottom();
        // Placed after formatGrid set the row heights, since pickRowBand measures them.
        placeOutputPanel();
    } catch (const AppError &e) {
        // The grid stays hidden and no tip is shown.
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
        return;
    }
    // m_tipsShown makes the tip a one-time message for this view.
    if (request.showTip && m_tipsShown == 0) {
        ++m_tipsShown;
        Seams::prompter().message(kTip, PromptIcon::Information);
    }
}

void DistributionView::formatGrid()
{
    // Columns 12 to 15 never hold anything and stay hidden.
    for (int c = 0; c < DistributionModel::kColumns; ++c)
        m_grid->setColumnHidden(c, c > kNumbers);
    m_grid->setColumnWidth(0, IssueWidth::columnPx(m_grid, twips(kIssueWidth)));
    for (int c = 1; c <= kNumbers; ++c)
        m_grid->setColumnWidth(c, twips(kNumberWidth));
    // 1.1 times the ball's height.
    m_grid->verticalHeader()->setDefaultSectionSize(Controls::twipsToPxY(this, std::nearbyint(1.1 * kBallHeight)));
}

void DistributionView::placeOutputPanel()
{
    // Sized and placed before it appears, so it is never shown at a stale place.
    fitOutputPanel();
    m_panel->show();
    // Raised above the grid, which was shown after the panel was made.
    m_panel->raise();
}

QRect DistributionView::pickRowBand() const
{
    // No rows means no band; fitOutputPanel then uses the designed place.
    const int last = m_model->rowCount() - 1;
    if (last < 0)
        return QRect();
    // At the end of its scroll range the grid shows its last row flush with
    // the viewport's bottom (when the rows overflow it at all).
    const QHeaderView *rows = m_grid->verticalHeader();
    // For example, 60 rows of 20 px need 1200 px; in a 500 px viewport the overflow is 700, so the
    // last row at section position 1180 stands at 480, flush with the bottom. When the rows fit,
    // overflow is 0 and the row stands where it is laid out.
    const int overflow = std::max(0, rows->length() - m_grid->viewport()->height());
    // mapTo puts the viewport's top in this view's coordinates, below the grid's header.
    const int top = m_grid->viewport()->mapTo(this, QPoint(0, 0)).y() + rows->sectionPosition(last) - overflow;
    return QRect(0, top, width(), rows->sectionSize(last));
}

void DistributionView::fitOutputPanel()
{
    const int designed = Controls::twipsToPxY(this, DistributionOutputPanel::kHeight);
    const int gridTop = m_grid->y();
    // One past the grid's last pixel row.
    const int gridBottom = m_grid->geometry().bottom() + 1;
    const QRect pick = pickRowBand();
    // The designed place is below the grid's top by an offset. The panel
    // never covers the pick row: it moves up, stands below the row when there
    // is more room there (a short history), or is made shorter.
    int top = gridTop + Controls::twipsToPxY(this, kPanelTopOffset);
    int room = gridBottom - top;
    if (!pick.isEmpty()) {
        const int above = pick.top() - gridTop;
        const int below = gridBottom - (pick.bottom() + 1);
        // The panel goes above the pick row when there is room for its designed height there, or
        // at least as much as below. With the grid 0 to 600, a pick row at 100 to 120 and 400 px
        // designed, above is 100 and below is 480: min is 400, so the panel stands below the row
        // with 480 px of room.
        if (above >= std::min(designed, below)) {
            // Moves up from the designed place only as far as needed to end at the pick row, never
            // above the grid's top.
            top = std::max(gridTop, std::min(top, pick.top() - designed));
            room = pick.top() - top;
        } else {
            top = pick.bottom() + 1;
            room = below;
        }
    }
    // At least 1 px even when there is no room left.
    m_panel->fitHeight(std::max(1, room));
    // A hidden first number column counts at its designed width.
    const int column1 = m_grid->isColumnHidden(1) ? twips(kNumberWidth) : m_grid->columnWidth(1);
    // The panel's right edge stands three quarters of a number column in from the grid's right
    // edge, and never left of the view.
    const int left = m_grid->x() + m_grid->width() - m_panel->width() - int(std::nearbyint(0.75 * column1));
    m_panel->move(std::max(0, left), top);
}

void DistributionView::TDBGrid_FenBu_pickNumberByMouse(int row, int column, Qt::MouseButton button)
{
    try {
        NumberDistribution table(m_state);
        // The left button passes true; the clicked row's issue goes with the column. With no
        // change, the model and the other pages are left as they were.
        const auto change = table.pickNumberByMouse(column, m_model->issueAt(row), button == Qt::LeftButton);
        if (change) {
            // The pick tip and the buttons of the number-pick page show the new pick.
            m_services.showChoseNumberTip();
            m_services.refreshPickButtons();
            // Updates the cell the change names, with the text it gives.
            m_model->setCell(row, change->column, change->cell);
        }
    } catch (const AppError &e) {
        // On an error, the model and the other pages are not updated.
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
    }
}
