/*
 * Holds the count columns of every draw in 历史记录, newest first, for a Qt table view, and reads them
 * a page at a time. reload resets the model from one connection and reads the first page. The view
 * then calls canFetchMore and fetchMore as it scrolls, and each call asks readPage for the rows
 * below the last issue held. Cells are stored as plain integers, with kNull marking a missing
 * value, so data and headerData only index into memory.
 */
#include "charts/RatioGridModel.h"

#include "store/Sql.h"

#include <QSqlQuery>

RatioGridModel::RatioGridModel(QObject *parent) : QAbstractTableModel(parent) {}

const QStringList &RatioGridModel::fieldNames()
{
    // The list is built once, and its order is the column order. readPage selects these names in
    // this order and reads each result by position, and data and headerData use the same column
    // numbers, so the list must keep exactly kColumns entries.
    static const QStringList names = {
        QStringLiteral("期号"),       QStringLiteral("奇数个数"),   QStringLiteral("偶数个数"),
        QStringLiteral("大数个数"),   QStringLiteral("小数个数"),   QStringLiteral("低尾码个数"),
        QStringLiteral("高尾码个数"), QStringLiteral("区间1"),      QStringLiteral("区间2"),
        QStringLiteral("区间3"),      QStringLiteral("区间4"),
    };
    return names;
}

// Keyset paging: with below set, only issues under it are read, newest first, at most kPageRows of
// them. For example, after a page ending at issue 1000, the next page starts below 1000.
QVector<RatioGridModel::Row> RatioGridModel::readPage(std::optional<qint32> below) const
{
    QString sql = QStringLiteral("SELECT ") + fieldNames().join(QLatin1Char(',')) + QStringLiteral(" FROM 历史记录");
    if (below)
        sql += QStringLiteral(" WHERE 期号<?");
    sql += QStringLiteral(" ORDER BY 期号 DESC LIMIT ?");
    QSqlQuery q = Sql::prepare(QSqlDatabase::database(m_connection, false), sql);
    if (below)
        q.addBindValue(*below);
    q.addBindValue(kPageRows);
    Sql::exec(q);
    QVector<Row> rows;
    rows.reserve(kPageRows);
    while (q.next()) {
        Row r;
        for (int c = 0; c < kColumns; ++c) {
            const QVariant v = q.value(c);
            bool ok = false;
            const qint32 n = v.toInt(&ok);
            // A Null and a value that toInt cannot read both become kNull, which data hands back
            // as an empty QVariant.
            r[c] = v.isNull() || !ok ? kNull : n;
        }
        rows.append(r);
    }
    return rows;
}

void RatioGridModel::reload(const QSqlDatabase &db)
{
    beginResetModel();
    m_connection = db.connectionName();
    // The rows and the end flag are cleared before the read, so a thrown DbError leaves an empty
    // model that asks for no more pages.
    m_rows.clear();
    m_atEnd = true;
    try {
        m_rows = readPage(std::nullopt);
        // A short page means the history ends there. A page of exactly kPageRows leaves m_atEnd
        // false; the next fetchMore then reads an empty page and sets it.
        m_atEnd = m_rows.size() < kPageRows;
    } catch (...) {
        // The reset is closed before rethrowing so that attached views are not left inside an
        // unfinished reset.
        endResetModel();
        throw;
    }
    endResetModel();
}

bool RatioGridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_atEnd; }

void RatioGridModel::fetchMore(const QModelIndex &parent)
{
    // With no rows there is no last issue to continue from.
    if (parent.isValid() || m_atEnd || m_rows.isEmpty())
        return;
    QVector<Row> page;
    try {
        page = readPage(m_rows.last()[0]);
    } catch (const DbError &) {
        // The grid keeps what it has; the next showing reads afresh.
        m_atEnd = true;
        return;
    }
    m_atEnd = page.size() < kPageRows;
    if (page.isEmpty())
        return;
    // For example, with 256 rows held and a page of 100, rows 256 to 355 are inserted.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}

int RatioGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RatioGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant RatioGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumns)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const qint32 v = m_rows[index.row()][index.column()];
        return v == kNull ? QVariant() : QVariant(v);
    }
    case Qt::TextAlignmentRole:
        // The count columns are centred; the issue keeps the grid's default.
        return index.column() == 0 ? QVariant() : QVariant(int(Qt::AlignCenter));
    default:
        return QVariant();
    }
}

QVariant RatioGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < kColumns ? QVariant(fieldNames().at(section)) : QVariant();
    return QVariant();
}
