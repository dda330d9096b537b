#pragma once
// The draw history as a table model over SQLite: it knows how many rows its
// condition selects and the first issue of every window of rows, and reads a
// window by seeking that issue as the views ask for it, keeping only a few
// windows in memory, so a history of hundreds of thousands of draws scrolls
// and jumps without being loaded. Rows are always in ascending issue order.
// Read-only, except that a row can be deleted.

#include "store/RowWindows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

#include <vector>

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kWindowRows = 256;
    static constexpr int kMaxWindows = 12;

    // On MainConnection, looked up at each read (the page exists before the connection opens).
    explicit HistoryTableModel(QObject *parent = nullptr);

    // What the model shows.
    void showAll();
    void showIssueRange(qint32 oldest, qint32 newest);
    // A condition on 历史记录 with one bound value per "?"; an empty one shows all.
    void showWhere(const QString &condition, const QVariantList &values);

    qint32 issueAt(int row) const;
    // Rows currently held in memory.
    int cachedRows() const;

    // What views paint behind a column (the grid passes a colour; the model
    // only hands it on, so it needs no drawing library).
    void setColumnBackground(int column, const QVariant &colour);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Deletes the draws of the rows from 历史记录. Throws DbError; nothing is
    // deleted then.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    using Row = QVector<QVariant>;
    // How many rows a condition selects, and the first issue of each window.
    struct Places {
        int count = 0;
        std::vector<qint32> windowStarts;
    };
    void setCondition(const QString &condition, const QVariantList &values);
    Places findPlaces(const QString &condition, const QVariantList &values) const;
    const QVector<Row> &window(int index) const;
    QVector<Row> readWindow(int index) const;

    QSqlDatabase db() const;

    QString m_condition;
    QVariantList m_values;
    int m_count = 0;
    std::vector<qint32> m_windowStarts;
    QString m_columnList;
    QHash<int, QVariant> m_background;
    mutable RowWindows<QVector<Row>> m_windows{kMaxWindows};
};
