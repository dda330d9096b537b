#pragma once
// The prompter of the running program: real message boxes, input boxes and
// file dialogs, with Chinese button captions. The file dialogs are Qt's own
// (with Qt's Chinese translations loaded they read Chinese on any desktop),
// and no box is so narrow that its title is cut. A box left without a button
// (Escape, its close box) answers PromptAnswer::Unanswered. Once the session
// ends (DialogRunner::setSessionEnding) nothing waits for an answer: the open
// box answers Unanswered, an input box or a file dialog is cancelled, and what
// a box would say later goes to the error output instead.

#include "store/Seams.h"

class QMessageBox;
class QWidget;

class WidgetPrompter : public Prompter {
public:
    // untitled: the title of the boxes that have none of their own, the
    // program's name as the user knows it (the application's display name
    // when empty).
    explicit WidgetPrompter(QString untitled = QString()) : m_untitled(std::move(untitled)) {}

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons,
                         const QString &title) override;
    void notice(const QString &text, PromptIcon icon) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool *cancelled) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    // True when the opener started; when it then finds no program for the
    // address, or the program fails, the program's prompter says which
    // (cannotOpenText).
    bool openUrl(const QString &url) override;
    // The opener's exit status for "no program opens such an address".
    static constexpr int kNoProgram = 3;
    // The short message for an address the desktop could not open, by the
    // opener's exit status (kNoProgram, another status of a program that
    // failed, -1 for an opener that crashed), with the start of the address.
    static QString cannotOpenText(const QString &url, int openerExit = kNoProgram);
    // The openers started and not yet gone (running, or ended and not yet
    // heard); for tests.
    static int openersAlive();

    // The least width (pixels) of a window whose title is title: the title
    // with room for the frame's icon and buttons.
    static int titleFitWidth(const QString &title, const QWidget *window);

private:
    static QWidget *parentWindow();
    void setUpBox(QMessageBox &box, const QString &text, PromptIcon icon, const QString &title) const;
    QString titleOr(const QString &title) const;

    QString m_untitled;
};
