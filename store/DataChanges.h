#pragma once
// What the program changed in its working database, said by the writer that
// wrote it: the draws of 历史记录 it stored, replaced or deleted (or the table
// as a whole), and that it wrote the bet list 日志表. The program is the only
// writer of that database, so the copies and grids over it (the history's
// copy in memory, the bet grid) follow what is said here and never ask the
// database what changed.
//
// Columns of 历史记录 written unsaid: the indicators (和值 to 自定义组10,
// the forms, the spacings, the temperatures, 遗漏值总和), the zone counts
// 区间1 to 区间4 and 已完成. No copy keeps them: the history grid reads them
// as it shows them, and its page shows it again after the passes that
// write them. Every other column (期号, 开奖日期, the numbers, and the
// omission's scratch columns 遗漏数据 and 总期号, which the history's copy
// keeps) is said, and so is every row of 日志表. The test programs hold
// every writer to it from outside, through SQLite's hooks.
//
// A write made inside a batch (a Transaction of MainConnection) is said once
// the batch is over: committed, or given up, when the rows it touched are as
// they were but whoever read them inside the batch must read them again. A
// write outside a batch is said at once. A write of the bet list that
// MainConnection sees before it is said (inside a batch, or the commit of a
// long write on a connection of its own) is said to begin too, so that a
// grid reads nothing it would keep meanwhile.
//
// It lives on the main thread, as MainConnection does. Listeners take note
// and read later: they read nothing in their slot, which may run while a
// batch is given up.

#include <QObject>
#include <QSqlDatabase>

#include <vector>

struct HistoryChange {
    // The draws written, ascending, each once; empty when whole.
    std::vector<qint32> issues;
    // The table as a whole may have changed: emptied, imported over, another
    // database opened.
    bool whole = false;
    // Some of the draws named were deleted (in a batch given up: were to be).
    bool deleted = false;
};

class DataChanges : public QObject {
    Q_OBJECT
public:
    // The announcements about MainConnection's database.
    static DataChanges &working();
    // True when db is MainConnection, whose writes are said here.
    static bool speaksFor(const QSqlDatabase &db);

    // The writers of the draws: these draws were written (their numbers or
    // their scratch columns), or any of them was.
    void historyWritten(const std::vector<qint32> &issues);
    void wholeHistoryWritten();
    // These draws were deleted.
    void historyDeleted(const std::vector<qint32> &issues);
    // The writers of the bet list: its rows read through MainConnection may
    // have changed. A write that MainConnection sees while it goes on says
    // so first.
    void betListWriteBegins();
    void betListWritten();

    // A batch of MainConnection began or is over (Transaction says so).
    void batchBegins();
    void batchEnds();
    bool insideBatch() const { return m_batches > 0; }
    // What the batch under way has said of the draws so far.
    const HistoryChange &historyInBatch() const { return m_history; }

signals:
    void historyChanged(const HistoryChange &change);
    // A write of the bet list that MainConnection sees has begun: until
    // betListChanged, its rows are neither the old nor the new ones.
    void betListChanging();
    void betListChanged();

private:
    DataChanges() = default;
    void sayHistory();

    int m_batches = 0;
    HistoryChange m_history;
    bool m_historyWritten = false;
    bool m_betListWritten = false;
    bool m_betListChanging = false;
};
