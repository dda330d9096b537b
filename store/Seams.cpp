#include "store/Seams.h"

#include <QCoreApplication>

void EventPump::pump()
{
    if (m_timer.isValid() && m_timer.elapsed() < kIntervalMs)
        return;
    pumpNow();
}

void EventPump::pumpNow()
{
    QCoreApplication::processEvents();
    m_timer.restart();
}

PromptAnswer defaultAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
        return PromptAnswer::Retry;
    default:
        return PromptAnswer::Ok;
    }
}

namespace {

// Without a window there is nobody to ask: every question is answered with its
// first button and nothing is chosen. The shell installs the real one.
class SilentPrompter : public Prompter {
public:
    PromptAnswer message(const QString &, PromptIcon, PromptButtons buttons, const QString &) override
    {
        return defaultAnswer(buttons);
    }
    QString input(const QString &, const QString &, const QString &, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    QString fileDialog(const FileDialogRequest &) override { return QString(); }
    bool startProgram(const QString &, const QStringList &, const QString &) override { return false; }
    bool openUrl(const QString &) override { return false; }
};

SilentPrompter g_silent;
EventPump g_defaultPump;
Clock g_defaultClock;

Prompter *g_prompter = &g_silent;
EventPump *g_events = &g_defaultPump;
const Clock *g_clock = &g_defaultClock;

}  // namespace

namespace Seams {
Prompter &prompter() { return *g_prompter; }
EventPump &events() { return *g_events; }
const Clock &clock() { return *g_clock; }
void setPrompter(Prompter *p) { g_prompter = p ? p : &g_silent; }
void setEvents(EventPump *e) { g_events = e ? e : &g_defaultPump; }
void setClock(const Clock *c) { g_clock = c ? c : &g_defaultClock; }
}  // namespace Seams
