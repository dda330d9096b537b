/*
 * Reads and writes the condition tables of one connection and mirrors parts of them into AppState:
 * allowed values into TiaoJianValue, the combination total into ZuHeZongShu. Whole-number reads
 * pass StoredNumbers checks, each with a callback that names the refused value, such as "ID 7 " or
 * "号码3的" plus a column. Writes of several rows, and reads followed by writes, open a Transaction
 * and commit only after every step has run. readSnapshot gathers the same tables into a
 * ConditionSnapshot, whose lookups match the live ones here (valueBlock and block, readUse and
 * useValue).
 */
#include "conditions/ConditionStore.h"

#include "conditions/ConditionTexts.h"
#include "conditions/StoredNumbers.h"

#include "store/AppState.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <limits>

using TextHelpers::toFullWidthDigits;

namespace {

// readSnapshot swaps these working-table names for their 默认 tables when it reads the defaults.
const QString kConditionsTable = QStringLiteral("过滤条件");
const QString kUseTable = QStringLiteral("过滤条件使用情况");
const QString kPropertiesTable = QStringLiteral("号码特性");

// A stored whole number (see StoredNumbers).
int storedLong(const QVariant &v, const QString &what)
{
    return StoredNumbers::checked(v, [&what] { return what; });
}

QString idWhat(int id) { return QStringLiteral("ID %1 ").arg(id); }

// ID -> VALUE of the rows of a two-column query, the values checked; what(ID)
// names a refused one.
std::map<int, int> idValues(const QSqlDatabase &db, const QString &sql, std::initializer_list<int> values,
                            QString (*what)(int))
{
    // The callback names a refused row by its ID, read from q.value(0).
    const StoredNumbers::Rows rows = StoredNumbers::read(
        db, sql, values, 1, [what](const QSqlQuery &q, int) { return what(q.value(0).toInt()); });
    // The rows come in key order: each goes in at the end. A key met again
    // takes the later value, as an assignment would.
    std::map<int, int> out;
    for (int r = 0; r < rows.count(); ++r)
        out.insert_or_assign(out.end(), rows.at(r, 0), rows.at(r, 1));
    return out;
}

void checkPropertyColumn(const QString &column)
{
    // Column names are spliced into SQL through Sql::ident, so every caller that does this checks
    // the name against IdMap's list first.
    if (!IdMap::isPropertyColumn(column))
        throw AppError(QStringLiteral("号码特性中没有“%1”这一栏。").arg(column));
}

bool isPickId(int id) { return IdMap::kFrontPicks.contains(id) || IdMap::kBackPicks.contains(id); }

}  // namespace

ConditionStore::ConditionStore(AppState &state, QSqlDatabase db) : m_state(state), m_db(std::move(db))
{
}

// --- Allowed-value array and blocks ------------------------------------------

void ConditionStore::loadTiaoJianValues(int firstID, int lastID)
{
    // The rows are read and checked through valueBlock, so a refused stored value throws before
    // any slot of TiaoJianValue changes.
    const ValueBlock block = valueBlock(firstID, lastID);
    if (block.rowCount() == 0)
        return;
    // Checked before the first slot is written, so a refused load leaves the
    // array as it was.
    if (block.firstSlot() < 0 || block.endSlot() > int(m_state.TiaoJianValue.size()))
        throw AppError(QStringLiteral("过滤条件 ID %1 至 %2 超出了取值表的范围，无法载入。").arg(firstID).arg(lastID));
    for (int s = block.firstSlot(); s < block.endSlot(); ++s)
        m_state.TiaoJianValue[size_t(s)] = block.slot(s);
}

void ConditionStore::setTiaoJianValues(int firstID, int lastID, int value)
{
    // Inclusive range. IDs without a row are not created, and first > last changes nothing.
    Transaction tx(m_db);
    Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=? WHERE ID>=? AND ID<=?"), {value, firstID, lastID});
    tx.commit();
}

ValueBlock ConditionStore::valueBlock(int firstID, int lastID) const
{
    // Only IDs that have a row contribute, in ascending ID order, matching
    // ConditionSnapshot::block.
    std::vector<int> rows;
    for (const auto &[id, value] :
         idValues(m_db, QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID>=? AND ID<=? ORDER BY ID ASC"),
                  {firstID, lastID}, idWhat))
        rows.push_back(value);
    return ValueBlock({firstID, lastID}, std::move(rows));
}

ConditionSnapshot ConditionStore::snapshot() const { return readSnapshot(m_db, ConditionTables::Working); }

