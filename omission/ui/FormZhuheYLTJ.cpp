/*
 * Shows the stored combination omission results in a separate window and keeps that window across
 * statistics. ZhuheResultsModel reads every row of TBLyilouZhuhe into memory in one query,
 * FormZhuheYLTJ shows them in a read-only grid sized from column widths in twips, and
 * ComboStatisticsLauncher gives ComboStatistics callbacks that hide, reopen and refill one reused
 * window and disable the main window while counting. kFields is the one list of columns that the
 * query, the header captions and the widths all read in the same order.
 */
#include "omission/ui/FormZhuheYLTJ.h"

#include "omission/ComboStatistics.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>


namespace {

// One grid column: its field in TBLyilouZhuhe, its header caption in UTF-8 and its designed width.
struct Column {
    const char *field;
    const char *caption;
    double width;  // twips
};

// The combination must stay first: reload reads column 0 as text and the other five as integers
// into Row::figures.
constexpr Column kFields[] = {
    {"Haoma", "号码组合", 2800},
    {"YilouQS", "当前遗漏期数", 1800},
    {"YilouAvg", "平均多少期开出一次", 1800},
    {"YilouPre", "上一次的遗漏期数", 1800},
    {"YilouLongest", "最久间隔多少期才出", 1800},
    {"YilouTotal", "总共开出了多少次", 1800},
};

}  // namespace

static_assert(ZhuheResultsModel::kColumns == int(std::size(kFields)));

ZhuheResultsModel::ZhuheResultsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ZhuheResultsModel::reload()
{
    beginResetModel();
    m_rows.clear();
    // On an exception the reset is still ended with the rows left empty before rethrowing, so
    // attached views never stay inside an unfinished reset.
    try {
        QStringList fields;
        for (const Column &c : kFields)
            fields << QString::fromLatin1(c.field);
        // Largest current omission first; ties go to the larger previous omission, then the
        // smaller average.
        SqliteStatement q(Sql::mainDb(), QStringLiteral("SELECT %1 FROM TBLyilouZhuhe "
                                                         "ORDER BY YilouQS DESC,YilouPre DESC,YilouAvg ASC")
                                              .arg(fields.join(QLatin1Char(','))));
        while (q.step()) {
            Row row;
            row.haoma = q.columnText(0);
            for (int c = 1; c < kColumns; ++c)
                row.figures[size_t(c - 1)] = int(q.columnInt(c));
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        m_rows.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

// A flat table: only the invisible root has rows and columns.
int ZhuheResultsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int ZhuheResultsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ZhuheResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Row &row = m_rows[index.row()];
    // Column 0 is the combination text; columns 1..5 map to figures[0..4].
    return index.column() == 0 ? QVariant(row.haoma) : QVariant(row.figures[size_t(index.column() - 1)]);
}

QVariant ZhuheResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kFields[section].caption);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags ZhuheResultsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

FormZhuheYLTJ::FormZhuheYLTJ(const AppState &state, QWidget *owner)
    : QWidget(owner, Qt::Window), m_state(state), m_grid(new QTableView(this)), m_model(new ZhuheResultsModel(this))
{
    setObjectName(QStringLiteral("FormZhuheYLTJ"));
    // Closing deletes the window; the launcher's QPointer then reads null and the next statistic
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("TDBGridZhuheYL"));
    QFont font = m_grid->font();
    // 宋体 is tried first, with the grid's own families kept as fallbacks.
    font.setFamilies(QStringList{QStringLiteral("宋体")} + font.families());
    m_grid->setFont(font);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    placeAsDesigned();
}

void FormZhuheYLTJ::placeAsDesigned()
{
    // The grid has the focus from the start (see changeEvent).
    m_grid->setFocus();

    // The designed inner size, widened to show every column without scrolling
    // (the grid's frame as its style draws it).
    ensurePolished();
    int width = Controls::twipsToPxX(this, kWidth);
    int columns = 2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (const Column &c : kFields)
        columns += Controls::twipsToPxX(this, c.width);
    // The columns alone take 11800 twips against the designed 7620, and the frame, a vertical
    // scroll bar's width and 4 pixels come on top of them.
    width = std::max(width, columns);
    resize(width, Controls::twipsToPxY(this, kHeight));
    const QWidget *owner = parentWidget();
    // Centred on the owner's screen, else the primary one; with no screen the window keeps its
    // place.
    if (const QScreen *screen = owner ? owner->screen() : QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FormZhuheYLTJ::Form_Load()
{
    setWindowTitle(QStringLiteral("第 ") + QString::number(m_state.TongJiStartQiHao) + QStringLiteral("——") +
                   QString::number(IssueQueries().getMaxQiHao()) + QStringLiteral(" 期") +
                   QStringLiteral("号码组合遗漏统计表"));
    // If reload throws, the title is already set but the column widths are not, and the grid is
    // left empty.
    m_model->reload();
    m_grid->scrollToTop();
    setupTDBGridZhuheYL();
}

void FormZhuheYLTJ::setupTDBGridZhuheYL()
{
    for (int c = 0; c < int(std::size(kFields)); ++c)
        m_grid->setColumnWidth(c, Controls::twipsToPxX(m_grid, kFields[c].width));
}

void FormZhuheYLTJ::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid fills the window; widths the user changed return to the design.
    setupTDBGridZhuheYL();
}

void FormZhuheYLTJ::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window closes when it loses the focus itself; its grid holding the
    // focus keeps it open, so going back to the main window leaves it there.
    // A window put away for the next statistic stays as it is.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && focusWidget() != m_grid)
        close();
}

// ---------------------------------------------------------------------------

ComboStatisticsLauncher::ComboStatisticsLauncher(AppState &state, MainServices &services, QWidget *owner)
    : m_state(state), m_services(services), m_owner(owner)
{
}

void ComboStatisticsLauncher::cmmHaomayltj_Click(int index)
{
    // The window of the last statistic goes out of sight before anything is
    // counted; the next result opens in it again, as a new window would open
    // (its designed size and place, its rows read anew, the first row in view).
    ComboStatistics::ResultWindow window;
    // Hidden rather than closed, so the object survives for reuse.
    window.unload = [this] {
        if (m_window)
            m_window->hide();
    };
    window.show = [this] {
        if (m_window) {
            // A kept window gets back the designed size, place and focus a new one gets in its
            // constructor.
            m_window->placeAsDesigned();
        } else {
            m_window = new FormZhuheYLTJ(m_state, m_owner);
        }
        // If Form_Load throws, show is not reached and the window stays hidden.
        m_window->Form_Load();
        m_window->show();

    };
    // The main window is disabled while counting runs and enabled again when it stops.
    window.counting = [this](bool counting) { m_services.setMainWindowEnabled(!counting); };
    ComboStatistics::cmmHaomayltj_Click(index, m_state, window);
}
