#include "store/DataChanges.h"

#include "store/Sql.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {
// Past this many draws named in one batch, the table as a whole is said:
// whoever follows it reads it again anyway, and the list is put in order
// with the window waiting.
constexpr std::size_t kMostDrawsNamedInAChange = std::size_t(1) << 16;
}  // namespace

DataChanges &DataChanges::working()
{
    // Made on the main thread by its first user and kept for the run.
    static DataChanges *const changes = new DataChanges;
    return *changes;
}

bool DataChanges::speaksFor(const QSqlDatabase &db) { return db.connectionName() == QLatin1String(kMainConnection); }

void DataChanges::historyWritten(const std::vector<qint32> &issues)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (issues.empty())
        return;
    m_historyWritten = true;
    if (!m_history.whole) {
        m_history.issues.insert(m_history.issues.end(), issues.begin(), issues.end());
        if (m_history.issues.size() > kMostDrawsNamedInAChange) {
            m_history.whole = true;
            std::vector<qint32>().swap(m_history.issues);
        }
    }
    if (!insideBatch())
        sayHistory();
}

void DataChanges::historyDeleted(const std::vector<qint32> &issues)
{
    if (!issues.empty())
        m_history.deleted = true;
    historyWritten(issues);
}

void DataChanges::wholeHistoryWritten()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_historyWritten = true;
    m_history.whole = true;
    std::vector<qint32>().swap(m_history.issues);
    if (!insideBatch())
        sayHistory();
}

void DataChanges::sayHistory()
{
    if (!m_historyWritten)
        return;
    HistoryChange change;
    std::swap(change, m_history);
    m_historyWritten = false;
    std::sort(change.issues.begin(), change.issues.end());
    change.issues.erase(std::unique(change.issues.begin(), change.issues.end()), change.issues.end());
    emit historyChanged(change);
}

void DataChanges::betListWriteBegins()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Inside a batch, its end says what came of it.
    if (insideBatch())
        m_betListWritten = true;
    if (m_betListChanging)
        return;
    m_betListChanging = true;
    emit betListChanging();
}

void DataChanges::betListWritten()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (insideBatch()) {
        betListWriteBegins();
        return;
    }
    m_betListChanging = false;
    emit betListChanged();
}

void DataChanges::batchBegins()
{
    Q_ASSERT(QThread::currentThread() == thread());
    ++m_batches;
}

void DataChanges::batchEnds()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_batches == 0 || --m_batches > 0)
        return;
    sayHistory();
    if (std::exchange(m_betListWritten, false)) {
        m_betListChanging = false;
        emit betListChanged();
    }
}
