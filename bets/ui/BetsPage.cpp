#include "bets/ui/BetsPage.h"

#include "store/AppState.h"
#include "widgets/Controls.h"
#include "store/MainServices.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using Controls::name;
using Controls::named;

BetsPage::BetsPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 2));
    m_grid = named(new QTableView(this), QStringLiteral("TDBGrid_RZ"));
    m_log = named(new QPlainTextEdit(this), QStringLiteral("TextChaoZuoTip"));
    m_log->setReadOnly(true);

    auto *strip = named(new QWidget(this), QStringLiteral("Pic_subTouZhu"));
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
}

void BetsPage::cmmTouZhu_Click(int index) { (void)index; }

void BetsPage::refreshGrid_RZ() {}

void BetsPage::cmm_jixuan_Click() {}
