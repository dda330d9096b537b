#pragma once
// What the long operations share: the lock that lets one run at a time (see
// OperationGuard) and the progress control with its stop button in the
// middle of the main area. AppState holds the one instance, next to the stop
// request, so every part that is handed the AppState reaches them; the main
// window gives it its progress control once the control is built.

#include "store/OperationLock.h"
#include "store/Progress.h"

class Operations {
public:
    Operations() = default;
    Operations(const Operations &) = delete;
    Operations &operator=(const Operations &) = delete;

    // The one long operation of the moment.
    OperationLock &lock() { return m_lock; }

    // The progress control with its stop button; a display that shows
    // nothing while there is no window.
    Progress &jinDuProgress() const { return m_jinDu ? *m_jinDu : noProgress(); }
    void setJinDuProgress(Progress *progress) { m_jinDu = progress; }

private:
    OperationLock m_lock;
    Progress *m_jinDu = nullptr;
};
