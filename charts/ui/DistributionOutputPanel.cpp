/*
 * An orange panel of buttons for picks and statistics. Select-all and clear change the condition
 * store's picks and then refresh the pick display. The ten statistics buttons pass their index to
 * the main services, and the close button hides the panel. put() records each child with its
 * designed twips rectangle, and fitHeight() places them all, shrinking vertical positions and
 * heights to a given height. Below kMinScale it scrolls instead. A left click on the panel or on
 * its content background shows the pick help.
 */
#include "charts/ui/DistributionOutputPanel.h"

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using Controls::name;
using Controls::named;
using Controls::place;

// Serves both as the panel's tooltip and as the message a left click on the background shows.
const QString DistributionOutputPanel::kPickHelp =
    QStringLiteral("在表格的最后一行点击鼠标左键选为拖码、点击右键选为胆码、再次点击取消选号。");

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

    // The rows stand on a content widget in a scroll area that shows the
    // panel's own colour; it scrolls only when the panel is made short.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Frame_outPut_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget gives it to the scroll area.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    // Filtered so that left clicks on the content between the buttons also show the help.
    m_content->installEventFilter(this);
    m_scroll->setWidget(m_content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    auto button = [this](const QString &caption, const QString &tip, const QString &controlName) {
        auto *b = named(new QPushButton(caption, m_content), controlName);
        // An empty tip leaves the button without one; the close button is created that way.
        if (!tip.isEmpty())
            b->setToolTip(tip);
        return b;
    };
    // A thin sunken line, as the panel's rules are drawn.
    auto rule = [this](double left, double top) {
        auto *line = new QFrame(m_content);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        // The same 1755-twip width as the wide buttons.
        put(line, left, top, 1755, 30);
    };
    m_quanxuan = button(QStringLiteral("全 选"), QStringLiteral("选取全部号码"), QStringLiteral("cmmtb_quanxuan"));
    m_qingkong = button(QStringLiteral("清 空"), QStringLiteral("取消所有号码的选取"), QStringLiteral("cmmtb_qingkong"));
    put(m_quanxuan, 180, 210, 850, 465);
    put(m_qingkong, 1085, 210, 850, 465);
    rule(180, 780);
    // Index 0..9 becomes k = 1..10. k = 1 has its own caption and tip; for the others k is
    // inserted, so index 2 gives "任意3码组合遗漏".
    for (int index = 0; index <= 9; ++index) {
        const int k = index + 1;
        const QString caption = k == 1 ? QStringLiteral("单个号码遗漏统计") : QStringLiteral("任意%1码组合遗漏").arg(k);
        const QString tip = k == 1 ? QStringLiteral("统计单个号码的开出情况") : QStringLiteral("统计任意%1码组合的开出情况").arg(k);
        QPushButton *b = button(caption, tip, name(QStringLiteral("cmmHaomayltj"), index));
        // The last button (index 9) spans 5100 to 5565 twips, above the rule at 5685.
        put(b, 180, 915 + 465 * index, 1755, 465);
        connect(b, &QPushButton::clicked, this, [this, index] { cmmHaomayltj_Click(index); });
        m_statistics << b;
    }
    rule(195, 5685);
    m_close = button(QStringLiteral("关闭此面板"), QString(), QStringLiteral("Command_closeOutput"));
    put(m_close, 180, 5850, 1755, 465);
    // The first fit is at the full designed height.
    fitHeight(Controls::twipsToPxY(this, kHeight));

    connect(m_quanxuan, &QPushButton::clicked, this, &DistributionOutputPanel::cmmtb_quanxuan_Click);
    connect(m_qingkong, &QPushButton::clicked, this, &DistributionOutputPanel::cmmtb_qingkong_Click);
    connect(m_close, &QPushButton::clicked, this, &DistributionOutputPanel::Command_closeOutput_Click);
}

void DistributionOutputPanel::put(QWidget *w, double left, double top, double width, double height)
{
    // Placed by fitHeight(), at the end of the build and at every new height.
    m_placed.append({w, QRectF(left, top, width, height)});
}

void DistributionOutputPanel::fitHeight(int height)
{
    const int designed = Controls::twipsToPxY(this, kHeight);
    // The height is clamped to between 1 and the designed height. Only vertical values scale: a
    // designed 400 px at a height of 200 gives 0.5, unless kMinScale is larger.
    height = std::max(1, std::min(height, designed));
    const double scale = std::max(kMinScale, double(height) / designed);
    for (const Placed &p : m_placed)
        place(p.widget, p.twips.left(), p.twips.top() * scale, p.twips.width(), p.twips.height() * scale);
    const int width = Controls::twipsToPxX(this, kWidth);
    // When the scale is held at kMinScale, the content comes out taller than the panel, and the
    // scroll area scrolls.
    const int contentHeight = std::min(designed, int(std::ceil(designed * scale)));
    m_content->resize(width, contentHeight);
    const bool scrolled = contentHeight > height;
    // While scrolling, the panel is widened by the scroll bar's width so the bar covers no
    // buttons.
    resize(width + (scrolled ? m_scroll->verticalScrollBar()->sizeHint().width() : 0), height);
}

bool DistributionOutputPanel::isScrolled() const { return m_content->height() > height(); }

void DistributionOutputPanel::changePicks(const std::function<void(ConditionStore &)> &change, const QString &done)
{
    // A thrown AppError is shown as a critical message and marks the change as not stored.
    ConditionStore store(m_state);
    bool stored = true;
    try {
        change(store);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        stored = false;
    }
    // The buttons and the tip show the store, whether the change went in or not.
    m_services.refreshPickButtons();
    try {
        m_services.setChoseNumberTipText(store.showChoseNumberTip());
        if (stored)
            m_services.buildHaoMaFenBu(IssueQueries().getMaxQiHao(), false);
    } catch (const AppError &e) {
        if (stored)
            Seams::prompter().message(e.text(), PromptIcon::Critical);
        stored = false;
    }
    // The completion message appears only when both the change and the refresh succeeded.
    if (stored)
        Seams::prompter().message(done, PromptIcon::Information);
}

void DistributionOutputPanel::cmmtb_quanxuan_Click()
{
    changePicks([](ConditionStore &store) { store.selectAllQianQu(); },
                QStringLiteral("完成，所有号码都已选取为拖码！"));
}

void DistributionOutputPanel::cmmtb_qingkong_Click()
{
    changePicks([](ConditionStore &store) { store.clearQianQuPick(); },
                QStringLiteral("完成，已清空所有号码的选取！"));
}

void DistributionOutputPanel::cmmHaomayltj_Click(int index) { m_services.cmmHaomayltj_Click(index); }

// Only hides the panel; nothing is rebuilt.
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
    // The base handler still runs after the help is shown.
    QFrame::mousePressEvent(event);
}

bool DistributionOutputPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The content between the buttons is the panel too.
    if (watched == m_content && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Frame_outPut_showPickHelp();
    return QFrame::eventFilter(watched, event);
}
