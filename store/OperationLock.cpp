/*
 * Counts nested holders: the first tryBegin names the operation and signals busy, and the last end
 * clears the name and signals idle.
 */
#include "store/OperationLock.h"

bool OperationLock::tryBegin(const QString &name, bool nested)
{
    if (m_depth > 0 && !nested)
        return false;
    if (m_depth++ == 0) {
        m_name = name;
        emit busyChanged(true);
    }
    return true;
}

void OperationLock::end()
{
    // An unmatched end is ignored, which keeps the depth from going negative.
    if (m_depth == 0)
        return;
    if (--m_depth == 0) {
        m_name.clear();
        emit busyChanged(false);
    }
}

OperationGuard::OperationGuard(OperationLock &lock, const QString &name, bool nested) : m_lock(lock)
{
    m_active = m_lock.tryBegin(name, nested);
}

OperationGuard::~OperationGuard()
{
    if (m_active)
        m_lock.end();
}
