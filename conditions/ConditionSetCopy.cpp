/*
 * Copies a condition set, held in four tables, from one SQLite database into another. readSet
 * loads each side into SetData and refuses anything malformed: values that are not whole 32-bit
 * numbers, keys that are not strictly ascending, empty tables, and a history table without exactly
 * one row. checkSameShape then requires both sides to have the same keys, columns and numbers, so
 * each UPDATE writeSet runs meets exactly one existing row. checkFile also refuses any schema
 * object other than the four tables and their indexes. Read and shape problems throw
 * ConditionSetError, and a failed write throws DbError.
 */
#include "conditions/ConditionSetCopy.h"

#include "store/Sql.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

const QString kValues = QStringLiteral("过滤条件");
const QString kInUse = QStringLiteral("过滤条件使用情况");
const QString kProperties = QStringLiteral("号码特性");
const QString kHistoryMatch = QStringLiteral("历史数据过滤");
const QString kNumberColumn = QStringLiteral("号码");
const QString kIndexColumn = QStringLiteral("INDEX");

using KeyedValues = std::vector<std::pair<qint64, qint64>>;

// One condition set as read from a database.
struct SetData {
    KeyedValues values;                         // 过滤条件: ID, VALUE in ID order
    KeyedValues inUse;                          // 过滤条件使用情况: 条件, 使用情况
    QStringList propertyColumns;                // 号码特性 columns in table order
    // This is -1 only while reading; readSet refuses a table without 号码.
    int numberColumn = -1;                      // position of 号码 among them
    std::vector<std::vector<qint64>> properties;  // rows in 号码 order
    std::array<qint64, 4> historyMatch{};       // 使用状态, 最小值, 最大值, 匹配值
};

// The first problem found ends the read or check; nothing is collected.
[[noreturn]] void refuse(const QString &text) { throw ConditionSetError(text); }

QString badValue(const QString &table) { return QStringLiteral("数据表“%1”中有无效的数据！").arg(table); }

// Every value of a condition set is a whole number that fits the 32-bit
// columns it goes into; a file may hold anything.
bool toWholeAnySize(const QVariant &v, qint64 &out);

// For example, 3000000000 parses as a whole number but is refused here.
bool toWhole(const QVariant &v, qint64 &out)
{
    return toWholeAnySize(v, out) && out >= std::numeric_limits<qint32>::min() &&
           out <= std::numeric_limits<qint32>::max();
}

// Bools read as 0 or 1. A ULongLong above the qint64 range fails. Doubles must be finite, whole
// and at most 9e15 in magnitude. Strings are trimmed and parsed, so " 12 " gives 12 but "12.0"
// fails. Any other type, or null, is refused.
bool toWholeAnySize(const QVariant &v, qint64 &out)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        out = v.toLongLong();
        return true;
    case QMetaType::ULongLong: {
        bool ok = false;
        out = v.toLongLong(&ok);
        return ok;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return false;
        out = static_cast<qint64>(d);
        return true;
    }
    case QMetaType::QString: {
        bool ok = false;
        out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default:
        return false;
    }
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QString &table)
{
    QSqlQuery q(db);
    // Each result is walked once, from first row to last.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        refuse(QStringLiteral("无法读取数据表“%1”！").arg(table));
    return q;
}

KeyedValues readKeyed(const QSqlDatabase &db, const QString &table, const QString &key, const QString &value)
{
    KeyedValues out;
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 ASC")
                          .arg(Sql::ident(key), Sql::ident(value), Sql::ident(table)),
                      table);
    // Any row whose key or value is not a whole 32-bit number refuses the whole table.
    while (q.next()) {
        qint64 k = 0;
        qint64 v = 0;
        if (!toWhole(q.value(0), k) || !toWhole(q.value(1), v))
            refuse(badValue(table));
        // Keys come sorted, so a repeated or oddly typed key shows as a step
        // that does not go up.
        if (!out.empty() && k <= out.back().first)
            refuse(QStringLiteral("数据表“%1”中有重复或无效的记录！").arg(table));
        out.emplace_back(k, v);
    }
    // A table with no rows is refused.
    if (out.empty())
        refuse(QStringLiteral("数据表“%1”中没有记录！").arg(table));
    return out;
}

