#include "store/Seams.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <ctime>

qint64 Ticks::ms() const
{
#ifdef CLOCK_MONOTONIC_COARSE
    // Long runs ask once a row: the coarse clock answers in a few nanoseconds,
    // to a few milliseconds, which is all a 30 ms pace needs.
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

qint64 Throttle::now() { return Seams::ticks().ms(); }

bool Throttle::due()
{
    const qint64 t = now();
    // A clock that went back (another one was installed) ends the interval too.
    if (m_running && t >= m_since && t - m_since < kIntervalMs)
        return false;
    m_since = t;
    m_running = true;
    return true;
}

void Throttle::restart()
{
    m_since = now();
    m_running = true;
}

EventPump::~EventPump() { QObject::disconnect(m_loopAwake); }

void EventPump::pump()
{
    followLoop();
    if (m_rhythm.due())
        pumpNow();
}

void EventPump::followLoop()
{
    // The events the loop itself let through count as well: a run started
    // by a click lets them through again an interval after that click.
    if (m_followingLoop)
        return;
    if (QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance()) {
        m_loopAwake = QObject::connect(loop, &QAbstractEventDispatcher::awake, [this] { m_rhythm.restart(); });
        m_followingLoop = true;
    }
}

void EventPump::pumpNow()
{
    QCoreApplication::processEvents();
    // The interval counts from the end of the events let through.
    m_rhythm.restart();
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

PromptAnswer SilentPrompter::message(const QString &, PromptIcon, PromptButtons buttons, const QString &)
{
    return defaultAnswer(buttons);
}

QString SilentPrompter::input(const QString &, const QString &, const QString &, bool *cancelled)
{
    if (cancelled)
        *cancelled = true;
    return QString();
}

QString SilentPrompter::fileDialog(const FileDialogRequest &) { return QString(); }

bool SilentPrompter::startProgram(const QString &, const QStringList &, const QString &) { return false; }

bool SilentPrompter::openUrl(const QString &) { return false; }

namespace {

SilentPrompter g_silent;
EventPump g_defaultPump;
Clock g_defaultClock;
Ticks g_defaultTicks;

Prompter *g_prompter = &g_silent;
EventPump *g_events = &g_defaultPump;
const Clock *g_clock = &g_defaultClock;
const Ticks *g_ticks = &g_defaultTicks;

}  // namespace

namespace Seams {
Prompter &prompter() { return *g_prompter; }
EventPump &events() { return *g_events; }
const Clock &clock() { return *g_clock; }
const Ticks &ticks() { return *g_ticks; }
void setPrompter(Prompter *p) { g_prompter = p ? p : &g_silent; }
void setEvents(EventPump *e) { g_events = e ? e : &g_defaultPump; }
void setClock(const Clock *c) { g_clock = c ? c : &g_defaultClock; }
void setTicks(const Ticks *t) { g_ticks = t ? t : &g_defaultTicks; }
}  // namespace Seams
