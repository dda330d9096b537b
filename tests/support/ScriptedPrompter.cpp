/*
 * Each call appends a PromptRecord to m_records and, for questions, takes the front of the
 * matching answer queue, falling back to a default when that queue is empty; construction and
 * destruction set and clear the prompter in Seams.
 */
#include "ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter() { Seams::setPrompter(this); }
// The seam is reset to nullptr, not to any prompter installed before this one.
ScriptedPrompter::~ScriptedPrompter() { Seams::setPrompter(nullptr); }

QStringList ScriptedPrompter::messages() const
{
    QStringList out;
    // Notices are recorded with kind Message too, so they are listed here.
    for (const PromptRecord &r : m_records)
        if (r.kind == PromptRecord::Message)
            out << r.text;
    return out;
}

QString ScriptedPrompter::lastMessage() const
{
    const QStringList all = messages();
    return all.isEmpty() ? QString() : all.last();
}

PromptAnswer ScriptedPrompter::message(const QString &text, PromptIcon icon, PromptButtons buttons,
                                       const QString &title)
{
    PromptRecord r{PromptRecord::Message, text, title, icon, buttons, {}, {}};
    m_records << r;
    // Without a scripted answer the one defaultAnswer gives for these buttons is used; only
    // message consumes this queue, notice never does.
    PromptAnswer a = defaultAnswer(buttons);
    if (!m_messageAnswers.empty()) {
        a = m_messageAnswers.front();
        m_messageAnswers.pop_front();
    }
    // The hook runs after the record is stored and the answer chosen, so records() already holds
    // this message.
    if (onMessage)
        onMessage(r);
    return a;
}

void ScriptedPrompter::notice(const QString &text, PromptIcon icon)
{
    PromptRecord r{PromptRecord::Message, text, QString(), icon, PromptButtons::Ok, {}, {}, false};
    m_records << r;
    if (onMessage)
        onMessage(r);
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title, const QString &defaultText,
                                bool *cancelled)
{
    m_records << PromptRecord{PromptRecord::Input, prompt, title, PromptIcon::None, PromptButtons::OkCancel, {}, {defaultText}};
    // An unscripted input box counts as cancelled, with empty text.
    std::pair<QString, bool> a{QString(), true};
    if (!m_inputAnswers.empty()) {
        a = m_inputAnswers.front();
        m_inputAnswers.pop_front();
    }
    if (cancelled)
        *cancelled = a.second;
    return a.first;
}

QString ScriptedPrompter::fileDialog(const FileDialogRequest &request)
{
    // The whole request is kept in the record; an empty queue answers with an empty path, which
    // counts as a cancel.
    PromptRecord r{PromptRecord::FileDialog, request.title, request.title, PromptIcon::None, PromptButtons::Ok, request, {}};
    m_records << r;
    if (m_fileAnswers.empty())
        return QString();
    QString a = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return a;
}

bool ScriptedPrompter::startProgram(const QString &program, const QStringList &arguments, const QString &)
{
    m_records << PromptRecord{PromptRecord::StartProgram, program, {}, PromptIcon::None, PromptButtons::Ok, {}, arguments};
    return startProgramResult;
}

bool ScriptedPrompter::openUrl(const QString &url)
{
    m_records << PromptRecord{PromptRecord::OpenUrl, url, {}, PromptIcon::None, PromptButtons::Ok, {}, {}};
    return openUrlResult;
}
