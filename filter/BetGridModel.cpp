#include "filter/BetGridModel.h"

#include "store/DataChanges.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QElapsedTimer>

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
    m_walker.setSingleShot(true);
    connect(&m_walker, &QTimer::timeout, this, &BetGridModel::walkTick);
    // The writers of the bet list say when they write it.
    connect(&DataChanges::working(), &DataChanges::betListChanging, this, [this] { m_writing = true; });
    connect(&DataChanges::working(), &DataChanges::betListChanged, this, &BetGridModel::betListChanged);
}

void BetGridModel::betListChanged()
{
    m_writing = false;
    m_countStands = false;
    // The keys found no longer hold: a walk under way begins again.
    m_anchors.clear();
    m_walkLast = {};
}

void BetGridModel::refresh(std::optional<int> knownRows)
{
    // Nothing changed since the rows were counted (a visit of the page): the
    // count and the windows held stand. So does the count when a caller
    // hands in another one: only the operation that changed the rows knows
    // their number, and then the table has changed.
    if (m_countStands) {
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
    // A count taken while a write goes on is counted again next time.
    m_countStands = counted && !m_writing;
    if (count != m_count)
        emit rowCountChanging(count);
    beginResetModel();
    m_count = count;
    m_keysSeekable = seekable;
    m_windows.clearAndRelease();
    endResetModel();
    restartWalk();
}

namespace {
bool isWholeNumber(const QVariant &v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; }
// A list this short is read from its nearer end at no cost worth a walk.
constexpr int kWalkFromWindows = 8;
// Between two looks at a table that is changing (an operation runs).
constexpr int kWalkWaitMs = 100;
// Index entries a statement of the walk reads.
constexpr int kWalkStatementEntries = 16384;
}  // namespace

void BetGridModel::restartWalk()
{
    m_deferred.clear();
    m_anchors.clear();
    m_anchors.shrink_to_fit();
    m_walkLast = {};
    m_walkOver = !m_keysSeekable || !m_countStands || m_count <= kWalkFromWindows * kWindowRows;
    if (m_walkOver) {
        m_walker.stop();
        return;
    }
    m_walker.start(0);
}

bool BetGridModel::anchorsHold() const { return !m_writing && !m_anchors.empty(); }

bool BetGridModel::walkIndex(int entries)
{
    if (m_walkOver)
        return false;
    try {
        // From one window's first key to the next one's: the entries between
        // are passed over inside SQLite, not handed out one by one.
        SqliteStatement first(Sql::mainDb(), QStringLiteral("SELECT 期号,序号,ID FROM 日志表 "
                                                            "ORDER BY 期号,序号,ID LIMIT 1"));
        SqliteStatement next(Sql::mainDb(), QStringLiteral("SELECT 期号,序号,ID FROM 日志表 WHERE (期号,序号,ID) > (?,?,?) "
                                                           "ORDER BY 期号,序号,ID LIMIT 1 OFFSET ?"));
        next.bindInt(4, kWindowRows - 1);
        for (int found = 0; found * kWindowRows < std::max(entries, 1); ++found) {
            SqliteStatement &st = m_anchors.empty() ? first : next;
            if (!m_anchors.empty()) {
                st.bindInt(1, m_walkLast.issue);
                st.bindInt(2, m_walkLast.seq);
                st.bindInt(3, m_walkLast.id);
            }
            if (!st.step()) {
                m_walkOver = true;
                break;
            }
            // A key that is not a whole number cannot be sought by one bound.
            if (!st.columnIsInteger(0) || !st.columnIsInteger(1)) {
                m_anchors.clear();
                m_walkOver = true;
                break;
            }
            m_walkLast = Key{st.columnInt(0), st.columnInt(1), st.columnInt(2)};
            st.reset();
            m_anchors.push_back(m_walkLast);
        }
    } catch (const DbError &) {
        m_anchors.clear();
        m_walkOver = true;
    }
    if (!m_deferred.empty())
        tellWindowsFound();
    return !m_walkOver;
}

void BetGridModel::walkTick()
{
    // While an operation writes the table the walk waits: what it found
    // would not hold, and the operation's turns of the events are not
    // lengthened by it.
    if (m_writing) {
        m_walker.start(kWalkWaitMs);
        return;
    }
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    while ((more = walkIndex(kWalkStatementEntries)) && slice.elapsed() < kWalkSliceMs) {
    }
    if (more)
        m_walker.start(0);
}

void BetGridModel::tellWindowsFound()
{
    // What a view was given nothing for can be read now (or the walk is
    // over, and it is read however far).
    std::vector<int> still;
    for (const int w : m_deferred) {
        const int first = w * kWindowRows;
        if (first >= m_count)
            continue;
        if (!m_walkOver && pathTo(w).skip > kFarEntries) {
            still.push_back(w);
            continue;
        }
        emit dataChanged(index(first, 0), index(std::min(m_count, first + kWindowRows) - 1, kColumns - 1),
                         {Qt::DisplayRole});
    }
    m_deferred = std::move(still);
}

BetGridModel::Path BetGridModel::pathTo(int index) const
{
    const int first = index * kWindowRows;
    const int n = std::min(kWindowRows, m_count - first);
    // Beside a window held, the rows follow (or go before) its last (first)
    // row in the index: a seek. Without Nulls in the keys, whose places the
    // comparison cannot tell, and with whole numbers in the row's keys.
    const auto keyOf = [](const Row &r) {
        return isWholeNumber(r[QiHao]) && isWholeNumber(r[XuHao])
                   ? std::optional<Key>(Key{r[QiHao].toLongLong(), r[XuHao].toLongLong(), r[ID].toLongLong()})
                   : std::nullopt;
    };
    // Else from the key the walk found for the window (or the last one it
    // has found so far) or from the nearer end of the list, whichever passes
    // over fewer entries, so the last rows cost what the first rows cost.
    const int behind = std::max(0, m_count - first - n);
    Path path{behind < first ? From::End : From::Start, std::min(first, behind), std::nullopt};
    if (!m_keysSeekable)
        return path;
    if (const std::vector<Row> *w = m_windows.held(index - 1); w && int(w->size()) == kWindowRows)
        if ((path.key = keyOf(w->back())))
            return {From::After, 0, path.key};
    if (const std::vector<Row> *w = m_windows.held(index + 1); w && !w->empty())
        if ((path.key = keyOf(w->front())))
            return {From::Before, 0, path.key};
    if (anchorsHold()) {
        const int known = std::min(index, int(m_anchors.size()) - 1);
        if (const int gap = (index - known) * kWindowRows; gap < path.skip)
            return {From::AtOrAfter, gap, m_anchors[size_t(known)]};
    }
    return path;
}

std::vector<BetGridModel::Row> BetGridModel::readWindow(int index) const
{
    const int first = index * kWindowRows;
    const int n = std::min(kWindowRows, m_count - first);
    std::vector<Row> rows;
    if (n <= 0)
        return rows;
    const Path path = pathTo(index);
    const From from = path.from;
    const std::optional<Key> &key = path.key;
    const int skip = path.skip;
    const bool backwards = from == From::Before || from == From::End;
    QString sql = QStringLiteral("SELECT ") + m_columnList + QStringLiteral(" FROM 日志表");
    if (from == From::After)
        sql += QStringLiteral(" WHERE (期号,序号,ID) > (?,?,?)");
    else if (from == From::Before)
        sql += QStringLiteral(" WHERE (期号,序号,ID) < (?,?,?)");
    else if (from == From::AtOrAfter)
        sql += QStringLiteral(" WHERE (期号,序号,ID) >= (?,?,?)");
    sql += backwards ? QStringLiteral(" ORDER BY 期号 DESC,序号 DESC,ID DESC") : QStringLiteral(" ORDER BY 期号,序号,ID");
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    SqliteStatement st(Sql::mainDb(), sql);
    int parameter = 0;
    if (key) {
        st.bindInt(++parameter, key->issue);
        st.bindInt(++parameter, key->seq);
        st.bindInt(++parameter, key->id);
    }
    st.bindInt(++parameter, n);
    st.bindInt(++parameter, skip);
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
        if (m_deferFar && !m_walkOver && index.row() < m_count) {
            const int w = index.row() / kWindowRows;
            if (!m_windows.held(w) && pathTo(w).skip > kFarEntries) {
                if (std::find(m_deferred.begin(), m_deferred.end(), w) == m_deferred.end())
                    m_deferred.push_back(w);
                return QVariant();
            }
        }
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
