/*
 * Refills both issue list models from the history's in-memory copy: load brings the copy up to
 * date, turns its ascending issues newest first, gives the first 50 to the latest list and all of
 * them to the other, then emits loaded.
 */
#include "omission/IssueLists.h"

#include "omission/HistoryMirror.h"

#include <algorithm>

void IssueListModel::setIssues(std::vector<qint32> issues)
{
    beginResetModel();
    m_issues = std::move(issues);
    endResetModel();
}

qint32 IssueListModel::issueAt(int row) const { return row >= 0 && row < size() ? m_issues[size_t(row)] : 0; }

int IssueListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : size(); }

QVariant IssueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return QString::number(m_issues[size_t(index.row())]);
}

IssueLists::IssueLists(QObject *parent) : QObject(parent), m_latest(this), m_all(this) {}

void IssueLists::load(const QSqlDatabase &db)
{
    HistoryMirror &history = HistoryMirror::of(db);
    history.update();
    std::vector<qint32> every(history.draws().size());
    // The copy is in ascending issue order, so reading it backwards gives newest first: issues 1,
    // 2, 3 become 3, 2, 1.
    std::transform(history.draws().rbegin(), history.draws().rend(), every.begin(),
                   [](const HistoryMirror::Draw &d) { return d.issue; });
    // The min keeps a history of fewer than 50 draws, say 30, to 30 rows.
    m_latest.setIssues(std::vector<qint32>(every.begin(), every.begin() + std::min<size_t>(every.size(), kLatestCount)));
    // Moved only after the latest list has copied its slice out of it.
    m_all.setIssues(std::move(every));
    emit loaded();
}
