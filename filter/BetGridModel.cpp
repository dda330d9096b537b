#include "filter/BetGridModel.h"

#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <algorithm>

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

BetGridModel::BetGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
        columns << columnName(c);
    m_columnList = columns.join(QLatin1Char(','));
}

void BetGridModel::refresh(std::optional<int> knownRows)
{
    // Nothing changed since the rows were counted (a visit of the page): the
    // count and the windows held stand.
    const std::optional<Sql::DataStamp> stamp = Sql::dataStamp(Sql::mainDb());
    if (stamp && stamp == m_counted && (!knownRows || *knownRows == m_count)) {
        beginResetModel();
        endResetModel();
        return;
    }
    int count = 0;
    bool seekable = false, counted = false;
    try {
        // SQLite counts the pages of the narrowest index, not the rows.
        count = knownRows ? *knownRows
                          : Sql::scalarInt(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).value_or(0);
        // Two seeks, in the indexes of 期号 and of 序号.
        seekable = !Sql::scalarInt(Sql::mainDb(),
                                   QStringLiteral("SELECT 1 FROM 日志表 WHERE 期号 IS NULL OR 序号 IS NULL LIMIT 1"));
        counted = true;
    } catch (const DbError &) {
        // The grid shows no rows; the next refresh tries again.
        count = 0;
        seekable = false;
    }
    // Taken before the count: a change in between counts again next time.
    m_counted = counted ? stamp : std::nullopt;
    beginResetModel();
    m_count = count;
    m_keysSeekable = seekable;
    m_windows.clearAndRelease();
    endResetModel();
}

namespace {
bool isWholeNumber(const QVariant &v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; }
}  // namespace

std::vector<BetGridModel::Row> BetGridModel::readWindow(int index) const
{
    const int first = index * kWindowRows;
    const int n = std::min(kWindowRows, m_count - first);
    std::vector<Row> rows;
    if (n <= 0)
        return rows;
    // Beside a window held, the rows follow (or go before) its last (first)
    // row in the index: a seek. Without Nulls in the keys, whose places the
    // comparison cannot tell, and with whole numbers in the row's keys.
    const auto keyOf = [](const Row &r) {
        return isWholeNumber(r[QiHao]) && isWholeNumber(r[XuHao]) ? std::optional<Row>(r) : std::nullopt;
    };
    std::optional<Row> after, before;
    if (m_keysSeekable) {
        if (const std::vector<Row> *w = m_windows.held(index - 1); w && int(w->size()) == kWindowRows)
            after = keyOf(w->back());
        if (const std::vector<Row> *w = m_windows.held(index + 1); !after && w && !w->empty())
            before = keyOf(w->front());
    }
    // Else the index is walked from the nearer end, so the last rows cost
    // what the first rows cost.
    const int behind = m_count - first - n;
    const bool backwards = before || (!after && behind < first);
    QString sql = QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM 日志表");
    if (after || before)
        sql += after ? QStringLiteral(" WHERE (期号,序号,ID) > (?,?,?)") : QStringLiteral(" WHERE (期号,序号,ID) < (?,?,?)");
    sql += backwards ? QStringLiteral(" ORDER BY 期号 DESC,序号 DESC,ID DESC") : QStringLiteral(" ORDER BY 期号,序号,ID");
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    SqliteStatement st(Sql::mainDb(), sql);
    int parameter = 0;
    if (const std::optional<Row> &key = after ? after : before) {
        st.bindInt(++parameter, (*key)[QiHao].toLongLong());
        st.bindInt(++parameter, (*key)[XuHao].toLongLong());
        st.bindInt(++parameter, (*key)[ID].toLongLong());
    }
    st.bindInt(++parameter, n);
    st.bindInt(++parameter, after || before ? 0 : backwards ? behind : first);
    rows.reserve(size_t(n));
    while (st.step()) {
        Row r;
        for (int c = 0; c < kColumns; ++c) {
            bool null = false;
            if (const std::optional<qint32> v = st.columnInt32(c, &null); v && !null)
                r[size_t(c)] = c == ID ? QVariant(qint64(*v)) : QVariant(*v);
            else if (!null)
                r[size_t(c)] = st.columnIsInteger(c) ? QVariant(st.columnInt(c)) : QVariant(st.columnText(c));
        }
        rows.push_back(std::move(r));
    }
    if (backwards)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

const std::vector<BetGridModel::Row> &BetGridModel::window(int index) const
{
    // A failed read shows empty cells; the next refresh tries again.
    return m_windows.get(index, [this](int i) { return readWindow(i); });
}

int BetGridModel::cachedRows() const { return m_windows.rowCount(); }

qint32 BetGridModel::issueAt(int row) const
{
    const QVariant v = value(row, QiHao);
    return v.isValid() ? v.toInt() : 0;
}

qint64 BetGridModel::idAt(int row) const { return value(row, ID).toLongLong(); }

QVariant BetGridModel::value(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= kColumns)
        return QVariant();
    const std::vector<Row> &rows = window(row / kWindowRows);
    const size_t r = size_t(row % kWindowRows);
    return r < rows.size() ? rows[r][size_t(column)] : QVariant();
}

int BetGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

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
