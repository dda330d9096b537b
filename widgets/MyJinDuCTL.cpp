/*
 * Builds the progress control with a stop button at fixed twip positions and keeps its numbers in
 * a JinDuState: each numeric setter updates that state, copies the state's surface onto the bar
 * and labels, then emits PropertyChanged with the property's name. The stop button writes through
 * m_stopFlag, which points at the state's own Tingzhi until setStopFlag redirects it, and the
 * button stays grey after a click until setStopEnabled turns it on again.
 */
#include "widgets/MyJinDuCTL.h"

#include "widgets/Controls.h"
#include "widgets/StopButtons.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using Controls::named;
using Controls::place;

MyJinDuCTL::MyJinDuCTL(QWidget *parent) : QWidget(parent)
{
    // Whatever size the container asks for, the control keeps its own.
    setFixedSize(Controls::twipsToPxX(this, kWidthTwips), Controls::twipsToPxY(this, kHeightTwips));
    setAutoFillBackground(true);

    m_textTip = named(new QLineEdit(QStringLiteral("正在下载数据，请稍候。。。"), this), QStringLiteral("TextTip"));
    m_textTip->setReadOnly(true);
    place(m_textTip, 15, 15, 4470, 345);

    m_bar = named(new QProgressBar(this), QStringLiteral("ProgressBar_TouZu_Busy"));
    m_bar->setTextVisible(false);
    place(m_bar, 15, 420, 4470, 270);

    QFont song(QStringLiteral("宋体"));
    m_frame4 = named(new QFrame(this), QStringLiteral("Frame4"));
    place(m_frame4, 15, 735, 3660, 480);
    // The two number labels sit inside Frame4, so their positions are relative to it.
    m_labelJindu = named(new QLabel(QStringLiteral("0"), m_frame4), QStringLiteral("LabelJindu"));
    m_labelJindu->setFont(song);
    m_labelJindu->setAlignment(Qt::AlignCenter);
    place(m_labelJindu, 15, 135, 1830, 255);
    auto *line3 = named(new QFrame(m_frame4), QStringLiteral("Line3"));
    line3->setFrameShape(QFrame::VLine);
    line3->setFrameShadow(QFrame::Sunken);
    place(line3, 1875, 90, 60, 345);
    m_labelJinduAll = named(new QLabel(QStringLiteral("0"), m_frame4), QStringLiteral("LabelJinduAll"));
    m_labelJinduAll->setFont(song);
    m_labelJinduAll->setAlignment(Qt::AlignCenter);
    place(m_labelJinduAll, 1965, 135, 1650, 255);

    m_frameStop = named(new QFrame(this), QStringLiteral("FrameStop"));
    place(m_frameStop, 3705, 735, 780, 480);
    m_stop = named(new QPushButton(QStringLiteral("停 止"), m_frameStop), QStringLiteral("cmm_stop"));
    m_stop->setCursor(Qt::PointingHandCursor);
    place(m_stop, 0, 45, 780, 390);
    connect(m_stop, &QPushButton::clicked, this, &MyJinDuCTL::cmm_stop_Click);
    // Marked so that StopButtons lets presses on it through while other pending input is dropped.
    StopButtons::mark(m_stop);

    applySurface();
}

void MyJinDuCTL::applySurface()
{
    // Range first when it grows, so the bar never clamps the new value.
    m_bar->setRange(m_s.surface.barMin, m_s.surface.barMax);
    m_bar->setValue(m_s.surface.barValue);
    m_labelJindu->setText(m_s.surface.labelJindu);
    m_labelJinduAll->setText(m_s.surface.labelJinduAll);
}

void MyJinDuCTL::setMinJindu(qint32 v)
{
    m_s.setMinJindu(v);
    applySurface();
    emit PropertyChanged(QStringLiteral("minJindu"));
}

void MyJinDuCTL::setMaxJindu(qint32 v)
{
    m_s.setMaxJindu(v);
    applySurface();
    emit PropertyChanged(QStringLiteral("maxJindu"));
}

// Reads the line edit, not m_s.tipTxt; setTipTxt sets both together.
QString MyJinDuCTL::tipTxt() const { return m_textTip->text(); }

void MyJinDuCTL::setTipTxt(const QString &s)
{
    m_s.tipTxt = s;
    m_textTip->setText(s);
    emit PropertyChanged(QStringLiteral("tipTxt"));
}

void MyJinDuCTL::setValueJindu(qint32 v)
{
    m_s.setValueJindu(v);
    applySurface();
    emit PropertyChanged(QStringLiteral("ValueJindu"));
}

void MyJinDuCTL::setStopEnabled(bool b)
{
    m_s.StopEnabled = b;
    m_stop->setEnabled(b);
    emit PropertyChanged(QStringLiteral("StopEnabled"));
}

void MyJinDuCTL::setTingzhi(bool b)
{
    *m_stopFlag = b;
    emit PropertyChanged(QStringLiteral("Tingzhi"));
}

void MyJinDuCTL::setStopFlag(bool &flag) { m_stopFlag = &flag; }

void MyJinDuCTL::cmm_stop_Click()
{
    // Sets the request first, then greys the button so a second click cannot repeat it;
    // setStopEnabled(true) at the next run's open makes it live again.
    setTingzhi(true);
    m_stop->setEnabled(false);
}

void MyJinDuCTL::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show is emitted after the base handling, each time the control becomes visible.
    emit Show();
}
