/*
 * Shows the rows of 历史记录 that a condition selects, in ascending 期号 order, reading them from SQLite
 * only as the views ask. setCondition first has findPlaces count the rows and note the first issue
 * of every kWindowRows block, then resets the model. data and issueAt turn a row into a window
 * (row / kWindowRows) and an offset (row % kWindowRows). window fetches that block through
 * m_windows, and on a miss readWindow seeks the block's first issue. removeRows deletes by issue
 * and then recounts, since the later windows have shifted.
 */
#include "store/HistoryTableModel.h"

#include "store/HistoryStore.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Binds each value, in list order, to the next "?", so values must match the placeholders one
    // to one.
    QSqlQuery q = Sql::prepare(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    Sql::exec(q);
    return q;
}
}  // namespace

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Built once in columnNames order, so column c of a read row is header section c.
    QStringList quoted;
    for (const QString &c : HistoryStore::columnNames())
        quoted << Sql::ident(c);
    m_columnList = quoted.join(QLatin1Char(','));
}

QSqlDatabase HistoryTableModel::db() const { return Sql::mainDb(); }

void HistoryTableModel::showAll() { setCondition(QString(), {}); }

void HistoryTableModel::showIssueRange(qint32 oldest, qint32 newest)
{
    // Both ends are included; oldest above newest selects no rows.
    setCondition(QStringLiteral("期号>=? AND 期号<=?"), {oldest, newest});
}

void HistoryTableModel::showWhere(const QString &condition, const QVariantList &values)
{
    setCondition(condition, values);
}

void HistoryTableModel::setCondition(const QString &condition, const QVariantList &values)
{
    // Count first: a condition that does not run leaves the model as it was.
    Places places = findPlaces(condition, values);
    // The reset starts only after findPlaces has returned; clearing m_windows drops rows read
    // under the old condition.
    beginResetModel();
    m_condition = condition;
    m_values = values;
    m_count = places.count;
    m_windowStarts = std::move(places.windowStarts);
    m_windows.clear();
    endResetModel();
}

HistoryTableModel::Places HistoryTableModel::findPlaces(const QString &condition, const QVariantList &values) const
{
    // One pass over the issues of the rows (the narrow index of 期号 when
    // the whole history is shown) counts them and keeps the first issue of
    // every window, so a jump to any row seeks its window by issue.
    QString sql = QStringLiteral("SELECT 期号 FROM 历史记录");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY 期号 ASC");
    SqliteStatement read(db(), sql);
    // Holds the UTF-8 bytes of the text values for the whole read, because the bound pointers
    // point into them.
    std::vector<QByteArray> texts;
    texts.reserve(size_t(values.size()));
    int parameter = 0;
    for (const QVariant &v : values) {
        ++parameter;
        // Integer and bool values bind as integers, null as NULL, and every other type as its
        // text.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            read.bindInt(parameter, v.toLongLong());
            break;
        default:
            if (v.isNull()) {
                read.bindNull(parameter);
            } else {
                texts.push_back(v.toString().toUtf8());
                read.bindStaticText(parameter, texts.back().constData(), int(texts.back().size()));
            }
        }
    }
    Places places;
    while (read.step()) {
        // A row starts a window at each multiple of kWindowRows: 600 rows give starts for rows 0,
        // 256 and 512, with count 600.
        if (places.count % kWindowRows == 0)
            places.windowStarts.push_back(qint32(read.columnInt(0)));
        ++places.count;
    }
    return places;
}

QVector<HistoryTableModel::Row> HistoryTableModel::readWindow(int index) const
{
    // The rows in this window: with count 600, window 2 gets min(256, 600 - 512) = 88, and window
    // 3 gets a negative number, so it is empty.
    const int n = std::min(kWindowRows, m_count - index * kWindowRows);
    QVector<Row> rows;
    if (n <= 0 || size_t(index) >= m_windowStarts.size())
        return rows;

    // The window's first issue is known: a seek, wherever the window lies.
    QString sql = QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM 历史记录 WHERE ");
    // The parentheses keep an OR inside the condition from joining looser than the AND of the
    // seek.
    if (!m_condition.isEmpty())
        sql += QLatin1Char('(') + m_condition + QStringLiteral(") AND ");
    sql += QStringLiteral("期号>=? ORDER BY 期号 ASC LIMIT %1").arg(n);
    QVariantList values = m_values;
    // The seek issue is bound last because its "?" comes after every "?" of the condition.
    values << m_windowStarts[size_t(index)];

    QSqlQuery q = run(db(), sql, values);
    const int columns = int(HistoryStore::columnNames().size());
    rows.reserve(n);
    // If rows changed after the count, this can return fewer than n rows; data and issueAt check
    // the offset against rows.size().
    while (q.next()) {
        Row r(columns);
        for (int c = 0; c < columns; ++c)
            r[c] = q.value(c);
        rows.append(std::move(r));
    }
    return rows;
}

const QVector<HistoryTableModel::Row> &HistoryTableModel::window(int index) const
{
    // A failed read shows empty cells; the next reload tries again.
    return m_windows.get(index, [this](int i) { return readWindow(i); });
}

int HistoryTableModel::cachedRows() const { return m_windows.rowCount(); }

qint32 HistoryTableModel::issueAt(int row) const
{
    // A row outside the model gives 0, as does an offset past the rows the window read.
    if (row < 0 || row >= m_count)
        return 0;
    const QVector<Row> &rows = window(row / kWindowRows);
    const int r = row % kWindowRows;
    return r < rows.size() ? rows[r].at(0).toInt() : 0;
}

void HistoryTableModel::setColumnBackground(int column, const QVariant &colour)
{
    m_background.insert(column, colour);
    // Sent only when rows exist, because with m_count 0 the index of row -1 would be invalid.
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
        const QVector<Row> &rows = window(index.row() / kWindowRows);
        const int r = index.row() % kWindowRows;
        if (r >= rows.size())
            return QVariant();
        return rows[r].at(index.column());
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
    // No ItemIsEditable flag: cells cannot be edited, and rows change only through removeRows.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool HistoryTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_count)
        return false;
    // The issues are collected through the current windows before the transaction opens.
    QList<qint32> issues;
    for (int r = row; r < row + count; ++r)
        issues << issueAt(r);
    {
        const QSqlDatabase database = db();
        Transaction t(database);
        HistoryStore store(database);
        for (qint32 issue : issues)
            store.deleteIssue(issue);
        // The commit comes only after every delete; a throw from deleteIssue leaves before it and
        // before the model is changed.
        t.commit();
    }
    // The rows after them moved up: their windows start elsewhere now.
    Places places;
    try {
        places = findPlaces(m_condition, m_values);
    } catch (const DbError &) {
        // A failed recount still shrinks the count, but the window starts are empty, so readWindow
        // returns empty rows until the next setCondition.
        places.count = m_count - count;
    }
    // The database and the recount are already done; the model swaps its state between the begin
    // and end calls.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_count = places.count;
    m_windowStarts = std::move(places.windowStarts);
    m_windows.clear();
    endRemoveRows();
    return true;
}
