#pragma once
// Questions every per-issue part asks the draw history: the latest draw, the
// coming issue, the issue n draws before or after another, the first draw, the
// latest draw date and today. Nothing is cached: every call sees the rows
// written before it.

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <array>

// The issue getPrevQiHao answers with when nothing lies before the issue.
inline constexpr qint32 kNoEarlierIssue = 2003001;

class IssueQueries {
public:
    using HistoryArray = std::array<std::array<qint16, 6>, 11>;  // [1..10][1..5]

    IssueQueries();
    explicit IssueQueries(QSqlDatabase db) : m_db(std::move(db)) {}

    qint32 getMaxQiHao() const;
    qint32 getUpcomingQiHao() const;
    qint32 getFirstQiHao() const;
    qint32 getQiHao_Back(qint32 issue, int n) const;
    qint32 getPrevQiHao(qint32 issue, int n) const;
    qint32 getNextQiHao(qint32 issue, int n) const;
    // The latest 开奖日期, or the zero date 1899-12-30 on an empty history.
    QDate getLastKaiJiangDate() const;
    static QDate getToday();
    // The numbers of up to 10 draws before issue: the oldest row goes to index
    // 10, the draw just before issue (with ten rows) to index 1.
    int getHistoryRecord(HistoryArray &arr, qint32 issue) const;

    static QDate zeroDate() { return QDate(1899, 12, 30); }

private:
    QSqlDatabase m_db;
};
