#include "charts/ui/DistributionOutputPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/PickShortcuts.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/Seams.h"
#include "widgets/Controls.h"

#include <QMouseEvent>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

const QString DistributionOutputPanel::kPickHelp =
    QStringLiteral("在表格的最后一行点击鼠标左键选为拖码、点击右键选为胆码、再次点击取消选号。");

namespace {

// A thin sunken line, as the panel's rules are drawn.
QFrame *rule(QWidget *parent, double left, double top, double width, double height)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, left, top, width, height);
    return line;
}

}  // namespace

DistributionOutputPanel::DistributionOutputPanel(AppState &state, MainServices &services, QWidget *parent)
    : QFrame(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("Frame_outPut"));
    setToolTip(kPickHelp);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 128, 0));
    setPalette(p);
    setFrameShape(QFrame::NoFrame);

    auto button = [this](const QString &caption, const QString &tip, const QString &controlName) {
        auto *b = named(new QPushButton(caption, this), controlName);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        return b;
    };
    m_quanxuan = button(QStringLiteral("全 选"), QStringLiteral("选取全部号码"), QStringLiteral("cmmtb_quanxuan"));
    m_qingkong = button(QStringLiteral("清 空"), QStringLiteral("取消所有号码的选取"), QStringLiteral("cmmtb_qingkong"));
    place(m_quanxuan, 180, 210, 850, 465);
    place(m_qingkong, 1085, 210, 850, 465);
    rule(this, 180, 780, 1755, 30);
    for (int index = 0; index <= 9; ++index) {
        const int k = index + 1;
        const QString caption = k == 1 ? QStringLiteral("单个号码遗漏统计") : QStringLiteral("任意%1码组合遗漏").arg(k);
        const QString tip = k == 1 ? QStringLiteral("统计单个号码的开出情况") : QStringLiteral("统计任意%1码组合的开出情况").arg(k);
        QPushButton *b = button(caption, tip, name(QStringLiteral("cmmHaomayltj"), index));
        place(b, 180, 915 + 465 * index, 1755, 465);
        connect(b, &QPushButton::clicked, this, [this, index] { cmmHaomayltj_Click(index); });
        m_statistics << b;
    }
    rule(this, 195, 5685, 1755, 30);
    m_close = button(QStringLiteral("关闭此面板"), QString(), QStringLiteral("Command_closeOutput"));
    place(m_close, 180, 5850, 1755, 465);

    connect(m_quanxuan, &QPushButton::clicked, this, &DistributionOutputPanel::cmmtb_quanxuan_Click);
    connect(m_qingkong, &QPushButton::clicked, this, &DistributionOutputPanel::cmmtb_qingkong_Click);
    connect(m_close, &QPushButton::clicked, this, &DistributionOutputPanel::Command_closeOutput_Click);
}

void DistributionOutputPanel::cmmtb_quanxuan_Click()
{
    ConditionStore store(m_state, m_services);
    PickShortcuts(store, m_services).cmmtb_quanxuan_Click();
}

void DistributionOutputPanel::cmmtb_qingkong_Click()
{
    ConditionStore store(m_state, m_services);
    PickShortcuts(store, m_services).cmmtb_qingkong_Click();
}

void DistributionOutputPanel::cmmHaomayltj_Click(int index) { m_services.cmmHaomayltj_Click(index); }

void DistributionOutputPanel::Command_closeOutput_Click() { hide(); }

void DistributionOutputPanel::Frame_outPut_showPickHelp()
{
    Seams::prompter().message(kPickHelp, PromptIcon::Information);
}

void DistributionOutputPanel::mousePressEvent(QMouseEvent *event)
{
    // The buttons take their own clicks; this is the panel itself.
    if (event->button() == Qt::LeftButton)
        Frame_outPut_showPickHelp();
    QFrame::mousePressEvent(event);
}
