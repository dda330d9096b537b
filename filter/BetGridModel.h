#pragma once
// The bet-list grid's model: every row of 日志表, ordered by 期号, 序号 and
// then ID so that rows with equal running numbers keep one order. It knows
// how many rows there are and reads a window of rows as the views ask for
// it, from the index in the grid's order: by a seek from the edge of a
// window held beside it, else from the nearer end of the list; only a few
// windows stay in memory. A list of millions of bets is shown, scrolled and
// refreshed without being loaded. The view hides the ID and the mark columns.

#include "store/RowWindows.h"
#include "store/SqliteStatement.h"

#include <QAbstractTableModel>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

class BetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Table order: ID, 序号, 期号, 号码1..号码5, 买中个数, 过滤标记, 缩水标记, 精选标记, 临时数据.
    static constexpr int kColumns = 13;
    enum Column { ID = 0, XuHao = 1, QiHao = 2, HaoMa1 = 3, MaiZhong = 8, GuoLuBiaoJi = 9, ShuoSuiBiaoJi = 10,
                  JingXuanBiaoJi = 11, LinShiShuJu = 12 };
    static constexpr int kWindowRows = 256;
    static constexpr int kMaxWindows = 12;
    static QString columnName(int column);
    // The columns the grid does not show: ID and the four marks.
    static bool isHiddenColumn(int column);

    // Reads MainConnection at each refresh (the page exists before it opens).
    explicit BetGridModel(QObject *parent = nullptr);

    // Counts the table's rows again and forgets the rows held; the views read
    // what they show anew. A table that cannot be read leaves the model
    // empty, without a message.
    // knownRows: the table's row count, when the caller knows it (an
    // operation that just stored or deleted the rows); it is not counted.
    void refresh(std::optional<int> knownRows = std::nullopt);
    // Rows currently held in memory.
    int cachedRows() const;

    qint32 issueAt(int row) const;
    qint64 idAt(int row) const;
    // A cell's stored value; an invalid QVariant for a Null.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Row = std::array<QVariant, kColumns>;
    const std::vector<Row> &window(int index) const;
    std::vector<Row> readWindow(int index) const;

    int m_count = 0;
    // The state of the database when the rows were counted.
    std::optional<Sql::DataStamp> m_counted;
    // No key of the grid's order is a Null: a window beside one held is
    // found by a seek from that window's edge.
    bool m_keysSeekable = false;
    QString m_columnList;
    mutable RowWindows<std::vector<Row>> m_windows{kMaxWindows};
};