SetData readSet(const QSqlDatabase &db)
{
    if (!db.isOpen())
        refuse(QStringLiteral("数据库没有打开！"));
    {
        // Only real tables count: a view of the same name is no condition table.
        QSet<QString> tables;
        QSqlQuery q = run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"),
                          QStringLiteral("sqlite_master"));
        while (q.next())
            tables.insert(q.value(0).toString());
        for (const QString &t : ConditionSetCopy::tableNames())
            if (!tables.contains(t))
                refuse(QStringLiteral("缺少数据表“%1”！").arg(t));
    }

    SetData s;
    s.values = readKeyed(db, kValues, QStringLiteral("ID"), QStringLiteral("VALUE"));
    s.inUse = readKeyed(db, kInUse, QStringLiteral("条件"), QStringLiteral("使用情况"));

    {
        QSqlQuery q = run(db,
                          QStringLiteral("SELECT * FROM %1 ORDER BY %2 ASC")
                              .arg(Sql::ident(kProperties), Sql::ident(kNumberColumn)),
                          kProperties);
        // The columns come from the query's record, in SELECT * order.
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            s.propertyColumns << rec.fieldName(i);
        s.numberColumn = s.propertyColumns.indexOf(kNumberColumn);
        // removeDuplicates returns the number of names it removed, so a nonzero result means a
        // column name appears twice.
        if (s.numberColumn < 0 || s.propertyColumns.removeDuplicates() != 0)
            refuse(QStringLiteral("数据表“%1”的字段不正确！").arg(kProperties));
        while (q.next()) {
            // Every column, 号码 included, must be a whole number; this is what lets the ascending
            // check compare numbers.
            std::vector<qint64> row(static_cast<size_t>(rec.count()));
            for (int i = 0; i < rec.count(); ++i)
                if (!toWhole(q.value(i), row[static_cast<size_t>(i)]))
                    refuse(badValue(kProperties));
            const qint64 number = row[static_cast<size_t>(s.numberColumn)];
            if (!s.properties.empty() && number <= s.properties.back()[static_cast<size_t>(s.numberColumn)])
                refuse(QStringLiteral("数据表“%1”中有重复或无效的记录！").arg(kProperties));
            s.properties.push_back(std::move(row));
        }
        if (s.properties.empty())
            refuse(QStringLiteral("数据表“%1”中没有记录！").arg(kProperties));
    }

    {
        QSqlQuery q = run(db,
                          QStringLiteral("SELECT 使用状态, 最小值, 最大值, 匹配值 FROM %1").arg(Sql::ident(kHistoryMatch)),
                          kHistoryMatch);
        int rows = 0;
        while (q.next()) {
            // Reading stops at a second row. rows then exceeds 1 and the check below refuses; zero
            // rows are refused too.
            if (++rows > 1)
                break;
            for (int i = 0; i < 4; ++i)
                if (!toWhole(q.value(i), s.historyMatch[static_cast<size_t>(i)]))
                    refuse(badValue(kHistoryMatch));
        }
        if (rows != 1)
            refuse(QStringLiteral("数据表“%1”应当只有一条记录！").arg(kHistoryMatch));
    }
    return s;
}

bool sameKeys(const KeyedValues &a, const KeyedValues &b)
{
    // Only keys are compared here; values may differ freely.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first)
            return false;
    return true;
}

void checkSameShape(const SetData &src, const SetData &dst)
{
    const QString differs = QStringLiteral("数据表“%1”的记录与当前过滤条件不一致！");
    if (!sameKeys(src.values, dst.values))
        refuse(differs.arg(kValues));
    if (!sameKeys(src.inUse, dst.inUse))
        refuse(differs.arg(kInUse));
    if (src.propertyColumns != dst.propertyColumns)
        refuse(QStringLiteral("数据表“%1”的字段与当前过滤条件不一致！").arg(kProperties));
    // Rows must carry the same 号码 values in the same order, because writeSet matches rows by 号码.
    bool sameNumbers = src.properties.size() == dst.properties.size();
    const auto nc = static_cast<size_t>(src.numberColumn);
    for (size_t i = 0; sameNumbers && i < src.properties.size(); ++i)
        sameNumbers = src.properties[i][nc] == dst.properties[i][nc];
    if (!sameNumbers)
        refuse(differs.arg(kProperties));
}

