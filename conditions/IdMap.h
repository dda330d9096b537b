#pragma once
// The key map of the condition store: where the picks, the value blocks and
// the settings lie among the IDs of 过滤条件, the numbered conditions of
// 过滤条件使用情况 with their value blocks, and the columns of 号码特性 in
// table order. Condition files are copied by position, so these sets and
// orders are the same in every copy of the tables; the tests check them
// against the delivered rows.

#include <QString>
#include <QStringList>

#include <optional>

// One range of consecutive IDs of 过滤条件.
struct IdRange {
    int first = 0;
    int last = 0;
    bool contains(int id) const { return id >= first && id <= last; }
    int size() const { return last - first + 1; }
    bool operator==(const IdRange &) const = default;
};

// One row of 过滤条件使用情况 and the IDs a filter step loads for it.
struct ConditionDef {
    int number;  // 条件
    const char16_t *name;
    std::optional<IdRange> block;  // none for positions, 45 and the like
};

class IdMap {
public:
    // IDs of front picks (this game uses 1..11), back picks, and single settings.
    static constexpr IdRange kFrontPicks{1, 40};
    static constexpr IdRange kBackPicks{101, 116};
    static constexpr int kGameNumbers = 11;
    static constexpr int kWheelTypeId = 3900;
    static constexpr int kPositionalToleranceId = 3901;
    static constexpr int kIdCount = 1280;
    static constexpr int kConditionCount = 63;
    static constexpr int kCustomGroups = 20;
    static constexpr int kZones = 4;
    static constexpr int kPatternRows = 6;

    // The row of 过滤条件使用情况 numbered `number`, nullptr when there is none.
    static const ConditionDef *condition(int number);
    // The IDs that the filter step of a condition loads; none when it has no block.
    static std::optional<IdRange> blockOfCondition(int number);

    // Custom group g (1..20): allowed counts at base + c, its 条件, its member column.
    static int customGroupBase(int group);
    static int customGroupCondition(int group);
    static QString customGroupColumn(int group);
    static IdRange customGroupBlock(int group) { return {customGroupBase(group), customGroupBase(group) + 9}; }
    // Zone k (1..4): allowed counts at base + c, its 条件, its member column.
    static int zoneBase(int zone) { return 3700 + 10 * (zone - 1); }
    static int zoneCondition(int zone) { return 15 + zone; }
    static QString zoneColumn(int zone);
    // Odd/even pattern r (0..5): positions 1..5 as the filter loads them, its 条件.
    static IdRange patternRow(int row) { return {5001 + 10 * row, 5005 + 10 * row}; }
    static int patternCondition(int row) { return 70 + row; }

    // The 100 columns of 号码特性 in table order ("INDEX", "号码", then 98 yes/no columns).
    static const QStringList &numberPropertyColumns();
    // True for the 98 yes/no columns, the only ones code reads or writes by name.
    static bool isPropertyColumn(const QString &column);
};
