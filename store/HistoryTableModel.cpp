#include "store/HistoryTableModel.h"

#include "store/HistoryStore.h"
#include "store/Sql.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Sql::prepare(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    Sql::exec(q);
    return q;
}
}  // namespace

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    QStringList quoted;
    for (const QString &c : HistoryStore::columnNames())
        quoted << Sql::ident(c);
    m_columnList = quoted.join(QLatin1Char(','));
}

QSqlDatabase HistoryTableModel::db() const { return Sql::mainDb(); }

void HistoryTableModel::showAll() { setCondition(QString(), {}); }

void HistoryTableModel::showIssueRange(qint32 oldest, qint32 newest)
{
    setCondition(QStringLiteral("期号>=? AND 期号<=?"), {oldest, newest});
}

void HistoryTableModel::showWhere(const QString &condition, const QVariantList &values)
{
    setCondition(condition, values);
}

void HistoryTableModel::setCondition(const QString &condition, const QVariantList &values)
{
    // Count first: a condition that does not run leaves the model as it was.
    const QString saved = m_condition;
    const QVariantList savedValues = m_values;
    m_condition = condition;
    m_values = values;
    int count = 0;
    try {
        count = countRows();
    } catch (...) {
        m_condition = saved;
        m_values = savedValues;
        throw;
    }
    beginResetModel();
    m_count = count;
    m_windows.clear();
    endResetModel();
}

int HistoryTableModel::countRows() const
{
    QString sql = QStringLiteral("SELECT count(*) FROM 历史记录");
    if (!m_condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_condition;
    QSqlQuery q = run(db(), sql, m_values);
    return q.next() ? q.value(0).toInt() : 0;
}

QVector<HistoryTableModel::Row> HistoryTableModel::readWindow(int index) const
{
    const int offset = index * kWindowRows;
    const int n = std::min(kWindowRows, m_count - offset);
    QVector<Row> rows;
    if (n <= 0)
        return rows;

    // Continue from a neighbouring window by its issue when one is at hand,
    // else count from whichever end of the rows is nearer.
    QString where = m_condition.isEmpty() ? QString() : QLatin1Char('(') + m_condition + QLatin1Char(')');
    QVariantList values = m_values;
    bool descending = false;
    QString limit;
    auto andWhere = [&](const QString &c) { where = where.isEmpty() ? c : where + QStringLiteral(" AND ") + c; };
    const auto prev = m_windows.constFind(index - 1);
    const auto next = m_windows.constFind(index + 1);
    if (prev != m_windows.constEnd() && !prev->rows.isEmpty()) {
        andWhere(QStringLiteral("期号>?"));
        values << prev->rows.last().at(0);
        limit = QStringLiteral(" LIMIT %1").arg(n);
    } else if (next != m_windows.constEnd() && !next->rows.isEmpty()) {
        andWhere(QStringLiteral("期号<?"));
        values << next->rows.first().at(0);
        descending = true;
        limit = QStringLiteral(" LIMIT %1").arg(n);
    } else if (offset > m_count / 2) {
        descending = true;
        limit = QStringLiteral(" LIMIT %1 OFFSET %2").arg(n).arg(m_count - offset - n);
    } else {
        limit = QStringLiteral(" LIMIT %1 OFFSET %2").arg(n).arg(offset);
    }
    QString sql = QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM 历史记录");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += descending ? QStringLiteral(" ORDER BY 期号 DESC") : QStringLiteral(" ORDER BY 期号 ASC");
    sql += limit;

    QSqlQuery q = run(db(), sql, values);
    const int columns = int(HistoryStore::columnNames().size());
    rows.reserve(n);
    while (q.next()) {
        Row r(columns);
        for (int c = 0; c < columns; ++c)
            r[c] = q.value(c);
        rows.append(std::move(r));
    }
    if (descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

const HistoryTableModel::Window &HistoryTableModel::window(int index) const
{
    auto it = m_windows.find(index);
    if (it == m_windows.end()) {
        Window w;
        try {
            w.rows = readWindow(index);
        } catch (const DbError &) {
            // A failed read shows empty cells; the next reload tries again.
        }
        if (m_windows.size() >= kMaxWindows) {
            auto oldest = std::min_element(m_windows.begin(), m_windows.end(),
                                           [](const Window &a, const Window &b) { return a.lastUse < b.lastUse; });
            m_windows.erase(oldest);
        }
        it = m_windows.insert(index, std::move(w));
    }
    it->lastUse = ++m_useCounter;
    return *it;
}

int HistoryTableModel::cachedRows() const
{
    int n = 0;
    for (const Window &w : m_windows)
        n += int(w.rows.size());
    return n;
}

qint32 HistoryTableModel::issueAt(int row) const
{
    if (row < 0 || row >= m_count)
        return 0;
    const Window &w = window(row / kWindowRows);
    const int r = row % kWindowRows;
    return r < w.rows.size() ? w.rows[r].at(0).toInt() : 0;
}

void HistoryTableModel::setColumnBackground(int column, const QVariant &colour)
{
    m_background.insert(column, colour);
    if (m_count > 0)
        emit dataChanged(index(0, column), index(m_count - 1, column), {Qt::BackgroundRole});
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(HistoryStore::columnNames().size());
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const Window &w = window(index.row() / kWindowRows);
        const int r = index.row() % kWindowRows;
        if (r >= w.rows.size())
            return QVariant();
        return w.rows[r].at(index.column());
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const auto it = m_background.constFind(index.column());
        return it == m_background.constEnd() ? QVariant() : *it;
    }
    default:
        return QVariant();
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return HistoryStore::columnNames().value(section);
    return QVariant();
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool HistoryTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_count)
        return false;
    QList<qint32> issues;
    for (int r = row; r < row + count; ++r)
        issues << issueAt(r);
    {
        const QSqlDatabase database = db();
        Transaction t(database);
        HistoryStore store(database);
        for (qint32 issue : issues)
            store.deleteIssue(issue);
        t.commit();
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_count -= count;
    m_windows.clear();
    endRemoveRows();
    return true;
}