void execOneRow(QSqlQuery &q, const QString &table)
{
    Sql::exec(q);
    // An update that meets no row, or more than one, throws DbError, so copy never reaches its
    // commit.
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("数据表“%1”写入失败！").arg(table));
}

void writeKeyed(const QSqlDatabase &db, const QString &table, const QString &key, const QString &value,
                const KeyedValues &rows)
{
    // One prepared statement is reused for every row: the value is bound first, then the key.
    QSqlQuery q = Sql::prepare(
        db, QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(Sql::ident(table), Sql::ident(value), Sql::ident(key)));
    for (const auto &[k, v] : rows) {
        q.bindValue(0, v);
        q.bindValue(1, k);
        execOneRow(q, table);
    }
}

void writeSet(const QSqlDatabase &db, const SetData &s)
{
    writeKeyed(db, kValues, QStringLiteral("ID"), QStringLiteral("VALUE"), s.values);
    writeKeyed(db, kInUse, QStringLiteral("条件"), QStringLiteral("使用情况"), s.inUse);

    // Every column but the two keys; the column lists of both sides are equal.
    std::vector<int> copied;
    QStringList assignments;
    for (int i = 0; i < s.propertyColumns.size(); ++i) {
        const QString &c = s.propertyColumns.at(i);
        // The INDEX column is matched without regard to case.
        if (i == s.numberColumn || c.compare(kIndexColumn, Qt::CaseInsensitive) == 0)
            continue;
        copied.push_back(i);
        assignments << Sql::ident(c) + QStringLiteral("=?");
    }
    // A table with nothing but key columns has nothing to update.
    if (!copied.empty()) {
        QSqlQuery q = Sql::prepare(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                                           .arg(Sql::ident(kProperties), assignments.join(QLatin1Char(',')),
                                                Sql::ident(kNumberColumn)));
        for (const std::vector<qint64> &row : s.properties) {
            int slot = 0;
            for (int i : copied)
                q.bindValue(slot++, row[static_cast<size_t>(i)]);
            // The 号码 key takes the last placeholder, after all copied columns.
            q.bindValue(slot, row[static_cast<size_t>(s.numberColumn)]);
            execOneRow(q, kProperties);
        }
    }

    // This update has no WHERE clause and touches every row. readSet ensured the table has exactly
    // one row, so one row is affected.
    QSqlQuery q = Sql::prepare(
        db, QStringLiteral("UPDATE %1 SET 使用状态=?, 最小值=?, 最大值=?, 匹配值=?").arg(Sql::ident(kHistoryMatch)));
    for (int i = 0; i < 4; ++i)
        q.bindValue(i, s.historyMatch[static_cast<size_t>(i)]);
    execOneRow(q, kHistoryMatch);
}

}  // namespace

const QStringList &ConditionSetCopy::tableNames()
{
    static const QStringList names{kValues, kInUse, kProperties, kHistoryMatch};
    return names;
}

void ConditionSetCopy::checkFile(const QSqlDatabase &db)
{
    if (!db.isOpen())
        refuse(QStringLiteral("数据库没有打开！"));
    // Nothing but the four tables and their indexes: a view or a trigger in a
    // file from elsewhere would run inside the working database's copy.
    QSqlQuery q = run(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"), QStringLiteral("sqlite_master"));
    while (q.next()) {
        const QString type = q.value(0).toString();
        // An object passes only if it belongs to one of the four tables and is either that table
        // itself or an index on it; anything else found in sqlite_master is refused by name.
        const bool ours = tableNames().contains(q.value(2).toString()) &&
                          ((type == QLatin1String("table") && q.value(1).toString() == q.value(2).toString()) ||
                           type == QLatin1String("index"));
        if (!ours)
            refuse(QStringLiteral("文件中有多余的数据对象“%1”！").arg(q.value(1).toString()));
    }
    // The contents are then checked exactly as a copy would read them.
    readSet(db);
}

void ConditionSetCopy::copy(const QSqlDatabase &source, const QSqlDatabase &target)
{
    // Both sides are read and checked before anything is written.
    const SetData src = readSet(source);
    const SetData dst = readSet(target);
    checkSameShape(src, dst);
    // The updates run in one transaction, committed only after every row was written.
    Transaction tr(target);
    writeSet(target, src);
    tr.commit();
}
