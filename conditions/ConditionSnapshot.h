#pragma once
// A copy of a whole condition set as it stood when it was read: every row of
// 过滤条件 and 过滤条件使用情况, the yes/no columns of 号码特性 and the row of
// 历史数据过滤. A filter run takes one at its start, so that a page changed
// while the run lets events through does not change what the run applies.

#include "conditions/IdMap.h"
#include "conditions/ValueBlock.h"

#include <QList>
#include <QString>

#include <map>
#include <vector>

// The row of 历史数据过滤.
struct HistoryMatchSettings {
    int inUse = 0;         // 使用状态: 1 = the history-match step runs
    int window = 0;        // 最小值: how many draws before the issue are compared
    int secondWindow = 0;  // 最大值: kept and copied, read by no step
    int threshold = 0;     // 匹配值: this many common numbers or more remove a combination
    bool operator==(const HistoryMatchSettings &) const = default;
};

class ConditionSnapshot {
public:
    // Flags of one number: one entry per yes/no column of 号码特性, in table order.
    using PropertyFlags = std::vector<bool>;

    ConditionSnapshot() = default;
    ConditionSnapshot(std::map<int, int> values, std::map<int, int> use,
                      std::map<int, PropertyFlags> properties, HistoryMatchSettings historyMatch);

    // 过滤条件: ID -> VALUE.
    const std::map<int, int> &values() const { return m_values; }
    // VALUE of one ID, fallback when there is no such row.
    int value(int id, int fallback = 0) const;
    // The rows first..last as loadTiaoJianValues reads them.
    ValueBlock block(IdRange ids) const;
    // The block a condition's filter step loads (an empty block when it has none).
    ValueBlock conditionBlock(int condition) const;

    // 过滤条件使用情况: 条件 -> 使用情况.
    const std::map<int, int> &use() const { return m_use; }
    // 使用情况 of a condition, 0 when it has no row.
    int useValue(int condition) const;
    // A filter step works only when 使用情况 is exactly 1, so a box or a
    // line shows a condition in use exactly then (a file from elsewhere may
    // hold other values).
    bool isInUse(int condition) const { return useValue(condition) == 1; }

    // 号码特性: number -> its yes/no flags.
    const std::map<int, PropertyFlags> &properties() const { return m_properties; }
    // False for an unknown number or column.
    bool numberProperty(int number, const QString &column) const;
    // The numbers whose column holds Yes, ascending.
    QList<int> numbersWith(const QString &column) const;

    const HistoryMatchSettings &historyMatch() const { return m_historyMatch; }

    bool operator==(const ConditionSnapshot &) const = default;

private:
    std::map<int, int> m_values;
    std::map<int, int> m_use;
    std::map<int, PropertyFlags> m_properties;
    HistoryMatchSettings m_historyMatch;
};
