/*
 * Answers lookups on a copy of a condition set from its in-memory maps, without a database. A
 * missing ID, condition, number or column gives a fallback (the given value, 0, false, an empty
 * block or list).
 */
#include "conditions/ConditionSnapshot.h"

ConditionSnapshot::ConditionSnapshot(std::map<int, int> values, std::map<int, int> use,
                                     std::map<int, PropertyFlags> properties, HistoryMatchSettings historyMatch)
    : m_values(std::move(values)),
      m_use(std::move(use)),
      m_properties(std::move(properties)),
      m_historyMatch(historyMatch)
{
}

int ConditionSnapshot::value(int id, int fallback) const
{
    const auto it = m_values.find(id);
    return it == m_values.end() ? fallback : it->second;
}

ValueBlock ConditionSnapshot::block(IdRange ids) const
{
    std::vector<int> rows;
    // Walks IDs first..last in ascending order and keeps only the IDs that have a row. With rows
    // for IDs 3, 4 and 6, the range 3..6 yields three values, packed the same way as by
    // ConditionStore::valueBlock.
    for (auto it = m_values.lower_bound(ids.first); it != m_values.end() && it->first <= ids.last; ++it)
        rows.push_back(it->second);
    return ValueBlock(ids, std::move(rows));
}

ValueBlock ConditionSnapshot::conditionBlock(int condition) const
{
    const std::optional<IdRange> ids = IdMap::blockOfCondition(condition);
    return ids ? block(*ids) : ValueBlock();
}

int ConditionSnapshot::useValue(int condition) const
{
    const auto it = m_use.find(condition);
    return it == m_use.end() ? 0 : it->second;
}

namespace {
// Position of a yes/no column among the flags, -1 when it is none of them.
int flagIndex(const QString &column)
{
    // Flags start at list position 2, as readSnapshot builds them from column 2 on, so position 2
    // is flag 0.
    return IdMap::isPropertyColumn(column) ? int(IdMap::numberPropertyColumns().indexOf(column)) - 2 : -1;
}
}  // namespace

bool ConditionSnapshot::numberProperty(int number, const QString &column) const
{
    const int i = flagIndex(column);
    const auto it = m_properties.find(number);
    return i >= 0 && it != m_properties.end() && size_t(i) < it->second.size() && it->second[size_t(i)];
}

QList<int> ConditionSnapshot::numbersWith(const QString &column) const
{
    // The column is looked up once, not once per number.
    QList<int> out;
    const int i = flagIndex(column);
    if (i < 0)
        return out;
    for (const auto &[number, flags] : m_properties)
        if (size_t(i) < flags.size() && flags[size_t(i)])
            out << number;
    return out;
}
