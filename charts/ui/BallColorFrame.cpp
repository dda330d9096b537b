/*
 * Builds a group box of colour options and clickable number balls for setting ball colours.
 * Choosing an option stores its colour set as a text tag. Clicking a ball passes that tag, read as
 * a number, to BallColors::setBallColor for the ball's number. When the setter succeeds, the ball
 * repaints from the state and the main services are told that the colours changed. An AppError
 * from the setter is shown as an exclamation message instead. Positions are worked out in twips
 * and converted to pixels at construction and at every resize.
 */
#include "charts/ui/BallColorFrame.h"

#include "charts/BallColors.h"
#include "store/AppState.h"
#include "store/Seams.h"
#include "widgets/BallPictures.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

using Controls::name;
using Controls::named;

// Each entry becomes one radio button, laid out left to right in this order; the entry's value is
// what a click on that option stores as the tag.
const QVector<int> BallColorFrame::kOfferedSets = {BallColors::Red, BallColors::Blue, BallColors::Green,
                                                   BallColors::Purple};

// Shown in a word-wrapped label below the two rows of balls.
const QString BallColorFrame::kInstructions = QStringLiteral(
    "设置球颜色的步骤： 比如要把号码球１０设为紫色，那么首先要点击“紫色”单选按钮，使它处于当前颜色，然后再点击号码球“１０”。"
    "此时号码“１０”变为紫色球，设置完成。(在历史开奖数据图表中通过转换数据显示模式或者重新打开软件后即可看到新设置生效)");

namespace {

// Sizes inside the colour frame, in twips: the balls half as large again as
// in the grids, ten to a row, so they are easy to click.
constexpr double kBallSize = 495;
// The step is 45 twips more than the ball size (540 − 495), which leaves that gap between
// neighbouring balls.
constexpr double kBallStep = 540;
// With eleven balls, ball 11 (index 10) wraps to column 0 of the second row.
constexpr int kBallsPerRow = 10;

// Text colours of the options, as their captions name them.
QColor optionTextColour(int set)
{
    // Any set other than red, blue or green, Purple included, falls to the default purple text
    // colour.
    switch (set) {
    case BallColors::Red:
        return QColor(192, 0, 0);
    case BallColors::Blue:
        return QColor(0, 0, 255);
    case BallColors::Green:
        return QColor(0, 128, 0);
    default:
        return QColor(128, 0, 160);
    }
}

}  // namespace

// Keeps a reference to the state, not a copy, so the state must outlive the button.
BallButton::BallButton(const AppState &state, int number, QWidget *parent)
    : QWidget(parent), m_state(state), m_number(number)
{
    setCursor(Qt::PointingHandCursor);
}

void BallButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour is read from the state at every paint, so calling update() after a change is
    // enough to show the new colour.
    BallPictures::paintChosenBall(p, QRectF(rect()), m_state, m_number);
}

void BallButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The click fires only on a left-button release inside the widget; pressing and then dragging
    // off before releasing does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_number);
}

BallColorFrame::BallColorFrame(AppState &state, MainServices &services, QWidget *page)
    : QGroupBox(page), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("frame_BallColor"));
    m_sub = named(new QGroupBox(QStringLiteral("设置历史开奖数据表中各号码球的颜色"), this),
                  name(QStringLiteral("Frame_BallColor_sub"), 0));
    for (int set : kOfferedSets) {
        auto *o = named(new QRadioButton(BallPictures::setName(set), m_sub), name(QStringLiteral("Option_setBallColor"), set));
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, optionTextColour(set));
        o->setPalette(p);
        // Only red starts checked. The tag starts as "0" on its own and changes only when an
        // option is clicked.
        o->setChecked(set == BallColors::Red);
        // Bound to clicked rather than toggled, so only user clicks change the tag; setChecked
        // above does not.
        connect(o, &QRadioButton::clicked, this, [this, set] { Option_setBallColor_Click(set); });
        m_options.insert(set, o);
    }
    // Img_Bred(number) finds a ball by index number − 1, which relies on this 1..11 order.
    for (int n = 1; n <= 11; ++n) {
        auto *ball = named(new BallButton(state, n, m_sub), name(QStringLiteral("Img_Bred"), n));
        // Zero-padded to two digits: number 7 gives "号码07".
        ball->setToolTip(QStringLiteral("号码%1").arg(n, 2, 10, QLatin1Char('0')));
        connect(ball, &BallButton::clicked, this, &BallColorFrame::Img_Bred_Click);
        m_balls << ball;
    }
    m_instructions = named(new QLabel(kInstructions, m_sub), QStringLiteral("Label_BallColorTip"));
    m_instructions->setWordWrap(true);
    m_instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layoutContents();
}

void BallColorFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layoutContents();
}

void BallColorFrame::layoutContents()
{
    // The X conversion serves for vertical distances here too.
    auto px = [this](double twips) { return Controls::twipsToPxX(this, twips); };
    const int margin = px(120);
    // Insets the inner box by 120 twips on each side, clamped at zero when the frame is smaller
    // than the margins.
    m_sub->setGeometry(margin, margin, std::max(0, width() - 2 * margin), std::max(0, height() - 2 * margin));
    const int inner = std::max(0, m_sub->width() - 2 * px(360));

    int x = px(360);
    const int optionTop = px(480);
    for (int set : kOfferedSets) {
        QRadioButton *o = m_options.value(set);
        o->adjustSize();
        o->move(x, optionTop);
        // Each option takes its own width or 1000 twips, whichever is larger, plus a 240-twip gap.
        x += std::max(o->width(), px(1000)) + px(240);
    }
    const int ballTop = optionTop + px(600);
    for (int i = 0; i < m_balls.size(); ++i)
        m_balls[i]->setGeometry(px(360) + px(kBallStep) * (i % kBallsPerRow), ballTop + px(kBallStep) * (i / kBallsPerRow),
                                px(kBallSize), px(kBallSize));
    // Leaves room for exactly two rows of balls before the instructions.
    const int textTop = ballTop + px(kBallStep) * 2 + px(360);
    m_instructions->setGeometry(px(360), textTop, inner, std::max(0, m_sub->height() - textTop - px(240)));
}

void BallColorFrame::Option_setBallColor_Click(int index) { m_tag = QString::number(index); }

void BallColorFrame::Img_Bred_Click(int number)
{
    try {
        // A false return means nothing changed, so nothing is repainted or announced.
        if (!BallColors::setBallColor(m_state, number, m_tag.toInt()))
            return;
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
        return;
    }
    // Img_Bred returns null for numbers outside 1..11, because QVector::value gives a default for
    // out-of-range indices.
    if (BallButton *ball = Img_Bred(number))
        ball->update();
    m_services.ballColoursChanged();
}
