#pragma once
// The issue lists of the omission page and of the statistics panel, filled
// together from the history's copy in memory (HistoryMirror), newest first:
// the omission page lists the latest 50, the statistics panel's two lists
// every issue.
// Each list is a model that a combo box shows as it is; a reload resets it
// once, without adding items one by one.

#include <QAbstractListModel>
#include <QSqlDatabase>

#include <vector>

class IssueListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the whole list (newest first) with one reset.
    void setIssues(std::vector<qint32> issues);
    const std::vector<qint32> &issues() const { return m_issues; }
    int size() const { return int(m_issues.size()); }
    // The issue of a row, 0 outside the list.
    qint32 issueAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<qint32> m_issues;
};

class IssueLists : public QObject {
    Q_OBJECT
public:
    static constexpr int kLatestCount = 50;

    explicit IssueLists(QObject *parent = nullptr);

    // The latest 50 issues (the omission page) and every issue (the statistics panel).
    IssueListModel &latest() { return m_latest; }
    IssueListModel &all() { return m_all; }

    // Brings the history's copy up to date and refills both lists. Throws DbError.
    void load(const QSqlDatabase &db);

signals:
    // Both lists hold the issues of the last read.
    void loaded();

private:
    IssueListModel m_latest;
    IssueListModel m_all;
};
