#include "bets/ui/BetsPage.h"

#include "bets/ui/JiXuanWindow.h"
#include "filter/BetGridModel.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "widgets/BarProgress.h"
#include "widgets/Controls.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>

using Controls::name;
using Controls::named;

namespace {

// The page's busy display: the bar shown with its range, the workflow
// buttons off and the stop button shown, all back when it finishes.
class BetsBusyDisplay : public Progress {
public:
    BetsBusyDisplay(QProgressBar &bar, QWidget &strip, QPushButton &stop, const bool &stopFlag)
        : m_bar(bar, {}, &stopFlag), m_strip(strip), m_stop(stop)
    {
    }
    void start(int maximum) override
    {
        m_bar.start(maximum);
        m_strip.setEnabled(false);
        m_stop.show();
        m_stop.raise();
    }
    void setValue(int value) override { m_bar.setValue(value); }
    void finish() override
    {
        m_bar.finish();
        m_strip.setEnabled(true);
        m_stop.hide();
    }
    bool stopRequested() const override { return m_bar.stopRequested(); }

private:
    BarProgress m_bar;
    QWidget &m_strip;
    QPushButton &m_stop;
};

}  // namespace

BetsPage::BetsPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 2));
    m_grid = named(new QTableView(this), QStringLiteral("TDBGrid_RZ"));
    m_gridModel = new BetGridModel(this);
    m_grid->setModel(m_gridModel);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    for (int c = 0; c < BetGridModel::kColumns; ++c) {
        m_grid->setColumnHidden(c, BetGridModel::isHiddenColumn(c));
        // Wide enough for the caption and for an eight-digit issue or a long running number.
        const QString widest = c == BetGridModel::QiHao ? QStringLiteral("88888888")
                               : c == BetGridModel::XuHao ? QStringLiteral("888888")
                                                          : BetGridModel::columnName(c);
        m_grid->setColumnWidth(c, std::max(m_grid->fontMetrics().horizontalAdvance(widest),
                                           m_grid->fontMetrics().horizontalAdvance(BetGridModel::columnName(c))) +
                                      24);
    }

    m_log = named(new QPlainTextEdit(this), QStringLiteral("TextChaoZuoTip"));
    m_log->setReadOnly(true);
    m_operationLog = new OperationLog(this);
    // The box shows the log's text; the log keeps it with its CR LF pairs.
    connect(m_operationLog, &OperationLog::changed, m_log, [this](const QString &text) {
        QString shown = text;
        m_log->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
    connect(m_operationLog, &OperationLog::caretToEndRequested, m_log, [this] {
        m_log->moveCursor(QTextCursor::End);
        m_log->ensureCursorVisible();
    });

    auto *strip = m_strip = named(new QWidget(this), QStringLiteral("Pic_subTouZhu"));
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
        auto *b = named(new QPushButton(QString::fromUtf8(buttons[i].caption), strip), name(QStringLiteral("cmmTouZhu"), i));
        if (buttons[i].tip)
            b->setToolTip(QString::fromUtf8(buttons[i].tip));
        connect(b, &QPushButton::clicked, this, [this, i] { cmmTouZhu_Click(i); });
        m_buttons << b;
    }

    m_busy = named(new QProgressBar(this), QStringLiteral("ProgressBar_TouZu_Busy"));
    m_busy->setTextVisible(false);
    m_busy->setVisible(false);
    m_stop = named(new QPushButton(QStringLiteral("停 止"), this), QStringLiteral("cmm_stop"));
    m_stop->setVisible(false);
    // The stop button only raises the one stop flag, AppState::UserStop, that
    // the running operation reads.
    connect(m_stop, &QPushButton::pressed, this, [this] { m_state.UserStop = true; });

    m_busyDisplay = std::make_unique<BetsBusyDisplay>(*m_busy, *m_strip, *m_stop, m_state.UserStop);
    m_filterRun = std::make_unique<FilterRun>(m_state, m_services, *m_operationLog, *m_busyDisplay);
}

BetsPage::~BetsPage() = default;

void BetsPage::cmmTouZhu_Click(int index) { (void)index; }

void BetsPage::refreshGrid_RZ() { m_gridModel->refresh(); }

void BetsPage::cmm_jixuan_Click() { JiXuanWindow::cmm_jixuan_Click(); }