ConditionSnapshot ConditionStore::readSnapshot(const QSqlDatabase &db, ConditionTables tables)
{
    // Only the two value tables depend on the choice; 号码特性 and 历史数据过滤 are read from the same
    // tables either way.
    const bool defaults = tables == ConditionTables::Defaults;
    const QString valuesTable = defaults ? QStringLiteral("默认过滤条件") : kConditionsTable;
    const QString useTable = defaults ? QStringLiteral("默认过滤条件使用情况") : kUseTable;

    std::map<int, int> values = idValues(
        db, QStringLiteral("SELECT ID, VALUE FROM %1 ORDER BY ID ASC").arg(Sql::ident(valuesTable)), {}, idWhat);
    std::map<int, int> use = idValues(
        db, QStringLiteral("SELECT 条件, 使用情况 FROM %1 ORDER BY 条件 ASC").arg(Sql::ident(useTable)), {},
        [](int condition) { return QStringLiteral("条件 %1 ").arg(condition); });

    // Columns by name, so a reader of the flags does not depend on their order.
    const QStringList columns = IdMap::numberPropertyColumns();
    QStringList quoted;
    for (const QString &c : columns)
        quoted << Sql::ident(c);
    // The lambda names column 1 as the number itself. Any later column is named by the row's
    // number and the column's name.
    const StoredNumbers::Rows rows = StoredNumbers::read(
        db, QStringLiteral("SELECT %1 FROM 号码特性 ORDER BY \"INDEX\" ASC").arg(quoted.join(u',')), {}, 1,
        [&columns](const QSqlQuery &q, int column) {
            const QString number = QStringLiteral("号码特性的号码");
            if (column == 1)
                return number;
            // The number itself passed its check before its flags.
            return QStringLiteral("号码%1的%2").arg(storedLong(q.value(1), number)).arg(columns[column]);
        });
    // Flags come from column 2 onward, each nonzero value counting as yes. A row holding 0, 3, 1
    // there gives false, true, true. The number in column 1 is the key, so a number met twice
    // keeps the row read later.
    std::map<int, ConditionSnapshot::PropertyFlags> properties;
    for (int r = 0; r < rows.count(); ++r) {
        ConditionSnapshot::PropertyFlags flags;
        flags.reserve(size_t(columns.size() - 2));
        for (int i = 2; i < columns.size(); ++i)
            flags.push_back(rows.at(r, i) != 0);
        properties[rows.at(r, 1)] = std::move(flags);
    }

    // readHistoryMatchOf throws when 历史数据过滤 has no row, so no snapshot is made without one.
    return ConditionSnapshot(std::move(values), std::move(use), std::move(properties), readHistoryMatchOf(db));
}

// --- Single rows -----------------------------------------------------------------

int ConditionStore::readValue(int id) const
{
    const StoredNumbers::Rows rows = StoredNumbers::read(
        m_db, QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=?"), {id}, 0, [id](const QSqlQuery &, int) {
            return idWhat(id);
        });
    // No row throws, whereas readUse gives 0 for a missing condition.
    if (rows.count() == 0)
        throw AppError(QStringLiteral("过滤条件中没有 ID 为 %1 的记录。").arg(id));
    return rows.at(0, 0);
}

bool ConditionStore::writeValue(int id, int value)
{
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=? WHERE ID=?"), {value, id});
    // False when no row has this ID; no row is inserted.
    return q.numRowsAffected() > 0;
}

int ConditionStore::readUse(int condition) const
{
    const QVariant v = Sql::scalar(m_db, QStringLiteral("SELECT 使用情况 FROM 过滤条件使用情况 WHERE 条件=?"), {condition});
    // A condition without a row reads as 0, like ConditionSnapshot::useValue.
    return v.isValid() ? storedLong(v, QStringLiteral("条件 %1 ").arg(condition)) : 0;
}

bool ConditionStore::writeUse(int condition, int value)
{
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=? WHERE 条件=?"), {value, condition});
    return q.numRowsAffected() > 0;
}

// --- Custom groups -----------------------------------------------------------

void ConditionStore::clearZDYgroup(int group)
{
    if (group < 1 || group > IdMap::kCustomGroups)
        throw AppError(QStringLiteral("自定义组的编号应为１到２０，不能是%1。").arg(group));
    // Within one transaction the group's value block is zeroed, its 号码特性 column cleared, its alias
    // reset to 自定义名称 and its condition marked unused.
    const IdRange block = IdMap::customGroupBlock(group);
    Transaction tx(m_db);
    setTiaoJianValues(block.first, block.last, 0);
    clearNumberProperties({IdMap::customGroupColumn(group)});
    Sql::exec(m_db, QStringLiteral("UPDATE 自定义别名 SET 别名=自定义名称 WHERE 序号=?"), {group});
    writeUse(IdMap::customGroupCondition(group), 0);
    tx.commit();
}

