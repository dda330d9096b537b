#pragma once
// The prompter of the running program: real message boxes, input boxes and
// file dialogs, with Chinese button captions.

#include "store/Seams.h"

class QWidget;

class WidgetPrompter : public Prompter {
public:
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons,
                         const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool *cancelled) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    bool openUrl(const QString &url) override;

private:
    static QWidget *parentWindow();
};
