/*
 * Reads 号码特性 into bit masks, one bit per number, in a single walk over its rows that ORs each
 * row's bit into every mask its flag columns mark. load fills every class, and loadZones reads
 * only the four zone columns. A row whose 号码 is null, not an integer or outside 1..11 stops the
 * read with AppError.
 */
#include "indicators/NumberClasses.h"

#include "store/Sql.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

const QString kBadNumber = QStringLiteral("号码特性表中的号码有误(应为1到11),无法计算各项指标!");

int numberOf(const QSqlQuery &q)
{
    const QVariant v = q.value(0);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (v.isNull() || !ok || n < 1 || n > 11)
        throw AppError(kBadNumber);
    return n;
}

// A flag counts as set when it holds a nonzero value, so null, zero and text that converts to no
// number all count as not set.
bool isYes(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }

QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i);
    return names;
}

}  // namespace

NumberClasses NumberClasses::load(const QSqlDatabase &db)
{
    // Column layout of the one query: 号码, 大数, 低尾码, 区间1..4, 自定义组1..10, 尾0..9, 头0..9.
    const QStringList columns = QStringList{QStringLiteral("号码"), QStringLiteral("大数"), QStringLiteral("低尾码")} +
                                numbered(QStringLiteral("区间"), 1, 4) + numbered(QStringLiteral("自定义组"), 1, 10) +
                                numbered(QStringLiteral("尾"), 0, 9) + numbered(QStringLiteral("头"), 0, 9);
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT %1 FROM 号码特性 ORDER BY \"INDEX\" ASC").arg(columns.join(u',')));
    NumberClasses c;
    while (q.next()) {
        // Number n becomes bit n, so bit 0 stays unused: a row for 7 gives 1 << 7, which is 128.
        const NumberMask bit = NumberMask(1) << numberOf(q);
        (isYes(q.value(1)) ? c.big : c.small) |= bit;
        (isYes(q.value(2)) ? c.lowTail : c.highTail) |= bit;
        // col moves through the arrays in the order they are walked below, so each array's size
        // must match its share of the column list built above.
        int col = 3;
        for (NumberMask &m : c.zones)
            m |= isYes(q.value(col++)) ? bit : 0;
        for (NumberMask &m : c.groups)
            m |= isYes(q.value(col++)) ? bit : 0;
        for (NumberMask &m : c.tails)
            m |= isYes(q.value(col++)) ? bit : 0;
        for (NumberMask &m : c.heads)
            m |= isYes(q.value(col++)) ? bit : 0;
    }
    return c;
}

std::array<NumberMask, 4> NumberClasses::loadZones(const QSqlDatabase &db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 号码,区间1,区间2,区间3,区间4 FROM 号码特性"));
    std::array<NumberMask, 4> zones{};
    while (q.next()) {
        const NumberMask bit = NumberMask(1) << numberOf(q);
        for (int k = 0; k < 4; ++k)
            zones[size_t(k)] |= isYes(q.value(k + 1)) ? bit : 0;
    }
    return zones;
}
