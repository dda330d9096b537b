/*
 * Asks how many random tickets to draw, then shows them in a fixed-size window. The constructor
 * lays out a hidden label and five hidden ball pictures for every possible ticket on a grey panel,
 * then starts a 300 ms single-shot timer. When the timer fires, the panel turns white, the tickets
 * are drawn, and only the rows of the asked count are shown. All positions and sizes are in twips,
 * through Controls::place and the twips-to-pixel helpers.
 */
#include "bets/ui/JiXuanWindow.h"

#include "store/Seams.h"
#include "widgets/BallPictures.h"
#include "widgets/Controls.h"
#include "widgets/DialogRunner.h"

#include <QLabel>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

// Only the Window role changes; it shows because the panel fills its own background.
void setPanelColour(QWidget *panel, const QColor &c)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, c);
    panel->setPalette(p);
}

}  // namespace

JiXuanWindow::JiXuanWindow(int count, QWidget *parent) : QDialog(parent), m_count(count)
{
    setObjectName(QStringLiteral("frmJixuan"));
    setWindowTitle(QStringLiteral("机选号码"));
    setFixedSize(Controls::twipsToPxX(this, 4920), Controls::twipsToPxY(this, 4950));

    m_panel = named(new QWidget(this), QStringLiteral("Picture1"));
    m_panel->setAutoFillBackground(true);
    setPanelColour(m_panel, QColor(128, 128, 128));
    place(m_panel, 120, 165, 4680, 2565);

    // Row labels are stored from index 1. Row t sits 480 twips below row t-1, with the first row
    // at 165.
    for (int t = 1; t <= RandomPick::kMaxTickets; ++t) {
        auto *l = named(new QLabel(QStringLiteral("%1.").arg(t), m_panel), name(QStringLiteral("Label1"), t));
        l->setFont(QFont(QStringLiteral("宋体"), 12));
        place(l, 375, 165 + (t - 1) * 480, 240, 240);
        l->hide();
        m_rowLabels[size_t(t)] = l;
        for (int b = 1; b <= 5; ++b) {
            // Ball slots run on across tickets, so ticket 2, ball 3 gives slot 5*1+3 = 8. Ball b
            // sits 720 twips right of ball b-1, with the first ball at 960.
            const int slot = 5 * (t - 1) + b;
            auto *ball = named(new QLabel(m_panel), name(QStringLiteral("Img_jixuan_red"), slot));
            ball->setScaledContents(true);
            place(ball, 960 + (b - 1) * 720, 120 + (t - 1) * 480, 330, 330);
            ball->hide();
            m_balls[size_t(slot)] = ball;
        }
    }

    auto *notice = named(new QLabel(this), QStringLiteral("Label2"));
    notice->setText(QStringLiteral("特别说明：\n"
                                   "“机选”功能是为增强软件的趣味性而设置的一个功能，所\n"
                                   "有机选产生的号码完全由软件随机生成，并没有加入任何概\n"
                                   "率分析或者过滤条件的限制。"));
    place(notice, 120, 3360, 4695, 855);

    auto *ok = named(new QPushButton(QStringLiteral("确定(&O)"), this), QStringLiteral("cmdOK"));
    place(ok, 1800, 4320, 1440, 450);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &JiXuanWindow::cmdOK_Click);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, &JiXuanWindow::Timer1_Timer);
    // The panel stays grey and empty for the first 300 ms the window is up.
    m_timer.start();
}

void JiXuanWindow::Timer1_Timer()
{
    m_timer.stop();
    setPanelColour(m_panel, QColor(255, 255, 255));
    // Ticket t is read from index t-1 of the drawn tickets, five numbers each. Rows past m_count
    // stay hidden.
    m_tickets = RandomPick::drawTickets(m_count);
    for (int t = 1; t <= m_count; ++t) {
        m_rowLabels[size_t(t)]->show();
        for (int b = 1; b <= 5; ++b) {
            QLabel *ball = m_balls[size_t(5 * (t - 1) + b)];
            // The red set, whatever colours the numbers have elsewhere.
            ball->setPixmap(BallPictures::ball(0, m_tickets[size_t(t - 1)][size_t(b - 1)], 2 * BallPictures::kBallSize,
                                               ball->devicePixelRatioF()));
            ball->show();
        }
    }
}

void JiXuanWindow::cmm_jixuan_Click(QWidget *parent)
{
    const QString answer = Seams::prompter().input(QStringLiteral("您需要生成几注号码？(最多5注)"),
                                                   QStringLiteral("请输入您需要的注数"), QStringLiteral("5"));
    // Any answer that ticketCount maps to zero or less ends here, and no window is shown.
    const int count = RandomPick::ticketCount(answer);
    if (count <= 0)
        return;
    // The window lives on this stack frame, so it is destroyed when DialogRunner::exec returns.
    JiXuanWindow window(count, parent);
    DialogRunner::exec(window);
}
