#pragma once
// The ratio grid of the count conditions (奇偶比, 大小比, 高低尾码, 区间设置):
// every draw, newest first, with its ten count indicators side by side. The
// rows are read a page at a time as the view scrolls towards them, each page
// continuing from the last issue read, so opening the grid reads one page
// however long the history is.

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVector>

#include <array>
#include <limits>
#include <optional>

class RatioGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int kPageRows = 256;

    explicit RatioGridModel(QObject *parent = nullptr);

    // The column heads: 期号 and the ten count columns of 历史记录, in order.
    static const QStringList &fieldNames();

    // Reads the history anew from its newest draw (one page); later pages
    // come from the same connection. Throws DbError; the model is then empty.
    void reload(const QSqlDatabase &db);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // A count that was never computed is kept as kNull and shown empty.
    static constexpr qint32 kNull = std::numeric_limits<qint32>::min();
    using Row = std::array<qint32, kColumns>;
    QVector<Row> readPage(std::optional<qint32> below) const;

    // By name: a held connection could not be closed at the exit.
    QString m_connection;
    QVector<Row> m_rows;
    bool m_atEnd = true;
};
