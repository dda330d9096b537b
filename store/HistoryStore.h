#pragma once
// The draw rows of 历史记录: the one writer of draws (add, or replace the
// stored draw of the same issue), deletion of one draw or of all, the count,
// and the issue range of the latest draws that the grid shows. Every draw it
// writes on MainConnection it says it wrote (DataChanges).

#include "store/DrawLineRule.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class SqliteStatement;

class HistoryStore {
public:
    HistoryStore();
    explicit HistoryStore(QSqlDatabase db);
    ~HistoryStore();

    // The 50 columns of 历史记录 in table order (the grid addresses some by position).
    static const QStringList &columnNames();

    // Adds the draw when its issue is not stored yet, else replaces the stored
    // row's date and numbers (its indicator columns keep their values until the
    // indicator pass rewrites them). Throws DbError, or AppError for an issue
    // outside 1..DrawLineRule::kMaxIssue; nothing is written then.
    void saveHistoryRecord(qint32 issue, const QDate &date, const std::array<int, 5> &numbers);

    // Stores many draws as saveHistoryRecord does, several to a statement (one
    // statement per draw costs most of an import). A statement that fails is
    // done again draw by draw, and a draw that cannot be stored is skipped.
    // Returns how many were stored; the first failure's text goes to *firstError.
    // A failure of the database itself (DbError::isStorageFault: a full disk,
    // an I/O error, a transaction SQLite rolled back) is thrown: the batch
    // stops there.
    int saveHistoryRecords(const std::vector<Draw> &draws, const QDate &date, QString *firstError = nullptr);

    // The text of a refused issue.
    static QString issueOutOfRangeText(qint64 issue);
    static constexpr int kRowsPerStatement = 100;

    bool hasIssue(qint32 issue) const;
    // Deletes the draw of issue; throws DbError.
    void deleteIssue(qint32 issue);
    // "DELETE FROM 历史记录", then lets pending events through.
    void deleteAllHistory();
    int getHistoryCount() const;

    // The oldest and newest issue of the latest `count` draws; 0 and 0 when empty.
    struct IssueRange {
        qint32 oldest = 0;
        qint32 newest = 0;
    };
    IssueRange latestRange(int count = 100) const;

private:
    // Tells DataChanges what was written on MainConnection.
    void said(const std::vector<qint32> &issues) const;

    QSqlDatabase m_db;
    std::unique_ptr<SqliteStatement> m_save;  // prepared once, reused for a batch
    std::unique_ptr<SqliteStatement> m_saveMany;
};