QString ConditionStore::getZDYalias(int n) const
{
    const QVariant v = Sql::scalar(m_db, QStringLiteral("SELECT 别名 FROM 自定义别名 WHERE 序号=?"), {n});
    return v.isValid() ? v.toString() : QString();
}

int ConditionStore::setZDYalias(int n, const QString &name)
{
    // The length is checked before anything is written. The result is n, or -1 when no row has 序号
    // n.
    if (name.size() > kMaxAliasLength)
        throw AppError(QStringLiteral("名称太长了，最多只能有５０个字，请重新输入！"));
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("UPDATE 自定义别名 SET 别名=? WHERE 序号=?"), {name, n});
    return q.numRowsAffected() > 0 ? n : -1;
}

// --- Number properties ---------------------------------------------------------

bool ConditionStore::readNumberProperty(int number, const QString &column) const
{
    checkPropertyColumn(column);
    const QVariant v =
        Sql::scalar(m_db, QStringLiteral("SELECT %1 FROM 号码特性 WHERE 号码=?").arg(Sql::ident(column)), {number});
    // An unknown number throws instead of reading as false, unlike
    // ConditionSnapshot::numberProperty.
    if (!v.isValid())
        throw AppError(QStringLiteral("号码特性中没有号码%1。").arg(number));
    return storedLong(v, QStringLiteral("号码%1的%2").arg(number).arg(column)) != 0;
}

bool ConditionStore::writeNumberProperty(int number, const QString &column, bool yes)
{
    checkPropertyColumn(column);
    // Stored as 1 or 0. False when the number has no row.
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("UPDATE 号码特性 SET %1=? WHERE 号码=?").arg(Sql::ident(column)),
                            {yes ? 1 : 0, number});
    return q.numRowsAffected() > 0;
}

bool ConditionStore::toggleNumberProperty(int number, const QString &column)
{
    Transaction tx(m_db);
    // The value flipped is the one read inside this transaction. A throw from the read leaves the
    // transaction uncommitted.
    const bool yes = !readNumberProperty(number, column);
    writeNumberProperty(number, column, yes);
    tx.commit();
    return yes;
}

QList<int> ConditionStore::numbersWith(const QString &column) const
{
    checkPropertyColumn(column);
    QList<int> out;
    // Any nonzero value counts as yes, as in readSnapshot. The numbers are read with toInt, not
    // through StoredNumbers.
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("SELECT 号码 FROM 号码特性 WHERE %1<>0 ORDER BY 号码 ASC").arg(Sql::ident(column)));
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

void ConditionStore::clearNumberProperties(const QStringList &columns)
{
    // Every name is checked before the transaction opens, so one unknown column clears none of the
    // others.
    for (const QString &c : columns)
        checkPropertyColumn(c);
    Transaction tx(m_db);
    for (const QString &c : columns)
        Sql::exec(m_db, QStringLiteral("UPDATE 号码特性 SET %1=0").arg(Sql::ident(c)));
    tx.commit();
}

// --- History-match settings --------------------------------------------------------

HistoryMatchSettings ConditionStore::readHistoryMatch() const { return readHistoryMatchOf(m_db); }

HistoryMatchSettings ConditionStore::readHistoryMatchOf(const QSqlDatabase &db)
{
    static const QString names[] = {QStringLiteral("使用状态"), QStringLiteral("最小值"), QStringLiteral("最大值"),
                                    QStringLiteral("匹配值")};
    const StoredNumbers::Rows rows =
        StoredNumbers::read(db, QStringLiteral("SELECT 使用状态, 最小值, 最大值, 匹配值 FROM 历史数据过滤"), {}, 0,
                            [](const QSqlQuery &, int column) { return names[column]; });
    if (rows.count() == 0)
        throw AppError(QStringLiteral("历史数据过滤的设置丢失。"));
    // Only the first row returned is used, and its fields follow the order of the SELECT and of
    // names.
    return {rows.at(0, 0), rows.at(0, 1), rows.at(0, 2), rows.at(0, 3)};
}

void ConditionStore::writeHistoryMatchColumn(const QString &column, int value)
{
    Transaction tx(m_db);
    // No WHERE clause, so every row of 历史数据过滤 takes the value.
    Sql::exec(m_db, QStringLiteral("UPDATE 历史数据过滤 SET %1=?").arg(Sql::ident(column)), {value});
    tx.commit();
}

