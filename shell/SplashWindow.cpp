#include "shell/SplashWindow.h"

#include "shell/ProgramPictures.h"
#include "widgets/Controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmInitapp"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_image = Controls::named(new QLabel(this), QStringLiteral("ImageInit"));
    m_image->setPixmap(ProgramPictures::startupPicture());
    m_image->adjustSize();
    Form_Initialize();
}

void SplashWindow::Form_Initialize()
{
    resize(m_image->size());
    m_image->move(0, 0);
}

void SplashWindow::showNow()
{
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    QCoreApplication::processEvents();
}
