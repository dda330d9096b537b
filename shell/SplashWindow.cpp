/*
 * Shows the start-up picture in a frameless window kept above other windows. It also wraps the
 * prompter in use so that every message, input or file dialog first hides that window. install()
 * must come before the prompts, and uninstall() puts the earlier prompter back.
 */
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
    // Closing the window only hides it; the object stays alive.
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
    // repaint() and processEvents() paint the window now, since the slow steps that follow give
    // the event loop no turn.
    repaint();
    QCoreApplication::processEvents();
}

void PromptsOverSplash::install(SplashWindow *splash)
{
    m_splash = splash;
    // A second install only changes the splash; wrapping again would make m_inner point at this
    // object itself.
    if (m_inner)
        return;
    m_inner = &Seams::prompter();
    Seams::setPrompter(this);
}

void PromptsOverSplash::uninstall()
{
    if (!m_inner)
        return;
    // Restores the earlier prompter only when nothing else has replaced this one since, so a later
    // prompter is not undone.
    if (&Seams::prompter() == this)
        Seams::setPrompter(m_inner);
    m_inner = nullptr;
    m_splash = nullptr;
}

// Outside an install, calls pass straight to the prompter in use.
Prompter &PromptsOverSplash::inner() { return m_inner ? *m_inner : Seams::prompter(); }

void PromptsOverSplash::hideSplash()
{
    if (m_splash)
        m_splash->hide();
}

PromptAnswer PromptsOverSplash::message(const QString &text, PromptIcon icon, PromptButtons buttons,
                                        const QString &title)
{
    hideSplash();
    return inner().message(text, icon, buttons, title);
}

void PromptsOverSplash::notice(const QString &text, PromptIcon icon)
{
    hideSplash();
    inner().notice(text, icon);
}

QString PromptsOverSplash::input(const QString &prompt, const QString &title, const QString &defaultText,
                                 bool *cancelled)
{
    hideSplash();
    return inner().input(prompt, title, defaultText, cancelled);
}

QString PromptsOverSplash::fileDialog(const FileDialogRequest &request)
{
    hideSplash();
    return inner().fileDialog(request);
}

// Starting a program or opening a link shows no dialog, so the splash stays up.
bool PromptsOverSplash::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    return inner().startProgram(program, arguments, workingDir);
}

bool PromptsOverSplash::openUrl(const QString &url) { return inner().openUrl(url); }
