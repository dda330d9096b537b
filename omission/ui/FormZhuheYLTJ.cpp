#include "omission/ui/FormZhuheYLTJ.h"

#include "omission/ComboStatistics.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

struct Column {
    const char *field;
    const char *caption;
    double width;  // twips
};

constexpr Column kColumns[] = {
    {"Haoma", "号码组合", 2800},
    {"YilouQS", "当前遗漏期数", 1800},
    {"YilouAvg", "平均多少期开出一次", 1800},
    {"YilouPre", "上一次的遗漏期数", 1800},
    {"YilouLongest", "最久间隔多少期才出", 1800},
    {"YilouTotal", "总共开出了多少次", 1800},
};

}  // namespace

FormZhuheYLTJ::FormZhuheYLTJ(const AppState &state, QWidget *owner)
    : QWidget(owner, Qt::Window), m_state(state), m_grid(new QTableView(this)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("FormZhuheYLTJ"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("TDBGridZhuheYL"));
    QFont font = m_grid->font();
    font.setFamilies(QStringList{QStringLiteral("宋体")} + font.families());
    m_grid->setFont(font);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The grid has the focus from the start (see changeEvent).
    m_grid->setFocus();

    // The designed inner size, widened to show every column without scrolling.
    int width = Controls::twipsToPxX(this, kWidth);
    int columns = 2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (const Column &c : kColumns)
        columns += Controls::twipsToPxX(this, c.width);
    width = std::max(width, columns);
    resize(width, Controls::twipsToPxY(this, kHeight));
    if (const QScreen *screen = owner ? owner->screen() : QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FormZhuheYLTJ::Form_Load()
{
    setWindowTitle(QStringLiteral("第 ") + QString::number(m_state.TongJiStartQiHao) + QStringLiteral("——") +
                   QString::number(IssueQueries().getMaxQiHao()) + QStringLiteral(" 期") +
                   QStringLiteral("号码组合遗漏统计表"));
    QStringList fields;
    for (const Column &c : kColumns)
        fields << QString::fromLatin1(c.field);
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT %1 FROM TBLyilouZhuhe "
                                                          "ORDER BY YilouQS DESC,YilouPre DESC,YilouAvg ASC")
                                               .arg(fields.join(QLatin1Char(','))));
    m_model->clear();
    m_model->setColumnCount(int(std::size(kColumns)));
    while (q.next()) {
        QList<QStandardItem *> row;
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            auto *item = new QStandardItem;
            item->setData(c == 0 ? QVariant(q.value(c).toString()) : QVariant(q.value(c).toInt()), Qt::DisplayRole);
            item->setTextAlignment(Qt::AlignCenter);
            item->setEditable(false);
            row << item;
        }
        m_model->appendRow(row);
    }
    setupTDBGridZhuheYL();
}

void FormZhuheYLTJ::setupTDBGridZhuheYL()
{
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColumns[c].caption));
        m_model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
        m_grid->setColumnWidth(c, Controls::twipsToPxX(m_grid, kColumns[c].width));
    }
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
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && focusWidget() != m_grid)
        close();
}

// ---------------------------------------------------------------------------

ComboStatisticsLauncher::ComboStatisticsLauncher(AppState &state, MainServices &services, QWidget *owner)
    : m_state(state), m_services(services), m_owner(owner)
{
}

void ComboStatisticsLauncher::cmmHaomayltj_Click(int index)
{
    ComboStatistics::ResultWindow window;
    window.unload = [this] {
        if (m_window)
            delete m_window.data();
    };
    window.show = [this] {
        auto w = std::make_unique<FormZhuheYLTJ>(m_state, m_owner);
        w->Form_Load();
        m_window = w.release();
        m_window->show();
    };
    ComboStatistics::cmmHaomayltj_Click(index, m_state, m_services, window);
}
