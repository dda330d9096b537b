#pragma once
// One long operation at a time. A download, an import, an indicator pass, a
// filter run or a statistics run takes the lock for its whole length; while it
// is held, commands that would start another one are refused and closing the
// main window waits. The stop buttons are not affected: they only set the one
// stop flag, AppState::UserStop, which the running operation reads (through
// Progress::stopRequested or the AppState it was given).

#include <QObject>
#include <QString>

class OperationLock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool busy() const { return m_depth > 0; }
    // The operation holding the lock, "" when idle.
    const QString &current() const { return m_name; }

signals:
    // True when the first operation starts, false when the last one ends.
    void busyChanged(bool busy);

private:
    friend class OperationGuard;
    bool tryBegin(const QString &name, bool nested);
    void end();

    int m_depth = 0;
    QString m_name;
};

// Holds the lock for its lifetime. A guard that finds the lock taken is not
// active and the operation must not start; a step of an operation already
// running (say the indicator pass inside a download) asks with nested = true
// and joins it.
// An operation that can be stopped polls AppState::UserStop, the one stop
// request, through its Progress::stopRequested() or its AppState.
class OperationGuard {
public:
    OperationGuard(OperationLock &lock, const QString &name, bool nested = false);
    ~OperationGuard();
    OperationGuard(const OperationGuard &) = delete;
    OperationGuard &operator=(const OperationGuard &) = delete;

    bool active() const { return m_active; }
    explicit operator bool() const { return m_active; }

private:
    OperationLock &m_lock;
    bool m_active = false;
};
