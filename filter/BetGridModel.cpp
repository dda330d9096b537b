#include "filter/BetGridModel.h"

#include "filter/RowOrder.h"
#include "store/SqliteStatement.h"
#include "store/Sql.h"

namespace {
const std::array<const char16_t *, BetGridModel::kColumns> kNames = {
    u"ID", u"序号", u"期号", u"号码1", u"号码2", u"号码3", u"号码4", u"号码5",
    u"买中个数", u"过滤标记", u"缩水标记", u"精选标记", u"临时数据"};
}  // namespace

QString BetGridModel::columnName(int column)
{
    return column >= 0 && column < kColumns ? QString::fromUtf16(kNames[size_t(column)]) : QString();
}

bool BetGridModel::isHiddenColumn(int column) { return column == ID || column >= GuoLuBiaoJi; }

BetGridModel::BetGridModel(QObject *parent) : QAbstractTableModel(parent) {}

bool BetGridModel::readRows(const QString &order, std::vector<qint64> &ids, std::vector<Row> &rows)
{
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
        columns << columnName(c);
    SqliteStatement st(Sql::mainDb(),
                       QStringLiteral("SELECT %1 FROM 日志表%2").arg(columns.join(QLatin1Char(',')), order));
    // The order is kept in 32-bit keys where a Null sorts first, as in SQLite;
    // a key that is no such whole number needs SQLite's own order.
    bool plainKeys = true;
    while (st.step()) {
        ids.push_back(st.columnInt(0));
        Row r;
        for (int c = 1; c < kColumns; ++c) {
            bool null = false;
            const std::optional<qint32> v = st.columnInt32(c, &null);
            r[size_t(c - 1)] = null ? kNull : v ? *v : qint32(st.columnInt(c));
            if ((c == XuHao || c == QiHao) && !null && (!v || *v == kNull))
                plainKeys = false;
        }
        rows.push_back(r);
    }
    return plainKeys;
}

void BetGridModel::refresh()
{
    std::vector<qint64> ids;
    std::vector<Row> rows;
    bool sortHere = false;
    try {
        // In the table's own order, without a sort in SQLite, then put in the
        // grid's order here (most lists are in it already).
        sortHere = readRows(QString(), ids, rows);
        if (!sortHere) {
            ids.clear();
            rows.clear();
            readRows(QStringLiteral(" ORDER BY 期号 ASC, 序号 ASC, ID ASC"), ids, rows);
        }
    } catch (const DbError &) {
        // The grid shows what could be read; the next refresh tries again.
    }
    if (sortHere)
        RowOrder::sortTogether(
            [&ids, &rows](size_t a, size_t b) {
                const Row &x = rows[a], &y = rows[b];
                constexpr size_t issue = QiHao - 1, seq = XuHao - 1;
                if (x[issue] != y[issue])
                    return x[issue] < y[issue];
                if (x[seq] != y[seq])
                    return x[seq] < y[seq];
                return ids[a] < ids[b];
            },
            ids, rows);
    beginResetModel();
    m_ids = std::move(ids);
    m_rows = std::move(rows);
    endResetModel();
}

qint32 BetGridModel::issueAt(int row) const
{
    const QVariant v = value(row, QiHao);
    return v.isValid() ? v.toInt() : 0;
}

qint64 BetGridModel::idAt(int row) const { return row >= 0 && row < rowCount() ? m_ids[size_t(row)] : 0; }

QVariant BetGridModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return QVariant();
    if (column == ID)
        return m_ids[size_t(row)];
    const qint32 v = m_rows[size_t(row)][size_t(column - 1)];
    return v == kNull ? QVariant() : QVariant(v);
}

int BetGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int BetGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant BetGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() >= XuHao && index.column() <= JingXuanBiaoJi ? QVariant(int(Qt::AlignCenter)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant BetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return columnName(section);
    return QVariant();
}
