/*
 * Shows the history table as two side-by-side views of one model, split like a grid. The left part
 * holds the issue and ball columns and the record selector; the right part holds the indicator
 * columns. Both parts share one selection model and move their vertical scroll bars together, so
 * their rows stay level. Each part has its own FilterHeader with an edit for every model column,
 * but a column is shown in one part only, so headerOf picks the part whose edit reads or takes its
 * filter text.
 */
#include "store/ui/HistoryGrid.h"

#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/ui/FilterHeader.h"
#include "widgets/BallDelegate.h"
#include "widgets/Controls.h"
#include "widgets/IssueWidth.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVector>

namespace {

// Columns by position in 历史记录.
constexpr int kIssue = 0;
// Columns kFirstBall..kLastBall are drawn by the ball delegate on a white background; columns up
// to kLastLeft belong to the left part, and every later one belongs to the right part.
constexpr int kFirstBall = 2;
constexpr int kLastBall = 6;
constexpr int kLastLeft = 6;
// Columns kFirstExtra..kLastColumn are hidden in both parts by applyHistoryLayout.
constexpr int kFirstExtra = 37;  // 自定义组1 .. 已完成
constexpr int kLastColumn = 49;

void setupView(QTableView *v)
{
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    v->setCornerButtonEnabled(false);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(24);
}

}  // namespace