void ConditionStore::writeHistoryMatchInUse(int value) { writeHistoryMatchColumn(QStringLiteral("使用状态"), value); }
void ConditionStore::writeHistoryMatchWindow(int value) { writeHistoryMatchColumn(QStringLiteral("最小值"), value); }
void ConditionStore::writeHistoryMatchSecondWindow(int value) { writeHistoryMatchColumn(QStringLiteral("最大值"), value); }
void ConditionStore::writeHistoryMatchThreshold(int value) { writeHistoryMatchColumn(QStringLiteral("匹配值"), value); }

// --- Picks -------------------------------------------------------------------

int ConditionStore::countPicks(const QString &where) const
{
    // where is appended as SQL text as it stands; countQianQuDanMa builds it from kGameNumbers.
    return Sql::scalar(m_db, QStringLiteral("SELECT count(*) FROM 过滤条件 WHERE ") + where).toInt();
}

ConditionStore::PickCounts ConditionStore::countPicks() const
{
    // Three counts: whole numbers that are never refused. Only the numbers of
    // the game count, as only they are expanded: a set from elsewhere may
    // hold picks among IDs 12..39, which no page shows.
    const StoredNumbers::Rows rows = StoredNumbers::read(
        m_db,
        QStringLiteral("SELECT coalesce(sum(ID<=? AND VALUE=1),0), coalesce(sum(ID<=? AND VALUE=2),0), "
                       "coalesce(sum(ID>100 AND ID<=111 AND VALUE=2),0) FROM 过滤条件 "
                       "WHERE (ID>=1 AND ID<=?) OR (ID>100 AND ID<=111)"),
        {IdMap::kGameNumbers, IdMap::kGameNumbers, IdMap::kGameNumbers}, 3, nullptr);
    return {rows.at(0, 0), rows.at(0, 1), rows.at(0, 2)};
}

int ConditionStore::countQianQuDanMa() const
{
    return countPicks(QStringLiteral("ID>=1 AND ID<=%1 AND VALUE=2").arg(IdMap::kGameNumbers));
}

void ConditionStore::selectAllQianQu()
{
    Transaction tx(m_db);
    // Every front game number becomes 1, bank numbers included.
    Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID<=?"), {IdMap::kGameNumbers});
    tx.commit();
}

void ConditionStore::clearQianQuPick()
{
    Transaction tx(m_db);
    // Clears every ID below 40, so picks among 12..39 are cleared too, although countPicks ignores
    // them.
    Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID<40"));
    tx.commit();
}

void ConditionStore::clearHouQuPick()
{
    Transaction tx(m_db);
    Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID>100 AND ID<200"));
    tx.commit();
}

