#pragma once
// The bet-list grid's model: every row of 日志表, ordered by 期号, 序号 and
// then ID so that rows with equal running numbers keep one order. The rows
// are read once per refresh into a compact array (about 60 bytes a row), so
// an imported list of tens of thousands of bets scrolls without a query per
// screen; they are read in the table's own order and put in the grid's here
// (see RowOrder). The view hides the ID and the mark columns.

#include <QAbstractTableModel>
#include <QSqlDatabase>

#include <array>
#include <limits>
#include <vector>

class BetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Table order: ID, 序号, 期号, 号码1..号码5, 买中个数, 过滤标记, 缩水标记, 精选标记, 临时数据.
    static constexpr int kColumns = 13;
    enum Column { ID = 0, XuHao = 1, QiHao = 2, HaoMa1 = 3, MaiZhong = 8, GuoLuBiaoJi = 9, ShuoSuiBiaoJi = 10,
                  JingXuanBiaoJi = 11, LinShiShuJu = 12 };
    static QString columnName(int column);
    // The columns the grid does not show: ID and the four marks.
    static bool isHiddenColumn(int column);

    // Reads MainConnection at each refresh (the page exists before it opens).
    explicit BetGridModel(QObject *parent = nullptr);

    // Reads the whole table again. A table that cannot be read leaves the
    // model empty, without a message.
    void refresh();

    qint32 issueAt(int row) const;
    qint64 idAt(int row) const;
    // A cell's stored value; an invalid QVariant for a Null.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Columns 1..12 as 32-bit values; kNull stands for a Null.
    using Row = std::array<qint32, kColumns - 1>;
    static constexpr qint32 kNull = std::numeric_limits<qint32>::min();

    // Appends every row of 日志表 read in the given order (an ORDER BY
    // clause, or none for the table's own); false when a 序号 or 期号 is no
    // whole number that the compact row holds exactly.
    static bool readRows(const QString &order, std::vector<qint64> &ids, std::vector<Row> &rows);

    std::vector<qint64> m_ids;
    std::vector<Row> m_rows;
};