HistoryGrid::HistoryGrid(HistoryTableModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_left(new QTableView(this)), m_right(new QTableView(this))
{
    setObjectName(QStringLiteral("TDBGridHistory"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_left);
    layout->addWidget(m_right, 1);

    for (QTableView *v : {m_left, m_right}) {
        setupView(v);
        auto *header = new FilterHeader(v);
        v->setHorizontalHeader(header);
        v->setModel(model);
        // Both headers get an edit for every column; adjustPositions keeps the edit of a column
        // hidden in this part out of sight.
        header->generateFilters(model->columnCount());
        // Changes made while clearFilters runs are not reported, so clearing all edits raises no
        // filterEdited per edit.
        connect(header, &FilterHeader::filterChanged, this, [this] {
            if (!m_clearing)
                emit filterEdited();
        });
        v->installEventFilter(this);
    }
    m_leftHeader = static_cast<FilterHeader *>(m_left->horizontalHeader());
    m_rightHeader = static_cast<FilterHeader *>(m_right->horizontalHeader());

    // One selection, one vertical position.
    m_right->setSelectionModel(m_left->selectionModel());
    // Only the left part shows row headers; with the selection shared, the right part needs none.
    m_right->verticalHeader()->hide();
    // The record selector: a narrow column of row headers that selects the whole draw.
    m_left->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // At least 12 pixels wide, whatever the twips conversion gives.
    m_left->verticalHeader()->setFixedWidth(std::max(12, twips(240)));
    m_left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both parts keep a horizontal scroll bar, as the splits of a grid do, so
    // their rows stand level and their vertical ranges are the same.
    m_left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each bar follows the other; the loop stops because setting a bar to the value it already has
    // emits no valueChanged.
    connect(m_right->verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_left->verticalScrollBar(), &QScrollBar::valueChanged, m_right->verticalScrollBar(), &QScrollBar::setValue);
    m_right->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_balls = new BallDelegate(this);
    for (int c = kFirstBall; c <= kLastBall; ++c)
        m_left->setItemDelegateForColumn(c, m_balls);

    m_model->setColumnBackground(kIssue, QColor(255, 255, 192));
    for (int c = kFirstBall; c <= kLastBall; ++c)
        m_model->setColumnBackground(c, QColor(255, 255, 255));
}

int HistoryGrid::twips(int value) const { return Controls::twipsToPxX(this, value); }

void HistoryGrid::applyHistoryLayout()
{
    const QStringList &names = HistoryStore::columnNames();
    auto col = [&](const char *name) { return int(names.indexOf(QString::fromUtf8(name))); };

    QVector<bool> hidden(names.size(), false);
    for (const char *name : {"已完成", "总期号", "遗漏数据", "开奖日期", "间距七", "间距九", "间距十一", "间距十二", "遗漏值总和"})
        hidden[col(name)] = true;
    for (int c = kFirstExtra; c <= kLastColumn; ++c)
        hidden[c] = true;

    // Left part: the issue and the balls; right part: the indicators.
    for (int c = 0; c < names.size(); ++c) {
        m_left->setColumnHidden(c, hidden[c] || c > kLastLeft);
        m_right->setColumnHidden(c, hidden[c] || c <= kLastLeft);
    }
    m_left->setColumnWidth(kIssue, IssueWidth::columnPx(m_left, twips(1260)));
    for (int c = kFirstBall; c <= kLastBall; ++c)
        m_left->setColumnWidth(c, twips(700));
    const QFontMetrics fm(m_right->horizontalHeader()->font());
    // Each shown indicator column is at least 600 twips wide, or its header text plus 14 pixels if
    // that is wider; 连号 then gets at least 735 twips on the same rule.
    for (int c = kLastLeft + 1; c < names.size(); ++c)
        if (!m_right->isColumnHidden(c))
            m_right->setColumnWidth(c, std::max(twips(600), fm.horizontalAdvance(names[c]) + 14));
    m_right->setColumnWidth(col("连号"), std::max(twips(735), fm.horizontalAdvance(names[col("连号")]) + 14));

    // The left part is exactly as wide as its columns.
    int width = m_left->verticalHeader()->width() + 2 * m_left->frameWidth();
    // The sum is the row header width, both frame sides and every shown left column, so the left
    // part leaves no empty room beside its columns.
    for (int c = 0; c <= kLastLeft; ++c)
        if (!m_left->isColumnHidden(c))
            width += m_left->columnWidth(c);
    m_left->setFixedWidth(width);
}

QList<FilterColumn> HistoryGrid::filterColumns() const
{
    QList<FilterColumn> columns;
    const QStringList &names = HistoryStore::columnNames();
    for (int c = 0; c < names.size(); ++c)
        columns.append({names[c], headerOf(c)->filterText(c)});
    return columns;
}

void HistoryGrid::setFilterText(int column, const QString &text)
{
    headerOf(column)->setFilterText(column, text);
}

// A column hidden in the left part is taken to be in the right one, so the text of a column hidden
// in both parts lives in the right header.
FilterHeader *HistoryGrid::headerOf(int column) const
{
    // A column is shown, with its filter cell, in one of the two parts.
    return m_left->isColumnHidden(column) ? m_rightHeader : m_leftHeader;
}

void HistoryGrid::clearFilters()
{
    m_clearing = true;
    m_leftHeader->clearFilters();
    m_rightHeader->clearFilters();
    m_clearing = false;
}

int HistoryGrid::currentColumn() const { return m_left->selectionModel()->currentIndex().column(); }

void HistoryGrid::setCurrentColumn(int column)
{
    if (column < 0 || m_model->rowCount() == 0)
        return;
    QTableView *v = m_left->isColumnHidden(column) ? m_right : m_left;
    // The current row is kept; with no current index (row -1) it becomes row 0, and it is clamped
    // to the last row, so row 9 with 5 rows becomes 4. NoUpdate moves only the current cell and
    // leaves the selection as it was.
    const int row = std::max(0, m_left->selectionModel()->currentIndex().row());
    v->selectionModel()->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), column),
                                         QItemSelectionModel::NoUpdate);
}

bool HistoryGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        (watched == m_left || watched == m_right)) {
        // selectedRows lists only rows selected in every column, which under item selection comes
        // from the record selector; Delete with only some cells selected passes on. Only the first
        // such row is reported.
        const QModelIndexList rows = m_left->selectionModel()->selectedRows();
        if (!rows.isEmpty()) {
            emit deleteRequested(rows.first().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