std::map<int, int> ConditionStore::pickStates() const
{
    // Both zones at once, front and back, each value checked.
    return idValues(m_db, QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID<200 ORDER BY ID ASC"), {}, idWhat);
}

int ConditionStore::cmm_C7_Click(int number, PickMode mode, const QString &caption)
{
    if (!isPickId(number))
        throw AppError(QStringLiteral("号码%1不是可选取的号码。").arg(number));
    const int before = readValue(number);
    const QString nn = toFullWidthDigits(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    auto ask = [&](const QString &question) {
        return Seams::prompter().message(QStringLiteral("号码：") + nn + question, PromptIcon::None,
                                         PromptButtons::YesNo) == PromptAnswer::Yes;
    };

    int after = before;
    // In either mode, a stored value that is neither kNoPick nor the mode's own value leads to the
    // question. A value other than the three known ones therefore asks as well.
    if (mode == PickMode::Drag) {
        if (before == kNoPick)
            after = kTuoMa;
        else if (before == kTuoMa)
            after = kNoPick;
        else if (ask(QStringLiteral("之前已经被设为胆码，现在要把它改为拖码吗？")))
            after = kTuoMa;
    } else {
        if (before == kNoPick)
            after = kDanMa;
        else if (before == kDanMa)
            after = kNoPick;
        else if (ask(QStringLiteral("之前已经被设为拖码，现在要把它改为胆码吗？")))
            after = kDanMa;
    }

    // The limit is decided before anything is stored, so the store never
    // holds the refused bank number, not even while the message is up.
    if (after == kDanMa) {
        // Only the numbers of the game count towards the limit (as they alone are expanded).
        const bool front = number >= 1 && number <= IdMap::kGameNumbers;
        // Counts the bank numbers there would be after this change. With 3 front banks and a front
        // number going from drag to bank, 3 - 0 + 1 = 4. A front number that stays a bank gives 3
        // - 1 + 1 = 3. A back number leaves the count at 3.
        const int banks = countQianQuDanMa() - (front && before == kDanMa ? 1 : 0) + (front ? 1 : 0);
        if (banks > kMaxDanMa) {
            Seams::prompter().message(QStringLiteral("“胆码”最多只设 ") + toFullWidthDigits(QString::number(kMaxDanMa)) +
                                          QStringLiteral(" 个."),
                                      PromptIcon::Information, PromptButtons::Ok,
                                      caption.isEmpty() ? m_state.BaseCaption : caption);
            // A refused change still goes through the write below, unchanged, so counts and tip
            // are refreshed.
            after = before;
        }
    }

    PickCounts counts;
    {
        Transaction tx(m_db);
        writeValue(number, after);
        // Counted after the write, in the same transaction, so the counts include this change.
        counts = countPicks();
        // A back zone with two bank numbers keeps only its bank numbers (the
        // front counts stay as they are).
        if (counts.backDan >= 2)
            Sql::exec(m_db, QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID>100 AND ID<=116 AND VALUE<2"));
        tx.commit();
    }
    // Also stores the new combination total in AppState.
    showChoseNumberTip(counts.frontTuo, counts.frontDan);
    return after;
}

// --- Texts -------------------------------------------------------------------

QString ConditionStore::getValueRangeText(int kind) const
{
    // Kinds outside 1..50, or without a block, give an empty text instead of an error.
    if (kind < 1 || kind > 50)
        return QString();
    const std::optional<IdRange> ids = ConditionTexts::rangeKindBlock(kind);
    if (!ids)
        return QString();
    return ConditionTexts::valueRangeText(
        idValues(m_db, QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID>=? AND ID<=? ORDER BY ID ASC"),
                 {ids->first, ids->last}, idWhat),
        kind);
}

QList<int> ConditionStore::zdyMembers(int group) const
{
    // The member text of a group shows "no numbers" when they cannot be read.
    try {
        // Any std::exception, such as an unknown column, gives an empty list.
        return numbersWith(IdMap::customGroupColumn(group));
    } catch (const std::exception &) {
        return {};
    }
}

QStringList ConditionStore::zdyAliases() const
{
    // One empty name per group. Rows with 序号 outside 1..kCustomGroups are skipped, a missing group
    // keeps "", and a repeated 序号 keeps the name read later.
    QStringList names(IdMap::kCustomGroups);
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("SELECT 序号, 别名 FROM 自定义别名 ORDER BY 序号 ASC"));
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (n >= 1 && n <= IdMap::kCustomGroups)
            names[n - 1] = q.value(1).toString();
    }
    return names;
}

QStringList ConditionStore::zdyListLines() const
{
    const QStringList names = zdyAliases();
    QStringList lines;
    for (int g = 1; g <= IdMap::kCustomGroups; ++g) {
        const bool inUse = isInUse(IdMap::customGroupCondition(g));
        const IdRange block = IdMap::customGroupBlock(g);
        // Members and values are read only for groups in use; the others get empty lists and
        // blocks.
        lines << ConditionTexts::zdyListLine(g, names[g - 1], inUse, inUse ? zdyMembers(g) : QList<int>(),
                                             inUse ? valueBlock(block.first, block.last) : ValueBlock());
    }
    return lines;
}

qint64 ConditionStore::comboTotal(int tuo, int dan)
{
    // Five numbers hold at most five bank numbers; with more there is no combination.
    if (dan > 5)
        return 0;
    return TextHelpers::countCombosWithFixed(tuo + dan, 5, dan);
}

QString ConditionStore::choseNumberTipText(int tuo, int dan, qint64 total)
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf.repeated(3) + QStringLiteral("已选“拖码”个数： ") + toFullWidthDigits(QString::number(tuo)) +
           crlf.repeated(4) + QStringLiteral("已选“胆码”个数： ") + toFullWidthDigits(QString::number(dan)) +
           crlf.repeated(4) + QStringLiteral("过滤缩水前全部号码组合： ") + toFullWidthDigits(QString::number(total)) +
           QStringLiteral("  注");
}

QString ConditionStore::showChoseNumberTip()
{
    const PickCounts counts = countPicks();
    return showChoseNumberTip(counts.frontTuo, counts.frontDan);
}

QString ConditionStore::showChoseNumberTip(int tuo, int dan)
{
    // ZuHeZongShu is set before the text is built, so it holds the total the text shows.
    m_state.ZuHeZongShu = comboTotal(tuo, dan);
    return choseNumberTipText(tuo, dan, m_state.ZuHeZongShu);
}
