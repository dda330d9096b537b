/*
 * Reads integer query results, first through a direct SQLite statement. If that fails or meets a
 * value it cannot take, the read starts again through QSqlQuery. On that second path, checked() is
 * the rule for each value: Null gives 0, and anything else must convert to a 32-bit integer or an
 * AppError is thrown.
 */
#include "conditions/StoredNumbers.h"

#include "store/Errors.h"
#include "store/Sql.h"
#include "store/SqliteStatement.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace StoredNumbers {

int checked(const QVariant &v, const std::function<QString()> &what)
{
    bool ok = false;
    // "12" passes; "abc" fails toLongLong and 3000000000 fails the range test. what() runs only to
    // build the refusal.
    const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw AppError(QStringLiteral("过滤条件数据有误：%1的值“%2”不是整数。").arg(what(), v.toString()));
    return int(n);
}

namespace {

// The rows straight from SQLite; false at the first value that is neither a
// Null nor a 32-bit whole number.
bool readPlain(const QSqlDatabase &db, const QString &sql, std::initializer_list<int> values, Rows &out)
{
    SqliteStatement st(db, sql);
    int parameter = 0;
    for (int v : values)
        st.bindInt(++parameter, v);
    out.columns = st.columnCount();
    while (st.step()) {
        for (int c = 0; c < out.columns; ++c) {
            // A Null reads as 0.
            const std::optional<qint32> n = st.columnInt32(c);
            if (!n)
                return false;
            out.values.push_back(*n);
        }
    }
    return true;
}

}  // namespace

Rows read(const QSqlDatabase &db, const QString &sql, std::initializer_list<int> values, int firstChecked,
          const std::function<QString(const QSqlQuery &, int)> &what)
{
    Rows out;
    try {
        if (readPlain(db, sql, values, out))
            return out;
    } catch (const DbError &) {
        // Said below in the words of the query's own error.
    }
    // A partial fast read may have left values behind; they are dropped so the rows start again.
    out.values.clear();
    QSqlQuery q = Sql::prepare(db, sql);
    for (int v : values)
        q.addBindValue(v);
    Sql::exec(q);
    out.columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < out.columns; ++c)
            out.values.push_back(c < firstChecked ? q.value(c).toInt()
                                                  : checked(q.value(c), [&what, &q, c] { return what(q, c); }));
    }
    return out;
}

}  // namespace StoredNumbers
