#pragma once
// The splash window shown, without blocking, while start-up does its slow steps.

#include "store/Seams.h"

#include <QPointer>
#include <QWidget>

class QLabel;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    // Shows the window and paints it at once, before the slow steps run.
    void showNow();

private:
    // The window takes the size of its picture, which sits at its top left.
    void Form_Initialize();

    QLabel *m_image = nullptr;
};

// The start-up's messages and questions pass through this while it is
// installed: the splash stands on top of every window, so it is taken away
// before anything is asked, or the question would wait unseen behind it.
class PromptsOverSplash : public Prompter {
public:
    PromptsOverSplash() = default;
    // Installs this in front of the prompter in use, for the splash given;
    // uninstall() puts that prompter back.
    void install(SplashWindow *splash);
    void uninstall();

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override;
    void notice(const QString &text, PromptIcon icon) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    bool openUrl(const QString &url) override;

private:
    Prompter &inner();
    void hideSplash();

    Prompter *m_inner = nullptr;
    QPointer<SplashWindow> m_splash;
};
