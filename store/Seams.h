#pragma once
// The few places where the program meets the person and the clock: message
// boxes, input boxes, file dialogs, starting outside programs, letting pending
// events through, and today's date. Everything goes through these so that tests
// can answer the questions and read the exact texts without a window.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

enum class PromptIcon { None, Information, Exclamation, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Unanswered: the box was left without a button (Escape, its close box, the
// session's end). It is no button's answer, whatever the buttons: a question
// left so does nothing that was asked.
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Unanswered };

// The first button of a message box: what the prompters without a person
// (SilentPrompter, the tests' own) answer a question with.
PromptAnswer defaultAnswer(PromptButtons buttons);

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title;
    QString ext;         // without the dot
    QString filterDesc;  // shown before "(*.ext)"
    QString defaultName;
    // A save dialog asks whether to replace a file that is there, unless
    // its caller asks that itself.
    bool confirmOverwrite = true;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box. The title is empty for the program's ordinary messages.
    virtual PromptAnswer message(const QString &text, PromptIcon icon = PromptIcon::None,
                                 PromptButtons buttons = PromptButtons::Ok,
                                 const QString &title = QString()) = 0;
    // A message box that does not wait for its answer: it stays until it is
    // closed, and the keyboard stays where it was, so typing goes on.
    virtual void notice(const QString &text, PromptIcon icon = PromptIcon::None) { message(text, icon); }
    // An input box; returns "" when cancelled (and sets *cancelled when given).
    virtual QString input(const QString &prompt, const QString &title = QString(),
                          const QString &defaultText = QString(), bool *cancelled = nullptr) = 0;
    // An open or save dialog; returns the chosen path or "" when cancelled.
    virtual QString fileDialog(const FileDialogRequest &request) = 0;
    // Starts a program detached, without a shell. False when it could not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workingDir) = 0;
    // Opens a web address in the desktop's browser; false when nothing opens it.
    virtual bool openUrl(const QString &url) = 0;
};

// Without a window there is nobody to ask: every question is answered with its
// first button and nothing is chosen. The default until the shell installs the
// real one.
class SilentPrompter : public Prompter {
public:
    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled) override;
    QString fileDialog(const FileDialogRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    bool openUrl(const QString &url) override;
};

// A clock that only goes forward, in milliseconds from an arbitrary start: the
// pace of long runs (letting events through, repainting their progress).
// Tests install one that counts, so nothing in them waits for time.
class Ticks {
public:
    virtual ~Ticks() = default;
    virtual qint64 ms() const;
};

// Says yes at most once an interval: how often a long run lets events
// through and its progress displays repaint. The first question after a
// (re)start of the throttle is answered yes. Reads the program's ticks
// (Seams::ticks(), which tests replace).
class Throttle {
public:
    static constexpr int kIntervalMs = 30;
    // True when the interval since the last yes (or restart()) is over; a yes
    // starts the next interval.
    bool due();
    // Starts an interval now: the next yes comes when it is over.
    void restart();

private:
    static qint64 now();

    qint64 m_since = 0;
    bool m_running = false;
};

class EventPump {
public:
    virtual ~EventPump();
    // Lets pending events through, at most once a Throttle interval after
    // they last went through (here or in the event loop).
    virtual void pump();
    // Lets pending events through now.
    virtual void pumpNow();

private:
    void followLoop();

    Throttle m_rhythm;
    QMetaObject::Connection m_loopAwake;
    bool m_followingLoop = false;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

// A clock that always tells the same moment; tests use it.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};

namespace Seams {
Prompter &prompter();
EventPump &events();
const Clock &clock();
const Ticks &ticks();
// Installs replacements; nullptr restores the default. The caller keeps ownership.
void setPrompter(Prompter *p);
void setEvents(EventPump *e);
void setClock(const Clock *c);
void setTicks(const Ticks *t);
}  // namespace Seams
