#pragma once
// A prompter for tests: records every question with its exact text and answers
// from a script. An unscripted question gets the first button (or a cancel for
// input boxes and file dialogs).

#include "store/Seams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

struct PromptRecord {
    enum Kind { Message, Input, FileDialog, StartProgram, OpenUrl } kind;
    QString text;   // message text, input prompt, dialog title, program, address
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    FileDialogRequest dialog;
    QStringList arguments;
    bool waits = true;  // false for a message box that does not wait (notice)
};

class ScriptedPrompter : public Prompter {
public:
    // Installs itself for the lifetime of the object.
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queue answers, consumed in order by the matching kind of question.
    void answerMessage(PromptAnswer a) { m_messageAnswers.push_back(a); }
    void answerInput(const QString &text) { m_inputAnswers.push_back({text, false}); }
    void cancelInput() { m_inputAnswers.push_back({QString(), true}); }
    void answerFile(const QString &path) { m_fileAnswers.push_back(path); }
    // Called at each message, after it is recorded (for example to close a window).
    std::function<void(const PromptRecord &)> onMessage;
    bool startProgramResult = true, openUrlResult = true;  // false: it did not start, nothing opened it

    const QList<PromptRecord> &records() const { return m_records; }
    QStringList messages() const;  // texts of the message boxes (notices too), in order
    QString lastMessage() const;
    void clear() { m_records.clear(); }

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons,
                         const QString &title) override;
    void notice(const QString &text, PromptIcon icon) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  bool *cancelled) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    bool openUrl(const QString &url) override;

private:
    QList<PromptRecord> m_records;
    std::deque<PromptAnswer> m_messageAnswers;
    std::deque<std::pair<QString, bool>> m_inputAnswers;
    std::deque<QString> m_fileAnswers;
};
