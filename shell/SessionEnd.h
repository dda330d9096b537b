#pragma once
// Tells when the session is ending: a logout or shutdown through the session
// manager, or a SIGTERM, SIGHUP or SIGINT. The main window then leaves through
// its exit path without asking, so the run's changes are packed.

#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

signals:
    void ending();

private:
    static void onSignal(int signal);
    QSocketNotifier *m_notifier = nullptr;
};
