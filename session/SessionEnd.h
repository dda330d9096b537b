#pragma once
// Tells when the session is ending: a logout or shutdown through the session
// manager, or a SIGTERM, SIGHUP or SIGINT. The main window then leaves through
// its exit path without asking, so the run's changes are packed.

#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on (before the application object
    // exists): one that comes early is told once a SessionEnd watches.
    static void watchSignals();

    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    // True once the session's end was told.
    bool ended() const { return m_ended; }

signals:
    void ending();

private:
    static void onSignal(int signal);
    QSocketNotifier *m_notifier = nullptr;
    bool m_ended = false;
};
